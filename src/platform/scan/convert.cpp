/*
 * Reads a BMP from a descriptor into a QImage, then writes it anew into a file created exclusively
 * under the target name: as a GIF through giflib or as a JPEG through Qt's writer. The by-name
 * entry points open the BMP through throughName and hand its descriptor to the descriptor
 * versions. A GIF is first turned into palette indexes by indexImage, and only then is the target
 * created and written line by line. Each conversion removes the target by name when anything fails
 * after the target was created.
 */
#include "platform/scan/convert.h"

#include "platform/files/sharedfile.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <fcntl.h>
#include <gif_lib.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vscan {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Rewinds first because the descriptor may already have been written or read (a scan's own work
// file). DontCloseHandle leaves the descriptor open, so its owner still closes it.
bool readBmp(int bmp, QImage &image, QString *error)
{
    QFile file;
    if (::lseek(bmp, 0, SEEK_SET) != 0
        || !file.open(bmp, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        setError(error, vfiles::failureText(errno));
        return false;
    }
    QImageReader reader(&file, "bmp");
    image = reader.read();
    if (image.isNull()) {
        setError(error, reader.errorString());
        return false;
    }
    return true;
}

// A conversion of the BMP named bmpPath: through a descriptor of the regular file under the name.
template <typename Convert>
bool throughName(const QString &bmpPath, QString *error, const Convert &convert)
{
    const int bmp = vfiles::openRegular(bmpPath);
    if (bmp < 0) {
        setError(error, bmpPath + QStringLiteral(": ") + vfiles::failureText(errno));
        return false;
    }
    // Closed whatever the conversion answered, so convert must not close it.
    const bool converted = convert(bmp);
    ::close(bmp);
    return converted;
}

// The converted file, created anew and private; -1 after setting the error.
int createTarget(const QString &path, QString *error)
{
    // O_EXCL with O_NOFOLLOW fails when the name already exists, a symbolic link included, so
    // nothing is overwritten or followed. The umask narrows the 0600 mode further, and O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        setError(error, path + QStringLiteral(": ") + vfiles::failureText(errno));
    return fd;
}

struct ColorMapDeleter {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, ColorMapDeleter>;

// The image as palette indexes and a palette of 256 entries: the image's own colours when it has
// no more than 256, else giflib's quantisation.
bool indexImage(
    const QImage &source, std::vector<GifByteType> &indexes, ColorMap &map, QString *error)
{
    // RGB32 gives one 32-bit pixel per column, so each scan line can be read as QRgb values.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        setError(error, QStringLiteral("Brak pamięci na obraz"));
        return false;
    }
    const int width = image.width();
    const int height = image.height();
    // One byte per pixel, at index y * width + x. size_t keeps the product from overflowing int,
    // e.g. for 60000 x 60000 pixels.
    indexes.resize(size_t(width) * size_t(height));
    map.reset(GifMakeMapObject(256, nullptr));
    if (!map) {
        setError(error, QStringLiteral("Brak pamięci na paletę"));
        return false;
    }

    QHash<QRgb, int> colours;
    bool exact = true;
    for (int y = 0; y < height && exact; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = line[x] & 0xffffffu;
            auto it = colours.constFind(c);
            if (it == colours.constEnd()) {
                // A 257th distinct colour ends the exact attempt: the break leaves the row and
                // exact stops the outer loop. The quantisation below then overwrites the indexes
                // already written.
                if (colours.size() == 256) {
                    exact = false;
                    break;
                }
                // Entries follow first appearance: if the first pixel is black and the next new
                // colour is white, black gets entry 0 and white entry 1.
                it = colours.insert(c, int(colours.size()));
                GifColorType &entry = map->Colors[it.value()];
                entry.Red = GifByteType(qRed(c));
                entry.Green = GifByteType(qGreen(c));
                entry.Blue = GifByteType(qBlue(c));
            }
            indexes[size_t(y) * size_t(width) + size_t(x)] = GifByteType(it.value());
        }
    }
    if (exact)
        return true;

    const size_t count = size_t(width) * size_t(height);
    // giflib's quantiser takes separate one-byte red, green and blue planes in the same row order
    // as indexes.
    std::vector<GifByteType> red(count), green(count), blue(count);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            red[i] = GifByteType(qRed(line[x]));
            green[i] = GifByteType(qGreen(line[x]));
            blue[i] = GifByteType(qBlue(line[x]));
        }
    }
    // On input, the most entries the palette may have. giflib writes the palette into map->Colors
    // and each pixel's entry into indexes.
    int mapSize = 256;
    if (GifQuantizeBuffer(unsigned(width), unsigned(height), &mapSize, red.data(), green.data(),
            blue.data(), indexes.data(), map->Colors)
        != GIF_OK) {
        setError(error, QStringLiteral("Nie udało się zmniejszyć liczby kolorów"));
        return false;
    }
    return true;
}

} // namespace

bool bmpToGif(int bmp, const QString &gifPath, QString *error)
{
    QImage image;
    if (!readBmp(bmp, image, error))
        return false;
    // GIF keeps width and height in 16-bit fields.
    if (image.width() > 65535 || image.height() > 65535) {
        setError(error, QStringLiteral("Obraz za duży dla formatu GIF"));
        return false;
    }
    std::vector<GifByteType> indexes;
    ColorMap map;
    if (!indexImage(image, indexes, map, error))
        return false;

    // Made here, not by giflib's exclusive open, which fixes its mode at 0600: a saved GIF scan
    // gets the user's usual mode when it takes its name, as a JPEG does.
    const int fd = createTarget(gifPath, error);
    if (fd < 0)
        return false;
    int code = 0;
    GifFileType *gif = EGifOpenFileHandle(fd, &code);
    if (!gif) {
        ::close(fd);
        QFile::remove(gifPath);
        setError(error, QString::fromLocal8Bit(GifErrorString(code)));
        return false;
    }
    // Uses colour resolution 8, background entry 0 and the 256-entry palette as the global map.
    // The one image covers the whole screen, is not interlaced and has no local map, so every
    // line's indexes refer to the global palette.
    bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map.get()) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, indexes.data() + size_t(y) * size_t(image.width()), image.width())
            == GIF_OK;
    // Keeps the failing call's error, read while the handle still exists.
    if (!ok)
        code = gif->Error;
    int closeCode = 0;
    // The handle is closed even after a failure, which also closes the descriptor. A close error
    // replaces the code only when all writing succeeded, so the first fault is the one reported.
    if (EGifCloseFile(gif, &closeCode) != GIF_OK && ok) {
        ok = false;
        code = closeCode;
    }
    if (!ok) {
        setError(error, QString::fromLocal8Bit(GifErrorString(code)));
        QFile::remove(gifPath);
    }
    return ok;
}

bool bmpToGif(const QString &bmpPath, const QString &gifPath, QString *error)
{
    return throughName(bmpPath, error, [&](int bmp) { return bmpToGif(bmp, gifPath, error); });
}

bool bmpToJpeg(int bmp, const QString &jpegPath, int quality, QString *error)
{
    QImage image;
    if (!readBmp(bmp, image, error))
        return false;
    const int fd = createTarget(jpegPath, error);
    if (fd < 0)
        return false;
    // Named so that file.remove() below can delete the target. AutoCloseHandle makes file.close()
    // close the descriptor; when open itself fails, the descriptor is closed by hand.
    QFile file(jpegPath);
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(jpegPath);
        setError(error, file.errorString());
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    // flush pushes buffered bytes to the descriptor, so a full device shows up here. The file's
    // error is preferred as the reason because it gives the file system's fault.
    const bool ok = writer.write(image) && file.flush() && file.error() == QFileDevice::NoError;
    if (!ok)
        setError(error,
            file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString());
    file.close();
    if (!ok)
        file.remove();
    return ok;
}

bool bmpToJpeg(const QString &bmpPath, const QString &jpegPath, int quality, QString *error)
{
    return throughName(
        bmpPath, error, [&](int bmp) { return bmpToJpeg(bmp, jpegPath, quality, error); });
}

} // namespace vscan
