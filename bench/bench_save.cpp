// Saving and opening a 50-line sales document on the sample database of 100,000 documents (what
// `dravik --sample --documents 100000` makes), in its register with the most documents, as the
// editor runs them: the checks before the save (with the settle-at-once look-up), then the save
// service.
// - A new invoice with automatic numbering: the number is fixed under the write lock.
// - An edited invoice saved again under its number: the stored header and lines deleted, the
//   rows written again, the numbering continuity of its month checked, the commit.
// - Opening that saved 50-line invoice for editing with PoprawFADOK offscreen: header, both line
//   grids, totals and attachments.
// Goals: each save's median under 30 ms, commit included; the opening's median under 50 ms.
// The save's stages are timed from its timing points: checks (before the save), numbering (the
// looks before the lock, BEGIN IMMEDIATE and the number fixed under it), rows (delete, header,
// lines, links, attachment rows), continuity, commit. Questions are answered without showing
// anything (Yes: go on) and counted; the data is arranged so that none is asked. Nothing is
// asserted.

#include "core/connection.h"
#include "core/user.h"
#include "main_window/workingstate.h"
#include "platform/ui/prompts.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"
#include "sales_document/printopen.h"
#include "sales_document/savechecks.h"
#include "sales_document/savedocument.h"
#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 50;

// Answers every question at once without showing it: Yes to a question, Ok to a message.
class SilentPrompts : public vui::Prompts {
public:
    int asked = 0;
    vui::Answer message(const vui::MessageRequest &request, QWidget *) override
    {
        ++asked;
        std::fprintf(stderr, "asked: %s\n", qPrintable(request.text));
        switch (request.buttons) {
        case vui::Buttons::Ok:
            return vui::Answer::Ok;
        case vui::Buttons::OkCancel:
            return vui::Answer::Ok;
        default:
            return vui::Answer::Yes;
        }
    }
    std::optional<QString> input(const vui::InputRequest &, QWidget *) override { return {}; }
    std::optional<QString> file(const vui::FileRequest &, QWidget *) override { return {}; }
    std::optional<QString> folder(const vui::FolderRequest &, QWidget *) override { return {}; }
    bool printer(QPrinter &, QWidget *) override { return false; }
    std::optional<QColor> color(const vui::ColorRequest &, QWidget *) override { return {}; }
};

struct Data {
    QTemporaryDir dir;
    SilentPrompts prompts;
    QDate date; // the register's last issue date: no earlier-date question
    qint32 indkon = 0;
    QString editNumer; // the document edited and opened (50 lines once prepared)
    Data()
    {
        bench::connectSample(dir, QStringLiteral("zapis.db"), bench::sampleOf(100000));
        vui::setPrompts(&prompts);
        UserCode = QStringLiteral("AD");
        UserRights = QStringLiteral("EDW");

        dao::Recordset r = BaseDatabase.openRecordset(QStringLiteral(
            "SELECT Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, NumAuto, NumEdycja, "
            "NumSzablon, NumMiesieczna, (SELECT count(*) FROM fadok WHERE fadok.Indrsp = "
            "swrsp.Indrsp) AS n FROM swrsp ORDER BY n DESC LIMIT 1"));
        SpRejestr &s = SpRejestrBiezacy;
        s.Indrsp = r.value(0).toInt();
        s.Nazwa = r.value(1).toString();
        s.Dokumenty = r.value(2).toString();
        s.PodstawaVAT = r.value(3).toString();
        s.SposobVAT = r.value(4).toString();
        s.NumAuto = r.value(5).toInt() != 0;
        s.NumEdycja = r.value(6).toInt() != 0;
        s.NumMiesieczna = r.value(8).toInt() != 0;
        s.Numeracja.NumAuto = s.NumAuto;
        s.Numeracja.NumEdycja = s.NumEdycja;
        s.Numeracja.NumSzablon = r.value(7).toString();
        s.Numeracja.NumMiesieczna = s.NumMiesieczna;
        std::fprintf(stderr, "Register %d: %lld documents\n", s.Indrsp, r.value(9).toLongLong());
        r.close();

        date = QDate::fromString(BaseDatabase
                                     .scalar(QStringLiteral("SELECT max(Datawyst) FROM fadok "
                                                            "WHERE Indrsp = ?"),
                                         { s.Indrsp })
                                     .toString()
                                     .left(10),
            Qt::ISODate);
        indkon = BaseDatabase.scalar(QStringLiteral("SELECT min(Indkon) FROM swkon")).toInt();
        // An invoice of the register's last month, not a correction, not corrected.
        editNumer = BaseDatabase
                        .scalar(QStringLiteral("SELECT Numer FROM fadok WHERE Indrsp = ? AND "
                                               "Inddok = 'FVAT' AND Miesiac = ? AND Rok = ? "
                                               "ORDER BY Datawyst LIMIT 1"),
                            { s.Indrsp, date.month(), date.year() })
                        .toString();
    }
};

Data &data()
{
    static Data d;
    return d;
}

salesdoc::LineRow line(int lp)
{
    salesdoc::LineRow r;
    r.lp = QString::number(lp);
    r.indpro = QStringLiteral("11");
    r.symbol = QStringLiteral("USL");
    r.nazwa = QStringLiteral("Usługa nr %1").arg(lp);
    r.ilosc = QStringLiteral("1");
    r.jm = QStringLiteral("szt");
    r.cenaNetto = QStringLiteral("100,00");
    r.cenaBrutto = QStringLiteral("123,00");
    r.stVat = QStringLiteral("23");
    r.wartoscNetto = QStringLiteral("100,00");
    r.kwotaVat = QStringLiteral("23,00");
    r.wartoscBrutto = QStringLiteral("123,00");
    r.nrStatystyczny = QStringLiteral("62.01");
    return r;
}

// The request the editor gives for a 50-line invoice; numer empty: a new one.
salesdoc::SaveRequest request(const QString &numer)
{
    const Data &d = data();
    const SpRejestr &r = SpRejestrBiezacy;
    salesdoc::SaveRequest req;
    salesdoc::DocumentSnapshot &doc = req.doc;
    doc.indrsp = r.Indrsp;
    doc.podstawaVat = r.PodstawaVAT;
    doc.sposobVat = r.SposobVAT;
    doc.inddok = QStringLiteral("FVAT");
    doc.numer = numer;
    doc.datawyst = d.date;
    doc.datasprz = d.date;
    doc.indfpl = 1;
    doc.dni = QStringLiteral("14");
    doc.terPlat = QStringLiteral("od daty wystawienia");
    doc.terminData = d.date.addDays(14);
    doc.konIndkon = d.indkon;
    doc.konNazwa = QStringLiteral("Hurtownia Sp. z o.o.");
    doc.konAdres = QStringLiteral("00-001 Warszawa Długa 1");
    doc.indwal = QStringLiteral("PLN");
    doc.razNetto = vtext::Currency::fromDouble(100.0 * kLines);
    doc.razVAT = vtext::Currency::fromDouble(23.0 * kLines);
    doc.razBrutto = vtext::Currency::fromDouble(123.0 * kLines);
    doc.userCode = UserCode;
    for (int i = 1; i <= kLines; ++i)
        req.poz << line(i);
    req.rejestr.numAuto = r.NumAuto;
    req.rejestr.numEdycja = r.NumEdycja;
    req.rejestr.numMiesieczna = r.NumMiesieczna;
    req.rejestr.nazwa = r.Nazwa;
    req.tag = QStringLiteral("Nowy");
    req.caption = DokFadokCaptionNowy;
    if (!numer.isEmpty()) {
        req.tag = QStringLiteral("Popraw");
        req.popNumer = numer;
        req.caption = DokFadokCaptionPoprawa;
        req.attachments.append({ QStringLiteral("umowa"), QStringLiteral("/tmp/umowa.pdf") });
        req.attachments.append({ QStringLiteral("skan"), QStringLiteral("/tmp/skan.png") });
    }
    return req;
}

salesdoc::SaveCheckInput checkInput(const salesdoc::SaveRequest &req, const QString &popInddok)
{
    const salesdoc::DocumentSnapshot &d = req.doc;
    salesdoc::SaveCheckInput in;
    in.indrsp = d.indrsp;
    in.podstawaVat = d.podstawaVat;
    in.numer = d.numer.isEmpty() ? QStringLiteral("?") : d.numer;
    in.datawyst = d.datawyst;
    in.datasprz = d.datasprz;
    in.konIndkon = d.konIndkon;
    in.indfpl = d.indfpl;
    in.dni = d.dni;
    in.terPlat = d.terPlat;
    in.indwal = d.indwal;
    in.razVAT = d.razVAT;
    in.inddok = d.inddok;
    in.uwagi = d.uwagi;
    in.poz = req.poz;
    in.popNumer = req.popNumer;
    in.popInddok = popInddok;
    return in;
}

// The times of one save, in milliseconds, by part.
struct SaveTimes {
    std::vector<double> checks, numbering, rows, continuity, commit, total;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// One save as the editor runs it, timed by part; false when it did not store the document.
bool timedSave(salesdoc::SaveRequest req, const QString &popInddok, SaveTimes &times)
{
    QElapsedTimer clock;
    QHash<QString, qint64> at;
    salesdoc::SaveTestPointInstall(
        [&](const QString &point) { at.insert(point, clock.nsecsElapsed()); });
    clock.start();
    const salesdoc::SaveCheckResult check
        = salesdoc::SaveChecks(checkInput(req, popInddok), salesdoc::DefaultSaveCheckServices());
    if (!check.pass)
        return false;
    req.doc.settlesAtOnce = OdczytAutoRozlicz(BaseDatabase, req.doc.datawyst, 14, 1);
    const qint64 checked = clock.nsecsElapsed();
    const bool saved = salesdoc::ZapiszDokumentSerwis(req).saved();
    const qint64 end = clock.nsecsElapsed();
    salesdoc::SaveTestPointInstall(nullptr);
    if (!saved)
        return false;
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    times.checks.push_back(ms(checked));
    times.numbering.push_back(ms(at.value(QStringLiteral("numbered")) - checked));
    times.rows.push_back(
        ms(at.value(QStringLiteral("attachments")) - at.value(QStringLiteral("numbered"))));
    times.continuity.push_back(
        ms(at.value(QStringLiteral("continuity")) - at.value(QStringLiteral("attachments"))));
    times.commit.push_back(ms(end - at.value(QStringLiteral("continuity"))));
    times.total.push_back(ms(end));
    return true;
}

void report(benchmark::State &state, const SaveTimes &p, int asked)
{
    state.counters["median_ms"] = median(p.total);
    state.counters["checks_ms"] = median(p.checks);
    state.counters["numbering_ms"] = median(p.numbering);
    state.counters["rows_ms"] = median(p.rows);
    state.counters["continuity_ms"] = median(p.continuity);
    state.counters["commit_ms"] = median(p.commit);
    state.counters["questions"] = asked;
}

void saveNewInvoice(benchmark::State &state)
{
    Data &d = data();
    SaveTimes times;
    const int asked = d.prompts.asked;
    for (auto _ : state) {
        if (!timedSave(request(QString()), QString(), times)) {
            state.SkipWithError("the new invoice was not saved");
            break;
        }
    }
    report(state, times, d.prompts.asked - asked);
}

void saveEditedInvoice(benchmark::State &state)
{
    Data &d = data();
    SaveTimes times;
    // The edited invoice gets its 50 lines and attachments once, untimed.
    salesdoc::SaveRequest prepared = request(d.editNumer);
    if (!salesdoc::ZapiszDokumentSerwis(prepared).saved()) {
        state.SkipWithError("the edited invoice could not be prepared");
        return;
    }
    const int asked = d.prompts.asked;
    for (auto _ : state) {
        if (!timedSave(request(d.editNumer), QStringLiteral("FVAT"), times)) {
            state.SkipWithError("the edited invoice was not saved");
            break;
        }
    }
    report(state, times, d.prompts.asked - asked);
}

void openEditedInvoice(benchmark::State &state)
{
    Data &d = data();
    auto *w
        = vui::windows().load<DokFadok>(QStringLiteral("dokFADOK"), [] { return new DokFadok; });
    w->resize(1200, 800);
    w->show();
    const int asked = d.prompts.asked;
    std::vector<double> times;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        w->PoprawFADOK(SpRejestrBiezacy.Indrsp, d.editNumer);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(times);
    state.counters["questions"] = d.prompts.asked - asked;
    state.counters["lines"] = BaseDatabase
                                  .scalar(QStringLiteral("SELECT count(*) FROM fapoz WHERE "
                                                         "Indrsp = ? AND Numer = ?"),
                                      { SpRejestrBiezacy.Indrsp, d.editNumer })
                                  .toInt();
    delete w;
}

} // namespace

BENCHMARK(saveNewInvoice)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(saveEditedInvoice)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(openEditedInvoice)->Unit(benchmark::kMillisecond)->Iterations(30);

// The offscreen platform warns at every showing of the editor; the figures stay readable.
void quietOffscreen(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "warning: ", qPrintable(message));
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    std::fprintf(stderr, "Preparing 100000 documents...\n");
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vui::setPrompts(nullptr);
    BaseDisconnect();
    return 0;
}
