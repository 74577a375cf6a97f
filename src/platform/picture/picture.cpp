#include "platform/picture/picture.h"

#include "platform/files/sharedfile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>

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

// Bounds on the work a metafile may cause. libwmf draws on the calling thread (the GUI thread: the
// logo goes through here on every print), and a few bytes can ask for hours of it: a 160-byte file
// of five ellipses outlined by a pen as wide as the picture took 11 s, since a thick outline costs
// its length times its width. The picture is drawn at most kMaxSide pixels on its longer side;
// every drawing call is looked at before it runs: a pen or a font out of all proportion to the
// picture refuses the file, and so does a drawing that is still going after kTimeBudgetMs. What a
// single allowed call can cost is bounded by the pen limit, so the budget is overrun by little.
constexpr double kMinSide = 1024.0; // a small metafile is drawn up to this size
constexpr double kMaxSide = 2048.0; // a large one down to this
constexpr double kMaxPenPixels = 128.0;
constexpr double kMaxFontPixels = 2 * kMaxSide;
constexpr qint64 kTimeBudgetMs = 2000;

// What the drawing calls check, hung on the API's user data.
struct Bounds {
    wmfFunctionReference original {};
    QElapsedTimer clock;
    double scaleX = 1; // pixels per metafile unit
    double scaleY = 1;
    bool refused = false;

    static Bounds &of(wmfAPI *api) { return *static_cast<Bounds *>(api->user_data); }

    // False (and refused from then on) when the drawing has run out of time.
    bool inTime()
    {
        if (!refused && clock.elapsed() > kTimeBudgetMs)
            refused = true;
        return !refused;
    }
    // Whether a call that strokes with the DC's pen may run.
    bool mayStroke(wmfDC *dc)
    {
        if (!inTime())
            return false;
        const wmfPen *pen = dc ? WMF_DC_PEN(dc) : nullptr;
        if (pen
            && (std::abs(WMF_PEN_WIDTH(pen)) * scaleX > kMaxPenPixels
                || std::abs(WMF_PEN_HEIGHT(pen)) * scaleY > kMaxPenPixels))
            refused = true;
        return !refused;
    }
};

// Each drawing call of the device, through the checks. A refused call draws nothing, and nor does
// any later one: the picture is thrown away.
template <typename Data, void (*wmfFunctionReference::*Slot)(wmfAPI *, Data *)>
void strokeChecked(wmfAPI *api, Data *data)
{
    Bounds &b = Bounds::of(api);
    if (b.mayStroke(data->dc))
        (b.original.*Slot)(api, data);
}

template <typename Data, void (*wmfFunctionReference::*Slot)(wmfAPI *, Data *)>
void timeChecked(wmfAPI *api, Data *data)
{
    Bounds &b = Bounds::of(api);
    if (b.inTime())
        (b.original.*Slot)(api, data);
}

void textChecked(wmfAPI *api, wmfDrawText_t *text)
{
    Bounds &b = Bounds::of(api);
    if (std::abs(text->font_height) * qMax(b.scaleX, b.scaleY) > kMaxFontPixels)
        b.refused = true;
    if (b.inTime())
        b.original.draw_text(api, text);
}

// Called by the player between records: non-zero stops it.
int statusChecked(void *context, float)
{
    return static_cast<Bounds *>(context)->inTime() ? 0 : 1;
}

void installBounds(wmfAPI *api, Bounds &bounds)
{
    auto *functions = static_cast<wmfFunctionReference *>(api->function_reference);
    bounds.original = *functions;
    using F = wmfFunctionReference;
    functions->draw_pie = strokeChecked<wmfDrawArc_t, &F::draw_pie>;
    functions->draw_chord = strokeChecked<wmfDrawArc_t, &F::draw_chord>;
    functions->draw_arc = strokeChecked<wmfDrawArc_t, &F::draw_arc>;
    functions->draw_ellipse = strokeChecked<wmfDrawArc_t, &F::draw_ellipse>;
    functions->draw_line = strokeChecked<wmfDrawLine_t, &F::draw_line>;
    functions->poly_line = strokeChecked<wmfPolyLine_t, &F::poly_line>;
    functions->draw_polygon = strokeChecked<wmfPolyLine_t, &F::draw_polygon>;
    functions->draw_polypolygon = strokeChecked<wmfPolyPoly_t, &F::draw_polypolygon>;
    functions->draw_rectangle = strokeChecked<wmfDrawRectangle_t, &F::draw_rectangle>;
    functions->region_frame = strokeChecked<wmfPolyRectangle_t, &F::region_frame>;
    functions->flood_interior = timeChecked<wmfFlood_t, &F::flood_interior>;
    functions->flood_exterior = timeChecked<wmfFlood_t, &F::flood_exterior>;
    functions->draw_pixel = timeChecked<wmfDrawPixel_t, &F::draw_pixel>;
    functions->rop_draw = timeChecked<wmfROP_Draw_t, &F::rop_draw>;
    functions->bmp_draw = timeChecked<wmfBMP_Draw_t, &F::bmp_draw>;
    functions->region_paint = timeChecked<wmfPolyRectangle_t, &F::region_paint>;
    functions->draw_text = textChecked;
    api->user_data = &bounds;
    wmf_status_function(api, &bounds, statusChecked);
}

quint32 dword(const QByteArray &b, int at)
{
    return quint32(word(b, at)) | quint32(word(b, at + 2)) << 16;
}

// Whether the metafile's header promises nothing the file cannot hold: libwmf allocates its record
// buffer by the header's largest record before reading any (a 150-byte file announcing a record of
// 3 GB had it clear gigabytes), so a largest record longer than the file itself is refused, as is
// a header cut short.
bool headerPlausible(const QByteArray &bytes)
{
    const int start = startsWith(bytes, "\xd7\xcd\xc6\x9a", 4) ? 22 : 0;
    if (bytes.size() < start + 18)
        return false;
    const quint64 maxRecordBytes = quint64(dword(bytes, start + 12)) * 2;
    return maxRecordBytes <= quint64(bytes.size() - start);
}

// A metafile drawn by libwmf's raster layer into PNG bytes in memory, read back by Qt; a null image
// when it does not draw, or asks for more work than the bounds above allow.
QImage wmfImage(const QByteArray &bytes)
{
    if (!headerPlausible(bytes))
        return QImage();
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
    Bounds bounds;
    bounds.clock.start();
    installBounds(api, bounds);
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
        const double factor = longer < kMinSide ? qMin(kMinSide / longer, 256.0)
            : longer > kMaxSide                 ? kMaxSide / longer
                                                : 1.0;
        if (factor != 1.0)
            wmf_display_size(api, &width, &height, 96.0 * factor, 96.0 * factor);
        const double boxWidth = double(box.BR.x) - double(box.TL.x);
        const double boxHeight = double(box.BR.y) - double(box.TL.y);
        if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && boxWidth > 0
            && boxHeight > 0) {
            bounds.scaleX = width / boxWidth;
            bounds.scaleY = height / boxHeight;
            FILE *out = open_memstream(&png, &pngSize);
            if (out) {
                wmf_gd_t *device = WMF_GD_GetData(api);
                device->type = wmf_gd_png;
                device->flags |= WMF_GD_OUTPUT_FILE;
                device->file = out;
                device->bbox = box;
                device->width = width;
                device->height = height;
                const bool played = wmf_play(api, 0, &box) == wmf_E_None && !bounds.refused;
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

QImage fromFile(const QString &path, vfiles::Links links)
{
    if (path.isEmpty())
        return QImage();
    const std::optional<QByteArray> bytes = vfiles::readRegular(path, kMaxFileBytes, links);
    return bytes ? fromData(*bytes) : QImage();
}

} // namespace vpicture
