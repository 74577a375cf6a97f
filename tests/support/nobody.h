#pragma once
// Tests of what a user who may not write meets (a read-only file or folder). Permission bits do
// not stop root: run as root, such a test function runs again, with the same data row, in a
// process of its own as the user "nobody":
//
//     if (nobody::rerunNeeded()) {
//         QVERIFY2(nobody::rerun(), qPrintable(nobody::lastOutput()));
//         return;
//     }
//
// and the test program's main is nobody::main, which switches to "nobody" for such a run.

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <unistd.h>

namespace nobody {

inline bool rerunNeeded()
{
    return ::geteuid() == 0;
}

inline QString &lastOutput()
{
    static QString output;
    return output;
}

// Runs the current test function and data row again as "nobody"; true when that run passed.
inline bool rerun()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--nobody"),
            QStringLiteral("%1:%2").arg(QString::fromUtf8(QTest::currentTestFunction()),
                QString::fromUtf8(QTest::currentDataTag())) });
    const bool finished = child.waitForFinished(180000);
    lastOutput() = QString::fromLocal8Bit(child.readAll());
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// The test program's main: "--nobody <function:row>" runs that one row as "nobody".
inline int main(QObject &test, int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--nobody") == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 3;
        char *args[] = { argv[0], argv[2], nullptr };
        return QTest::qExec(&test, 2, args);
    }
    return QTest::qExec(&test, argc, argv);
}

} // namespace nobody
