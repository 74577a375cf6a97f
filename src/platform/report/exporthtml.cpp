// HTML export: HTML 3.2 tables of each page's lines (plain, or with fonts and colours) and
// DHTML with one positioned block per text run; one file, or one file per page with a navigator.

#include "platform/report/export.h"
#include "platform/report/exportvalues_p.h"

#include <QColor>

#include <algorithm>

namespace report {

namespace {

using exportdetail::pageLines;

// Twips become CSS pixels at 15 twips per pixel: a 12240-twip width gives 816px, and integer
// division drops any remainder.
constexpr int kTwipsPerPixel = 15;

// Escapes the four HTML-special characters and the no-break space, keeps tab and every character
// from 0x20 up, and drops other control characters, line breaks included.
QString esc(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case 0x00A0:
            out += QStringLiteral("&nbsp;");
            break;
        default:
            if (c.unicode() >= 0x20 || c == u'\t')
                out += c;
        }
    }
    return out;
}

QString hexColor(QRgb c)
{
    return QColor::fromRgb(c).name();
}

// Answers the opening tags for the item's font (face, size, colour, then b, i, u) and puts the
// matching closing tags, in reverse order, into *close; an item without a valid font index gets no
// tags and *close is left as it was.
QString fontOpen(const PageModel &m, const PageItem &it, QString *close)
{
    if (it.font < 0 || size_t(it.font) >= m.fonts.size())
        return QString();
    const QFont &f = m.fonts[size_t(it.font)];
    const double points = f.pixelSize() > 0 ? f.pixelSize() / 20.0 : f.pointSizeF();
    // HTML 3.2 sizes 1..7 stand for about 8, 10, 12, 14, 18, 24 and 36 points
    static const double kSizes[] = { 8.5, 11, 13, 16, 21, 30 };
    // Size starts at 1 and rises once per threshold reached: 12 points passes 8.5 and 11 but not
    // 13, giving size 3; 30 points or more gives 7.
    int size = 1;
    for (double s : kSizes)
        if (points >= s)
            ++size;
    QString open = QStringLiteral("<font face=\"%1\" size=\"%2\" color=\"%3\">")
                       .arg(esc(f.family()))
                       .arg(size)
                       .arg(hexColor(it.color));
    QString end = QStringLiteral("</font>");
    if (f.bold()) {
        open += QStringLiteral("<b>");
        end.prepend(QStringLiteral("</b>"));
    }
    if (f.italic()) {
        open += QStringLiteral("<i>");
        end.prepend(QStringLiteral("</i>"));
    }
    if (f.underline()) {
        open += QStringLiteral("<u>");
        end.prepend(QStringLiteral("</u>"));
    }
    *close = end;
    return open;
}

// One table row per line of the page as pageLines groups it, one cell per item in that line;
// styled wraps each cell's text in fontOpen's tags.
QString tablePage(const PageModel &m, int index, bool styled)
{
    QString out = QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"2\">\n");
    for (const auto &line : pageLines(m.pages[size_t(index)])) {
        out += QStringLiteral("<tr>");
        for (const PageItem *r : line) {
            QString close;
            const QString open = styled ? fontOpen(m, *r, &close) : QString();
            out += QStringLiteral("<td>") + open + esc(r->text) + close + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    return out + QStringLiteral("</table>\n");
}

// A block of the page's size, with each non-empty text placed absolutely at its twip position
// converted to pixels; page-break-after puts each page on its own sheet when printed.
QString positionedPage(const PageModel &m, int index)
{
    const QSize size = m.pageSize();
    QString out = QStringLiteral("<div class=\"strona\" style=\"position:relative; width:%1px; "
                                 "height:%2px; page-break-after:always\">\n")
                      .arg(size.width() / kTwipsPerPixel)
                      .arg(size.height() / kTwipsPerPixel);
    for (const PageItem &it : m.pages[size_t(index)].items) {
        if (it.kind != ItemKind::Text || it.text.isEmpty())
            continue;
        QString style = QStringLiteral("position:absolute; left:%1px; top:%2px; white-space:pre; "
                                       "color:%3;")
                            .arg(it.rect.left() / kTwipsPerPixel)
                            .arg(it.rect.top() / kTwipsPerPixel)
                            .arg(hexColor(it.color));
        if (it.font >= 0 && size_t(it.font) < m.fonts.size()) {
            const QFont &f = m.fonts[size_t(it.font)];
            const double points = f.pixelSize() > 0 ? f.pixelSize() / 20.0 : f.pointSizeF();
            style += QStringLiteral(" font-family:'%1'; font-size:%2pt;")
                         .arg(esc(f.family()).replace(u'\'', QString()))
                         .arg(points);
            if (f.bold())
                style += QStringLiteral(" font-weight:bold;");
            if (f.italic())
                style += QStringLiteral(" font-style:italic;");
            if (f.underline())
                style += QStringLiteral(" text-decoration:underline;");
        }
        out += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, esc(it.text));
    }
    return out + QStringLiteral("</div>\n");
}

// Links to the first, previous, next and last page; previous and next are clamped to the ends, so
// on page 1 of 3 they point at 1 and 2. Separate files link by file name (page p at index p - 1,
// empty when absent), a single file by the page's anchor.
QString navigator(int page, int pages, const QStringList &fileNames, bool separate)
{
    const auto href = [&](int p) {
        return separate ? esc(fileNames.value(p - 1)) : QStringLiteral("#strona%1").arg(p);
    };
    const auto link = [&](int p, const char *text) {
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(href(p), QString::fromUtf8(text));
    };
    return QStringLiteral("<p class=\"nawigator\">") + link(1, "Pierwsza") + QStringLiteral(" | ")
        + link(std::max(1, page - 1), "Poprzednia") + QStringLiteral(" | ")
        + link(std::min(pages, page + 1), "Następna") + QStringLiteral(" | ")
        + link(pages, "Ostatnia") + QStringLiteral("</p>\n");
}

// DHTML declares HTML 4.0 and the table formats HTML 3.2; both declare UTF-8, matching the
// toUtf8() encoding of the files.
QString head(const PageModel &m, bool dhtml)
{
    const QString title = esc(m.title.isEmpty() ? m.name : m.title);
    return QString::fromLatin1(dhtml
                   ? "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">\n"
                   : "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n")
        + QStringLiteral("<html>\n<head>\n<meta http-equiv=\"Content-Type\" "
                         "content=\"text/html; charset=utf-8\">\n<title>")
        + title + QStringLiteral("</title>\n</head>\n<body bgcolor=\"#ffffff\">\n");
}

} // namespace

std::vector<QByteArray> htmlPages(
    const PageModel &m, const ExportOptions &o, const QStringList &fileNames)
{
    const int code = o.FormatType;
    const bool dhtml = code == fmt::Dhtml;
    // Separate pages need more than one file name, so a one-page report, or a caller passing one
    // name, yields a single file whose navigator uses anchors.
    const bool separate = o.HTMLEnableSeparatedPages && fileNames.size() > 1;
    const int pages = m.pageCount();
    std::vector<QByteArray> files;
    QString doc = head(m, dhtml);
    for (int p = 0; p < pages; ++p) {
        // Before each page after the first, separate mode closes the current document and starts a
        // new one; a single file separates table pages by a rule, while DHTML relies on its page
        // breaks.
        if (p > 0 && separate) {
            files.push_back((doc + QStringLiteral("</body>\n</html>\n")).toUtf8());
            doc = head(m, dhtml);
        } else if (p > 0 && !dhtml) {
            doc += QStringLiteral("<hr>\n");
        }
        // Each page gets the anchor strona<n>, the target of the single-file navigator.
        doc += QStringLiteral("<a name=\"strona%1\"></a>\n").arg(p + 1);
        doc += dhtml ? positionedPage(m, p) : tablePage(m, p, code == fmt::Html32Extended);
        if (o.HTMLHasPageNavigator)
            doc += navigator(p + 1, pages, fileNames, separate);
    }
    // The last document is closed here, so a report with no pages still yields one file with a
    // head and an empty body.
    files.push_back((doc + QStringLiteral("</body>\n</html>\n")).toUtf8());
    return files;
}

} // namespace report
