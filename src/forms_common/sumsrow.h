#pragma once
// The sums strip of a list window: a one-line grid under the list grid with the number of rows
// and the totals of the amount columns the list currently shows, each cell under its column and
// formatted like it. The strip's grid has one column more than the list grid: its fixed first
// column covers the list's record selectors, and column k + 1 stands under list column k.
// While the strip is shown the list grid scrolls only vertically; horizontal scrolling goes
// through the strip's grid, whose first scrollable column is always the list's first visible
// column + 1.
//
// Key codes are Qt's (Qt::Key_Left, Qt::Key_Right).

#include "platform/ui/gridquery.h"

#include <QVariantList>
#include <QWidget>

class QFrame;
class QScrollBar;

namespace vui {
class DataGrid;
class FlexGrid;
} // namespace vui

// The strip as a list window places it at the bottom of its grid (pboxSuma), hidden at start:
// the sums grid gridSuma, the range-less scroll bar scrSuma standing where the list grid's
// vertical scroll bar is, and the line lineSuma along the top.
class SumsStrip : public QWidget {
    Q_OBJECT

public:
    explicit SumsStrip(QWidget *parent = nullptr);

    vui::FlexGrid *gridSuma;
    QScrollBar *scrSuma;
    QFrame *lineSuma;

    // The sums grid's left edge inside the strip (twips), as GridSumActivate was given it.
    int sumsLeft() const { return m_left; }
    void setSumsLeft(int twips);

    // Wires the list grid to the strip as the list windows do: a column resize resizes the sums
    // column, a key press scrolls the sums ahead of the list, the sums grid's scrolling scrolls the
    // list and the list's moves scroll the sums grid while the strip is shown.
    void attach(vui::DataGrid *grid);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    int m_left = 30;
};

// Builds (show true) or hides the strip. left: the sums grid's left edge inside the strip in
// twips.
void GridSumActivate(
    bool show, vui::DataGrid *grid, QWidget *strip, vui::FlexGrid *sums, int &left);
// After list column `column` changed its width.
void GridSumResize(int column, vui::DataGrid *grid, QWidget *strip, vui::FlexGrid *sums);
// 490 twips high when the list's visible columns need the sums grid's scroll bar, else 260
// twips and both grids back at their first column.
void GridSumHight(vui::DataGrid *grid, QWidget *strip, vui::FlexGrid *sums);
// Before the list grid acts on a key: the arrows scroll the sums grid to where the list goes.
void GridSumScroll(int &keyCode, vui::DataGrid *grid, vui::FlexGrid *sums);
// Runs the sum query (one row, field i under list column i) on the open database and shows its
// values formatted like their columns; Null shows as an empty cell.
void GridSumExecute(const QString &query, vui::DataGrid *grid, vui::FlexGrid *sums);
void GridSumExecute(
    const QString &query, const QVariantList &params, vui::DataGrid *grid, vui::FlexGrid *sums);
// The main window's sums command and toolbar button follow the active list window.
void MenuSumujSync();

// The sum query of a list: its fixed sums SELECT (with its own joins in a WHERE part), " And "
// and the list's current conditions, with their parameters.
struct SumQuery {
    QString sql;
    QVariantList params;
};
SumQuery SumQueryFor(const QString &sumsSelect, const vui::QuerySpec &list);

// The first visible column of a grid and scrolling a grid so that a column stands first; hidden
// columns are skipped.
int GridLeftCol(const QWidget *grid);
void GridSetLeftCol(QWidget *grid, int column);
