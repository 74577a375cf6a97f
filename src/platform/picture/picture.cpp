#include "platform/picture/picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace vpicture {
namespace {

quint16 word(const QByteArray &b, int at)
{
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}

bool startsWith(const QByteArray &bytes, const char *magic, int length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), magic, size_t(length)) == 0;
}

// A metafile drawn by libwmf's raster layer into PNG bytes in memory, read back by Qt.
QImage wmfImage(const QByteArray &bytes)
{
    wmfAPI *api = nullptr;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_gd_function;
    if (wmf_api_create(&api,
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG,
            &options)
        != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return QImage();
    }
    // libwmf reads the buffer without changing it; its signature only lacks const.
    QByteArray data = bytes;
    QImage image;
    char *png = nullptr;
    size_t pngSize = 0;
    wmfD_Rect box;
    unsigned int width = 0;
    unsigned int height = 0;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(data.data()), long(data.size()))
            == wmf_E_None
        && wmf_scan(api, 0, &box) == wmf_E_None
        && wmf_display_size(api, &width, &height, 96.0, 96.0) == wmf_E_None && width > 0
        && height > 0) {
        const double longer = double(qMax(width, height));
        const double factor = qBound(1.0, 1024.0 / longer, 256.0);
        if (factor > 1.0)
            wmf_display_size(api, &width, &height, 96.0 * factor, 96.0 * factor);
        if (width <= 8192 && height <= 8192) {
            FILE *out = open_memstream(&png, &pngSize);
            if (out) {
                wmf_gd_t *device = WMF_GD_GetData(api);
                device->type = wmf_gd_png;
                device->flags |= WMF_GD_OUTPUT_FILE;
                device->file = out;
                device->bbox = box;
                device->width = width;
                device->height = height;
                const bool played = wmf_play(api, 0, &box) == wmf_E_None;
                std::fclose(out);
                if (played && png && pngSize > 0)
                    image.loadFromData(reinterpret_cast<const uchar *>(png), int(pngSize), "png");
            }
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    std::free(png);
    return image;
}

const char *qtFormat(Kind kind)
{
    switch (kind) {
    case Kind::Bmp:
        return "bmp";
    case Kind::Ico:
        return "ico";
    case Kind::Jpeg:
        return "jpeg";
    case Kind::Gif:
        return "gif";
    case Kind::Png:
        return "png";
    default:
        return nullptr;
    }
}

} // namespace

Kind kindOf(const QByteArray &bytes)
{
    if (startsWith(bytes, "BM", 2) && bytes.size() >= 14)
        return Kind::Bmp;
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8))
        return Kind::Png;
    if (startsWith(bytes, "\xff\xd8\xff", 3))
        return Kind::Jpeg;
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6))
        return Kind::Gif;
    if (startsWith(bytes, "\0\0\1\0", 4) && bytes.size() >= 6 && word(bytes, 4) > 0)
        return Kind::Ico;
    // A placeable metafile, or a bare one: type 1 (memory) or 2 (disk), a header of nine words,
    // version 1.0 or 3.0.
    if (startsWith(bytes, "\xd7\xcd\xc6\x9a", 4))
        return Kind::Wmf;
    if (bytes.size() >= 18 && (word(bytes, 0) == 1 || word(bytes, 0) == 2) && word(bytes, 2) == 9
        && (word(bytes, 4) == 0x0100 || word(bytes, 4) == 0x0300))
        return Kind::Wmf;
    return Kind::Unknown;
}

QImage fromData(const QByteArray &bytes)
{
    const Kind kind = kindOf(bytes);
    if (kind == Kind::Wmf)
        return wmfImage(bytes);
    const char *format = qtFormat(kind);
    if (!format)
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    return reader.read();
}

QImage fromFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QImage();
    return fromData(file.readAll());
}

} // namespace vpicture
