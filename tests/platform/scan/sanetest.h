#pragma once
// SANE's own `test` backend as the scanner of a test: a configuration folder whose dll.conf
// names only `test` (or nothing, for a machine without scanners) and whose test.conf makes a
// tiny scan, so that tests stay fast. SANE_CONFIG_DIR points at it (without a trailing colon, so
// that the system's configuration is not read).

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <dlfcn.h>

#ifndef SANETEST_MULTIARCH
#define SANETEST_MULTIARCH "x86_64-linux-gnu"
#endif

namespace sanetest {

class Config {
public:
    // extra: test.conf lines after the defaults (a later line wins), e.g. "mode Color".
    explicit Config(const QStringList &extra = {}, bool withBackend = true)
    {
        const QString dir = folder();
        write(dir + QStringLiteral("/dll.conf"),
            withBackend ? QStringList { QStringLiteral("test") } : QStringList());
        QStringList lines { QStringLiteral("number_of_devices 2"), QStringLiteral("mode Gray"),
            QStringLiteral("depth 8"), QStringLiteral("resolution 25"),
            QStringLiteral("test-picture \"Color pattern\""), QStringLiteral("tl_x 0"),
            QStringLiteral("tl_y 0"), QStringLiteral("br_x 20"), QStringLiteral("br_y 10"),
            // Short reads: the backend's reader thread has ended before the last byte is read,
            // so the backend does not cancel it mid-way (which can leak or hang in the backend).
            QStringLiteral("enable-test-options true"), QStringLiteral("read-limit true"),
            QStringLiteral("read-limit-size 8") };
        write(dir + QStringLiteral("/test.conf"), lines + extra);
    }
    Config(const Config &) = delete;
    Config &operator=(const Config &) = delete;

    // SANE reads SANE_CONFIG_DIR once per process: one folder serves every test of the program,
    // its files rewritten by each Config.
    static QString folder()
    {
        static QTemporaryDir dir;
        static const bool set = [] {
            qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
            // The test backend now and then leaks its picture buffer when its reader thread
            // ends; kept loaded, the leak is named after it and tests/lsan.supp can pass it.
            dlopen(
                "/usr/lib/" SANETEST_MULTIARCH "/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
            return true;
        }();
        Q_UNUSED(set);
        return dir.path();
    }

private:
    static void write(const QString &path, const QStringList &lines)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            QTextStream(&f) << lines.join(QLatin1Char('\n')) << '\n';
    }
};

} // namespace sanetest
