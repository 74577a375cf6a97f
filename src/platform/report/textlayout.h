#pragma once
// Text measured and broken into lines in twips, for the layout engine. Fonts are created with a
// pixel size of points x 20 and without hinting, so one font pixel is one twip and widths are
// the same on every output device.

#include "platform/report/design.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QTextDocument;

namespace report::detail {

// A font of the design in twips: the family with Liberation Sans and DejaVu Sans behind it, so
// that Polish letters print whatever the design names.
QFont twipsFont(
    const QString &family, double points, bool bold, bool italic, bool underline, bool strikeout);

class FontTable {
public:
    explicit FontTable(std::vector<QFont> &fonts)
        : m_fonts(fonts)
    {
    }
    int index(const Font &f);
    int index(const QString &family, double points, bool bold, bool italic, bool underline,
        bool strikeout);
    const QFont &font(int i) const { return m_fonts[size_t(i)]; }
    const QFontMetricsF &metrics(int i) const { return m_entries[size_t(i)]->metrics; }
    // The width of a text without line breaks, as painting the font unshaped gives it.
    double width(int font, QStringView text);
    // The size of a font in twips (its pixel size), and the same font at another size.
    int twips(int font) const { return m_entries[size_t(font)]->key.twips; }
    int resized(int font, int twips);

    struct Key {
        QString family;
        int twips;
        int flags;
        bool operator==(const Key &) const = default;
    };

private:
    struct Entry {
        Entry(const QFont &f, const Key &k)
            : metrics(f)
            , key(k)
        {
            advances.fill(-1.f);
        }
        QFontMetricsF metrics;
        Key key;
        std::array<float, 0x250> advances; // Latin with its extensions, Polish included
    };
    std::vector<QFont> &m_fonts;
    std::vector<std::unique_ptr<Entry>> m_entries;
    QHash<Key, int> m_index;
};

size_t qHash(const FontTable::Key &k, size_t seed = 0) noexcept;

struct TextRun {
    QString text;
    int x = 0; // from the object's left edge
    int top = 0; // from the object's top edge
    int baseline = 0;
    int width = 0;
    int height = 0;
    int font = 0;
    QRgb color = 0xFF000000;
    // The line broke inside a word (after a hyphen, or in a word wider than the box): its text
    // follows the previous line's without a blank, as it was typed.
    bool continuesWord = false;
};

struct TextBlock {
    std::vector<TextRun> runs;
    int height = 0; // the height the lines need
};

// Where a line lineWidth wide starts in a box boxWidth wide under the alignment.
int alignOffset(Align align, int boxWidth, int lineWidth);

// The smallest size a figure shrinks to, in twips (6 pt).
constexpr int kSmallestFigureTwips = 120;

// Whether a text reads as one formatted number ("-1 234 567,89", "1234,5"): such a text set on
// a text object is laid out as a figure.
bool looksNumeric(const QString &text);

// Plain text in a box width twips wide: broken at word boundaries (or anywhere in a word longer
// than the line) and at line breaks; maxLines > 0 keeps that many lines. A numeric text
// (numeric = true) never breaks and never loses a digit: when it does not fit it is set in a
// smaller size of its font, down to 6 pt, on the baseline it would have had; wider still, it
// prints whole at 6 pt from its aligned edge.
TextBlock layoutPlainText(FontTable &fonts, const QString &text, int font, QRgb color, Align align,
    int width, int maxLines, bool numeric);

// A rich-text document (see vtext::readRtf) in a box width twips wide. base gives the font of
// text that names none.
TextBlock layoutRichText(FontTable &fonts, const QTextDocument &doc, const Font &base, int width);

} // namespace report::detail
