#pragma once
// The laid-out report: pages holding positioned text runs, lines, boxes and images, in twips from
// the paper's top-left corner. Every output (preview, printer, PDF, page images) paints this
// model, so they all show the same pages; the file exporters read it too: each item keeps the
// section and object it came from, the data row it printed and the typed value behind the text.

#include "platform/report/design.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>

#include <vector>

namespace report {

enum class ItemKind : quint8 { Text, Line, Box, Image };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    SectionKind sectionKind = SectionKind::Details;
    LineStyle style = LineStyle::Single; // Line and Box
    bool shadow = false; // Box: casts a drop shadow
    // Text: what the data exports tell apart. A page number or page count is page furniture
    // they leave out; a summary is a total they keep wherever its page section stands.
    bool pageNumber = false;
    bool summary = false;
    // Runs of one object instance are numbered from 0 (a wrapped text gives one run per line);
    // only part 0 carries the value.
    quint16 part = 0;
    // Text, part > 0: the line broke inside a word (after a hyphen, or in a word wider than the
    // box), so the text goes on from the previous run's without a blank.
    bool continuesWord = false;
    int font = -1; // Text: index into PageModel::fonts
    int penWidth = 0; // Line and Box, twips; 0 the thinnest line
    // Text: the run's box (its top is the line's top); Line: from topLeft to bottomRight;
    // Box and Image: the area.
    QRect rect;
    int baseline = 0; // Text
    // Text: the left edge and width of the object the run belongs to (a right-aligned number's
    // run moves with its width; the exporters' columns stand where the objects stand)
    int objectLeft = 0;
    int objectWidth = 0;
    QRgb color = 0xFF000000; // text or line colour
    QRgb fill = 0; // Box: fill colour; alpha 0 means none
    QString text;
    QImage image;
    QString section; // the section's name
    QString object; // the object's name (empty for a section's background)
    int record = 0; // the data row printed (from 1); 0 when none was current
    QVariant value; // the typed value behind the text (Currency, date, number, text)
};

struct Page {
    std::vector<PageItem> items;
};

class PageModel {
public:
    QString name;
    QString title;
    QString comments;
    PageSetup page; // paper, orientation and margins
    QString printerName; // the printer chosen for the report; empty: the default printer
    // Fonts of the text runs, sized in twips (pixel size = points x 20).
    std::vector<QFont> fonts;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    QSize pageSize() const { return QSize(page.pageWidth(), page.pageHeight()); }

    // The page's text runs in reading order: runs sharing a baseline form one line, joined by a
    // blank, lines joined by "\n". For plain-text output and for checks.
    QString pageText(int index) const;
};

} // namespace report
