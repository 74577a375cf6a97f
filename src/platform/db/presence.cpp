#include "platform/db/presence.h"

#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/files/sharedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {
namespace {

const QString kSource = QStringLiteral("DAO.Workspace");

// A station that leaves removes the side file; one that arrives may have opened it just before.
// After locking it checks that the name still leads to the file it locked, and starts again when
// not. A handful of rounds settles any realistic race.
constexpr int kAttempts = 50;

bool lockWhole(int fd, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // the whole file, however long
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool isConflict(int error)
{
    return error == EAGAIN || error == EACCES;
}

bool isPermission(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Opens (creating when missing) the side file; -1 with errno set on failure. A new side file
// gets the database file's group and permissions, so whoever may write the database may also take
// the exclusive lock, and whoever may open it shows a presence the others see. The group is given
// where it can be: a user outside the database's group reaches the database by the bits for
// others, which the side file has too. One that stands is taken only as a regular file, never
// through a link and never waiting on a FIFO another user of the folder put there.
int openSideFile(const QByteArray &side, const QByteArray &database, bool needWrite)
{
    struct stat st = {};
    const bool haveMode = ::stat(database.constData(), &st) == 0;
    int fd = ::open(side.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (haveMode) {
            takeGroup(fd, st.st_gid);
            ::fchmod(fd, st.st_mode & 0666);
        }
        return fd;
    }
    int error = errno;
    if (error == EEXIST) {
        fd = vfiles::openRegular(QFile::decodeName(side), O_RDWR);
        error = errno;
    }
    // A side file another user created may be readable only: enough for a shared lock.
    if (fd < 0 && !needWrite && isPermission(error)) {
        fd = vfiles::openRegular(QFile::decodeName(side), O_RDONLY);
        if (fd < 0 && errno != ENOENT)
            error = errno;
    }
    errno = error; // the reason the side file could not be opened for writing, when it cannot
    return fd;
}

// The detail of a side file that could not be made: a folder this user may not write is named as
// such, since the side file is no file the user knows of.
QString whyNoSideFile(const QString &sidePath, int error)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(sidePath).absolutePath());
    if (error == EROFS)
        return QStringLiteral("(folder %1 jest tylko do odczytu)").arg(folder);
    if (isPermission(error)
        && ::access(QFile::encodeName(QFileInfo(sidePath).absolutePath()).constData(), W_OK) != 0)
        return QStringLiteral("(brak prawa zapisu w folderze %1)").arg(folder);
    return QStringLiteral("(%1: %2)").arg(sidePath, vfiles::failureText(error));
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat byFd = {};
    struct stat byName = {};
    return ::fstat(fd, &byFd) == 0 && ::stat(path.constData(), &byName) == 0
        && byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

} // namespace

QString Presence::sideFile(const QString &databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

Presence Presence::acquire(const QString &databasePath, Mode mode)
{
    const bool exclusive = mode == Mode::Exclusive;
    const QString sidePath = sideFile(databasePath);
    const QByteArray side = QFile::encodeName(sidePath);
    const QByteArray database = QFile::encodeName(databasePath);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = openSideFile(side, database, exclusive);
        if (fd < 0) {
            const int error = errno;
            if (!exclusive && isPermission(error))
                return Presence();
            raise(err::CannotOpen, kSource, whyNoSideFile(sidePath, error));
        }
        if (!lockWhole(fd, exclusive ? F_WRLCK : F_RDLCK)) {
            const int error = errno;
            ::close(fd);
            if (isConflict(error))
                raise(err::ExclusiveUse, kSource);
            if (!exclusive)
                return Presence(); // no locks on this file system
            raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(sidePath));
        }
        if (sameFile(fd, side)) {
            Presence p;
            p.m_fd = fd;
            p.m_sideFile = sidePath;
            return p;
        }
        ::close(fd); // removed by a station that left meanwhile: take the current one
    }
    raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(sidePath));
}

void Presence::release()
{
    if (m_fd < 0)
        return;
    // Only the last one out can take the exclusive lock; nobody else holds the file then, and
    // anyone who opened it meanwhile sees it gone once they lock it, and starts again.
    if (lockWhole(m_fd, F_WRLCK) && sameFile(m_fd, QFile::encodeName(m_sideFile)))
        ::unlink(QFile::encodeName(m_sideFile).constData());
    ::close(m_fd);
    m_fd = -1;
    m_sideFile.clear();
}

Presence::~Presence()
{
    release();
}

Presence::Presence(Presence &&other) noexcept
    : m_fd(other.m_fd)
    , m_sideFile(std::move(other.m_sideFile))
{
    other.m_fd = -1;
}

Presence &Presence::operator=(Presence &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_sideFile = std::move(other.m_sideFile);
        other.m_fd = -1;
    }
    return *this;
}

} // namespace dao
