/*
 * Draws a page model, made of text, lines, boxes and images placed in twips, onto any QPainter,
 * and sends it to an image, a PDF file or a system printer. paintPage is the shared drawing core:
 * renderPage scales it to a dpi, while writePdf and print pick page indices through pageRange and
 * sheetSequence and feed them to stagedPdf or a QPrinter. PDF output is written into a StagedFile,
 * which is marked failed when the painter cannot begin or end and is committed afterwards. One
 * static string holds the program's printer name for its getter and setter.
 */
#include "platform/report/output.h"

#include "platform/report/error.h"
#include "platform/report/printers.h"
#include "platform/report/stagedfile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cerrno>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace report {

namespace {

// Qt's PDF engine takes a 10 MB buffer for every page it finishes. With glibc's adaptive
// thresholds that memory went back to the system and was faulted in again page after page,
// which took two thirds of the time of a PDF. Large blocks are kept for reuse instead (once,
// for the whole process: at most 64 MB of free memory stays with it).
void keepPageBuffers()
{
#if defined(__GLIBC__)
    // The static initializer runs the lambda once per process. Blocks up to 32 MB then come from
    // the heap rather than mmap, so a page buffer of that size is reused.
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(done);
#endif
}

// Dash patterns in twips, so that a dashed line looks the same on every device.
QPen linePen(QPainter &painter, QRgb color, LineStyle style, int width)
{
    QPen pen(QColor::fromRgba(color));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // A zero or negative width gives a cosmetic one-pixel pen, whose dash lengths are counted in
    // device pixels, so twips are converted with the device scale. For example, at m11 = 0.1 a
    // Dash becomes 6 and 3 pixels, and a Dot becomes 1 and 2. The qMax floor keeps every segment
    // at least one pixel long.
    if (width <= 0) {
        pen.setWidth(0); // the thinnest line the device draws
        pen.setCosmetic(true);
        const double perTwip = qMax(1e-6, std::fabs(painter.deviceTransform().m11()));
        const auto units = [&](double twips) { return qMax(1.0, twips * perTwip); };
        if (style == LineStyle::Dash)
            pen.setDashPattern({ units(60), units(30) });
        else if (style == LineStyle::Dot)
            pen.setDashPattern({ units(10), units(20) });
    } else {
        // A positive width is in twips, so Qt's own dash and dot patterns grow with it.
        pen.setWidth(width);
        if (style == LineStyle::Dash)
            pen.setStyle(Qt::DashLine);
        else if (style == LineStyle::Dot)
            pen.setStyle(Qt::DotLine);
    }
    return pen;
}

void drawLine(QPainter &p, const PageItem &it)
{
    if (it.style == LineStyle::None)
        return;
    // The rect's size is the line's direction vector, not a box, so a negative height draws
    // upwards.
    const QLineF line(it.rect.left(), it.rect.top(), it.rect.left() + it.rect.width(),
        it.rect.top() + it.rect.height());
    p.setPen(linePen(p, it.color, it.style, it.penWidth));
    if (it.style != LineStyle::Double) {
        p.drawLine(line);
        return;
    }
    // two lines, one each side of the designed one
    const double gap = qMax(15, it.penWidth);
    QPointF normal(-line.dy(), line.dx());
    const double len = std::hypot(normal.x(), normal.y());
    if (len <= 0)
        return;
    normal *= gap / len;
    p.drawLine(line.translated(normal));
    p.drawLine(line.translated(-normal));
}

void drawBox(QPainter &p, const PageItem &it)
{
    const QRectF r(it.rect);
    // The shadow is drawn first, offset 60 twips right and down, so the box's fill then covers all
    // of it but the offset edge.
    if (it.shadow)
        p.fillRect(r.translated(60, 60), QColor(128, 128, 128));
    // A fully transparent fill is skipped, which leaves the shadow and the background visible.
    if (qAlpha(it.fill) > 0)
        p.fillRect(r, QColor::fromRgba(it.fill));
    if (it.style == LineStyle::None)
        return;
    p.setPen(linePen(p, it.color, it.style, it.penWidth));
    p.setBrush(Qt::NoBrush);
    // A double border is one rectangle gap outside the rect and one gap inside it.
    if (it.style == LineStyle::Double) {
        const double gap = qMax(15, it.penWidth);
        p.drawRect(r.adjusted(-gap, -gap, gap, gap));
        p.drawRect(r.adjusted(gap, gap, -gap, -gap));
    } else {
        p.drawRect(r);
    }
}

// A named Qt size is used only when the name matches and paperSize of that name equals the stored
// twip size. Otherwise the size is custom, in points (twips / 20), with ExactMatch so Qt does not
// snap it to a nearby standard size. Margins are zero because items are placed at absolute paper
// coordinates.
QPageLayout pageLayout(const PageModel &model, std::optional<Orientation> orientation)
{
    const PageSetup &ps = model.page;
    QPageSize size;
    static const std::pair<const char *, QPageSize::PageSizeId> kNamed[]
        = { { "A4", QPageSize::A4 }, { "A3", QPageSize::A3 }, { "A5", QPageSize::A5 },
              { "B5", QPageSize::B5 }, { "Letter", QPageSize::Letter },
              { "Legal", QPageSize::Legal } };
    for (const auto &[name, id] : kNamed)
        if (ps.paper.compare(QLatin1String(name), Qt::CaseInsensitive) == 0
            && paperSize(ps.paper) == QSize(ps.paperWidth, ps.paperHeight))
            size = QPageSize(id);
    if (!size.isValid())
        size = QPageSize(QSizeF(ps.paperWidth / 20.0, ps.paperHeight / 20.0), QPageSize::Point,
            QString(), QPageSize::ExactMatch);
    const Orientation o = orientation.value_or(ps.orientation);
    return QPageLayout(size,
        o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0));
}

} // namespace

void paintPage(QPainter &p, const PageModel &model, int pageIndex)
{
    // An index out of range paints nothing. save and restore leave the caller's painter state as
    // it was.
    if (pageIndex < 0 || pageIndex >= model.pageCount())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // This holds the index of the font last set; -1 forces the first text item to set one, and
    // later items call setFont only on a change.
    int font = -1;
    for (const PageItem &it : model.pages[size_t(pageIndex)].items) {
        switch (it.kind) {
        case ItemKind::Text:
            // Empty text and font indices outside model.fonts are skipped.
            if (it.text.isEmpty() || it.font < 0 || size_t(it.font) >= model.fonts.size())
                break;
            if (it.font != font) {
                p.setFont(model.fonts[size_t(it.font)]);
                font = it.font;
            }
            p.setPen(QColor::fromRgba(it.color));
            // Text is placed at its baseline, not at the rect's top.
            p.drawText(QPointF(it.rect.left(), it.baseline), it.text);
            break;
        case ItemKind::Line:
            drawLine(p, it);
            break;
        case ItemKind::Box:
            drawBox(p, it);
            break;
        case ItemKind::Image:
            if (!it.image.isNull())
                p.drawImage(QRectF(it.rect), it.image);
            break;
        }
    }
    p.restore();
}

QImage renderPage(const PageModel &model, int pageIndex, double dpi)
{
    const QSize twips = model.pageSize();
    // At 96 dpi an A4 page of 11906x16838 twips gives 794x1123 pixels and 3780 dots per meter.
    // qMax keeps the image at least 1x1.
    const double scale = dpi / 1440.0;
    QImage img(qMax(1, int(std::lround(twips.width() * scale))),
        qMax(1, int(std::lround(twips.height() * scale))), QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // The format has alpha, so the page is filled white before painting.
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    paintPage(p, model, pageIndex);
    p.end();
    return img;
}

// Turns 1-based inclusive page numbers into 0-based indices. A fromPage of 0 or less means all
// pages; a toPage of 0 or less, or one before first, means through the last page. With 5 pages,
// 2..9 gives 1..4, 4..2 gives 3,4, and 7 gives an empty list.
QList<int> pageRange(int pageCount, int fromPage, int toPage)
{
    QList<int> pages;
    int first = fromPage <= 0 ? 1 : fromPage;
    int last = (fromPage <= 0 || toPage <= 0 || toPage < first) ? pageCount : toPage;
    last = qMin(last, pageCount);
    for (int i = first; i <= last; ++i)
        pages << i - 1;
    return pages;
}

namespace {

// The pages of the options' range, each copies times, collated or not as asked.
QList<int> sheetSequence(const PageModel &model, const PrintOptions &options, int copies)
{
    const QList<int> range = pageRange(model.pageCount(), options.fromPage, options.toPage);
    QList<int> sequence;
    // With 2 copies of [0,1,2], collated gives 0,1,2,0,1,2, and uncollated gives 0,0,1,1,2,2.
    if (options.collate) {
        for (int c = 0; c < copies; ++c)
            sequence << range;
    } else {
        for (int index : range)
            for (int c = 0; c < copies; ++c)
                sequence << index;
    }
    return sequence;
}

// The pages in sequence as a PDF into a staged file, renamed onto its target when whole.
void stagedPdf(const PageModel &model, const QString &path, const QPageLayout &layout,
    const QList<int> &sequence)
{
    keepPageBuffers();
    StagedFile file(path);
    {
        // The writer and painter live in an inner block, so both are gone before commit.
        QPdfWriter writer(&file);
        writer.setResolution(1440); // device units are twips
        writer.setPageLayout(layout);
        writer.setTitle(model.title.isEmpty() ? model.name : model.title);
        writer.setCreator(QStringLiteral("Velonis VAT"));
        QPainter p;
        // The error number the file recorded is preferred, and EIO is used when it has none.
        if (!p.begin(&writer))
            file.fail(file.writeError() != 0 ? file.writeError() : EIO);
        bool first = true;
        for (int index : sequence) {
            // The writer starts with one page, so a new page is added only before the second and
            // later entries.
            if (!first)
                writer.newPage();
            first = false;
            paintPage(p, model, index);
        }
        // the end writes the PDF's cross-reference table and trailer: without them the file is
        // unreadable, so a failed end is a failed file
        if (!p.end() && file.writeError() == 0)
            file.fail(EIO);
    }
    file.commit();
}

} // namespace

// Uses the model's own orientation and one copy of each page in range.
void writePdf(const PageModel &model, const QString &path, const PdfOptions &options)
{
    stagedPdf(model, path, pageLayout(model, std::nullopt),
        pageRange(model.pageCount(), options.fromPage, options.toPage));
}

namespace {
// This function-local static is the single place the getter and the setter share.
QString &programPrinterSlot()
{
    static QString name;
    return name;
}
} // namespace

QString programPrinterName()
{
    return programPrinterSlot();
}

void setProgramPrinterName(const QString &name)
{
    programPrinterSlot() = name;
}

void print(const PageModel &model, const PrintOptions &options)
{
    keepPageBuffers();
    // A non-empty outputFile sends everything to PDF instead of a printer.
    if (!options.outputFile.isEmpty()) {
        // a PDF file has no copies of its own: it holds every sheet, in the order asked for
        stagedPdf(model, options.outputFile, pageLayout(model, options.orientation),
            sheetSequence(model, options, qMax(1, options.copies)));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    {
        // The printer is chosen from the options first, then the model, then the current printer.
        // An unknown name raises NoPrinter.
        QString name = options.printerName.isEmpty() ? model.printerName : options.printerName;
        if (name.isEmpty())
            name = currentPrinterName();
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull())
            raise(err::NoPrinter, name);
        printer.setPrinterName(info.printerName());
    }
    // A full page puts the origin at the paper corner, matching the zero-margin layout.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(model, options.orientation));
    printer.setDocName(model.title.isEmpty() ? model.name : model.title);
    printer.setCreator(QStringLiteral("Velonis VAT"));
    const int copies = qMax(1, options.copies);
    // some printer systems make no copies
    const bool printerCopies = printer.supportsMultipleCopies();
    // When the driver makes copies, the sequence holds each page once; otherwise the sequence
    // itself repeats pages copies times.
    if (printerCopies) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(options.collate);
    }
    const QList<int> sequence = sheetSequence(model, options, printerCopies ? 1 : copies);
    QPainter p;
    if (!p.begin(&printer))
        raise(err::OutputFailed, printer.printerName());
    // Twips become printer dots; at 1200 dpi the scale is 0.8333. save and restore stop the scale
    // from building up from page to page.
    const double scale = printer.resolution() / 1440.0;
    bool first = true;
    for (int index : sequence) {
        if (!first)
            printer.newPage();
        first = false;
        p.save();
        p.scale(scale, scale);
        paintPage(p, model, index);
        p.restore();
    }
    p.end();
}

} // namespace report
