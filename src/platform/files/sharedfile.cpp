#include "platform/files/sharedfile.h"

#include <QFile>

#include <atomic>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vfiles {

namespace {

bool sameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the link at name in the folder open at dir through to what it leads to, when the link is
// the user's own or its folder is written by its owner (the user or root) alone; -1 with ELOOP
// otherwise. The link is looked at again once its target is open: one that another member of a
// shared folder swapped in meanwhile is not taken.
int openOwnLink(int dir, const QByteArray &name, int flags)
{
    struct stat folder = {};
    struct stat link = {};
    if (::fstat(dir, &folder) != 0
        || ::fstatat(dir, name.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (!S_ISLNK(link.st_mode)) {
        // Put in place of the link meanwhile: taken only as the regular file it now is.
        return ::openat(dir, name.constData(), flags | O_NOFOLLOW);
    }
    const uid_t user = ::geteuid();
    const bool ownFolder = (folder.st_uid == user || folder.st_uid == 0)
        && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (link.st_uid != user && !ownFolder) {
        errno = ELOOP;
        return -1;
    }
    const int fd = ::openat(dir, name.constData(), flags);
    if (fd < 0)
        return -1;
    struct stat again = {};
    struct stat target = {};
    struct stat opened = {};
    if (::fstatat(dir, name.constData(), &again, AT_SYMLINK_NOFOLLOW) != 0
        || !sameInode(again, link) || ::fstatat(dir, name.constData(), &target, 0) != 0
        || ::fstat(fd, &opened) != 0 || !sameInode(target, opened)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

} // namespace

int openRegular(const QString &path, int access, Links links)
{
    const int flags = access | O_NONBLOCK | O_CLOEXEC;
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), links == Links::Follow ? flags : flags | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP && links == Links::FollowOwn) {
        // The folder as the name gives it (links above the last step are followed as ever).
        const qsizetype slash = name.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".")
            : slash == 0                    ? QByteArray("/")
                                            : name.left(slash);
        const int dir = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) {
            errno = ELOOP;
            return -1;
        }
        fd = openOwnLink(dir, name.mid(slash + 1), flags);
        const int error = errno;
        ::close(dir);
        errno = error;
    }
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = kNotRegular;
        return -1;
    }
    // Reads and writes of a regular file never wait in the sense O_NONBLOCK means; cleared all the
    // same, so that the descriptor behaves as any other for whoever takes it over.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<QByteArray> readAll(int fd, qint64 cap)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    if (st.st_size > cap) {
        errno = EFBIG;
        return std::nullopt;
    }
    // The file may grow while it is read: one byte past the cap tells.
    QByteArray bytes(qsizetype(qMin<qint64>(st.st_size, cap) + 1), Qt::Uninitialized);
    qint64 length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length > cap) {
                errno = EFBIG;
                return std::nullopt;
            }
            bytes.resize(qsizetype(qMin<qint64>(2 * length, cap + 1)));
        }
        const ssize_t n = ::pread(fd, bytes.data() + length, size_t(bytes.size() - length), length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        length += n;
    }
    if (length > cap) {
        errno = EFBIG;
        return std::nullopt;
    }
    bytes.truncate(qsizetype(length));
    return bytes;
}

std::optional<QByteArray> readRegular(const QString &path, qint64 cap, Links links)
{
    const int fd = openRegular(path, O_RDONLY, links);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes = readAll(fd, cap);
    const int error = errno;
    ::close(fd);
    errno = error;
    return bytes;
}

bool sameFile(int fd, const QString &path)
{
    struct stat byFd = {};
    struct stat byName = {};
    return ::fstat(fd, &byFd) == 0 && S_ISREG(byFd.st_mode)
        && ::lstat(QFile::encodeName(path).constData(), &byName) == 0
        && byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

mode_t newFileMode()
{
    // The kernel shows the umask since Linux 4.7; reading it through umask() means setting it for
    // a moment, when a file another thread creates would get the wrong mode.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
        }
    }
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mode_t(0666 & ~mask);
}

namespace {
std::atomic<int> g_modeChangeFailure { 0 };
}

int changeMode(int fd, mode_t mode)
{
    if (const int error = g_modeChangeFailure.load()) {
        errno = error;
        return -1;
    }
    return ::fchmod(fd, mode);
}

void setModeChangeFailure(int error)
{
    g_modeChangeFailure = error;
}

QString failureText(int error)
{
    switch (error) {
    case ELOOP:
        return QStringLiteral("plik jest dowiązaniem symbolicznym");
    case kNotRegular:
        return QStringLiteral("to nie jest zwykły plik");
    case EFBIG:
        return QStringLiteral("plik jest za duży");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace vfiles
