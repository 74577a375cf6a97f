#include "forms_common/documentcopy.h"

#include "core/pointer.h"
#include "platform/files/sharedfile.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};

// Whether the regular file under name (a link or a FIFO another user put there is no copy of
// anything) holds what the file open at source holds.
bool sameContent(int source, const QString &name)
{
    const int other = vfiles::openRegular(name);
    if (other < 0)
        return false;
    Closer closer { other };
    struct stat a = {};
    struct stat b = {};
    if (::fstat(source, &a) != 0 || ::fstat(other, &b) != 0 || a.st_size != b.st_size)
        return false;
    QByteArray bufferA(1 << 16, Qt::Uninitialized);
    QByteArray bufferB(1 << 16, Qt::Uninitialized);
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(source, bufferA.data(), size_t(bufferA.size()), offset);
        if (n < 0 || ::pread(other, bufferB.data(), size_t(n), offset) != n)
            return false;
        if (n == 0)
            return true;
        if (std::memcmp(bufferA.constData(), bufferB.constData(), size_t(n)) != 0)
            return false;
        offset += n;
    }
}

// Copies the file open at source into out; false with errno set on failure.
bool copyBytes(int source, int out)
{
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(source, buffer.data(), size_t(buffer.size()), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                if (w == 0)
                    errno = ENOSPC;
                return false;
            }
            done += w;
        }
        offset += n;
    }
}

} // namespace

std::optional<QString> CopyToDocuments(
    const QString &source, const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
    const auto failed = [&](int error) -> std::optional<QString> {
        PointerDefault();
        vui::msgBox(QStringLiteral("Błąd kopiowania pliku: ") + source, vui::Buttons::Ok,
            vui::Icon::Exclamation, vui::Answer::NoAnswer, vfiles::failureText(error));
        return std::nullopt;
    };
    // The user chose the source, perhaps through a link of his own. A link another member put in
    // a folder others write is not followed: it may lead to a private file of this user's, which
    // the copy would open to the whole group.
    const int in = vfiles::openRegular(source, O_RDONLY, vfiles::Links::FollowOwn);
    if (in < 0)
        return failed(errno);
    Closer closer { in };
    for (int n = 1;; ++n) {
        // In one pass: a "%" and a digit in the name is no placeholder of a later one.
        const QString name
            = n == 1 ? fileName : QStringLiteral("%1 (%2)%3").arg(base, QString::number(n), suffix);
        const QString target = dir.filePath(name);
        struct stat st = {};
        if (::lstat(QFile::encodeName(target).constData(), &st) == 0) {
            if (sameContent(in, target))
                return name;
            continue;
        }
        // Created anew, never over a name that stands or through a link, with the mode the
        // user's umask gives a new file: the group's other members open what one of them copied,
        // whatever the mode of the source.
        const int out = ::open(QFile::encodeName(target).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out < 0) {
            if (errno != EEXIST)
                return failed(errno);
            // Taken meanwhile, perhaps by the same file attached at another station.
            if (sameContent(in, target))
                return name;
            continue;
        }
        const bool copied = copyBytes(in, out);
        const int error = errno;
        if (::close(out) != 0 || !copied) {
            ::unlink(QFile::encodeName(target).constData());
            return failed(copied ? errno : error);
        }
        return name;
    }
}
