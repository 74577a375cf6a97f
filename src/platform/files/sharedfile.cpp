#include "platform/files/sharedfile.h"

#include <QFile>
#include <QList>

#include <atomic>
#include <climits>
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

// A descriptor closed when it goes out of scope, unless it was only borrowed.
struct Fd {
    int fd = -1;
    bool owned = true;
    Fd() = default;
    Fd(int d, bool own)
        : fd(d)
        , owned(own)
    {
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    void reset(int d = -1, bool own = true)
    {
        if (fd >= 0 && owned) {
            const int error = errno;
            ::close(fd);
            errno = error;
        }
        fd = d;
        owned = own;
    }
    int release()
    {
        const int d = fd;
        fd = -1;
        return d;
    }
};

// As many links as the system follows in one name before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// Follows, one step at a time, the links met from a name onward by the rule of Links::FollowOwn:
// each link must be the user's own or lie in a folder only its owner (the user or root) writes,
// and is read without following it (readlinkat), so no link is ever followed by the system; a
// target is resolved from the link's own folder (or from "/"), its folders one by one under the
// same rule. The steps are held by descriptor, so a name swapped meanwhile is seen, not followed.
class OwnLinks {
public:
    // The regular file (or, with folder, the folder) reached from name in the folder open at dir,
    // opened with flags (O_PATH for a folder); -1 with errno set (ELOOP for a link refused).
    int open(int dir, const QByteArray &name, int flags, bool folder)
    {
        Fd at(dir, false);
        QByteArray step = name;
        for (;;) {
            struct stat link = {};
            if (::fstatat(at.fd, step.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0)
                return -1;
            if (!S_ISLNK(link.st_mode)) {
                // Put in place of a link meanwhile, it is refused by O_NOFOLLOW rather than
                // followed.
                return ::openat(at.fd, step.constData(),
                    (folder ? O_PATH | O_DIRECTORY | O_CLOEXEC : flags) | O_NOFOLLOW);
            }
            const std::optional<QByteArray> target = readOwnLink(at.fd, step, link);
            if (!target)
                return -1;
            // The target's folders, from the link's own folder or from the root.
            QList<QByteArray> parts = target->split('/');
            Fd from;
            if (target->startsWith('/'))
                from.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            else
                from.reset(::openat(at.fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (from.fd < 0)
                return -1;
            parts.removeAll(QByteArray());
            const QByteArray last = parts.isEmpty() ? QByteArray(".") : parts.takeLast();
            for (const QByteArray &part : std::as_const(parts)) {
                if (part == ".")
                    continue;
                const int next = open(from.fd, part, 0, true);
                if (next < 0)
                    return -1;
                from.reset(next);
            }
            at.reset(from.release());
            step = last;
        }
    }

private:
    // The target of the link at name in the folder open at dir (status link), when the link may
    // be followed; nothing with errno set otherwise.
    std::optional<QByteArray> readOwnLink(int dir, const QByteArray &name, const struct stat &link)
    {
        if (++m_links > kMaxLinks) {
            errno = ELOOP;
            return std::nullopt;
        }
        struct stat folder = {};
        if (::fstat(dir, &folder) != 0)
            return std::nullopt;
        const uid_t user = ::geteuid();
        const bool ownFolder = (folder.st_uid == user || folder.st_uid == 0)
            && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
        if (link.st_uid != user && !ownFolder) {
            errno = ELOOP;
            return std::nullopt;
        }
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlinkat(dir, name.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return std::nullopt;
        if (n == 0 || n >= target.size()) {
            errno = ELOOP;
            return std::nullopt;
        }
        target.truncate(qsizetype(n));
        // A link's target never changes; another link put under its name meanwhile would.
        struct stat again = {};
        if (::fstatat(dir, name.constData(), &again, AT_SYMLINK_NOFOLLOW) != 0
            || !sameInode(again, link) || again.st_uid != link.st_uid) {
            errno = ELOOP;
            return std::nullopt;
        }
        return target;
    }

    int m_links = 0;
};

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
        fd = OwnLinks().open(dir, name.mid(slash + 1), flags, false);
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

std::optional<FileId> fileId(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FileId { st.st_dev, st.st_ino };
}

std::optional<FileId> fileId(const QString &path, Links links)
{
    const int fd = openRegular(path, O_RDONLY, links);
    if (fd < 0)
        return std::nullopt;
    const std::optional<FileId> id = fileId(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return id;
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
