#pragma once
// FlexGrid: the unbound grid (MSFlexGrid) as a table widget. Row 0 is the fixed header row whose
// cells hold the column captions; data rows follow. Cells hold texts. The members keep the
// grid's names and meanings: row and column counts, the current cell, the selection's end, the
// first visible row and column, cell texts by row and column, appending and removing rows,
// column width (twips; 0 hides the column), alignment (the grid's codes: 1 left, 4 centre,
// 7 right, each vertically centred) and position (a column moves, the others close up).
//
// A shown column is never narrower than its caption (row 0, in the caption row's bold face) and
// the dates, numbers and amounts of its cells: the widths in twips were chosen for the fonts of
// long ago. A grid whose row 0 holds no captions but must keep widths given from elsewhere (the
// sums under a list) turns this off.

#include <QTableWidget>

namespace vui {

class FlexGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit FlexGrid(QWidget *parent = nullptr);

    int rows() const { return rowCount(); }
    void setRows(int count); // at least the header row
    int cols() const { return columnCount(); }
    void setCols(int count);

    // The current cell (row 1 or below; 0 rows: -1).
    int row() const;
    void setRow(int row);
    int col() const;
    void setCol(int column);
    // The end of the selection (the current cell when a single cell is selected).
    int rowSel() const;
    int colSel() const;
    int topRow() const;
    void setTopRow(int row);
    int leftCol() const;
    void setLeftCol(int column);

    QString textMatrix(int row, int column) const;
    void setTextMatrix(int row, int column, const QString &text);
    // The current cell's text.
    QString cellText() const { return textMatrix(row(), col()); }

    // Appends a row (or inserts it at index) from a text whose cells are separated by tabs.
    void addItem(const QString &tabbedText, int index = -1);
    void removeItem(int row);

    int colWidthTwips(int column) const;
    // A width of 0 hides the column; any other width is at least the column's need.
    void setColWidthTwips(int column, int twips);
    // The width a column needs at the least (pixels): its caption and the figures of its first
    // rows whole.
    int neededColumnWidth(int column) const;
    // On (the default): columns grow to their texts as above. Off: columns keep the widths set.
    void setColumnsFitTexts(bool on) { m_fitTexts = on; }
    bool columnsFitTexts() const { return m_fitTexts; }
    int colAlignment(int column) const;
    void setColAlignment(int column, int code);
    // Moves the column to the position, the other columns closing up.
    void setColPosition(int column, int position);

signals:
    void flexClick();
    void flexDblClick();
    void rowColChange();
    void flexScroll();

private:
    QTableWidgetItem *cell(int row, int column);
    void styleHeaderRow();
    // Widens a shown column whose cell's text (a caption, or a figure of a data row) would be cut.
    void fitCell(int row, int column);
    QList<int> m_alignment;
    bool m_fitTexts = true;
};

} // namespace vui
