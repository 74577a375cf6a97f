#include "core/errorlog.h"

#include "core/errortexts.h"
#include "core/program.h"
#include "core/regstore.h"
#include "platform/text/codepage.h"
#include "platform/text/inifile.h"
#include "platform/text/vb.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A log up to this size is read whole to choose the section; a larger one only at its end (the
// sections are appended in time order, so the names an entry may meet are at the end).
constexpr qint64 kReadWhole = 1024 * 1024;
constexpr qint64 kReadTail = 64 * 1024;

bool writableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString uniqueSection(const vtext::IniFile &ini, const QDateTime &now)
{
    // Section names compare without regard to case; a busy log is looked up once.
    QSet<QString> taken;
    for (const QString &name : ini.sections())
        taken.insert(name.toCaseFolded());
    const auto free
        = [&taken](const QString &name) { return !taken.contains(name.toCaseFolded()); };
    const QString date = vtext::formatShortDate(now.date());
    const QString minute = date + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm"));
    if (free(minute))
        return minute;
    const QString second
        = date + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
    if (free(second))
        return second;
    for (int n = 2;; ++n) {
        const QString counted = second + QStringLiteral(" (%1)").arg(n);
        if (free(counted))
            return counted;
    }
}

} // namespace

QString ErrorLogUserFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Kelva Software/Brelmont");
    QDir().mkpath(data);
    return data;
}

QString ErrorLogFolder()
{
    const QString suite = RegSettings().FolderPakiet;
    if (!suite.isEmpty() && writableFolder(suite))
        return QDir::cleanPath(suite);
    return ErrorLogUserFolder();
}

QString ErrorLogPath()
{
    return QDir(ErrorLogFolder()).filePath(ErrorLogFileName);
}

QString ErrorLogProgramText()
{
    return vui::programTitle() + QStringLiteral(" ver. ") + ProgramVersionText();
}

QString ErrorLogWrite(const QString &path, const ErrorLogEntry &entry, const QDateTime &now)
{
    // Every program of the suite, on every station, writes this one file: the entry is appended
    // under an exclusive lock (an open-file-description lock, which also keeps apart two writers
    // of one process), and its section is chosen from the file as it is under that lock. Reading
    // the file and writing all of it back would lose what another writer added in between.
    // The folder may be shared with other users: a link planted under the log's name is not
    // followed (the entry would land in whatever file it names), and anything but a regular file
    // (a FIFO would block the program for ever, a device never end) is not written.
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0)
        return QString();
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
        if (errno != EINTR)
            return QString();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return QString();
    // Only the end of a large log is read: its size never decides whether an error is logged.
    const qint64 size = file.size();
    const bool whole = size <= kReadWhole;
    if (!whole && !file.seek(size - kReadTail))
        return QString();
    QByteArray bytes = file.read(whole ? size : kReadTail);
    if (file.error() != QFileDevice::NoError)
        return QString();
    if (!whole) {
        // The first line read may be cut (in the middle of a character, too): it is dropped.
        const qsizetype firstBreak = bytes.indexOf('\n');
        bytes = firstBreak < 0 ? QByteArray() : bytes.mid(firstBreak + 1);
    }
    vtext::IniFile existing;
    existing.setText(vtext::decodeAnsi(bytes));
    const QString section = uniqueSection(existing, now);

    vtext::IniFile added;
    added.setValue(section, QStringLiteral("Program"), entry.program);
    added.setValue(section, QStringLiteral("Źródło"), entry.source);
    added.setValue(section, QStringLiteral("Numer"), entry.number);
    added.setValue(section, QStringLiteral("Obiekt"), entry.object);
    added.setValue(section, QStringLiteral("Opis"), entry.description);
    // The file keeps its line ends and its encoding: a log a Windows station began in
    // Windows-1250 would otherwise become unreadable as a whole.
    const bool crlf = bytes.contains("\r\n");
    QString text = added.text();
    if (crlf)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (size > 0 && !bytes.endsWith('\n'))
        text.prepend(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    const QByteArray out
        = size == 0 || vtext::isValidUtf8(bytes) ? text.toUtf8() : vtext::toCp1250(text);
    if (!file.seek(size) || file.write(out) != out.size() || !file.flush())
        return QString();
    return section;
}

ErrorLogWritten ErrorLogAppend(const ErrorLogEntry &entry, const QDateTime &now)
{
    ErrorLogWritten written;
    written.path = ErrorLogPath();
    written.section = ErrorLogWrite(written.path, entry, now);
    if (!written.section.isEmpty())
        return written;
    // A log in the suite folder this user may not write (another user's file, a link, a FIFO):
    // the entry goes where it goes when the suite folder itself is not writable.
    const QString own = QDir(ErrorLogUserFolder()).filePath(ErrorLogFileName);
    if (QFileInfo(own).absoluteFilePath() == QFileInfo(written.path).absoluteFilePath())
        return written;
    written.path = own;
    written.section = ErrorLogWrite(own, entry, now);
    return written;
}
