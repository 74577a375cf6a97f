#pragma once
// Window layouts kept per window caption and per screen width in the settings store below the
// program key: the widths of a window's cool-bar bands ("Bar " + caption + "\" + screen width,
// values "Bar n Width", bands from 1) and the widths, hidden state and row height of its list grid
// ("Kol " + caption + "\" + screen width, values "Kol n Width" with columns from 0 and
// "Row Height"; restored only while the program-key value "Kol " + caption is "1"). Widths are in
// twips. Also the filter indication of the main window's status bar.

#include <QString>

#include <optional>

class CoolBar;
class QWidget;

namespace vui {
class DataGrid;
}

// The screen width the layouts are kept for: the primary screen's width in pixels, or the width
// set for tests (0 returns to the screen's).
int LayoutScreenWidth();
void SetLayoutScreenWidth(int pixels);

// A stored width read back: its leading number (digits with an optional fraction after a full
// stop, a sign allowed; a decimal comma ends it) rounded to a whole number, ties to even. Nothing
// when the text does not begin with a number.
std::optional<qint64> LayoutNumber(const QString &text);

// Restores the band widths; rows: the band rows the window is laid out for (1 for the main
// window and the list windows, 2 for the pickers). Bands that then wrap into more rows all take
// their minimum widths; when no width was set the last band becomes 5000 twips wide.
void BarsSetWidth(CoolBar *bar, const QString &caption, int rows);
void BarsSaveWidth(CoolBar *bar, const QString &caption);
// Restores column widths, hidden columns and the row height while the switch is "1". A stored
// width that is no number leaves its column as designed.
void ColumnsSetWidth(vui::DataGrid *grid, const QString &caption);
// Stores the option as the switch and, for "1", the widths (0 for a hidden column) and the row
// height.
void ColumnsSaveWidth(vui::DataGrid *grid, const QString &caption, const QString &option);

// Shows in the main window's status bar whether the active list is filtered: "Filtr: " + text and
// the "FILTR" panel enabled, or both cleared for an empty text; then the sums command follows the
// active window. condition is not used.
void FiltrStatusShow(const QString &condition, const QString &text, QWidget *window);
