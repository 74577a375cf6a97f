/*
 * Writes an output file through a temporary file made next to the target, then renames it over the
 * target. The constructor creates the temporary file with mkstemp and opens the device unbuffered.
 * writeData keeps the first failed write's errno in m_error. finish syncs and closes the file, and
 * throws on any error it has recorded. commit calls finish, renames the file and syncs the folder.
 * The destructor unlinks the temporary file unless the rename happened, so an exception at any
 * step leaves the target as it was.
 */
#include "platform/report/stagedfile.h"

#include "platform/report/error.h"
#include "platform/report/export.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

// The fault hook lives in a function-local static: setExportWriteFault replaces it, and each
// StagedFile reads it once, in its constructor.
ExportWriteFault &faultSlot()
{
    static ExportWriteFault fault;
    return fault;
}

} // namespace

void setExportWriteFault(ExportWriteFault fault)
{
    faultSlot() = std::move(fault);
}

void syncFolder(const QString &folder)
{
    // O_DIRECTORY makes open fail on anything but a folder; a folder that cannot be opened is
    // skipped, like a failed sync.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

StagedFile::StagedFile(const QString &target)
    : m_target(target)
{
    const QFileInfo info(target);
    // The temporary file sits in the target's own folder so that rename never crosses file
    // systems. For example, "/out/report.pdf" gives "/out/.report.pdf.zapis-XXXXXX", and mkstemp
    // replaces the six X in the buffer itself, so pattern then holds the real name.
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.")
        + info.fileName().left(40) + QStringLiteral(".zapis-XXXXXX"));
    m_fd = ::mkstemp(pattern.data());
    // fail throws before m_temp is set, so no temporary name is kept when creation fails.
    if (m_fd < 0)
        fail(errno);
    m_temp = QFile::decodeName(pattern);
    // mkstemp makes the file private; the file gets the mode a new file gets
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_fd, 0666 & ~mask);
    // A nonzero error number from the hook is kept, and every write to this file will then fail
    // with it.
    m_injected = faultSlot() ? faultSlot()(target) : 0;
    // Unbuffered, so each QIODevice::write reaches writeData at once and its failure is returned
    // to that caller.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

StagedFile::~StagedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_renamed && !m_temp.isEmpty())
        ::unlink(QFile::encodeName(m_temp).constData());
}

void StagedFile::fail(int errorNumber) const
{
    throw Error(err::OutputFailed, writeFailureText(m_target, errorNumber));
}

qint64 StagedFile::readData(char *, qint64)
{
    return -1;
}

qint64 StagedFile::writeData(const char *data, qint64 size)
{
    // After the first failure every later write fails too, so the error reported is always the
    // first one.
    if (m_error != 0 || m_fd < 0)
        return -1;
    qint64 left = size;
    if (m_injected) {
        // the seam's failure: half of the bytes reach the file, then the write fails
        left = size / 2;
        m_error = m_injected;
    }
    while (left > 0) {
        // write may take fewer bytes than asked; the loop goes on from where it stopped, and EINTR
        // retries the same chunk.
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            return -1;
        }
        data += n;
        left -= n;
    }
    return m_error != 0 ? -1 : size;
}

void StagedFile::finish()
{
    // Already finished, or never opened: a repeated finish only throws again the error stored
    // before.
    if (m_fd < 0) {
        if (m_error != 0)
            fail(m_error);
        return;
    }
    int error = m_error;
    // The sync is skipped after a failed write, but close still runs so the descriptor is
    // released; the first error found wins.
    if (error == 0 && ::fsync(m_fd) != 0)
        error = errno;
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    // The descriptor is marked closed before any throw, so the destructor never closes it a second
    // time.
    m_fd = -1;
    QIODevice::close();
    if (error != 0) {
        m_error = error;
        fail(error);
    }
}

void StagedFile::commit()
{
    finish();
    // When rename fails, m_renamed stays false, the destructor removes the temporary file, and the
    // target keeps its old content.
    if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData())
        != 0)
        fail(errno);
    m_renamed = true;
    syncFolder(QFileInfo(m_target).absolutePath());
}

} // namespace report
