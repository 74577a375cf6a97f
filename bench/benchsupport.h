#pragma once
// What the benchmark programs share: the sample database they run on and the main of those that
// need widgets.

#include "core/connection.h"
#include "dravik/sample.h"
#include "dravik/structure.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace bench {

// Sample options of the given number of documents, the rest as the generator's defaults.
inline dravik::SampleOptions sampleOf(int documents)
{
    dravik::SampleOptions options;
    options.documents = documents;
    return options;
}

// The sample database generated into fileName of dir, a temporary folder that also holds the
// program's settings, then connected as the program's database. Answers the file's path.
inline QString connectSample(
    const QTemporaryDir &dir, const QString &fileName, const dravik::SampleOptions &options)
{
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    const QString path = dir.filePath(fileName);
    dravik::createOrUpgrade(path);
    {
        dao::Database db = dao::Database::open(path);
        dravik::generateSample(db, options);
    }
    BaseConnect(path, QString(), false, false);
    return path;
}

// The main of a benchmark program that needs widgets: an offscreen application around the
// benchmarks the command line chooses.
inline int runOffscreen(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
