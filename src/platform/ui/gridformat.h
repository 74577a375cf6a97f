#pragma once
// Cell texts of the program's grids: a value shown through a column's display format, in Polish
// form. Formats: numeric patterns ("#,##0.00", "#0.0000", "0"), the named formats "General
// Number", "Currency", "Fixed", "Standard", "Percent", "Short Date", "Long Date", "General Date",
// "Short Time", "Long Time", "Yes/No", "True/False", "On/Off", and date patterns written with the
// letters d, m, y, h, n, s ("mm.yyyy", "dd.mm.yyyy hh:nn"). Null shows as an empty cell; an empty
// format shows the value's plain text (vtext::cstr).

#include <QString>
#include <QVariant>

class QAbstractItemView;
class QFont;

namespace vui {

QString formatValue(const QVariant &value, const QString &format);
// Whether the value is a number (numbers, Currency), for the default right alignment.
bool isNumericValue(const QVariant &value);
// A date format written with d/m/y/h/n/s letters as a Qt date-time format ("mm.yyyy" ->
// "MM.yyyy").
QString qtDateFormat(const QString &pattern);

// The width (pixels) a text takes in the font, rounded up: what a cell or a header section needs
// for it to be shown whole.
int textAdvance(const QFont &font, const QString &text);
// The room (pixels) a grid's cell takes beside its text: the margin on either side and a table's
// grid line.
int cellTextMargin(const QAbstractItemView *view);
// The width (pixels) a cell of the view needs to show a date, number or amount whole; 0 for any
// other text.
int figureWidth(const QAbstractItemView *view, const QString &text);
// The width (pixels) a grid column needs at the least: its caption whole (captionWidth, measured
// in the caption's own font with its margins), and the dates, numbers and amounts of its first 20
// rows from firstRow whole. Names and other words may be cut; figures never. A column with a date
// display format has room for a date before any row is there.
int columnWidthFor(const QAbstractItemView *view, int column, int captionWidth, int firstRow,
    const QString &format = QString());

} // namespace vui
