#include "platform/ui/datagrid.h"

#include "platform/ui/gridformat.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace vui {

namespace {

// Paints marked rows like the current one.
class MarkDelegate : public QStyledItemDelegate {
public:
    explicit MarkDelegate(DataGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_grid->isRowMarked(index.row()))
            option->state |= QStyle::State_Selected;
    }

private:
    DataGrid *m_grid;
};

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setItemDelegate(new MarkDelegate(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setHighlightSections(false);
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::onRecordSelector);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier && m_selStartCol >= 0)
            setColumnSelection(m_selStartCol, column);
        else
            setColumnSelection(column, column);
        emit headClick(column);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int column, int, int) { emit colResize(column); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::scrolled);
}

void DataGrid::setDataSource(QueryListModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    m_marked.clear();
    m_markedRows.clear();
    if (model) {
        connect(
            model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::rememberBeforeReset);
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::restoreAfterReset);
        if (model->rowCount() > 0)
            setCurrentIndex(model->index(0, 0));
        fitColumns();
    }
}

// ---- columns ----------------------------------------------------------------------------------

int DataGrid::columnCount() const
{
    return m_model ? m_model->columnCount() : 0;
}

QString DataGrid::columnCaption(int column) const
{
    return m_model ? m_model->headerData(column, Qt::Horizontal).toString() : QString();
}

void DataGrid::setColumnCaption(int column, const QString &caption)
{
    if (m_model)
        m_model->setColumnCaption(column, caption);
}

QString DataGrid::columnFormat(int column) const
{
    return m_model ? m_model->column(column).format : QString();
}

void DataGrid::setColumnFormat(int column, const QString &format)
{
    if (m_model)
        m_model->setColumnFormat(column, format);
}

int DataGrid::columnWidthTwips(int column) const
{
    return qRound(pixelsToTwips(this, columnWidth(column)));
}

void DataGrid::setColumnWidthTwips(int column, int twips)
{
    const int px = twipsToPixels(this, twips);
    setColumnWidth(column, px > 0 ? qMax(px, neededColumnWidth(column)) : px);
}

int DataGrid::neededColumnWidth(int column) const
{
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return 0;
    const QHeaderView *head = horizontalHeader();
    const int caption = textAdvance(head->font(), columnCaption(column))
        + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    return columnWidthFor(this, column, caption, 0, columnFormat(column));
}

void DataGrid::fitColumns()
{
    if (!m_model)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c) || columnWidth(c) <= 0)
            continue;
        const int needed = neededColumnWidth(c);
        if (needed > columnWidth(c))
            setColumnWidth(c, needed);
    }
}

int DataGrid::columnLeftTwips(int column) const
{
    return qRound(pixelsToTwips(this, horizontalHeader()->sectionPosition(column)));
}

QVariant DataGrid::cellValue(int column, const QVariant &bookmark) const
{
    if (!m_model)
        return QVariant();
    const int r = m_model->rowOf(bookmark);
    return r < 0 ? QVariant() : m_model->value(r, column);
}

QString DataGrid::cellText(int column, const QVariant &bookmark) const
{
    if (!m_model)
        return QString();
    const int r = m_model->rowOf(bookmark);
    return r < 0 ? QString() : m_model->text(r, column);
}

void DataGrid::setColumnSelection(int first, int last)
{
    m_selStartCol = qMin(first, last);
    m_selEndCol = qMax(first, last);
}

int DataGrid::leftCol() const
{
    return columnAt(0);
}

void DataGrid::setLeftCol(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    horizontalScrollBar()->setValue(horizontalHeader()->visualIndex(column));
}

// ---- rows -------------------------------------------------------------------------------------

int DataGrid::row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    const int column = currentIndex().isValid() ? currentIndex().column() : qMax(0, leftCol());
    const QModelIndex target = m_model->index(row, column);
    setCurrentIndex(target);
    scrollTo(target);
}

QVariant DataGrid::bookmark() const
{
    return m_model ? m_model->bookmark(row()) : QVariant();
}

bool DataGrid::setBookmark(const QVariant &bookmark)
{
    if (!m_model)
        return false;
    const int r = m_model->rowOf(bookmark);
    if (r < 0)
        return false;
    setRow(r);
    return true;
}

int DataGrid::topRow() const
{
    return rowAt(0);
}

void DataGrid::setTopRow(int row)
{
    verticalScrollBar()->setValue(qMax(0, row));
}

int DataGrid::rowHeightPixels() const
{
    return verticalHeader()->defaultSectionSize();
}

int DataGrid::visibleRows() const
{
    const int h = rowHeightPixels();
    return h > 0 ? viewport()->height() / h : 0;
}

int DataGrid::rowAtY(int y) const
{
    return rowAt(y);
}

// ---- marked rows ------------------------------------------------------------------------------

void DataGrid::addSelBookmark(const QVariant &bookmark)
{
    if (!m_model || !bookmark.isValid())
        return;
    const int r = m_model->rowOf(bookmark);
    if (r < 0 || m_markedRows.contains(r))
        return;
    m_marked << bookmark;
    m_markedRows.insert(r);
    viewport()->update();
    emit marksChanged();
}

void DataGrid::removeSelBookmark(int index)
{
    if (index < 0 || index >= m_marked.size())
        return;
    const QVariant key = m_marked.takeAt(index);
    if (m_model)
        m_markedRows.remove(m_model->rowOf(key));
    viewport()->update();
    emit marksChanged();
}

void DataGrid::clearSelBookmarks()
{
    if (m_marked.isEmpty())
        return;
    m_marked.clear();
    m_markedRows.clear();
    viewport()->update();
    emit marksChanged();
}

void DataGrid::markAllRows()
{
    if (!m_model)
        return;
    const int n = m_model->recordCount();
    m_marked.reserve(n);
    for (int r = 0; r < n; ++r) {
        if (m_markedRows.contains(r))
            continue;
        m_marked << m_model->bookmark(r);
        m_markedRows.insert(r);
    }
    viewport()->update();
    emit marksChanged();
}

void DataGrid::rebuildMarkedRows()
{
    m_markedRows.clear();
    QVariantList kept;
    for (const QVariant &key : std::as_const(m_marked)) {
        const int r = m_model ? m_model->rowOf(key) : -1;
        if (r >= 0 && !m_markedRows.contains(r)) {
            kept << key;
            m_markedRows.insert(r);
        }
    }
    m_marked = kept;
}

void DataGrid::onRecordSelector(int row)
{
    if (!m_model)
        return;
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    const QVariant key = m_model->bookmark(row);
    if (mods & Qt::ControlModifier) {
        const qsizetype at = m_markedRows.contains(row) ? m_marked.indexOf(key) : -1;
        if (at >= 0)
            removeSelBookmark(int(at));
        else
            addSelBookmark(key);
    } else if (mods & Qt::ShiftModifier && m_markAnchor >= 0) {
        const int from = qMin(m_markAnchor, row);
        const int to = qMax(m_markAnchor, row);
        for (int r = from; r <= to; ++r)
            addSelBookmark(m_model->bookmark(r));
    } else {
        m_marked.clear();
        m_markedRows.clear();
        addSelBookmark(key);
    }
    if (!(mods & Qt::ShiftModifier))
        m_markAnchor = row;
    setRow(row);
}

// ---- refresh ----------------------------------------------------------------------------------

void DataGrid::rememberBeforeReset()
{
    m_keepRow = row();
    m_keepBookmark = bookmark();
    m_keepOffset = m_keepRow >= 0 ? qMax(0, m_keepRow - topRow()) : 0;
    m_keepColumn = currentIndex().isValid() ? currentIndex().column() : 0;
    if (m_model)
        m_model->setRowToKeep(m_keepRow >= 0 ? m_keepBookmark : QVariant(), m_keepRow);
}

void DataGrid::restoreAfterReset()
{
    rebuildMarkedRows();
    fitColumns();
    const int n = m_model ? m_model->rowCount() : 0;
    if (n == 0)
        return;
    if (m_keepRow < 0) {
        // A list that had no current row stands on its first row, as a new recordset does.
        setCurrentIndex(m_model->index(0, 0));
        return;
    }
    int r = m_model->rowOf(m_keepBookmark);
    if (r < 0)
        r = qMin(m_keepRow, n - 1);
    const QModelIndex target = m_model->index(r, qMin(m_keepColumn, qMax(0, columnCount() - 1)));
    setCurrentIndex(target);
    setTopRow(r - m_keepOffset);
}

// ---- events -----------------------------------------------------------------------------------

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.row() != previous.row() || current.column() != previous.column())
        emit rowColChange(previous.row(), previous.column());
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit dblClick();
}

} // namespace vui
