#include "platform/scan/workfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vscan {

namespace {

const QStringList kExtensions = { QStringLiteral(".gif"), QStringLiteral(".jpg") };

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool lockWhole(int fd, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// The descriptor and the name still lead to the same regular file.
bool sameFile(int fd, const QByteArray &path)
{
    struct stat byFd = {};
    struct stat byName = {};
    return ::fstat(fd, &byFd) == 0 && S_ISREG(byFd.st_mode)
        && ::lstat(path.constData(), &byName) == 0 && byFd.st_dev == byName.st_dev
        && byFd.st_ino == byName.st_ino;
}

} // namespace

WorkFiles::WorkFiles(QString base, int fd)
    : m_base(std::move(base))
    , m_fd(fd)
{
}

std::shared_ptr<WorkFiles> WorkFiles::reserve(const QString &folder)
{
    // A cleaner at another station may take a name between its creation and its lock: the name
    // then leads nowhere (or elsewhere) once locked, and another one is made.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QTemporaryFile reserve(joined(folder, QStringLiteral(".skan.XXXXXXXX.bmp")));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            break;
        const QString bmp = reserve.fileName();
        reserve.close();
        const QByteArray name = QFile::encodeName(bmp);
        const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (lockWhole(fd, F_WRLCK)) {
            if (sameFile(fd, name))
                return std::shared_ptr<WorkFiles>(new WorkFiles(bmp.chopped(4), fd));
        } else if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) {
            // A folder that takes no locks: the name is reserved all the same.
            ::close(fd);
            return std::shared_ptr<WorkFiles>(new WorkFiles(bmp.chopped(4), -1));
        }
        ::close(fd);
    }
    return std::shared_ptr<WorkFiles>(new WorkFiles(
        joined(
            folder, QStringLiteral(".skan.") + QString::number(QCoreApplication::applicationPid())),
        -1));
}

WorkFiles::~WorkFiles()
{
    for (const QString &ext : kExtensions)
        QFile::remove(m_base + ext);
    QFile::remove(m_base + QStringLiteral(".bmp"));
    if (m_fd >= 0)
        ::close(m_fd);
}

int removeLeftWork(const QString &folder)
{
    static const QRegularExpression workName(
        QStringLiteral("^(\\.skan\\.[A-Za-z0-9]{8})\\.(bmp|gif|jpg)$"));
    const QDir dir(folder);
    QSet<QString> bases;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = workName.match(name);
        if (m.hasMatch())
            bases.insert(m.captured(1));
    }
    int removed = 0;
    const auto remove = [&](const QString &path) {
        if (QFile::remove(path))
            ++removed;
    };
    for (const QString &base : std::as_const(bases)) {
        const QString path = dir.filePath(base);
        const QByteArray bmp = QFile::encodeName(path + QStringLiteral(".bmp"));
        // Read access is enough to learn that nobody holds the file: a read lock is refused while
        // a scan holds its write lock. O_NONBLOCK: a FIFO planted under the name is not waited on.
        const int fd = ::open(bmp.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) {
                // No ".bmp": a scan's last files on their way out, or left when it was killed.
                for (const QString &ext : kExtensions)
                    remove(path + ext);
            }
            continue;
        }
        if (sameFile(fd, bmp) && lockWhole(fd, F_RDLCK)) {
            for (const QString &ext : kExtensions)
                remove(path + ext);
            remove(path + QStringLiteral(".bmp"));
        }
        ::close(fd);
    }
    return removed;
}

} // namespace vscan
