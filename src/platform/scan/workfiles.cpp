#include "platform/scan/workfiles.h"

#include "platform/files/sharedfile.h"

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

} // namespace

WorkFiles::WorkFiles(QString base, int fd, bool locked)
    : m_base(std::move(base))
    , m_fd(fd)
    , m_locked(locked)
{
}

std::shared_ptr<WorkFiles> WorkFiles::reserve(const QString &folder)
{
    // A cleaner at another station may take a name between its creation and its lock: the name
    // then leads nowhere (or elsewhere) once locked, and another one is made.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Created private (exclusively, never through a link); its descriptor is the scan's own
        // way to the file from here on.
        QTemporaryFile reserve(joined(folder, QStringLiteral(".skan.XXXXXXXX.bmp")));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            break;
        const QString bmp = reserve.fileName();
        const int fd = ::fcntl(reserve.handle(), F_DUPFD_CLOEXEC, 0);
        reserve.close();
        if (fd < 0)
            continue;
        if (lockWhole(fd, F_WRLCK)) {
            if (vfiles::sameFile(fd, bmp))
                return std::shared_ptr<WorkFiles>(new WorkFiles(bmp.chopped(4), fd, true));
        } else if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) {
            // A folder that takes no locks: the name is reserved all the same.
            return std::shared_ptr<WorkFiles>(new WorkFiles(bmp.chopped(4), fd, false));
        }
        ::close(fd);
    }
    return std::shared_ptr<WorkFiles>(new WorkFiles(
        joined(
            folder, QStringLiteral(".skan.") + QString::number(QCoreApplication::applicationPid())),
        -1, false));
}

WorkFiles::~WorkFiles()
{
    for (const QString &ext : kExtensions)
        QFile::remove(m_base + ext);
    // Whatever another user put in its place is hers.
    if (bmpInPlace())
        QFile::remove(bmpPath());
    if (m_fd >= 0)
        ::close(m_fd);
}

int WorkFiles::bmp()
{
    if (m_fd < 0)
        m_fd = ::open(QFile::encodeName(bmpPath()).constData(),
            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    return m_fd;
}

bool WorkFiles::bmpInPlace() const
{
    return m_fd >= 0 && vfiles::sameFile(m_fd, bmpPath());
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
        if (vfiles::sameFile(fd, path + QStringLiteral(".bmp")) && lockWhole(fd, F_RDLCK)) {
            for (const QString &ext : kExtensions)
                remove(path + ext);
            remove(path + QStringLiteral(".bmp"));
        }
        ::close(fd);
    }
    return removed;
}

} // namespace vscan
