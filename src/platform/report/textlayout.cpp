/*
 * Measures text and breaks it into positioned runs, in twips. FontTable interns fonts by family,
 * size in twips and style flags. It appends each new QFont to a vector the caller owns and caches
 * per-character advances, so a width is a sum of plain advances. layoutPlainText splits text into
 * paragraphs and wraps each with QTextLayout; a numeric single line is shrunk instead of wrapped.
 * layoutRichText walks a QTextDocument's blocks, applying margins, list bullets and per-fragment
 * fonts and colours, and cuts each laid-out line into runs placed where the layout put them. Both
 * return a TextBlock whose runs hold font indices from the table.
 */
#include "platform/report/textlayout.h"

#include "platform/text/rtf.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <cmath>

namespace report::detail {

QFont twipsFont(
    const QString &family, double points, bool bold, bool italic, bool underline, bool strikeout)
{
    QFont f;
    QStringList families;
    if (!family.isEmpty())
        families << family;
    // The fallbacks go after the design's family, and one already named there, in any letter case,
    // is not added twice.
    for (const char *fallback : { "Liberation Sans", "DejaVu Sans" })
        if (!families.contains(QLatin1String(fallback), Qt::CaseInsensitive))
            families << QLatin1String(fallback);
    f.setFamilies(families);
    // Points × 20 rounded: 10 pt gives a pixel size of 200, that is 200 twips. The minimum of 1
    // keeps a zero or tiny size a valid font.
    f.setPixelSize(qMax(1, int(std::lround(points * 20))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeout);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Latin text (Polish letters are precomposed) needs no shaping: skipping it makes measuring
    // and painting several times faster, and both use the same plain advances
    f.setKerning(false);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferOutline));
    return f;
}

size_t qHash(const FontTable::Key &k, size_t seed) noexcept
{
    // Hashes the same three fields that operator== compares, as QHash requires.
    return qHashMulti(seed, k.family, k.twips, k.flags);
}

int FontTable::index(
    const QString &family, double points, bool bold, bool italic, bool underline, bool strikeout)
{
    // The size is rounded to whole twips, so 10.0 and 10.02 pt (200.4) share an entry. The flags
    // are bit 0 bold, bit 1 italic, bit 2 underline and bit 3 strikeout, so bold with underline is
    // 5.
    const Key key { family, int(std::lround(points * 20)),
        int(bold) | int(italic) << 1 | int(underline) << 2 | int(strikeout) << 3 };
    auto it = m_index.constFind(key);
    if (it != m_index.constEnd())
        return *it;
    // The returned index is the new font's position in the shared vector. Entries are held through
    // unique_ptr, so an Entry does not move when m_entries grows.
    m_fonts.push_back(twipsFont(family, points, bold, italic, underline, strikeout));
    m_entries.push_back(std::make_unique<Entry>(m_fonts.back(), key));
    const int i = int(m_fonts.size()) - 1;
    m_index.insert(key, i);
    return i;
}

int FontTable::index(const Font &f)
{
    return index(f.family, f.size, f.bold, f.italic, f.underline, f.strikeout);
}

int FontTable::resized(int font, int twips)
{
    // The same size returns the same index with no lookup. Otherwise the flags are decoded back
    // into a lookup, and twips / 20.0 gives back the exact points: 180 twips is 9.0 pt, which
    // rounds to 180 again.
    const Key k = m_entries[size_t(font)]->key;
    if (k.twips == twips)
        return font;
    return index(k.family, twips / 20.0, (k.flags & 1) != 0, (k.flags & 2) != 0, (k.flags & 4) != 0,
        (k.flags & 8) != 0);
}

double FontTable::width(int font, QStringView text)
{
    // Advances are cached per character code, with -1 meaning not measured yet. A character past
    // the cache's range makes the whole text measured in one call instead.
    Entry &e = *m_entries[size_t(font)];
    double w = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= e.advances.size())
            return e.metrics.horizontalAdvance(text.toString());
        float &a = e.advances[u];
        if (a < 0)
            a = float(e.metrics.horizontalAdvance(c));
        w += a;
    }
    return w;
}

int alignOffset(Align align, int boxWidth, int lineWidth)
{
    switch (align) {
    case Align::Center:
        return (boxWidth - lineWidth) / 2;
    case Align::Right:
        return boxWidth - lineWidth;
    default:
        return 0;
    }
}

namespace {

// The largest size, from the font's own down to the smallest a figure takes, at which the text
// fits width; the smallest when none does. Widths grow with the size, so the proportional size
// is tried first and then stepped down a twip at a time.
int figureFont(FontTable &fonts, int font, const QString &text, int width, int &textWidth)
{
    const int full = fonts.twips(font);
    // A font already smaller than kSmallestFigureTwips keeps its own size as the floor, so the
    // loop returns at its first step.
    const int least = qMin(full, kSmallestFigureTwips);
    // The first guess scales the size by width / textWidth, clamped to [least, full]. For example,
    // full 200, width 900 and textWidth 1200 give 150. The caller only gets here with textWidth
    // above a positive width, so the division has no zero.
    int size = qBound(least, int(full * double(width) / textWidth), full);
    int f = font;
    // Steps down one twip until the text fits or the floor is reached; textWidth leaves holding
    // the width at the returned size.
    for (;; --size) {
        f = fonts.resized(font, size);
        textWidth = int(std::ceil(fonts.width(f, text)));
        if (textWidth <= width || size <= least)
            return f;
    }
}

QString chopTrailingSpace(QString s)
{
    // Removes trailing blanks and line separators, so a run's text and width leave out the blank a
    // line broke at.
    while (!s.isEmpty() && (s.back().isSpace() || s.back() == QChar::LineSeparator))
        s.chop(1);
    return s;
}

} // namespace

bool looksNumeric(const QString &text)
{
    // A sign, digits with group separators (blanks of any kind), one decimal separator.
    static const QRegularExpression number(
        QStringLiteral("^[-\\x{2212}]?\\d[\\d \\x{00A0}\\x{202F}]*([,.]\\d+)?$"));
    // The separator needs digits after it, so "12," and "1,234.56" do not match; "-1 234,5" does.
    return number.match(text).hasMatch();
}

TextBlock layoutPlainText(FontTable &fonts, const QString &text, int font, QRgb color, Align align,
    int width, int maxLines, bool numeric)
{
    TextBlock block;
    const QFontMetricsF &fm = fonts.metrics(font);
    // Lines are stacked at whole-twip steps of the rounded-up line spacing, so the run tops are 0,
    // h, 2h and so on.
    const int lineHeight = int(std::ceil(fm.lineSpacing()));
    const int ascent = int(std::lround(fm.ascent()));
    // Places a run in the box by alignment, at the current block height, and then adds one line
    // height.
    const auto addLine = [&](const QString &line, int w, int lineFont, bool continuesWord = false) {
        TextRun r;
        r.text = line;
        r.continuesWord = continuesWord;
        r.width = w;
        r.x = alignOffset(align, width, w);
        r.top = block.height;
        r.baseline = block.height + ascent;
        r.height = lineHeight;
        r.font = lineFont;
        r.color = color;
        block.runs.push_back(std::move(r));
        block.height += lineHeight;
    };
    // Empty text gives no runs and a height of 0.
    if (text.isEmpty())
        return block;

    const bool singleLine = !text.contains(u'\n') && !text.contains(QChar::LineSeparator);
    if (singleLine) {
        int w = int(std::ceil(fonts.width(font, text)));
        // A width of zero or less means no box to fit, so the single line is kept whole at its own
        // width.
        if (w <= width || width <= 0) {
            addLine(text, w, font);
            return block;
        }
        // A too-wide single line that is not numeric goes on to wrapping below.
        if (numeric) {
            // A figure cut or replaced by signs is a document that silently lacks an amount.
            const int f = figureFont(fonts, font, text, width, w);
            addLine(text, w, f);
            return block;
        }
    }

    QString prepared = text;
    // "\r\n" is replaced first so that it gives one break, not an empty paragraph; a lone '\r'
    // then counts as a break as well.
    prepared.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    prepared.replace(u'\r', u'\n');
    const QStringList paragraphs = prepared.split(u'\n');
    for (const QString &para : paragraphs) {
        // maxLines counts runs only: an empty paragraph adds height but no run, so it does not use
        // up a line.
        if (maxLines > 0 && int(block.runs.size()) >= maxLines)
            break;
        if (para.isEmpty()) {
            block.height += lineHeight; // an empty line keeps its space
            continue;
        }
        QTextLayout layout(para, fonts.font(font));
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        // Lines are created until the layout runs out of text, each at the box width, at least 1.
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(qMax(1, width));
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            if (maxLines > 0 && int(block.runs.size()) >= maxLines)
                break;
            const QTextLine line = layout.lineAt(i);
            const QString part = chopTrailingSpace(para.mid(line.textStart(), line.textLength()));
            // a line that does not begin after a blank goes on with the word of the line before
            const bool inWord
                = i > 0 && line.textStart() > 0 && !para.at(line.textStart() - 1).isSpace();
            // The part's width is measured with FontTable, not taken from the QTextLayout line, so
            // it matches the unshaped advances used for painting.
            addLine(part, int(std::ceil(fonts.width(font, part))), font, inWord);
        }
    }
    return block;
}

namespace {

// A fragment's character range within its block, and the index of its font and colour in fontOf
// and colorOf.
struct Piece {
    int start;
    int end;
    int format;
};

Align alignOf(Qt::Alignment a)
{
    // Only the horizontal bits count, and HCenter is tested before Right and Justify.
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return Align::Center;
    if (a & Qt::AlignRight)
        return Align::Right;
    if (a & Qt::AlignJustify)
        return Align::Justify;
    return Align::Left;
}

// Each property falls back to base when the format does not set it. The first name of FontFamilies
// wins over FontFamily, a point size of 0 or less counts as unset, and DemiBold or heavier counts
// as bold.
int fontOfFormat(FontTable &fonts, const QTextCharFormat &f, const Font &base)
{
    QString family = base.family;
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        family = families.first();
    else if (const QString single = f.property(QTextFormat::FontFamily).toString();
             !single.isEmpty())
        family = single;
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : base.size;
    const bool bold
        = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold;
    const bool italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : base.italic;
    const bool underline = f.hasProperty(QTextFormat::TextUnderlineStyle)
            || f.hasProperty(QTextFormat::FontUnderline)
        ? f.fontUnderline()
        : base.underline;
    const bool strike
        = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : base.strikeout;
    return fonts.index(family, pt, bold, italic, underline, strike);
}

QRgb colorOfFormat(const QTextCharFormat &f, const Font &base)
{
    // A colour comes only from a foreground brush that is set and is not NoBrush.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        return f.foreground().color().rgba();
    return base.color.rgba();
}

} // namespace

TextBlock layoutRichText(FontTable &fonts, const QTextDocument &doc, const Font &base, int width)
{
    // Margins and indents in the document are multiplied by px to give twips.
    constexpr int px = vtext::kRtfTwipsPerPixel;
    TextBlock out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        const int li = int(std::lround(bf.leftMargin() * px));
        const int ri = int(std::lround(bf.rightMargin() * px));
        const QTextList *list = b.textList();
        const int listIndent
            = list ? int(std::lround(list->format().indent() * doc.indentWidth() * px)) : 0;
        const int left = li + listIndent;
        int firstIndent = int(std::lround(bf.textIndent() * px));
        int bulletAt = 0;
        if (list) {
            // The bullet goes at left plus the block's bullet-indent property or, when that is
            // missing, at left - min(left, 360): left 720 puts it at 360, left 200 puts it at 0.
            // List items drop their first-line indent.
            const int fi = bf.hasProperty(vtext::kRtfBulletIndentProperty)
                ? bf.intProperty(vtext::kRtfBulletIndentProperty)
                : -qMin(left, 360);
            bulletAt = left + fi;
            firstIndent = 0;
        }
        // The top margin goes before the block's lines and the bottom margin after them.
        out.height += int(std::lround(bf.topMargin() * px));

        // fragments as formats, with their fonts in twips
        std::vector<Piece> pieces;
        std::vector<int> fontOf;
        std::vector<QRgb> colorOf;
        QList<QTextLayout::FormatRange> ranges;
        // Each fragment becomes a format range, so QTextLayout measures it in its own font, and a
        // Piece pointing at its font and colour.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat cf = frag.charFormat();
            const int fi = fontOfFormat(fonts, cf, base);
            QTextLayout::FormatRange r;
            r.start = frag.position() - b.position();
            r.length = frag.length();
            r.format.setFont(fonts.font(fi));
            ranges << r;
            pieces.push_back(Piece { r.start, r.start + r.length, int(fontOf.size()) });
            fontOf.push_back(fi);
            colorOf.push_back(colorOfFormat(cf, base));
        }
        const int blockFont
            = fontOf.empty() ? fontOfFormat(fonts, b.charFormat(), base) : fontOf.front();
        const QString text = b.text();
        if (text.isEmpty()) {
            // An empty paragraph takes one line of its font's spacing plus its bottom margin, and
            // adds no run.
            out.height += int(std::ceil(fonts.metrics(blockFont).lineSpacing()));
            out.height += int(std::lround(bf.bottomMargin() * px));
            continue;
        }

        const Align align = alignOf(bf.alignment());
        QTextLayout layout(text, fonts.font(blockFont));
        layout.setFormats(ranges);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        opt.setTabStopDistance(720);
        opt.setAlignment(align == Align::Center ? Qt::AlignHCenter
                : align == Align::Right         ? Qt::AlignRight
                : align == Align::Justify       ? Qt::AlignJustify
                                                : Qt::AlignLeft);
        layout.setTextOption(opt);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        double y = 0;
        bool first = true;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            const int indent = first ? firstIndent : 0;
            // Each line is as wide as the box minus the left and right margins, and minus the
            // first-line indent on the first line. Its y is the sum of the heights of the lines
            // above it.
            line.setLineWidth(qMax(1, width - left - ri - indent));
            line.setPosition(QPointF(left + indent, y));
            y += line.height();
            first = false;
        }
        layout.endLayout();

        // Line positions are relative to the block, so blockTop shifts them to the object's
        // coordinates.
        const int blockTop = out.height;
        for (int li2 = 0; li2 < layout.lineCount(); ++li2) {
            const QTextLine line = layout.lineAt(li2);
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int top = blockTop + int(std::lround(line.y()));
            const int baseline = blockTop + int(std::lround(line.y() + line.ascent()));
            const int height = int(std::ceil(line.height()));
            // The bullet, U+2022, is drawn once on the first line, in the block font and in the
            // first fragment's colour.
            if (li2 == 0 && list) {
                TextRun r;
                r.text = QString(QChar(0x2022));
                r.font = blockFont;
                r.x = bulletAt;
                r.top = top;
                r.baseline = baseline;
                r.height = height;
                r.width = int(std::ceil(fonts.width(blockFont, r.text)));
                r.color = colorOf.empty() ? base.color.rgba() : colorOf.front();
                out.runs.push_back(r);
            }
            for (const Piece &p : pieces) {
                // Each piece is clipped to the line's characters; a piece outside the line gives
                // an empty range and is skipped.
                const int s = qMax(p.start, lineStart);
                const int e = qMin(p.end, lineEnd);
                if (s >= e)
                    continue;
                // split at tabs (not drawn), line breaks, and for justified text at blanks, so
                // that each run starts where the layout put it
                int a = s;
                // The separating character itself is skipped (a = z + 1). x comes from cursorToX,
                // so tab positions and the widened blanks of justified text stay where the layout
                // put them; justified "a b" gives run "a" and run "b", each at its own x.
                while (a < e) {
                    int z = a;
                    while (z < e) {
                        const QChar c = text.at(z);
                        if (c == u'\t' || c == QChar::LineSeparator
                            || (align == Align::Justify && c == u' '))
                            break;
                        ++z;
                    }
                    if (z > a) {
                        TextRun r;
                        r.text = text.mid(a, z - a);
                        r.font = fontOf[size_t(p.format)];
                        r.color = colorOf[size_t(p.format)];
                        r.x = int(std::lround(line.cursorToX(a)));
                        r.width = int(std::lround(line.cursorToX(z))) - r.x;
                        r.top = top;
                        r.baseline = baseline;
                        r.height = height;
                        // A run made only of blanks is dropped; other runs keep their text as it
                        // is.
                        if (!chopTrailingSpace(r.text).isEmpty())
                            out.runs.push_back(std::move(r));
                    }
                    a = z + 1;
                }
            }
        }
        // The block ends at its top plus the rounded-up total of its line heights plus the bottom
        // margin.
        out.height = blockTop + int(std::ceil(y)) + int(std::lround(bf.bottomMargin() * px));
    }
    return out;
}

} // namespace report::detail
