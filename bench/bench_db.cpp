// The database layer against the raw SQLite C API: inserting 100,000 rows in one transaction
// (goal: the layer reaches at least 0.9 of raw speed) and ordering 100,000 names by the Polish
// collation (goal: at most 1.5 times the built-in binary order).

#include "platform/db/database.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>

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

// Both inserts time the same work: the transaction and its rows. Making the file and closing it
// (the layer also gives up its presence beside the file then) are outside the timing.
void layerInsert(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        dao::OpenOptions o;
        o.create = true;
        dao::Database db = dao::Database::open(dir->filePath(QStringLiteral("b.db")), o);
        db.executeScript(QString::fromLatin1(kCreate));
        const QString insert = QString::fromLatin1(kInsert);
        state.ResumeTiming();
        db.beginTrans();
        for (int i = 0; i < kRows; ++i)
            db.execute(insert, { i + 1, nameOf(i), QStringLiteral("Warszawa"), 12.5 });
        db.commitTrans();
        state.PauseTiming();
        db.close();
        dir.reset();
        state.ResumeTiming();
    }
}

void rawInsert(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        sqlite3 *db = nullptr;
        sqlite3_open(dir->filePath(QStringLiteral("b.db")).toUtf8().constData(), &db);
        sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
        state.ResumeTiming();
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
        state.PauseTiming();
        sqlite3_close(db);
        dir.reset();
        state.ResumeTiming();
    }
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

void orderBy(benchmark::State &state, const char *sql)
{
    sqlite3 *db = names().db.handle();
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++n;
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(n);
    }
}

void orderPolish(benchmark::State &state)
{
    orderBy(state, "SELECT Nazwa FROM swkon ORDER BY Nazwa COLLATE POLISH");
}

void orderBinary(benchmark::State &state)
{
    orderBy(state, "SELECT Nazwa FROM swkon ORDER BY Nazwa COLLATE BINARY");
}

// Keeps the median real time of every benchmark so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Every goal here is a ratio of two benchmarks run one after the other: on a machine busy with
// other work one of them may get the processor less than the other. The median of five runs of
// each keeps such a run from deciding the figure (one table read 0.59, the next 1.15).
void medianOfFive(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(layerInsert)->Apply(medianOfFive);
BENCHMARK(rawInsert)->Apply(medianOfFive);
BENCHMARK(orderPolish)->Apply(medianOfFive);
BENCHMARK(orderBinary)->Apply(medianOfFive);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char *name) {
        const auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    if (t("layerInsert") > 0 && t("orderBinary") > 0)
        std::printf("insert speed, layer / raw API: %.2f (goal >= 0.9)\n"
                    "ORDER BY Polish / binary: %.2f (goal <= 1.5)\n",
            t("rawInsert") / t("layerInsert"), t("orderPolish") / t("orderBinary"));
    return 0;
}
