// How the program's cost grows with the database's size: the same work on sample databases of
// 100,000 and 1,000,000 documents with five lines each (what `dravik --sample --documents N`
// makes; 500,000 and 5,000,000 lines), each generated once per run into a temporary folder
// (about 5 s and 60 s here: sample_s states it), written out to the disk before anything is
// timed, and kept to the end of the run (about 1.5 GB together).
// A ratio is only as steady as the two figures it divides were measured alike: each figure runs
// at every size before the next figure starts (startup/100000, startup/1000000, firstScreen...),
// so the two figures of a ratio come from the same minute of the machine's load, not from either
// side of the minute-long generation of the larger file; the saves and openings run a few times
// untimed first at each size (the connection's page cache is filled anew when the size changes).
// - startup: the program's start-up sequence (Main) on the file as the shortlist's database, the
//   user logged in without a dialog (an administrator without a password), up to the main window
//   with the document list open ("Okno start" = "Dokumenty"), its first screen read and the
//   event loop's first turn done (the rest of the list's keys). One start
//   runs first untimed (its figure is first_ms: the process's fonts and plug-ins load once).
//   At the larger size every start is followed by one on the smaller file, and the growth of
//   the start-up divides the medians of these pairs (see startup()). Goal: under 1 s, not
//   growing with the size.
// - firstScreen: the document list karFADOK of the largest register in the number order, the
//   newest month and every month, its refresh up to the first screen. Goal: under 10 ms at both
//   sizes.
// - save: a new 50-line invoice, as the editor saves it (checks, numbering, continuity, commit).
// - open: the opening of a saved 50-line invoice for editing (PoprawFADOK).
// - registerPrint: the sales register "Raport - Sprzedaż wg dokumentów" (rapFADOK4) of
//   "Sprzedaż krajowa" to PDF. The sample spreads its documents over two years whatever its size,
//   so a month of the larger file holds ten times the documents; that period is therefore the
//   first days of its fullest month holding as many documents as the fullest month of the smaller
//   file: the same work on a larger database.
// - growth: each figure at the larger size divided by the one at the smaller size (for the print,
//   the time per page). Goal: at most 1.5 for the save, the opening and the print; the start-up
//   must not grow (also held to 1.5, its figure being small).
// Medians in milliseconds are the counters median_ms; nothing is asserted.
//
// "--sizes=N,M" chooses other sizes (the first is the base of the ratios), e.g. to try the
// program quickly on small files.

#include "app/startup.h"
#include "benchsupport.h"
#include "core/baselist.h"
#include "core/instance.h"
#include "core/regstore.h"
#include "document_lists/fadokquery.h"
#include "document_lists/karfadok.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/mdimenu.h"
#include "main_window/windowcatalog.h"
#include "platform/report/output.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "printsupport.h"
#include "sales_document/dokfadok.h"
#include "savesupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kScreen = 40; // rows on a screen
const QString kBaseName = QStringLiteral("Firma");

std::vector<int> g_sizes { 100000, 1000000 };
bench::SilentPrompts g_prompts;
QStringList g_unexpected; // modal dialogs nobody should have seen

// Medians by figure and size, for the ratios.
std::map<QString, std::map<int, double>> g_figures;

double ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// One sample database, open as the program's database.
struct Sample {
    int documents = 0;
    QTemporaryDir dir;
    QString path;
    double generateSeconds = 0;
    bench::SaveTarget target;
    explicit Sample(int n)
        : documents(n)
    {
        path = dir.filePath(QStringLiteral("skala.db"));
        std::fprintf(stderr, "Preparing %d documents...\n", n);
        QElapsedTimer clock;
        clock.start();
        dravik::createOrUpgrade(path);
        {
            dao::Database db = dao::Database::open(path);
            dravik::generateSample(db, bench::sampleOf(n));
            // The user of the start-up: an administrator without a password logs in without a
            // dialog, so the start is timed after the login.
            db.execute(QStringLiteral("INSERT INTO dboso (Indoso, nazwisko, Imie, Aktywny, Admin) "
                                      "VALUES ('JK', 'Kowalski', 'Jan', 1, 1)"));
            dravik::shortlistSample(db, kBaseName, path);
        }
        generateSeconds = double(clock.nsecsElapsed()) / 1e9;
        std::fprintf(stderr, "%d documents made in %.1f s\n", n, generateSeconds);
        bench::settleOnDisk(path);
    }
    ~Sample() { BaseDisconnect(); }
    // Opens the file as the program's database, its largest register the current one.
    void connect()
    {
        BaseConnect(path, QString(), false, false);
        UserCode = QStringLiteral("JK");
        UserRights = QStringLiteral("EDW");
        target = bench::useLargestRegister();
    }
};

std::map<int, std::unique_ptr<Sample>> g_samples;
int g_connected = 0; // the size whose file is the program's database

// The sample of n documents (made the first time), open as the program's database.
Sample &sample(int n)
{
    std::unique_ptr<Sample> &s = g_samples[n];
    if (!s)
        s = std::make_unique<Sample>(n);
    if (g_connected != n || !BaseConnected) {
        s->connect();
        g_connected = n;
    }
    return *s;
}

constexpr int kWarmUp = 3; // untimed saves and openings after the size changed

void readScreen(vui::QueryListModel *m)
{
    const int rows = std::min(kScreen, m->rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < m->fieldCount(); ++c)
            benchmark::DoNotOptimize(m->text(r, c));
}

// Deletes every window the program made and forgets the connection and the shortlist, as a new
// process would start.
void closeProgram(MdiMenu *main)
{
    InstanceStopListening();
    QList<QPointer<QWidget>> loaded;
    for (QWidget *w : vui::windows().windows())
        loaded << w;
    delete main;
    for (const QPointer<QWidget> &w : loaded)
        delete w.data();
    BaseDisconnect();
    BaseList.clear();
    BaseKeyNames.clear();
    WindowCatalogClear();
}

// One start of the program up to the document list's first screen; its time in ms, or a negative
// number when it did not get there.
double startOnce()
{
    QElapsedTimer clock;
    clock.start();
    MdiMenu *main = Main();
    double t = -1;
    auto *list = qobject_cast<KarFadok *>(vui::windows().find(QStringLiteral("karFADOK")));
    if (main && BaseConnected && list && list->DataSource()) {
        readScreen(list->DataSource());
        // What start-up left for the event loop's first turn (the rest of the list's keys) keeps
        // the window from answering until it is done.
        QCoreApplication::processEvents();
        t = ms(clock);
    }
    closeProgram(main);
    return t;
}

// A start on the sample of n documents (its figure in milliseconds, negative when it failed).
double startOn(int n)
{
    Sample &s = sample(n);
    BaseDisconnect();
    const QString program = RegSettings().ProgramKey;
    RegSave(program, QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    RegSave(program, QStringLiteral("Okno start"), QStringLiteral("Dokumenty"));
    RegSave(program, QStringLiteral("Rejestr"), QString::number(SpRejestrBiezacy.Indrsp));
    RegSave(RegKeyBazy + QLatin1Char('\\') + kBaseName, QStringLiteral("Folder"), s.path);
    return startOnce();
}

void startup(benchmark::State &state, int n)
{
    // A start takes about 0.1 s, and the machine's speed moves by more than the goal's margin
    // from one minute to the next (one table read a growth of 1.37 and the next 1.80, the same
    // code): at the largest size each iteration also starts on the smallest file, and the growth
    // divides the medians of these starts, made in turn.
    const int base = g_sizes.front();
    const bool alternate = n != base;
    const double first = startOn(n);
    std::vector<double> times;
    std::vector<double> baseTimes;
    for (auto _ : state) {
        const double t = startOn(n);
        const double b = alternate ? startOn(base) : 0.0;
        if (t < 0 || b < 0) {
            state.SkipWithError("the program did not start on the database with its list");
            break;
        }
        state.SetIterationTime(t / 1e3);
        times.push_back(t);
        baseTimes.push_back(b);
    }
    // The benchmarks after this one work on the same file, connected as the program's database.
    BaseDisconnect();
    Sample &s = sample(n);
    s.connect();
    g_connected = n;
    if (alternate && !baseTimes.empty())
        g_figures["startup"][base] = bench::median(baseTimes);
    state.counters["median_ms"] = g_figures["startup"][n] = bench::median(times);
    state.counters["first_ms"] = first;
    state.counters["sample_s"] = s.generateSeconds;
}

void firstScreen(benchmark::State &state, int n, bool everyMonth)
{
    Sample &s = sample(n);
    OkresMiesiac = everyMonth ? 0 : qint16(s.target.date.month());
    OkresRok = everyMonth ? 0 : qint16(s.target.date.year());
    auto list = std::make_unique<KarFadok>();
    list->resize(1280, 900);
    list->SortOrder = FadokNumberOrder;
    list->findChild<QLineEdit *>(QStringLiteral("txtNazwa"))->clear();
    // Standing on the first document, as after opening: a refresh keeps the current row by key.
    list->KarRefresh(false);
    list->grid()->setRow(0);
    std::vector<double> times;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        list->KarRefresh(false);
        readScreen(list->DataSource());
        times.push_back(ms(clock));
    }
    state.counters["rows"] = list->DataSource()->recordCount();
    state.counters["median_ms"]
        = g_figures[everyMonth ? "firstScreenEveryMonth" : "firstScreenMonth"][n]
        = bench::median(times);
}

void save(benchmark::State &state, int n)
{
    Sample &s = sample(n);
    bench::SaveTimes warmUp;
    for (int i = 0; i < kWarmUp; ++i)
        bench::timedSave(bench::saveRequest(s.target, QString()), QString(), warmUp);
    bench::SaveTimes times;
    const int asked = g_prompts.asked;
    for (auto _ : state) {
        if (!bench::timedSave(bench::saveRequest(s.target, QString()), QString(), times)) {
            state.SkipWithError("the new invoice was not saved");
            break;
        }
    }
    state.counters["median_ms"] = g_figures["save"][n] = bench::median(times.total);
    state.counters["checks_ms"] = bench::median(times.checks);
    state.counters["numbering_ms"] = bench::median(times.numbering);
    state.counters["rows_ms"] = bench::median(times.rows);
    state.counters["continuity_ms"] = bench::median(times.continuity);
    state.counters["commit_ms"] = bench::median(times.commit);
    state.counters["questions"] = g_prompts.asked - asked;
}

void openSaved(benchmark::State &state, int n)
{
    Sample &s = sample(n);
    // The invoice gets its 50 lines once, untimed.
    salesdoc::SaveRequest prepared = bench::saveRequest(s.target, s.target.editNumer);
    if (!salesdoc::ZapiszDokumentSerwis(prepared).saved()) {
        state.SkipWithError("the invoice to open could not be prepared");
        return;
    }
    auto *w
        = vui::windows().load<DokFadok>(QStringLiteral("dokFADOK"), [] { return new DokFadok; });
    w->resize(1200, 800);
    w->show();
    for (int i = 0; i < kWarmUp; ++i)
        w->PoprawFADOK(SpRejestrBiezacy.Indrsp, s.target.editNumer);
    std::vector<double> times;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        w->PoprawFADOK(SpRejestrBiezacy.Indrsp, s.target.editNumer);
        times.push_back(ms(clock));
    }
    delete w;
    state.counters["median_ms"] = g_figures["open"][n] = bench::median(times);
}

// The documents of the smaller file's fullest month: the work of every size's print.
qint64 g_printDocuments = 0;

void registerPrint(benchmark::State &state, int n)
{
    sample(n);
    SmallPrintDialog dlg(BaseDatabase);
    const qint32 reg
        = BaseDatabase
              .scalar(QStringLiteral("SELECT Indrsp FROM swrsp WHERE Nazwa = 'Sprzedaż krajowa'"))
              .toInt();
    dao::Recordset m = BaseDatabase.openRecordset(
        QStringLiteral("SELECT Rok, Miesiac, count(*) FROM fadok WHERE Indrsp = ? "
                       "GROUP BY Rok, Miesiac ORDER BY 3 DESC LIMIT 1"),
        { reg });
    const QDate from(m.value(0).toInt(), m.value(1).toInt(), 1);
    if (g_printDocuments == 0)
        g_printDocuments = m.value(2).toLongLong();
    m.close();
    // The first days of the month holding as many documents as the smaller file's month.
    QDate to = from;
    qint64 documents = 0;
    dao::Recordset days = BaseDatabase.openRecordset(
        QStringLiteral("SELECT substr(Datawyst, 1, 10), count(*) FROM fadok WHERE Indrsp = ? AND "
                       "Rok = ? AND Miesiac = ? GROUP BY 1 ORDER BY 1"),
        { reg, from.year(), from.month() });
    while (!days.eof() && documents < g_printDocuments) {
        to = QDate::fromString(days.value(0).toString(), Qt::ISODate);
        documents += days.value(1).toLongLong();
        days.moveNext();
    }
    days.close();
    SpRejestrBiezacy.Indrsp = reg;
    SpRejestrBiezacy.Nazwa = QStringLiteral("Sprzedaż krajowa");
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("rejestr.pdf"));
    long pages = 0;
    std::vector<double> times;
    QElapsedTimer clock;
    bench::resetPeakRss();
    for (auto _ : state) {
        clock.start();
        bench::reportSet(dlg, QStringLiteral("SPDOK"),
            { { QStringLiteral("Rejestr"), reg },
                { QStringLiteral("Od daty"), from.toString(QStringLiteral("dd.MM.yyyy")) },
                { QStringLiteral("Do daty"), to.toString(QStringLiteral("dd.MM.yyyy")) } });
        auto model = bench::printRun(dlg, QStringLiteral("rapFADOK4"));
        if (!model) {
            state.SkipWithError("the register was not printed");
            break;
        }
        report::writePdf(*model, pdf);
        pages += model->pageCount();
        times.push_back(ms(clock));
    }
    const double runs = double(std::max<size_t>(1, times.size()));
    const double pagesPerRun = double(pages) / runs;
    const double median = bench::median(times);
    state.counters["documents"] = double(documents);
    state.counters["pagesPerRun"] = pagesPerRun;
    state.counters["median_ms"] = median;
    state.counters["pages_per_s"] = median > 0 ? pagesPerRun / median * 1e3 : 0.0;
    state.counters["peakRssMB"] = double(bench::peakRssKb()) / 1024.0;
    g_figures["printPerPage"][n] = pagesPerRun > 0 ? median / pagesPerRun : 0.0;
}

// Each figure at the largest size over the same figure at the first size.
void growth(benchmark::State &state)
{
    for (auto _ : state) { }
    g_samples.clear();
    const int base = g_sizes.front();
    const int top = g_sizes.back();
    for (const auto &[figure, bySize] : g_figures) {
        const auto b = bySize.find(base);
        const auto t = bySize.find(top);
        if (b != bySize.end() && t != bySize.end() && b->second > 0)
            state.counters[(figure + QStringLiteral("_ratio")).toStdString()]
                = t->second / b->second;
    }
    if (!g_unexpected.isEmpty()) {
        const QByteArray names = g_unexpected.join(QStringLiteral(", ")).toUtf8();
        std::fprintf(stderr, "unexpected dialogs: %s\n", names.constData());
        state.SkipWithError("a dialog was shown (see above)");
    }
}

void registerAll()
{
    // Figure by figure, each at every size in turn (see the top of the file).
    const auto each = [](const char *figure, auto &&add) {
        for (const int n : g_sizes)
            add((figure + std::string(1, '/').append(std::to_string(n))).c_str(), n);
    };
    each("startup", [](const char *name, int n) {
        // A start takes about 0.1 s: enough of them that one slow turn of the machine does not
        // move the median, and with it the growth ratio.
        benchmark::RegisterBenchmark(name, startup, n)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(15);
    });
    each("firstScreenMonth", [](const char *name, int n) {
        benchmark::RegisterBenchmark(name, firstScreen, n, false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    });
    each("firstScreenEveryMonth", [](const char *name, int n) {
        benchmark::RegisterBenchmark(name, firstScreen, n, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    });
    each("save", [](const char *name, int n) {
        benchmark::RegisterBenchmark(name, save, n)->Unit(benchmark::kMillisecond)->Iterations(50);
    });
    each("open", [](const char *name, int n) {
        benchmark::RegisterBenchmark(name, openSaved, n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(30);
    });
    each("registerPrint", [](const char *name, int n) {
        benchmark::RegisterBenchmark(name, registerPrint, n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    });
    benchmark::RegisterBenchmark("growth", growth)->Iterations(1);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(bench::quietOffscreen);
    QApplication app(argc, argv);
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.filePath(QStringLiteral("config")).toLocal8Bit());
    // Our own option goes before the benchmark library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--sizes=")) {
            g_sizes.clear();
            for (const QByteArray &n : arg.mid(8).split(','))
                if (n.toInt() > 0)
                    g_sizes.push_back(n.toInt());
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (g_sizes.empty()) {
        std::fprintf(stderr, "--sizes: no size given\n");
        return 2;
    }
    vui::setPrompts(&g_prompts);
    // A dialog waiting for a person would stop the run: it is refused and named at the end.
    vui::setModalDriver([](QDialog &d) {
        g_unexpected << d.objectName();
        d.reject();
    });
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_samples.clear();
    vui::setModalDriver(nullptr);
    vui::setPrompts(nullptr);
    return 0;
}
