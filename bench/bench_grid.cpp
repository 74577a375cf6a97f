// The list grid over 100,000 sales documents: opening the sales-document list query (36 columns)
// up to its first screen of rows (the list's number order, the buyer's name, the register), the
// whole key snapshot that follows on the next turn of the event loop, jumping to the end,
// scrolling through every row, and the heap the model holds beyond SQLite's own memory.
// Goals: first screen under 50 ms; under 300 bytes per row held by the model.

#include "dravik/structure.h"
#include "platform/db/sortkey.h"
#include "platform/text/currency.h"
#include "platform/ui/querymodel.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <sqlite3.h>

namespace {

constexpr int kDocuments = 100000;
constexpr int kScreen = 40; // rows on a screen

const QString kNumberOrder
    = QStringLiteral("fadok.rok DESC, fadok.miesiac DESC, Val(fadok.numer) DESC ");

vui::QuerySpec listQuery(const QList<vui::SortTerm> &order)
{
    vui::QuerySpec q;
    q.columns = vui::splitSelectList(QStringLiteral(
        "fadok.Indrsp, fadok.Inddok, fadok.Numer, fadok.Datawyst, fadok.Datasprz, fadok.Indkon, "
        "swkon.Symbol, fadok.Idekon, fadok.Nazkon, fadok.Adrkon, fadok.WartNetto, fadok.WartVAT, "
        "fadok.WartBrutto, 'PLN' As [pln], fadok.WartNettoWal, fadok.WartVATWal, "
        "fadok.WartBruttoWal, fadok.Indwal, fadok.Kurs, fadok.Zaplacono, "
        "fadok.WartBrutto - fadok.Zaplacono As [DoZaplaty], fadok.TerDni, fadok.TerPlat, "
        "IIf(fadok.WartBrutto - fadok.Zaplacono > 0, julianday('now') - julianday(fadok.TerData), "
        "null) As [Poter], swfpl.Nazwa, fadok.TerData, fadok.Datazaplaty, fadok.Podstawa, "
        "fadok.Wydane, fadok.Uwagi, fadok.Indsds, fadok.Miesiac, fadok.Rok, fadok.Indoso, "
        "fadok.Wskzam, fadok.Indrch"));
    q.from = QStringLiteral("fadok, swkon, swfpl");
    q.where = QStringLiteral(
        "fadok.Indkon = swkon.Indkon And fadok.Indfpl = swfpl.Indfpl And fadok.indrsp = ?");
    q.params = { 1 };
    q.order = order;
    q.keys = { QStringLiteral("fadok.rowid") };
    return q;
}

vui::SortTerm numberOrder()
{
    vui::SortTerm t;
    t.expression = kNumberOrder;
    return t;
}

vui::SortTerm column(int position)
{
    vui::SortTerm t;
    t.column = position;
    return t;
}

struct Data {
    QTemporaryDir dir;
    dao::Database db;
    Data()
    {
        const QString path = dir.filePath(QStringLiteral("grid.db"));
        dravik::createOrUpgrade(path);
        db = dao::Database::open(path);
        db.beginTrans();
        db.execute(QStringLiteral("INSERT INTO swfpl (nazwa) VALUES ('Przelew'), ('Gotówka')"));
        for (int k = 1; k <= 2000; ++k)
            db.execute(QStringLiteral("INSERT INTO swkon (symbol, nazwa) VALUES (?, ?)"),
                { QStringLiteral("K%1").arg(k),
                    QStringLiteral("Kontrahent %1 Sp. z o.o.").arg(k) });
        const QString insert = QStringLiteral(
            "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Datasprz, Indkon, Nazkon, Adrkon, "
            "Idekon, Indfpl, TerDni, TerData, WartNetto, WartVAT, WartBrutto, Zaplacono, Miesiac, "
            "Rok, Indoso, Wskzam, NazkonKlucz) VALUES (1, 'FVAT', ?, ?, ?, ?, ?, ?, ?, ?, 14, ?, "
            "?, ?, ?, 0, ?, ?, 'AD', 0, ?)");
        int inMonth = 0;
        int month = 0;
        for (int i = 0; i < kDocuments; ++i) {
            const QDate date = QDate(2015, 1, 1).addDays(i / 40);
            if (date.month() != month) {
                month = date.month();
                inMonth = 0;
            }
            ++inMonth;
            const qint64 net = qint64((i * 7919) % 100000 + 100) * 10000;
            db.execute(insert,
                { QStringLiteral("%1/%2/%3")
                        .arg(inMonth)
                        .arg(date.month(), 2, 10, QLatin1Char('0'))
                        .arg(date.year()),
                    date, date, i % 2000 + 1,
                    QStringLiteral("Kontrahent %1 Sp. z o.o.").arg(i % 2000 + 1),
                    QStringLiteral("ul. Długa %1, 00-950 Warszawa").arg(i % 300),
                    QStringLiteral("525-000-%1").arg(i % 1000, 3, 10, QLatin1Char('0')), i % 2 + 1,
                    date.addDays(14), QVariant::fromValue(vtext::Currency::fromRaw(net)),
                    QVariant::fromValue(vtext::Currency::fromRaw(net * 23 / 100)),
                    QVariant::fromValue(vtext::Currency::fromRaw(net * 123 / 100)), date.month(),
                    date.year(),
                    dao::polishSortKeyValue(
                        QStringLiteral("Kontrahent %1 Sp. z o.o.").arg(i % 2000 + 1)) });
        }
        db.commitTrans();
    }
};

Data &data()
{
    static Data d;
    return d;
}

// Reads a screen of rows as the view paints them.
void paintScreen(vui::QueryListModel &model, int first)
{
    for (int r = first; r < first + kScreen && r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
    }
}

void openToFirstScreen(benchmark::State &state, const QList<vui::SortTerm> &order)
{
    Data &d = data();
    for (auto _ : state) {
        vui::QueryListModel model;
        model.setDatabase(d.db);
        model.setQuery(listQuery(order));
        paintScreen(model, 0);
        state.PauseTiming();
        const bool right = model.recordCount() == kDocuments;
        state.ResumeTiming();
        if (!right) {
            state.SkipWithError("wrong row count");
            break;
        }
    }
}

// Opening and reading every key of the list (what the next turn of the event loop does).
void wholeSnapshot(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        vui::QueryListModel model;
        model.setDatabase(d.db);
        model.setQuery(listQuery({ numberOrder() }));
        model.ensureComplete();
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void firstScreenNumberOrder(benchmark::State &state)
{
    openToFirstScreen(state, { numberOrder() });
}

void firstScreenByName(benchmark::State &state)
{
    // The buyer's name in the Polish alphabet as the document list orders it: by the stored key
    // and its index (fadokquery.cpp), not by collating every joined row.
    vui::SortTerm t;
    t.expression = QStringLiteral("fadok.NazkonKlucz, fadok.Indkon, fadok.Indfpl, fadok.rowid");
    openToFirstScreen(state, { t });
}

void firstScreenByRegister(benchmark::State &state)
{
    openToFirstScreen(state, { column(1) });
}

void jumpToEnd(benchmark::State &state)
{
    Data &d = data();
    vui::QueryListModel model;
    model.setDatabase(d.db);
    model.setQuery(listQuery({ numberOrder() }));
    model.ensureComplete();
    paintScreen(model, 0);
    for (auto _ : state) {
        paintScreen(model, kDocuments - kScreen);
        state.PauseTiming();
        paintScreen(model, 0); // back to the top, so that every run reads the end again
        state.ResumeTiming();
    }
}

void scrollThroughAll(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        vui::QueryListModel model;
        model.setDatabase(d.db);
        model.setQuery(listQuery({ numberOrder() }));
        model.ensureComplete();
        for (int r = 0; r < kDocuments; r += kScreen)
            paintScreen(model, r);
    }
}

// The heap the model holds after opening and painting the first and the last screen, less what
// SQLite itself allocated meanwhile (its page cache).
void modelMemory(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        malloc_trim(0);
        const size_t heapBefore = mallinfo2().uordblks;
        const sqlite3_int64 sqliteBefore = sqlite3_memory_used();
        auto *model = new vui::QueryListModel;
        model->setDatabase(d.db);
        model->setQuery(listQuery({ numberOrder() }));
        model->ensureComplete();
        paintScreen(*model, 0);
        paintScreen(*model, kDocuments - kScreen);
        const double heap = double(mallinfo2().uordblks) - double(heapBefore);
        const double sqlite = double(sqlite3_memory_used() - sqliteBefore);
        state.counters["bytes_per_row"] = (heap - sqlite) / kDocuments;
        state.counters["estimate_per_row"] = double(model->memoryBytes()) / kDocuments;
        delete model;
    }
}

} // namespace

BENCHMARK(firstScreenNumberOrder)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(firstScreenByName)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(firstScreenByRegister)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(wholeSnapshot)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(jumpToEnd)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(scrollThroughAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(modelMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "Preparing %d documents...\n", kDocuments);
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
