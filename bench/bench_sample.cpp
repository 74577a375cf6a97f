// How long the sample generator takes to fill a new database: the target is 100,000 documents
// with 500,000 lines in under 15 seconds. Creating the structure is timed apart.

#include "dravik/sample.h"
#include "dravik/structure.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Each iteration builds a fresh database with the timer paused, so only generateSample is timed.
void fill(benchmark::State &state)
{
    dravik::SampleOptions options;
    options.contractors = 2000;
    options.products = 5000;
    options.documents = int(state.range(0));
    options.linesPerDocument = 5;
    // Counting the lines and closing the database are also left out of the time.
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("przyklad.db"));
        dravik::createOrUpgrade(path);
        dao::Database db = dao::Database::open(path);
        state.ResumeTiming();
        dravik::generateSample(db, options);
        state.PauseTiming();
        // The stored line count, for checking it against documents × 5.
        state.counters["lines"]
            = double(db.scalar(QStringLiteral("SELECT count(*) FROM fapoz")).toLongLong());
        db.close();
        state.ResumeTiming();
    }
    // Documents multiplied by iterations over elapsed time.
    state.counters["documents/s"] = benchmark::Counter(
        double(options.documents), benchmark::Counter::kIsIterationInvariantRate);
}

// Only the creation of the structure is timed, not the making of the temporary folder.
void createStructure(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        dravik::createOrUpgrade(dir.filePath(QStringLiteral("nowa.db")));
    }
}

} // namespace

// One iteration only, since a single fill takes seconds.
BENCHMARK(fill)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(createStructure)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
