#pragma once
// FlexGrid: the unbound grid (MSFlexGrid) as a table widget. Row 0 is the fixed header row whose
// cells hold the column captions; data rows follow. Cells hold texts. The members keep the
// grid's names and meanings: row and column counts, the current cell, the selection's end, the
// first visible row and column, cell texts by row and column, appending and removing rows,
// column width (twips; 0 hides the column), alignment (the grid's codes: 1 left, 4 centre,
// 7 right, each vertically centred) and position (a column moves, the others close up).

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
    void setColWidthTwips(int column, int twips);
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
    QList<int> m_alignment;
};

} // namespace vui
