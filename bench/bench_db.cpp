// The database layer against the raw SQLite C API: inserting 100,000 rows in one transaction
// (goal: the layer reaches at least 0.9 of raw speed) and ordering 100,000 names in the Polish
// alphabet as the lists do (goal: at most 1.5 times the built-in binary order).

#include "platform/db/database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kRows = 100000;

const char *kCreate = "CREATE TABLE swkon (Indkon INTEGER PRIMARY KEY, Nazwa VARCHAR(100) "
                      "COLLATE NOCASE, Miasto VARCHAR(40), Saldo DECIMAL(19,4))";
const char *kInsert = "INSERT INTO swkon (Indkon, Nazwa, Miasto, Saldo) VALUES (?, ?, ?, ?)";

QString nameOf(int i)
{
    static const char *const kFirst[] = { "Żółw", "Ąbel", "Łukasz", "Ćma", "Śliwka", "Zenon",
        "Adam", "Ewa", "Órla", "Nowak", "źdźbło", "Bąk" };
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(kFirst[i % 12])).arg((i * 7919) % kRows);
}

// One insert of every row through the layer: the transaction and its rows are timed; making the
// file and closing it (the layer also gives up its presence beside the file then) are not.
double layerInsertMs()
{
    QTemporaryDir dir;
    dao::OpenOptions o;
    o.create = true;
    dao::Database db = dao::Database::open(dir.filePath(QStringLiteral("b.db")), o);
    db.executeScript(QString::fromLatin1(kCreate));
    const QString insert = QString::fromLatin1(kInsert);
    QElapsedTimer t;
    t.start();
    db.beginTrans();
    for (int i = 0; i < kRows; ++i)
        db.execute(insert, { i + 1, nameOf(i), QStringLiteral("Warszawa"), 12.5 });
    db.commitTrans();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    db.close();
    return ms;
}

// The page cache the layer gives its connections, in the PRAGMA's terms: the raw connection gets
// the same, so that the two differ by the layer's code alone (a larger cache holds every page
// of the transaction, where a small one reuses its memory).
const QByteArray &layerCacheSize()
{
    static const QByteArray pragma = [] {
        QTemporaryDir dir;
        dao::OpenOptions o;
        o.create = true;
        dao::Database db = dao::Database::open(dir.filePath(QStringLiteral("c.db")), o);
        return "PRAGMA cache_size=" + db.scalar(QStringLiteral("PRAGMA cache_size")).toByteArray();
    }();
    return pragma;
}

// The same rows through the raw C API, timed alike.
double rawInsertMs()
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("b.db")).toUtf8().constData(), &db);
    sqlite3_exec(db, layerCacheSize().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
        // The same work a caller has: its values start as Qt strings.
        const QByteArray name = nameOf(i).toUtf8();
        const QByteArray city = QStringLiteral("Warszawa").toUtf8();
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, city.constData(), int(city.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, 12.5);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

struct Names {
    QTemporaryDir dir;
    dao::Database db;
    Names()
    {
        dao::OpenOptions o;
        o.create = true;
        db = dao::Database::open(dir.filePath(QStringLiteral("n.db")), o);
        db.executeScript(QString::fromLatin1(kCreate));
        db.beginTrans();
        for (int i = 0; i < kRows; ++i)
            db.execute(
                QString::fromLatin1(kInsert), { i + 1, nameOf(i), QStringLiteral("Kraków"), 1.0 });
        db.commitTrans();
    }
};

Names &names()
{
    static Names n;
    return n;
}

double orderByMs(const char *sql)
{
    sqlite3 *db = names().db.handle();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        ++n;
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(n);
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every goal here is a ratio of two ways of doing one thing. Run one after the other, the two
// meet the machine in different states (other work, the heap, the processor's clock): one table
// read 0.59 and the next 1.15 for the same code. So each round runs both ways in turn, a first
// round warms up untimed, and the figures are the medians over the rounds.
template <typename... Ways> std::vector<std::vector<double>> interleaved(int rounds, Ways... ways)
{
    std::vector<std::vector<double>> times(sizeof...(Ways));
    for (int r = 0; r <= rounds; ++r) {
        std::size_t i = 0;
        const auto run = [&](const auto &way) {
            const double ms = way();
            if (r > 0)
                times[i].push_back(ms);
            ++i;
        };
        (run(ways), ...);
    }
    return times;
}

void insert(benchmark::State &state)
{
    for (auto _ : state) {
        const auto t = interleaved(7, layerInsertMs, rawInsertMs);
        state.counters["layer_ms"] = median(t[0]);
        state.counters["raw_ms"] = median(t[1]);
        state.counters["layer_speed"] = median(t[1]) / median(t[0]);
    }
}

// The Polish order as the lists sort by it (the sort key, compared as plain bytes), the POLISH
// collation called for every comparison (stated only: SQLite's sorter takes a slower path for any
// collation but its own binary one), and the binary order.
void orderBy(benchmark::State &state)
{
    names();
    for (auto _ : state) {
        const auto t = interleaved(
            9, [] { return orderByMs("SELECT Nazwa FROM swkon ORDER BY polishkey(Nazwa)"); },
            [] { return orderByMs("SELECT Nazwa FROM swkon ORDER BY Nazwa COLLATE POLISH"); },
            [] { return orderByMs("SELECT Nazwa FROM swkon ORDER BY Nazwa COLLATE BINARY"); });
        state.counters["polish_ms"] = median(t[0]);
        state.counters["collation_ms"] = median(t[1]);
        state.counters["binary_ms"] = median(t[2]);
        state.counters["polish_over_binary"] = median(t[0]) / median(t[2]);
        state.counters["collation_over_binary"] = median(t[1]) / median(t[2]);
    }
}

} // namespace

BENCHMARK(insert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(orderBy)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
