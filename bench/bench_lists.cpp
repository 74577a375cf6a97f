// The contractor list window over the sample database of 100,000 documents, 100,000 contractors
// and 100,000 products (what `dravik --sample --documents 100000 --contractors 100000 --products
// 100000` makes), through the window's own KarRefresh, offscreen: the first screen in the stored
// order, the quick filters "Kow" (a name) and "527" (a tax number), sorting by name, and deleting
// an unused contractor with its in-use test (the delete and the re-query that stands on the
// neighbour, as the Usuń button runs them after its question).
// Goals: first screen under 50 ms; each quick filter under 100 ms; sorting by name under 250 ms
// (measured); the delete under 50 ms. Nothing is asserted: the times are printed.

#include "core/connection.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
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

} // namespace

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
    delete data().list;
    BaseDisconnect();
    return 0;
}
