// The record sources of the eight menu reports over the sample database of 100,000 documents and
// about 500,000 lines (`dravik --sample --documents 100000`), built by RepRecordSource from the
// catalogue's parameters as the print dialog hands them over, opened and read to the end as the
// print run binds them.
// Goals: every menu report for the busiest month of the largest register under 150 ms; for the
// whole year the summaries per month (L), the accounting note (M, a month of every register) and
// the summaries by product and contractor (N, O) under 1 s each; the line reports (I, J, K) at
// least 250,000 rows/s. Nothing is asserted: the times are printed.
//
// The reports run as the program runs them, in an application with a (offscreen) display: the
// catalogue shows the busy cursor while it lists a mask's templates, which a program without one
// cannot do.

#include "core/connection.h"
#include "main_window/workingstate.h"
#include "platform/ui/protocols.h"
#include "reports/catalogue.h"
#include "reports/reportcall.h"
#include "reports/sources.h"
#include "benchsupport.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The print dialog as the record sources read it: masks, arguments and the parameters (the
// catalogue fills RepParams; a dialog without a grid or list needs no widgets).
class BenchDialog : public vui::ReportPrintDialog {
public:
    vui::KelList *lstSzablon() override { return nullptr; }
    vui::KelParam *parParam() override { return nullptr; }
    QAbstractButton *toolRap(int) override { return nullptr; }
    void setParamsTabVisible(bool) override { }
    bool paramsTabVisible() const override { return false; }
    void setCommandsEnabled(bool) override { }
    bool commandsEnabled() const override { return true; }
    void UstawPrintSzablony(const QString &) override { }
    bool RepPrint(const QString &, const QString &, bool &, bool, int, bool, int, int) override
    {
        return false;
    }
};

struct Data {
    QTemporaryDir dir;
    qint32 reg = 0;
    int month = 0;
    int year = 0;
    Data()
    {
        bench::connectSample(dir, QStringLiteral("raporty.db"), bench::sampleOf(100000));
        reg = BaseDatabase
                  .scalar(QStringLiteral(
                      "SELECT Indrsp FROM fadok GROUP BY Indrsp ORDER BY count(*) DESC LIMIT 1"))
                  .toInt();
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Miesiac, Rok FROM fadok WHERE Indrsp = ? GROUP BY Rok, Miesiac "
                           "ORDER BY count(*) DESC LIMIT 1"),
            { reg });
        month = rs.value(0).toInt();
        year = rs.value(1).toInt();
        SpRejestrBiezacy.Indrsp = reg;
        OkresMiesiac = qint16(month);
        OkresRok = qint16(year);
        std::printf("Rejestr %d, miesiąc %d.%d: %lld dokumentów\n", reg, month, year,
            BaseDatabase
                .scalar(
                    QStringLiteral(
                        "SELECT count(*) FROM fadok WHERE Indrsp = ? And Miesiac = ? And Rok = ?"),
                    { reg, month, year })
                .toLongLong());
    }
};

Data &data()
{
    static Data d;
    return d;
}

// Builds the source of a template of a mask with the parameters set by label, then reads every
// row; answers the rows read.
qint64 readReport(
    const QString &mask, const QString &templ, const QList<std::pair<QString, QVariant>> &values)
{
    BenchDialog dlg;
    RepParams().assign(1, RepParam());
    dlg.MasSzab = mask;
    RepTemplateList(dlg);
    for (RepParam &p : RepParams()) {
        for (const auto &[label, value] : values) {
            if (p.Nazwa == label) {
                p.Wartosc = value;
                p.Tekst = value.toString();
            }
        }
    }
    QStringList lines;
    QString description;
    const RepSource src = RepRecordSource(dlg, templ, lines, description);
    if (qEnvironmentVariableIsSet("VELONIS_BENCH_SQL")) // the query to study with EXPLAIN
        std::fprintf(stderr, "%s\n%s\n", qPrintable(src.sql),
            qPrintable(QVariant(src.params).toStringList().join(QLatin1Char('|'))));
    dao::Recordset rs = BaseDatabase.openRecordset(src.sql, src.params);
    qint64 n = 0;
    for (; !rs.eof(); rs.moveNext()) {
        benchmark::DoNotOptimize(rs.value(0));
        ++n;
    }
    return n;
}

QList<std::pair<QString, QVariant>> period(bool wholeYear)
{
    const Data &d = data();
    const QDate from = wholeYear ? QDate(d.year, 1, 1) : QDate(d.year, d.month, 1);
    const QDate to = wholeYear ? QDate(d.year, 12, 31) : from.addMonths(1).addDays(-1);
    return { { QStringLiteral("Rejestr"), d.reg },
        { QStringLiteral("Od daty"), from.toString(QStringLiteral("dd.MM.yyyy")) },
        { QStringLiteral("Do daty"), to.toString(QStringLiteral("dd.MM.yyyy")) },
        { QStringLiteral("Rok"), d.year },
        { QStringLiteral("Miesiąc"), QStringLiteral("%1.%2").arg(d.month).arg(d.year) } };
}

struct Case {
    const char *name;
    const char *mask;
    const char *templ;
    bool lines; // a line report: rows per second counts
    bool year; // measured for the whole year too
};

const Case kCases[] = {
    { "G_SPDOK_rapFADOK2", "SPDOK", "rapFADOK2", false, false },
    { "H_SPKON_rapSPKON1", "SPKON", "rapSPKON1", false, false },
    { "I_SPKON_rapSPKON3", "SPKON", "rapSPKON3", true, true },
    { "J_SPPRO_rapSPPRO1", "SPPRO", "rapSPPRO1", true, true },
    { "K_SPWYR_rapSPWYR1", "SPWYR", "rapSPWYR1", true, true },
    { "L_SPNAR_rapSPNAR1", "SPNAR", "rapSPNAR1", false, true },
    { "M_SPNOT_rapSPNOT1", "SPNOT", "rapSPNOT1", false, true },
    { "N_GRPRO_rapGRPRO1", "GRPRO", "rapGRPRO1", false, true },
    { "O_GRKON_rapGRKON1", "GRKON", "rapGRKON1", false, true },
};

void BM_Report(benchmark::State &state, const Case &c, bool wholeYear)
{
    data();
    qint64 rows = 0;
    for (auto _ : state)
        rows = readReport(
            QString::fromLatin1(c.mask), QString::fromLatin1(c.templ), period(wholeYear));
    state.counters["rows"] = double(rows);
    if (c.lines)
        state.counters["rows_per_s"]
            = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const Case &c : kCases) {
        benchmark::RegisterBenchmark((std::string(c.name) + "/month").c_str(), BM_Report, c, false)
            ->Unit(benchmark::kMillisecond);
        if (c.year)
            benchmark::RegisterBenchmark(
                (std::string(c.name) + "/year").c_str(), BM_Report, c, true)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
