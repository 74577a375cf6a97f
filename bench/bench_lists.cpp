// The contractor list window over the sample database of 100,000 documents, 100,000 contractors
// and 100,000 products (what `dravik --sample --documents 100000 --contractors 100000 --products
// 100000` makes), through the window's own KarRefresh, offscreen: the first screen in the stored
// order, the quick filters "Kow" (a name) and "527" (a tax number), sorting by name, and deleting
// an unused contractor with its in-use test (the delete and the re-query that stands on the
// neighbour, as the Usuń button runs them after its question).
// Goals: first screen under 50 ms; each quick filter under 100 ms; sorting by name under 250 ms
// (measured); the delete under 50 ms. Nothing is asserted: the times are printed.
//
// The same database holds about 500,000 document lines: the lines list karFAPOZ on its largest
// register (about 350,000 lines), through its own query builder and KarRefresh, default order "1".
// Goals: first screen under 50 ms for a full month (about 15,000 lines) and under 1 s with no
// month chosen (SQLite sorts every joined line before the first); the sums row under 50 ms for a
// month and 500 ms for every month; after the first screen at most 2 pages read and under 300
// bytes held per row.

#include "core/connection.h"
#include "document_lists/karfapoz.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/workingstate.h"
#include "master_data/karswkon.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kScreen = 40; // rows on a screen

struct Data {
    QTemporaryDir dir;
    KarSwkon *list = nullptr;
    Data()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        const QString path = dir.filePath(QStringLiteral("listy.db"));
        dravik::createOrUpgrade(path);
        {
            dao::Database db = dao::Database::open(path);
            dravik::SampleOptions options;
            options.documents = kRows;
            options.contractors = kRows;
            options.products = kRows;
            dravik::generateSample(db, options);
        }
        BaseConnect(path, QString(), false, false);
        list = new KarSwkon;
        list->resize(1280, 900);
    }
};

Data &data()
{
    static Data d;
    return d;
}

// What painting the first screen reads: every column of the rows shown.
void paintScreen(KarList *list)
{
    vui::QueryListModel *m = list->DataSource();
    const int rows = std::min(kScreen, m->rowCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m->fieldCount(); ++c)
            benchmark::DoNotOptimize(m->text(r, c));
    }
}

void quick(KarList *list, const QString &nazwa)
{
    list->findChild<QLineEdit *>(QStringLiteral("txtNazwa"))->setText(nazwa);
}

void firstScreenStoredOrder(benchmark::State &state)
{
    KarList *list = data().list;
    quick(list, QString());
    list->KarOrder = QStringLiteral("1");
    for (auto _ : state) {
        list->KarRefresh(false);
        paintScreen(list);
    }
    state.counters["rows"] = list->DataSource()->recordCount();
}

void quickFilter(benchmark::State &state, const QString &text)
{
    KarList *list = data().list;
    list->KarOrder = QStringLiteral("1");
    for (auto _ : state) {
        quick(list, text);
        list->KarRefresh(false);
        paintScreen(list);
        // The rest of the keys come on the next turn of the event loop; counted here too, so that
        // the figure is the whole filter.
        list->DataSource()->ensureComplete();
    }
    state.counters["rows"] = list->DataSource()->recordCount();
    quick(list, QString());
}

void quickFilterName(benchmark::State &state)
{
    quickFilter(state, QStringLiteral("Kow"));
}

void quickFilterNip(benchmark::State &state)
{
    quickFilter(state, QStringLiteral("527"));
}

void sortByName(benchmark::State &state)
{
    KarList *list = data().list;
    quick(list, QString());
    for (auto _ : state) {
        list->KarOrder = QStringLiteral("7");
        list->KarRefresh(true);
        paintScreen(list);
    }
    list->KarOrder = QStringLiteral("1");
    list->KarRefresh(false);
}

void deleteUnused(benchmark::State &state)
{
    KarList *list = data().list;
    quick(list, QString());
    list->KarOrder = QStringLiteral("1");
    for (auto _ : state) {
        state.PauseTiming();
        BaseDatabase.execute(QStringLiteral("INSERT INTO swkon (symbol, nazwa, Indgko, Aktywny) "
                                            "VALUES ('NOWY', 'Kontrahent do usunięcia', 1, -1)"));
        const qint64 key = BaseDatabase.lastInsertId();
        list->KarRefresh(false);
        list->grid()->setBookmark(QVariant(key));
        const int row = list->grid()->row();
        const QVariant neighbour = row > 0 ? list->DataSource()->value(row - 1, 0) : QVariant(0);
        state.ResumeTiming();
        if (KarUsun(BaseDatabase, QStringLiteral("swkon"), QStringLiteral("indkon"), key,
                KontrahentUzycia())
            != KarUsunWynik::Usunieto)
            state.SkipWithError("the new contractor was found in use");
        list->KarRefreshRow(QStringLiteral("Usun"), neighbour);
        paintScreen(list);
    }
}

// ---- the lines list ------------------------------------------------------------------------

struct Lines {
    KarFapoz *list = nullptr;
    qint16 month = 0;
    qint16 year = 0;
    Lines()
    {
        data();
        // The register with the most lines, and its fullest month.
        dao::Recordset reg = BaseDatabase.openRecordset(QStringLiteral(
            "SELECT swrsp.Indrsp, swrsp.Dokumenty, swrsp.PodstawaVAT, swrsp.SposobVAT, "
            "(SELECT count(*) FROM fapoz WHERE fapoz.indrsp = swrsp.indrsp) AS n FROM swrsp "
            "ORDER BY n DESC LIMIT 1"));
        SpRejestrBiezacy.Indrsp = reg.value(0).toInt();
        SpRejestrBiezacy.Dokumenty = reg.value(1).toString();
        SpRejestrBiezacy.PodstawaVAT = reg.value(2).toString();
        SpRejestrBiezacy.SposobVAT = reg.value(3).toString();
        std::fprintf(stderr, "Lines register %d: %lld lines\n", SpRejestrBiezacy.Indrsp,
            reg.value(4).toLongLong());
        dao::Recordset m = BaseDatabase.openRecordset(
            QStringLiteral(
                "SELECT fadok.miesiac, fadok.rok, count(*) AS n FROM fadok, fapoz WHERE "
                "fapoz.indrsp = fadok.indrsp AND fapoz.numer = fadok.numer AND "
                "fadok.indrsp = ? GROUP BY fadok.miesiac, fadok.rok ORDER BY n DESC LIMIT 1"),
            { SpRejestrBiezacy.Indrsp });
        month = qint16(m.value(0).toInt());
        year = qint16(m.value(1).toInt());
        OkresMiesiac = month;
        OkresRok = year;
        list = new KarFapoz;
        list->resize(1280, 900);
        list->KarOrder = QStringLiteral("1");
    }
};

Lines &lines()
{
    static Lines l;
    return l;
}

void linesScreen(KarFapoz *list)
{
    vui::QueryListModel *m = list->DataSource();
    const int rows = std::min(kScreen, m->rowCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m->fieldCount(); ++c)
            benchmark::DoNotOptimize(m->text(r, c));
    }
}

void linesFirstScreen(benchmark::State &state, bool everyMonth)
{
    Lines &l = lines();
    OkresMiesiac = everyMonth ? 0 : l.month;
    OkresRok = l.year;
    l.list->KarSumuj(false);
    for (auto _ : state) {
        l.list->KarRefresh(false);
        linesScreen(l.list);
    }
    vui::QueryListModel *m = l.list->DataSource();
    state.counters["rows"] = m->recordCount();
    state.counters["pages"] = m->pageReads();
    m->ensureComplete();
    state.counters["bytes_per_row"]
        = m->recordCount() ? double(m->memoryBytes()) / m->recordCount() : 0.0;
}

void linesFirstScreenMonth(benchmark::State &state)
{
    linesFirstScreen(state, false);
}

void linesFirstScreenEveryMonth(benchmark::State &state)
{
    linesFirstScreen(state, true);
}

void linesSums(benchmark::State &state, bool everyMonth)
{
    Lines &l = lines();
    OkresMiesiac = everyMonth ? 0 : l.month;
    OkresRok = l.year;
    l.list->KarSumuj(false);
    l.list->KarRefresh(false);
    for (auto _ : state)
        l.list->KarSumuj(true); // shows the strip and runs the sums query over the listed rows
    l.list->KarSumuj(false);
}

void linesSumsMonth(benchmark::State &state)
{
    linesSums(state, false);
}

void linesSumsEveryMonth(benchmark::State &state)
{
    linesSums(state, true);
}

} // namespace

BENCHMARK(linesFirstScreenMonth)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(linesFirstScreenEveryMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(linesSumsMonth)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(linesSumsEveryMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(firstScreenStoredOrder)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(quickFilterName)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(quickFilterNip)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(sortByName)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(deleteUnused)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "Preparing %d documents, contractors and products...\n", kRows);
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete lines().list;
    delete data().list;
    BaseDisconnect();
    return 0;
}
