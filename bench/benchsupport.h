#pragma once
// What the benchmark programs share: the sample database they run on and the main of those that
// need widgets.

#include "core/connection.h"
#include "dravik/sample.h"
#include "dravik/structure.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

// Sample options of the given number of documents, the rest as the generator's defaults.
inline dravik::SampleOptions sampleOf(int documents)
{
    dravik::SampleOptions options;
    options.documents = documents;
    return options;
}

// Writes a freshly generated file out to the disk before anything is timed. The generator leaves
// its pages to the system's write-back, which would otherwise flush them during the first timed
// work: a save's commit then waits behind hundreds of megabytes, and one run reads several times
// another.
inline void settleOnDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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
    settleOnDisk(path);
    BaseConnect(path, QString(), false, false);
    return path;
}

// The offscreen platform warns at every showing of a window; the figures stay readable without
// those lines. Installed with qInstallMessageHandler before the application starts.
inline void quietOffscreen(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints"))
        && !message.contains(QLatin1String("raise()"))
        && !message.startsWith(QLatin1String("This plugin does not support")))
        std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "warning: ", qPrintable(message));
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
