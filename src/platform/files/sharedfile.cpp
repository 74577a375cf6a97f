#include "platform/files/sharedfile.h"

#include <QFile>

#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vfiles {

int openRegular(const QString &path, int access, Links links)
{
    int flags = access | O_NONBLOCK | O_CLOEXEC;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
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
