#include "admin/workfiles.h"

#include "admin/schedule.h"
#include "core/regstore.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/db/presence.h"
#include "platform/ui/host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace admin {

QString workingFolder()
{
    Settings &settings = RegSettings();
    if (normalizedFolder(settings.FolderRoboczy).isEmpty()) {
        QString folder = qEnvironmentVariable("TEMP");
        if (folder.isEmpty()) {
            folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
            QDir().mkpath(folder);
        }
        settings.FolderRoboczy = folder;
    }
    return normalizedFolder(settings.FolderRoboczy);
}

namespace {

const QString kSource = QStringLiteral("Velonis.FolderRoboczy");

[[noreturn]] void refuseFolder(const QString &folder, const QString &why)
{
    dao::raise(dao::err::CannotOpen, kSource,
        QStringLiteral("(folder roboczy %1: %2)").arg(QDir::toNativeSeparators(folder), why));
}

bool lockWhole(int fd, short type, bool wait)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0;
}

// Removes what killed runs left in folder, which nobody else is using: work files, and presence
// files of copies nobody has open (a copy kept there may be open in the program).
void removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        if (!dao::workFileOwner(name).isEmpty()) {
            QFile::remove(path);
        } else if (name.endsWith(QLatin1String(".db.lock"))) {
            try {
                // Taken and given up: the side file goes when nobody else holds it.
                dao::Presence::acquire(path.chopped(5), dao::Presence::Mode::Exclusive).release();
            } catch (const dao::Error &) {
            }
        }
    }
}

} // namespace

QString privateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        refuseFolder(folder, QStringLiteral("nie istnieje"));
    const uid_t uid = ::getuid();
    if (st.st_uid == uid && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return folder;
    const QString own = QDir(folder).filePath(QStringLiteral("velonis-robocze-%1").arg(uid));
    const QByteArray ownName = QFile::encodeName(own);
    if (::mkdir(ownName.constData(), S_IRWXU) != 0 && errno != EEXIST)
        refuseFolder(own, QString::fromLocal8Bit(std::strerror(errno)));
    // What stands there now must be the user's own folder, not a link or another user's folder.
    if (::lstat(ownName.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        refuseFolder(own, QStringLiteral("w jego miejscu jest plik lub dowiązanie"));
    if (st.st_uid != uid)
        refuseFolder(own, QStringLiteral("należy do innego użytkownika"));
    if ((st.st_mode & 077) != 0 && ::chmod(ownName.constData(), S_IRWXU) != 0)
        refuseFolder(own, QStringLiteral("nie można ograniczyć praw dostępu"));
    return own;
}

QString privateWorkingFolder()
{
    return privateFolder(workingFolder());
}

namespace {

bool sameFile(int fd, const QByteArray &path)
{
    struct stat byFd = {};
    struct stat byName = {};
    return ::fstat(fd, &byFd) == 0 && ::lstat(path.constData(), &byName) == 0
        && byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

} // namespace

WorkingFolderUse::WorkingFolderUse(const QString &folder)
    : m_lockFile(QDir(folder).filePath(QStringLiteral(".velonis-robocze.lock")))
{
    const QByteArray name = QFile::encodeName(m_lockFile);
    // The last one out removes the lock file; one that opened it just before then finds the name
    // leading elsewhere once it holds its lock, and starts again.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
            S_IRUSR | S_IWUSR);
        if (fd < 0)
            return; // a folder without locks: nothing is cleared, the operation goes on
        const bool alone = lockWhole(fd, F_WRLCK, false);
        if (!alone && !lockWhole(fd, F_RDLCK, true)) {
            ::close(fd);
            return;
        }
        if (!sameFile(fd, name)) {
            ::close(fd);
            continue;
        }
        if (alone) {
            removeLeftovers(folder);
            lockWhole(fd, F_RDLCK, false); // turned into a shared use in one step
        }
        m_fd = fd;
        return;
    }
}

WorkingFolderUse::~WorkingFolderUse()
{
    if (m_fd < 0)
        return;
    const QByteArray name = QFile::encodeName(m_lockFile);
    if (lockWhole(m_fd, F_WRLCK, false) && sameFile(m_fd, name))
        ::unlink(name.constData());
    ::close(m_fd);
}

WorkFile::~WorkFile()
{
    if (!keep && !path.isEmpty())
        QFile::remove(path);
}

OwnerOnlyFiles::OwnerOnlyFiles()
    : m_previous(::umask(077))
{
}

OwnerOnlyFiles::~OwnerOnlyFiles()
{
    ::umask(m_previous);
}

void setStatus(const QString &text)
{
    if (vui::MainWindowHost *host = vui::host())
        host->setStatusText(text);
    if (!text.isEmpty())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void normalPointer()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

void message(const QString &text, vui::Icon icon, const QString &title)
{
    vui::msgBox(text, vui::Buttons::Ok, icon, vui::Answer::NoAnswer, title);
}

} // namespace admin
