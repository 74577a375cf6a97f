#include "platform/ui/flexgrid.h"

#include "platform/ui/gridformat.h"
#include "platform/ui/twips.h"

#include <QHeaderView>
#include <QScrollBar>

namespace vui {

namespace {

Qt::Alignment alignmentOf(int code)
{
    Qt::Alignment h = Qt::AlignLeft;
    if (code >= 3 && code <= 5)
        h = Qt::AlignHCenter;
    else if (code >= 6 && code <= 8)
        h = Qt::AlignRight;
    Qt::Alignment v = Qt::AlignVCenter;
    if (code == 0 || code == 3 || code == 6)
        v = Qt::AlignTop;
    else if (code == 2 || code == 5 || code == 8)
        v = Qt::AlignBottom;
    return h | v;
}

// The width of a caption in the face its cell is painted in (the grid's font, made bold).
int captionCellWidth(const FlexGrid *grid, const QTableWidgetItem *caption)
{
    if (!caption || caption->text().isEmpty())
        return 0;
    return textAdvance(caption->font().resolve(grid->font()), caption->text())
        + cellTextMargin(grid);
}

} // namespace

FlexGrid::FlexGrid(QWidget *parent)
    : QTableWidget(2, 2, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    m_alignment = { 1, 1 };
    styleHeaderRow();
    connect(this, &QTableWidget::cellClicked, this, [this](int, int) { emit flexClick(); });
    connect(
        this, &QTableWidget::cellDoubleClicked, this, [this](int, int) { emit flexDblClick(); });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int pr, int pc) {
        if (r == 0 && rowCount() > 1) {
            // The header row is fixed: the current cell stays on data rows.
            setCurrentCell(pr > 0 ? pr : 1, c);
            return;
        }
        if (r != pr || c != pc)
            emit rowColChange();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::flexScroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::flexScroll);
}

QTableWidgetItem *FlexGrid::cell(int r, int c)
{
    QTableWidgetItem *it = item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(alignmentOf(m_alignment.value(c, 1)));
        setItem(r, c, it);
        if (r == 0) {
            QFont f = it->font();
            f.setBold(true);
            it->setFont(f);
            it->setBackground(palette().button());
            it->setFlags(Qt::ItemIsEnabled);
        }
    }
    return it;
}

void FlexGrid::styleHeaderRow()
{
    for (int c = 0; c < columnCount(); ++c)
        cell(0, c);
}

void FlexGrid::setRows(int count)
{
    setRowCount(qMax(1, count));
}

void FlexGrid::setCols(int count)
{
    const int n = qMax(1, count);
    setColumnCount(n);
    while (m_alignment.size() < n)
        m_alignment << 1;
    m_alignment = m_alignment.mid(0, n);
    styleHeaderRow();
}

int FlexGrid::row() const
{
    const int r = currentRow();
    if (rowCount() <= 1)
        return -1;
    return r < 1 ? 1 : r;
}

void FlexGrid::setRow(int r)
{
    if (r < 1 || r >= rowCount())
        return;
    setCurrentCell(r, qMax(0, currentColumn()));
}

int FlexGrid::col() const
{
    return qMax(0, currentColumn());
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= columnCount())
        return;
    setCurrentCell(qMax(1, currentRow()), c);
}

int FlexGrid::rowSel() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    return ranges.isEmpty() ? row() : ranges.last().bottomRow();
}

int FlexGrid::colSel() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    return ranges.isEmpty() ? col() : ranges.last().rightColumn();
}

int FlexGrid::topRow() const
{
    // The scroll position counts from the first data row (scrolled to 0, the first data row is
    // the top row), as setTopRow sets it.
    const int scrolled = qMax(0, verticalScrollBar()->value());
    return qMax(0, qMin(scrolled + 1, rowCount() - 1));
}

void FlexGrid::setTopRow(int r)
{
    verticalScrollBar()->setValue(qMax(0, r - 1));
}

int FlexGrid::leftCol() const
{
    return qMax(0, columnAt(0));
}

void FlexGrid::setLeftCol(int c)
{
    horizontalScrollBar()->setValue(qMax(0, c));
}

QString FlexGrid::textMatrix(int r, int c) const
{
    const QTableWidgetItem *it = item(r, c);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int r, int c, const QString &text)
{
    if (r < 0 || r >= rowCount() || c < 0 || c >= columnCount())
        return;
    cell(r, c)->setText(text);
    fitCell(r, c);
}

void FlexGrid::addItem(const QString &tabbedText, int index)
{
    const int r = index < 0 || index > rowCount() ? rowCount() : index;
    insertRow(r);
    const QStringList cells = tabbedText.split(QLatin1Char('\t'));
    for (int c = 0; c < columnCount(); ++c) {
        cell(r, c)->setText(cells.value(c));
        fitCell(r, c);
    }
}

void FlexGrid::removeItem(int r)
{
    if (r >= 1 && r < rowCount())
        removeRow(r);
}

int FlexGrid::colWidthTwips(int column) const
{
    return isColumnHidden(column) ? 0 : qRound(pixelsToTwips(this, columnWidth(column)));
}

void FlexGrid::setColWidthTwips(int column, int twips)
{
    if (column < 0 || column >= columnCount())
        return;
    setColumnHidden(column, twips <= 0);
    if (twips <= 0)
        return;
    const int px = twipsToPixels(this, twips);
    setColumnWidth(column, m_fitTexts ? qMax(px, neededColumnWidth(column)) : px);
}

int FlexGrid::neededColumnWidth(int column) const
{
    if (column < 0 || column >= columnCount())
        return 0;
    return columnWidthFor(this, column, captionCellWidth(this, item(0, column)), 1);
}

void FlexGrid::fitCell(int r, int c)
{
    if (!m_fitTexts || isColumnHidden(c) || columnWidth(c) <= 0)
        return;
    const QTableWidgetItem *it = item(r, c);
    const int needed
        = r == 0 ? captionCellWidth(this, it) : figureWidth(this, it ? it->text() : QString());
    if (needed > columnWidth(c))
        setColumnWidth(c, needed);
}

int FlexGrid::colAlignment(int column) const
{
    return m_alignment.value(column, 1);
}

void FlexGrid::setColAlignment(int column, int code)
{
    if (column < 0 || column >= columnCount())
        return;
    m_alignment[column] = code;
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem *it = item(r, column))
            it->setTextAlignment(alignmentOf(code));
    }
}

void FlexGrid::setColPosition(int column, int position)
{
    const int n = columnCount();
    if (column < 0 || column >= n || position < 0 || position >= n || column == position)
        return;
    const int width = columnWidth(column);
    const bool hidden = isColumnHidden(column);
    QList<QTableWidgetItem *> moved;
    for (int r = 0; r < rowCount(); ++r)
        moved << takeItem(r, column);
    const int code = m_alignment.takeAt(column);
    removeColumn(column);
    insertColumn(position);
    m_alignment.insert(position, code);
    for (int r = 0; r < rowCount(); ++r) {
        if (moved.at(r))
            setItem(r, position, moved.at(r));
    }
    setColumnWidth(position, width);
    setColumnHidden(position, hidden);
}

} // namespace vui
