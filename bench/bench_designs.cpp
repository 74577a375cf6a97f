// The print-outs over the sample database of 100,000 documents (`dravik --sample --documents
// 100000`): the sales register report "Raport - Sprzedaż wg dokumentów" on rapFADOK4 for one
// complete month of "Sprzedaż krajowa", record source to PDF file (goals: at least 400 pages per
// second, peak resident memory under 200 MB), and one sales document to PDF with its queries
// after a first run (goal: under 100 ms). The sample is made by a child process, so the peak
// counts what printing holds (the connection's page cache included), not the generator's heap;
// "startRssMB" is the resident memory before the first report.
//
// With "--pngs <folder>" it writes instead the first page of every design, from a small sample
// database, as <template>.png (scripts/report-pngs.sh).

#include "../tests/reports/smalldialog.h"
#include "printsupport.h"
#include "core/connection.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/workingstate.h"
#include "platform/report/output.h"
#include "platform/report/report.h"
#include "platform/ui/prompts.h"
#include "reports/catalogue.h"
#include "reports/designs.h"
#include "reports/fields.h"
#include "reports/sources.h"
#include "reports/style.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// A document's own bank account, as the editor hands it to the print dialog (the company's first
// account when the document names none).
const char *const kAccountColumn = "coalesce(fadok.Indrch, (SELECT min(Indrch) FROM swrch))";

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<SmallPrintDialog> dlg;
    qint32 reg = 0;
    int year = 0;
    int month = 0;
    QString number; // a document of the register with lines
    QString kind;
    QVariant account; // its bank account key
    const QString registerName = QStringLiteral("Sprzedaż krajowa");
    explicit Data(int documents)
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        const QString path = dir.filePath(QStringLiteral("wydruki.db"));
        // Made by a process of its own, as `dravik --sample` makes it: the generator's page cache,
        // freed but still resident in this process, would otherwise count as the report's memory.
        const int rc = QProcess::execute(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--make-sample"), path, QString::number(documents) });
        if (rc != 0)
            qFatal("the sample database could not be made (%d)", rc);
        BaseConnect(path, QString(), false, false);
        dlg = std::make_unique<SmallPrintDialog>(BaseDatabase);
        reg = BaseDatabase
                  .scalar(
                      QStringLiteral("SELECT Indrsp FROM swrsp WHERE Nazwa = 'Sprzedaż krajowa'"))
                  .toInt();
        dao::Recordset m = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Rok, Miesiac, count(*) FROM fadok WHERE Indrsp = ? "
                           "GROUP BY Rok, Miesiac ORDER BY 3 DESC LIMIT 1"),
            { reg });
        year = m.value(0).toInt();
        month = m.value(1).toInt();
        dao::Recordset d = BaseDatabase.openRecordset(
            QStringLiteral("SELECT fadok.Numer, fadok.Inddok FROM fadok JOIN fapoz ON "
                           "fapoz.Indrsp = fadok.Indrsp And fapoz.Numer = fadok.Numer WHERE "
                           "fadok.Indrsp = ? And fadok.Inddok = 'FVAT' GROUP BY fadok.Numer "
                           "HAVING count(*) >= 3 LIMIT 1"),
            { reg });
        number = d.value(0).toString();
        kind = d.value(1).toString();
        account = BaseDatabase.scalar(QStringLiteral("SELECT %1 FROM fadok WHERE Indrsp = ? And "
                                                     "Numer = ?")
                                          .arg(QLatin1String(kAccountColumn)),
            { reg, number });
        SpRejestrBiezacy.Indrsp = reg;
        SpRejestrBiezacy.Nazwa = registerName;
    }

    void reportSet(const QString &mask, const QList<std::pair<QString, QVariant>> &values)
    {
        bench::reportSet(*dlg, mask, values, registerName);
    }
    void documentSet(const QString &number, const QString &kind)
    {
        documentSet(reg, number, kind, account);
    }
    void documentSet(
        qint32 registerKey, const QString &number, const QString &kind, const QVariant &bank)
    {
        reportSet(QStringLiteral("FADOK"), {});
        dlg->MasSzab = QStringLiteral("FADOK");
        dlg->ParRap[0] = registerKey;
        dlg->ParRap[1] = number;
        dlg->ParRap[2] = kind;
        dlg->ParRap[3] = QStringLiteral("NETTO");
        dlg->ParRap[4] = QStringLiteral("POZYCJA");
        dlg->ParRap[5] = false;
        dlg->ParRap[6] = bank;
    }

    std::shared_ptr<report::PageModel> run(const QString &templ, const QString &sql = QString())
    {
        return bench::printRun(*dlg, templ, sql);
    }
};

Data *big = nullptr;

void registerReport(benchmark::State &state)
{
    Data &d = *big;
    const QDate from(d.year, d.month, 1);
    const QDate to = from.addMonths(1).addDays(-1);
    const QString pdf = d.dir.filePath(QStringLiteral("rejestr.pdf"));
    long pages = 0;
    // The peak counts from here: making the sample database is not the report's memory.
    const long startKb = bench::statusKb("VmRSS");
    bench::resetPeakRss();
    const auto print = [&] {
        d.reportSet(QStringLiteral("SPDOK"),
            { { QStringLiteral("Rejestr"), d.reg },
                { QStringLiteral("Od daty"), from.toString(QStringLiteral("dd.MM.yyyy")) },
                { QStringLiteral("Do daty"), to.toString(QStringLiteral("dd.MM.yyyy")) } });
        auto model = d.run(QStringLiteral("rapFADOK4"));
        report::writePdf(*model, pdf);
        return model->pageCount();
    };
    // The first run of a process reads the design and loads its fonts: not timed.
    print();
    for (auto _ : state)
        pages += print();
    state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pagesPerRun"] = double(pages) / double(state.iterations());
    state.counters["peakRssMB"] = double(bench::peakRssKb()) / 1024.0;
    state.counters["startRssMB"] = double(startKb) / 1024.0;
}

void salesDocument(benchmark::State &state)
{
    Data &d = *big;
    const QString pdf = d.dir.filePath(QStringLiteral("dokument.pdf"));
    d.documentSet(d.number, d.kind);
    d.run(QStringLiteral("rapDOKNP1")); // a first run
    for (auto _ : state) {
        d.documentSet(d.number, d.kind);
        report::writePdf(*d.run(QStringLiteral("rapDOKNP1")), pdf);
    }
}

BENCHMARK(registerReport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(salesDocument)->Unit(benchmark::kMillisecond)->Iterations(20);

// One page of every template, from a small sample database.
int writePngs(const QString &folder)
{
    Data d(400);
    QDir().mkpath(folder);
    const auto save = [&](const QString &templ, const std::shared_ptr<report::PageModel> &m) {
        if (!m || m->pageCount() == 0) {
            std::fprintf(stderr, "%s: nothing printed\n", qPrintable(templ));
            return;
        }
        report::renderPage(*m, 0, 110).save(QDir(folder).filePath(templ + QStringLiteral(".png")));
        std::printf("%s\n", qPrintable(templ));
    };
    const auto guarded = [&](const QString &templ, auto &&f) {
        try {
            f();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(templ), e.what());
        }
    };
    for (const char *t :
        { "rapDOKNP1", "rapDOKNP2", "rapDOKBP1", "rapDOKNS1", "rapDOKBS1", "rapDOKWZ1" })
        guarded(QString::fromLatin1(t), [&] {
            const QString templ = QString::fromLatin1(t);
            d.documentSet(d.number, d.kind);
            save(templ, d.run(templ));
        });
    // The intra-Community supply print-outs show an invoice of the EUR register.
    dao::Recordset wdt = BaseDatabase.openRecordset(
        QStringLiteral("SELECT fadok.Indrsp, fadok.Numer, fadok.Inddok, %1 FROM fadok WHERE "
                       "fadok.Inddok = 'FWDT' And (SELECT count(*) FROM fapoz WHERE fapoz.Indrsp "
                       "= fadok.Indrsp And fapoz.Numer = fadok.Numer) >= 2 LIMIT 1")
            .arg(QLatin1String(kAccountColumn)));
    if (!wdt.eof())
        for (const char *t : { "rapDOKWD1", "rapDOKWD2" })
            guarded(QString::fromLatin1(t), [&] {
                const QString templ = QString::fromLatin1(t);
                d.documentSet(wdt.value(0).toInt(), wdt.value(1).toString(),
                    wdt.value(2).toString(), wdt.value(3));
                save(templ, d.run(templ));
            });
    const QString month = QStringLiteral("%1.%2").arg(d.month).arg(d.year);
    const QList<std::pair<const char *, QStringList>> reports {
        { "SPDOK", { "rapFADOK1", "rapFADOK2", "rapFADOK3", "rapFADOK4" } },
        { "SPKON", { "rapSPKON1", "rapSPKON2", "rapSPKON3" } }, { "SPPRO", { "rapSPPRO1" } },
        { "SPWYR", { "rapSPWYR1" } }, { "SPNAR", { "rapSPNAR1", "rapSPNAR2" } },
        { "SPNOT", { "rapSPNOT1" } }, { "GRPRO", { "rapGRPRO1", "rapGRKON1" } }
    };
    for (const auto &[mask, templates] : reports)
        for (const QString &templ : templates)
            guarded(templ, [&] {
                d.reportSet(QString::fromLatin1(mask),
                    { { QStringLiteral("Rejestr"), d.reg }, { QStringLiteral("Miesiąc"), month } });
                save(templ, d.run(templ));
            });
    const QString lines = QStringLiteral(
        "SELECT fapoz.inddok, fapoz.datawyst, fapoz.numer, fapoz.Pozycja, swkon.Symbol AS "
        "\"swkon.Symbol\", fapoz.Symbol AS \"fapoz.Symbol\", fapoz.Nazwa, fapoz.Ilosc, "
        "fapoz.Indjed, fapoz.Cenanet, fapoz.Indvat, fapoz.WartNetto, fapoz.WartBrutto FROM fapoz "
        "JOIN fadok ON fadok.Indrsp = fapoz.Indrsp And fadok.Numer = fapoz.Numer JOIN swkon ON "
        "swkon.Indkon = fadok.Indkon LIMIT 80");
    const QList<std::pair<const char *, QString>> lists { { "rapFAPOZ1", lines },
        { "rapFAPOZ2", lines }, { "rapSWKON1", "SELECT * FROM swkon LIMIT 80" },
        { "rapSWKON2", "SELECT * FROM swkon LIMIT 80" },
        { "rapSWKON3", "SELECT * FROM swkon LIMIT 80" },
        { "rapSWKON4", "SELECT * FROM swkon LIMIT 80" },
        { "rapSWPRO1", "SELECT * FROM swpro LIMIT 80" },
        { "rapSWPRO2", "SELECT * FROM swpro LIMIT 80" },
        { "rapSWPRO3", "SELECT * FROM swpro LIMIT 20" },
        { "rapSWKLA1", "SELECT * FROM swksp LIMIT 80" },
        { "rapWIPRO1", "SELECT * FROM swpro LIMIT 8" },
        { "rapWIKON1", "SELECT * FROM swkon LIMIT 8" },
        { "rapWIKON2", "SELECT * FROM swkon LIMIT 8" },
        { "rapKOKON1", "SELECT * FROM swkon LIMIT 2" } };
    for (const auto &[t, sql] : lists)
        guarded(QString::fromLatin1(t), [&] {
            const QString templ = QString::fromLatin1(t);
            d.reportSet(QStringLiteral("FADOK"),
                { { QStringLiteral("Format koperty"), QStringLiteral("DL") } });
            save(templ, d.run(templ, sql));
        });
    BaseDisconnect();
    return 0;
}

int makeSample(const QString &path, int documents)
{
    dravik::createOrUpgrade(path);
    dao::Database db = dao::Database::open(path);
    dravik::SampleOptions options;
    options.documents = documents;
    dravik::generateSample(db, options);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--make-sample") == 0) {
        QCoreApplication app(argc, argv);
        return makeSample(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--pngs") == 0)
        return writePngs(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "Preparing 100000 documents...\n");
    big = new Data(100000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete big;
    BaseDisconnect();
    return 0;
}
