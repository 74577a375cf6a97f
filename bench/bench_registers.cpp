// Deleting the largest sales register of the sample database of 100,000 documents (what
// `dravik --sample --documents 100000` makes: about 70,000 documents and 350,000 lines in that
// register) as the register wizard deletes it: its documents, their lines and its row in one
// write transaction. A raw SQLite run of the same three statements stands beside it.
// Goal: under 10 s. Nothing is asserted: the times, the counts and the ratio are printed.

#include "admin/rejestr.h"
#include "dravik/sample.h"
#include "dravik/structure.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Number of documents the sample is generated with.
constexpr int kDocuments = 100000;

// Builds the master sample once and finds its largest register. Each benchmark deletes from its
// own fresh copy, so the master stays untouched.
struct Data {
    QTemporaryDir dir;
    QString master;
    qint32 largest = 0;
    qint64 documents = 0;
    qint64 lines = 0;
    Data()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        master = dir.filePath(QStringLiteral("rejestry.db"));
        dravik::createOrUpgrade(master);
        dao::Database db = dao::Database::open(master);
        dravik::SampleOptions options;
        options.documents = kDocuments;
        dravik::generateSample(db, options);
        dao::Recordset rs = db.openRecordset(QStringLiteral(
            "SELECT Indrsp, count(*) FROM fadok GROUP BY Indrsp ORDER BY count(*) DESC LIMIT 1"));
        largest = rs.value(0).toInt();
        documents = rs.value(1).toLongLong();
        lines
            = db.scalar(QStringLiteral("SELECT count(*) FROM fapoz WHERE Indrsp = ?"), { largest })
                  .toLongLong();
    }
    // A fresh copy of the sample for one destructive run.
    QString copy(const QString &name) const
    {
        const QString path = dir.filePath(name);
        // QFile::copy does not overwrite an existing file, so the copy left by the previous run is
        // removed first.
        QFile::remove(path);
        QFile::copy(master, path);
        return path;
    }
};

Data &data()
{
    static Data d;
    return d;
}

// Seconds taken by the last deletion in each benchmark; main prints both and their ratio.
double g_layer = 0;
double g_raw = 0;

void BM_WizardDeletion(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        // Copying and opening the database stay outside the measured time.
        state.PauseTiming();
        dao::Database db = dao::Database::open(d.copy(QStringLiteral("kreator.db")));
        state.ResumeTiming();
        // A separate steady_clock measurement keeps the deletion time for the ratio that main
        // prints.
        const auto start = std::chrono::steady_clock::now();
        rejestr::Usun(db, d.largest, true);
        g_layer = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Checks, with timing paused, that no document of the register is left after the deletion.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = ?"), { d.largest })
                .toLongLong()
            != 0)
            state.SkipWithError("documents left");
        db.close();
        state.ResumeTiming();
    }
    state.counters["documents"] = double(d.documents);
    state.counters["lines"] = double(d.lines);
}

void BM_RawDeletion(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray path = d.copy(QStringLiteral("surowy.db")).toUtf8();
        sqlite3 *db = nullptr;
        sqlite3_open(path.constData(), &db);
        // A negative cache_size is in KiB, so -65536 gives SQLite a 64 MiB page cache for this
        // connection.
        sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
        // Every %1 becomes the register number, so all three deletes and the commit run as one
        // immediate write transaction.
        const QByteArray sql
            = QStringLiteral("BEGIN IMMEDIATE; DELETE FROM fadok WHERE Indrsp = %1; "
                             "DELETE FROM fapoz WHERE Indrsp = %1; DELETE FROM swrsp WHERE "
                             "Indrsp = %1; COMMIT;")
                  .arg(d.largest)
                  .toUtf8();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        g_raw = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

// Each run destroys its copy of the sample, so each benchmark runs exactly once.
BENCHMARK(BM_WizardDeletion)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDeletion)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If both benchmarks were filtered out, this call builds the sample now, so the counts can
    // still be printed.
    const Data &d = data();
    std::printf("\nLargest register: %lld documents, %lld lines.\n",
        static_cast<long long>(d.documents), static_cast<long long>(d.lines));
    std::printf("Wizard deletion %.2f s (goal under 10 s); raw SQLite %.2f s; ratio %.2f.\n",
        g_layer, g_raw, g_raw > 0 ? g_layer / g_raw : 0.0);
    return 0;
}
