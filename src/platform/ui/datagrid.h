#pragma once
// DataGrid: the grid of a list window (the DBGrid), a table view over a QueryListModel. It keeps
// the DBGrid's notions: the current row (highlighted as a whole), the first visible row, the
// selected bookmarks (rows marked by key, in the order they were added, independent of the
// current row), the columns' captions, widths (twips), visibility and display formats, the
// column selection made by header clicks, and the first visible column.
//
// The user marks rows with the record selectors at the left: a click marks one row, Ctrl+click
// adds or removes a row, Shift+click marks a range. A click on a header selects that column
// (Shift extends the column selection) and raises headClick. A refresh of the data source keeps
// the current row on its key and the view on the same screen line, and drops marked rows that
// are no longer listed.

#include <QTableView>
#include <QVariant>

namespace vui {

class QueryListModel;

class DataGrid : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    void setDataSource(QueryListModel *model);
    QueryListModel *dataSource() const { return m_model; }

    // ---- columns
    int columnCount() const;
    QString columnCaption(int column) const;
    void setColumnCaption(int column, const QString &caption);
    QString columnFormat(int column) const;
    void setColumnFormat(int column, const QString &format);
    bool isColumnVisible(int column) const { return !isColumnHidden(column); }
    void setColumnVisible(int column, bool visible) { setColumnHidden(column, !visible); }
    int columnWidthTwips(int column) const;
    // A width of 0 hides the column's cells; any other width is at least the column's need.
    void setColumnWidthTwips(int column, int twips);
    // The width a column needs at the least (pixels): its caption, and the dates, numbers and
    // amounts of its first rows, whole. Names and other words may be cut; figures never.
    int neededColumnWidth(int column) const;
    // The column's left edge in the grid, in twips from the grid's first column.
    int columnLeftTwips(int column) const;
    // The value of a column in the row of a bookmark (Null when the row is not listed).
    QVariant cellValue(int column, const QVariant &bookmark) const;
    QString cellText(int column, const QVariant &bookmark) const;
    // The first and last column of the column selection (-1 when none).
    int selStartCol() const { return m_selStartCol; }
    int selEndCol() const { return m_selEndCol; }
    void setColumnSelection(int first, int last);
    int leftCol() const;
    void setLeftCol(int column);

    // ---- rows
    int row() const; // the current row, -1 when none
    void setRow(int row);
    QVariant bookmark() const; // the current row's key
    bool setBookmark(const QVariant &bookmark); // false when the key is not listed
    int topRow() const; // the first visible row
    void setTopRow(int row);
    int visibleRows() const;
    // The row shown at a vertical position of the viewport (pixels), -1 when none.
    int rowAtY(int y) const;
    int rowHeightPixels() const;

    // ---- selected bookmarks
    QVariantList selBookmarks() const { return m_marked; }
    int selBookmarkCount() const { return int(m_marked.size()); }
    void addSelBookmark(const QVariant &bookmark);
    void removeSelBookmark(int index);
    void clearSelBookmarks();
    bool isRowMarked(int row) const { return m_markedRows.contains(row); }
    // Marks every row, in row order (one pass over the keys).
    void markAllRows();

signals:
    void headClick(int column);
    void rowColChange(int lastRow, int lastColumn);
    void dblClick();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void colResize(int column);
    void scrolled();
    void marksChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // Grows the shown columns to their needs (neededColumnWidth).
    void fitColumns();

    void rememberBeforeReset();
    void restoreAfterReset();
    void rebuildMarkedRows();
    void onRecordSelector(int row);

    QueryListModel *m_model = nullptr;
    QVariantList m_marked;
    QSet<int> m_markedRows;
    int m_markAnchor = -1;
    int m_selStartCol = -1;
    int m_selEndCol = -1;
    QVariant m_keepBookmark;
    int m_keepRow = -1;
    int m_keepOffset = 0;
    int m_keepColumn = 0;
};

} // namespace vui
