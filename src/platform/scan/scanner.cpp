/*
 * Runs one SANE acquisition. Under a program-wide mutex, a Session starts SANE, picks a device,
 * reads every frame into memory and closes the device. Only after the session has ended are the
 * frames composed into a QImage and written as a BMP through the work files' descriptor. Session
 * holds the mutex from before sane_init until after sane_exit, so listings and scans never
 * overlap, while sessionBusy only tries the mutex. ScanCancel shares the open handle with another
 * thread through attach and detach, which scanToBmp calls around the reads. Every failure becomes
 * a ScanResult with a code and a Polish detail.
 */
#include "platform/scan/scanner.h"

#include "platform/files/sharedfile.h"
#include "platform/scan/workfiles.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <cstring>
#include <new>
#include <sane/sane.h>
#include <unistd.h>
#include <vector>

namespace vscan {

namespace {

// SANE backends keep global state: one session at a time in the whole program.
std::mutex &sessionMutex()
{
    // A function-local static is built once, thread-safely, on first use.
    static std::mutex m;
    return m;
}

std::function<void()> &sessionHook()
{
    static std::function<void()> hook;
    return hook;
}

QString statusText(SANE_Status status)
{
    return saneStatusText(int(status));
}

ScanResult failure(int code, const QString &detail, const QString &device = QString())
{
    return ScanResult { code, detail, device };
}

// One frame as the device sent it.
struct Frame {
    // params are what sane_get_parameters gave before the frame's first byte; data is every byte
    // sane_read delivered for it.
    SANE_Parameters params {};
    QByteArray data;
};

// Sample `index` of a line (pixels times channels, left to right) at the frame's depth, scaled
// to 0..255. 16-bit samples come in the host's byte order.
int sample(const uchar *line, qint64 index, int depth)
{
    // Depth 1 packs eight samples per byte with the first in the high bit: index 10 is byte 1, bit
    // 5. Depth 16 keeps only the high byte, so 0x12ab gives 0x12.
    switch (depth) {
    case 1:
        return ((line[index >> 3] >> (7 - (index & 7))) & 1) ? 255 : 0;
    case 8:
        return line[index];
    case 16: {
        quint16 v = 0;
        std::memcpy(&v, line + 2 * index, 2);
        return v >> 8;
    }
    default:
        return 0;
    }
}

// Lines a frame really holds: what it announced, or what arrived when it did not know or sent
// less.
int frameLines(const Frame &f)
{
    // Counts whole lines only and drops a partial last line. With 100 bytes per line and 950 bytes
    // received, 9 lines arrived: an announced 12 gives 9, an announced 5 gives 5, and a negative
    // (unknown) count gives 9.
    const qint64 arrived
        = f.params.bytes_per_line > 0 ? f.data.size() / f.params.bytes_per_line : 0;
    if (f.params.lines < 0)
        return int(qMin<qint64>(arrived, INT_MAX));
    return int(qMin<qint64>(arrived, f.params.lines));
}

bool usableFrame(const Frame &f, int channels)
{
    const SANE_Parameters &p = f.params;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return false;
    if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0)
        return false;
    // A line must hold every sample it declares: 10 grey 1-bit pixels need 10 bits, i.e. 2 bytes,
    // so bytes_per_line 1 is refused. Together with frameLines this keeps every sample read inside
    // data.
    const qint64 bits = qint64(p.pixels_per_line) * channels * p.depth;
    return (bits + 7) / 8 <= p.bytes_per_line;
}

// The image of the frames: grey (8-bit indexed with a grey palette) or colour; a null image when
// the frames cannot make one.
QImage compose(const std::vector<Frame> &frames)
{
    if (frames.empty())
        return QImage();
    const Frame &first = frames.front();
    const SANE_Frame format = first.params.format;

    // Single-pass formats carry everything in the first frame; only that frame is used.
    if (format == SANE_FRAME_GRAY || format == SANE_FRAME_RGB) {
        const int channels = format == SANE_FRAME_RGB ? 3 : 1;
        if (!usableFrame(first, channels))
            return QImage();
        const int width = first.params.pixels_per_line;
        const int height = frameLines(first);
        if (height <= 0)
            return QImage();
        const int depth = first.params.depth;
        const auto *data = reinterpret_cast<const uchar *>(first.data.constData());
        if (channels == 1) {
            // A 256-entry grey table makes each byte its own grey level, 0 black and 255 white.
            QImage image(width, height, QImage::Format_Indexed8);
            // A null image means Qt could not allocate it; scanToBmp reports that as kImageError.
            if (image.isNull())
                return image;
            QList<QRgb> greys;
            for (int i = 0; i < 256; ++i)
                greys << qRgb(i, i, i);
            image.setColorTable(greys);
            for (int y = 0; y < height; ++y) {
                const uchar *line = data + qint64(y) * first.params.bytes_per_line;
                uchar *out = image.scanLine(y);
                for (int x = 0; x < width; ++x) {
                    const int v = sample(line, x, depth);
                    // Line art: a set bit is black.
                    out[x] = uchar(depth == 1 ? 255 - v : v);
                }
            }
            return image;
        }
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull())
            return image;
        for (int y = 0; y < height; ++y) {
            const uchar *line = data + qint64(y) * first.params.bytes_per_line;
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(sample(line, 3 * qint64(x), depth),
                    sample(line, 3 * qint64(x) + 1, depth), sample(line, 3 * qint64(x) + 2, depth));
        }
        return image;
    }

    // Three passes, one frame per colour.
    const Frame *red = nullptr;
    const Frame *green = nullptr;
    const Frame *blue = nullptr;
    // When a colour comes more than once, its last frame is used.
    for (const Frame &f : frames) {
        if (f.params.format == SANE_FRAME_RED)
            red = &f;
        else if (f.params.format == SANE_FRAME_GREEN)
            green = &f;
        else if (f.params.format == SANE_FRAME_BLUE)
            blue = &f;
    }
    if (!red || !green || !blue)
        return QImage();
    // All three frames need the same width, but their depths may differ because each is scaled by
    // its own depth. The height is the fewest lines any of them holds.
    for (const Frame *f : { red, green, blue })
        if (!usableFrame(*f, 1) || f->params.pixels_per_line != red->params.pixels_per_line)
            return QImage();
    const int width = red->params.pixels_per_line;
    const int height = qMin(frameLines(*red), qMin(frameLines(*green), frameLines(*blue)));
    if (height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        auto line = [y](const Frame *f) {
            return reinterpret_cast<const uchar *>(f->data.constData())
                + qint64(y) * f->params.bytes_per_line;
        };
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(sample(line(red), x, red->params.depth),
                sample(line(green), x, green->params.depth),
                sample(line(blue), x, blue->params.depth));
    }
    return image;
}

ScanResult writeBmp(const QImage &image, WorkFiles &work, const QString &device)
{
    // The descriptor belongs to the work files and stays open after this. A negative one reports
    // errno's text with the file's name.
    const int fd = work.bmp();
    if (fd < 0)
        return failure(kFileOpenError,
            work.bmpPath() + QStringLiteral(": ") + vfiles::failureText(errno), device);
    QFile file;
    QString reason;
    // Emptying and rewinding first means a shorter image leaves no bytes of an earlier one behind.
    bool written = ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    if (!written)
        reason = vfiles::failureText(errno);
    else if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        written = false;
    if (written) {
        QImageWriter writer(&file, "bmp");
        written = writer.write(image) && file.flush() && file.error() == QFileDevice::NoError;
        if (!written)
            reason
                = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
    }
    // Picks up the reason when the QFile could not be opened on the descriptor.
    if (reason.isEmpty() && file.error() != QFileDevice::NoError)
        reason = file.errorString();
    file.close();
    if (!written) {
        // A half-written picture would pass for a scan.
        (void)!::ftruncate(fd, 0);
        return failure(kWriteError, reason, device);
    }
    // Checked only after writing. When the name no longer leads to the file written, the scan
    // fails although its bytes are in that file.
    if (!work.bmpInPlace())
        return failure(kFileOpenError,
            QStringLiteral("Plik roboczy skanu %1 został w czasie skanowania zastąpiony innym "
                           "plikiem; skan nie został zapisany.")
                .arg(work.bmpPath()),
            device);
    return ScanResult { kScanOk, QString(), device };
}

} // namespace

// One SANE session under the program-wide lock.
class Session {
public:
    // Without wait a session already running is not waited for: busy(), and SANE is not started.
    explicit Session(bool wait = true)
        : m_lock(sessionMutex(), std::defer_lock)
    {
        // m_status stays SANE_STATUS_INVAL unless sane_init runs, so a busy session is neither ok
        // nor ever calls sane_exit.
        if (wait) {
            m_lock.lock();
        } else if (!m_lock.try_lock()) {
            m_busy = true;
            return;
        }
        SANE_Int version = 0;
        m_status = sane_init(&version, nullptr);
        // The hook runs with the lock held and SANE started, before any device call.
        if (m_status == SANE_STATUS_GOOD && sessionHook())
            sessionHook()();
    }
    // sane_exit pairs only a successful sane_init. m_lock is destroyed after this body, so the
    // lock is released only once SANE has exited.
    ~Session()
    {
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool ok() const { return m_status == SANE_STATUS_GOOD; }
    bool busy() const { return m_busy; }
    QString error() const { return statusText(m_status); }

    QList<Device> devices() const
    {
        QList<Device> result;
        const SANE_Device **list = nullptr;
        // SANE_FALSE asks for network devices too. The list ends with a null entry and its strings
        // belong to SANE, so they are copied into QStrings while the session lasts.
        if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
            return result;
        for (int i = 0; list[i]; ++i) {
            const SANE_Device *d = list[i];
            result << Device { QString::fromLocal8Bit(d->name), QString::fromLocal8Bit(d->vendor),
                QString::fromLocal8Bit(d->model), QString::fromLocal8Bit(d->type) };
        }
        return result;
    }

    // Static and tolerant of a null cancel, so scanToBmp can pass an optional ScanCancel; Session
    // is the friend that may call its private attach and detach.
    static void attach(ScanCancel *cancel, SANE_Handle handle)
    {
        if (cancel)
            cancel->attach(handle);
    }
    static void detach(ScanCancel *cancel)
    {
        if (cancel)
            cancel->detach();
    }

private:
    std::unique_lock<std::mutex> m_lock;
    SANE_Status m_status = SANE_STATUS_INVAL;
    bool m_busy = false;
};

QString Device::label() const
{
    // With vendor and model both empty, the bare name is used. An empty vendor, model "Flatbed"
    // and name "test:0" give "Flatbed (test:0)".
    QString text = (vendor + QLatin1Char(' ') + model).trimmed();
    return text.isEmpty() ? name : text + QStringLiteral(" (") + name + QLatin1Char(')');
}

DeviceList listDevices(bool wait)
{
    Session session(wait);
    DeviceList result;
    // A busy session is also not ok, so busy comes with available false and no devices.
    result.busy = session.busy();
    result.available = session.ok();
    if (result.available)
        result.devices = session.devices();
    return result;
}

bool sessionBusy()
{
    // Takes the mutex when it is free and releases it at once; the answer can change as soon as it
    // returns.
    std::unique_lock<std::mutex> lock(sessionMutex(), std::try_to_lock);
    return !lock.owns_lock();
}

void setSessionHook(std::function<void()> hook)
{
    // Set while no session runs (a test sets it before it scans and clears it after).
    sessionHook() = std::move(hook);
}

QString saneStatusText(int status)
{
    // SANE's own texts are English (sane_strstatus); the user reads Polish.
    switch (SANE_Status(status)) {
    case SANE_STATUS_GOOD:
        return QStringLiteral("Operacja zakończona powodzeniem");
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("Skaner nie obsługuje tej operacji");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("Operacja została anulowana");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("Skaner jest zajęty");
    case SANE_STATUS_INVAL:
        return QStringLiteral("Nieprawidłowy argument");
    case SANE_STATUS_EOF:
        return QStringLiteral("Koniec danych");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("Dokument zaciął się w podajniku");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("Brak dokumentów w podajniku");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("Pokrywa skanera jest otwarta");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("Błąd wejścia/wyjścia urządzenia");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("Brak pamięci");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("Brak dostępu do skanera");
    }
    // Statuses of later SANE versions.
    if (status == 12)
        return QStringLiteral("Lampa skanera nie jest jeszcze gotowa");
    if (status == 13)
        return QStringLiteral("Mechanizm skanera jest zablokowany do transportu");
    return QStringLiteral("Nieznany stan skanera (kod %1)").arg(status);
}

QString cancelledText()
{
    return saneStatusText(int(SANE_STATUS_CANCELLED));
}

QString resultText(int code)
{
    switch (code) {
    case kAcquireFailed:
        return QStringLiteral("Acquire failed OR user cancelled File Save dialog");
    case kFileOpenError:
        return QStringLiteral("File open error (invalid path or name, or access denied)");
    case kImageError:
        return QStringLiteral("(Weird) unable to lock DIB - probably an invalid handle.");
    case kWriteError:
        return QStringLiteral("Writing BMP data failed, possibly output device is full.");
    default:
        return QString();
    }
}

void ScanCancel::cancel()
{
    // Runs under the mutex, so detach cannot clear the handle between the check and sane_cancel.
    // The flag is set even when no handle is attached yet.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    if (m_handle)
        sane_cancel(static_cast<SANE_Handle>(m_handle));
}

bool ScanCancel::cancelled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

void ScanCancel::attach(void *handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handle = handle;
    // A cancel that came before the device was opened stops it as soon as it is attached.
    if (m_cancelled)
        sane_cancel(static_cast<SANE_Handle>(handle));
}

void ScanCancel::detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handle = nullptr;
}

ScanResult scanToBmp(const QString &preferredDevice, WorkFiles &work, ScanCancel *cancel, bool wait)
{
    std::vector<Frame> frames;
    QString device;
    {
        Session session(wait);
        if (session.busy())
            return failure(kBusy, statusText(SANE_STATUS_DEVICE_BUSY));
        if (!session.ok())
            return failure(kNoDevice, session.error());
        const QList<Device> devices = session.devices();
        if (devices.isEmpty())
            return failure(kNoDevice, QString());
        // The first device listed, unless the preferred name is among them.
        device = devices.front().name;
        for (const Device &d : devices)
            if (d.name == preferredDevice)
                device = d.name;

        SANE_Handle handle = nullptr;
        const SANE_Status opened = sane_open(device.toLocal8Bit().constData(), &handle);
        if (opened != SANE_STATUS_GOOD)
            return failure(kAcquireFailed, statusText(opened), device);
        // From here until detach, another thread's cancel reaches the device directly.
        Session::attach(cancel, handle);

        SANE_Status status = SANE_STATUS_GOOD;
        try {
            // A bad_alloc from this buffer, from reserve or from append ends the read as
            // SANE_STATUS_NO_MEM, which is reported as kImageError.
            std::vector<SANE_Byte> buffer(64 * 1024);
            for (;;) {
                // Checked before each frame, because a cancel between frames has no read to
                // interrupt.
                if (cancel && cancel->cancelled()) {
                    status = SANE_STATUS_CANCELLED;
                    break;
                }
                status = sane_start(handle);
                if (status != SANE_STATUS_GOOD)
                    break;
                Frame frame;
                status = sane_get_parameters(handle, &frame.params);
                if (status != SANE_STATUS_GOOD)
                    break;
                // Reserved only when the device announced its size; with a negative (unknown) line
                // count, data grows as bytes arrive.
                if (frame.params.lines > 0 && frame.params.bytes_per_line > 0)
                    frame.data.reserve(qint64(frame.params.lines) * frame.params.bytes_per_line);
                for (;;) {
                    SANE_Int length = 0;
                    status = sane_read(handle, buffer.data(), SANE_Int(buffer.size()), &length);
                    if (status != SANE_STATUS_GOOD)
                        break;
                    frame.data.append(reinterpret_cast<const char *>(buffer.data()), length);
                }
                // SANE_STATUS_EOF is a frame's normal end. Any other status, including one caused
                // by a cancel, ends the acquisition.
                if (status != SANE_STATUS_EOF)
                    break;
                status = SANE_STATUS_GOOD;
                const bool last = frame.params.last_frame;
                frames.push_back(std::move(frame));
                // A three-pass device sends red, green and blue as separate frames; only
                // last_frame ends the loop.
                if (last)
                    break;
            }
        } catch (const std::bad_alloc &) {
            status = SANE_STATUS_NO_MEM;
        }
        // Detached before sane_close, so a late cancel never reaches a closed handle. sane_cancel
        // ends the acquisition on the device even after a complete read, as SANE expects before
        // the handle is closed.
        Session::detach(cancel);
        sane_cancel(handle);
        sane_close(handle);

        // The cancel flag comes first because a cancel usually surfaces as some other status from
        // sane_start or sane_read; cancelled is the answer then.
        if (cancel && cancel->cancelled())
            return failure(kAcquireFailed, statusText(SANE_STATUS_CANCELLED), device);
        if (status == SANE_STATUS_NO_MEM)
            return failure(kImageError, statusText(status), device);
        if (status != SANE_STATUS_GOOD)
            return failure(kAcquireFailed, statusText(status), device);
    }

    // The session has ended here, so the lock is free while the frames are composed and written.
    QImage image;
    try {
        image = compose(frames);
    } catch (const std::bad_alloc &) {
        image = QImage();
    }
    // The raw frames are freed before the BMP is written, leaving only the image in memory.
    frames.clear();
    if (image.isNull())
        return failure(kImageError, QString(), device);
    // A cancel that came while the image was being put together still writes nothing.
    if (cancel && cancel->cancelled())
        return failure(kAcquireFailed, statusText(SANE_STATUS_CANCELLED), device);
    return writeBmp(image, work, device);
}

} // namespace vscan
