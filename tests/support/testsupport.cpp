/*
 * Gives tests an isolated environment by changing state that the whole process shares. ScratchDir
 * points the XDG config folder into a scratch folder. FakeBin puts a folder of fake programs first
 * on PATH and reads back the calls those programs log, and its destructor restores the PATH
 * captured at construction, so nested FakeBins must end in reverse order. FullDisk lowers the
 * file-size limit so writes fail, and lift() restores the limit and the signal handler it saved.
 */
#include "support/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace testsupport {

ScratchDir::ScratchDir()
{
    const QString config = m_dir.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    // This makes settings kept under the XDG config folder go to the scratch folder instead of the
    // user's own.
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
}

FakeBin::FakeBin(const QString &folder)
    : m_log(QDir(folder).filePath(QStringLiteral("fakebin.log")))
    , m_oldPath(qgetenv("PATH"))
{
    QString bin = QStringLiteral(VELONIS_FAKEBIN_DIR);
    // A checkout that lost the executable bits: run copies from the scratch folder instead.
    if (!QFileInfo(QDir(bin).filePath(QStringLiteral("xdg-open"))).isExecutable()) {
        const QString copy = QDir(folder).filePath(QStringLiteral("fakebin"));
        QDir().mkpath(copy);
        for (const QString &name : QDir(bin).entryList(QDir::Files)) {
            const QString target = QDir(copy).filePath(name);
            // QFile::copy does not overwrite an existing file, so the old copy is removed first.
            QFile::remove(target);
            QFile::copy(QDir(bin).filePath(name), target);
            QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
        }
        bin = copy;
    }
    // The fakes are put before the old PATH so that a lookup by name finds them first.
    qputenv("PATH", bin.toUtf8() + ':' + m_oldPath);
    qputenv("VELONIS_FAKEBIN_LOG", m_log.toUtf8());
    // Settings left by an earlier FakeBin are cleared, so each one starts with the fakes'
    // defaults.
    qunsetenv("VELONIS_FAKE_MIME_DEFAULTS");
    qunsetenv("VELONIS_FAKEBIN_EXIT");
    qunsetenv("VELONIS_FAKEBIN_DELAY");
}

FakeBin::~FakeBin()
{
    qputenv("PATH", m_oldPath);
    qunsetenv("VELONIS_FAKEBIN_LOG");
    qunsetenv("VELONIS_FAKE_MIME_DEFAULTS");
    qunsetenv("VELONIS_FAKEBIN_EXIT");
    qunsetenv("VELONIS_FAKEBIN_DELAY");
}

QList<FakeBin::Call> FakeBin::calls() const
{
    QList<Call> out;
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray all = f.readAll();
    // Records are separated by the \x1e byte and fields by NUL bytes; the first field is the
    // program and the rest are its arguments. For example, "prog\0a\0\x1e" becomes the program
    // prog with the arguments ["a"].
    for (const QByteArray &record : all.split('\x1e')) {
        if (record.isEmpty())
            continue;
        QList<QByteArray> parts = record.split('\0');
        // Only the one empty field left after the final NUL is dropped, so an empty argument in
        // the middle is kept.
        if (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        if (parts.isEmpty())
            continue;
        Call c;
        c.program = QString::fromUtf8(parts.takeFirst());
        for (const QByteArray &a : parts)
            c.arguments << QString::fromUtf8(a);
        out << c;
    }
    return out;
}

bool FakeBin::waitForCalls(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // The whole log is read again every 10 ms until at least count calls are in it or the deadline
    // passes.
    while (calls().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

void FakeBin::clear()
{
    // With the log gone, calls() returns an empty list until a fake program writes to it again.
    QFile::remove(m_log);
}

void FakeBin::setMimeDefaults(const QString &spec)
{
    qputenv("VELONIS_FAKE_MIME_DEFAULTS", spec.toUtf8());
}

void FakeBin::setExitCode(int code)
{
    qputenv("VELONIS_FAKEBIN_EXIT", QByteArray::number(code));
}

void FakeBin::setDelay(int seconds)
{
    qputenv("VELONIS_FAKEBIN_DELAY", QByteArray::number(seconds));
}

void FullDisk::set()
{
    // A second set() does nothing, so m_previous is not overwritten with the lowered limit.
    if (m_set)
        return;
    getrlimit(RLIMIT_FSIZE, &m_previous);
    // The signal the system sends a process that passes the limit would end it.
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops, to 16 KiB, and the hard limit stays, so lift() can raise it back
    // without privileges. With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of
    // ending the process.
    const rlimit full { 16 * 1024, m_previous.rlim_max };
    setrlimit(RLIMIT_FSIZE, &full);
    m_set = true;
}

void FullDisk::lift()
{
    if (!m_set)
        return;
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_signal);
    m_set = false;
}

} // namespace testsupport
