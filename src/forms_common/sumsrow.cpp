/*
 * Builds the sums strip under a list grid, keeps its columns matched to the list's, and keeps the
 * two grids scrolled together. GridSumActivate copies the list's column widths, sets the fixed
 * first column to the list's left margin and picks the height through GridSumHight. After that,
 * GridSumResize and GridSumScroll keep the strip in step, and SumsStrip::attach wires them to the
 * list grid's signals. GridSumExecute fills row 0 from a query on the shared BaseDatabase. List
 * column k maps to sums column k + 1, so every left-column hand-over between the grids adds or
 * subtracts one.
 */
#include "forms_common/sumsrow.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/gridformat.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcolor.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace {

// Strip heights in twips, chosen by GridSumHight: the high one when the visible columns overflow
// the sums grid, the low one otherwise.
constexpr int kHighTwips = 490;
constexpr int kLowTwips = 260;
// Taken off the sums grid's width before it is compared with the columns' total, so columns that
// come within this much of the width already count as overflowing.
constexpr int kScrollRoomTwips = 270;
// The height of the line along the strip's top; the sums grid and the scroll bar start below it.
constexpr int kLineTwips = 30;

// Visible within its own window, whether or not that window is shown yet; false for null.
bool shown(const QWidget *w)
{
    return w && w->isVisibleTo(w->window());
}

// The strip's back colour: the colour setting, or the system window colour for 1 (or no number).
QColor stripColour(const QPalette &system)
{
    // A setting that is not a number leaves c invalid, and the isValid check below also catches an
    // invalid result from colorFromNumber, so every such case falls back to the palette's window
    // colour.
    bool ok = false;
    const qint64 number = RegSettings().KolorTla.trimmed().toLongLong(&ok);
    QColor c;
    if (ok && number != vui::kNoColor)
        c = vui::colorFromNumber(qint32(number), system);
    return c.isValid() ? c : system.color(QPalette::Active, QPalette::Window);
}

// The sums grid's fixed first column: the grid's row header, so that it stays in place while the
// other columns scroll. Its width is the list's margin before its first data column.
void setFixedWidth(vui::FlexGrid *sums, int pixels)
{
    // Column 0 is hidden, so the header is all that stands left of column 1; sums column k + 1
    // then starts at the header's right edge. A negative margin is clamped to 0.
    QHeaderView *h = sums->verticalHeader();
    h->setVisible(true);
    h->setFixedWidth(qMax(0, pixels));
    sums->setVerticalHeaderLabels({ QString() });
    sums->setColumnHidden(0, true);
}

// Gives the list grid back the horizontal scroll bar that GridSumActivate turned off; both
// pointers are checked because this also runs after a failure caused by null arguments.
void hideStrip(vui::DataGrid *grid, QWidget *strip)
{
    if (grid)
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (strip)
        strip->hide();
}

// A hidden list column gets width 0 rather than being hidden, so later sums columns keep their
// positions under the list.
void setSumsColumnWidth(vui::DataGrid *grid, vui::FlexGrid *sums, int column)
{
    sums->setColWidthTwips(
        column + 1, grid->isColumnHidden(column) ? 0 : grid->columnWidthTwips(column));
}

} // namespace

// columnAt(0) is the column at the viewport's left edge. Its -1 (no column there, as in an empty
// grid) becomes 0, and so does any widget that is not a QTableView.
int GridLeftCol(const QWidget *grid)
{
    auto *view = qobject_cast<const QTableView *>(grid);
    return view ? qMax(0, view->columnAt(0)) : 0;
}

void GridSetLeftCol(QWidget *grid, int column)
{
    auto *view = qobject_cast<QTableView *>(grid);
    if (!view || column < 0)
        return;
    // Scrolling per column counts the visible columns only.
    const QHeaderView *h = view->horizontalHeader();
    // The column is clamped to the last section and turned into its visual position. With no
    // sections this gives -1, the loop does not run, and the scroll value is 0.
    const int target = h->visualIndex(qMin(column, h->count() - 1));
    // Example: columns 0..3 with column 1 hidden; asking for column 3 counts columns 0 and 2
    // before it, so the scroll value is 2.
    int visibleBefore = 0;
    for (int v = 0; v < target; ++v) {
        if (!h->isSectionHidden(h->logicalIndex(v)))
            ++visibleBefore;
    }
    view->horizontalScrollBar()->setValue(visibleBefore);
}

// ---- the strip ---------------------------------------------------------------------------------

SumsStrip::SumsStrip(QWidget *parent)
    : QWidget(parent)
    , gridSuma(new vui::FlexGrid(this))
    , scrSuma(new QScrollBar(Qt::Vertical, this))
    , lineSuma(new QFrame(this))
{
    // These object names let other code find the parts with findChild, as MenuSumujSync does for
    // "gridSuma".
    setObjectName(QStringLiteral("pboxSuma"));
    gridSuma->setObjectName(QStringLiteral("gridSuma"));
    scrSuma->setObjectName(QStringLiteral("scrSuma"));
    lineSuma->setObjectName(QStringLiteral("lineSuma"));
    scrSuma->setRange(0, 0);
    lineSuma->setFrameShape(QFrame::HLine);
    lineSuma->setFrameShadow(QFrame::Sunken);
    gridSuma->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridSuma->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    gridSuma->setFocusPolicy(Qt::NoFocus);
    gridSuma->setRows(1);
    // its row 0 holds sums, each under the list's column: the list's widths, never others
    gridSuma->setColumnsFitTexts(false);
    // The strip starts at the low height; GridSumHight switches it once the strip is built. It
    // stays hidden until GridSumActivate shows it.
    setFixedHeight(vui::twipsToPixels(this, kLowTwips));
    setAutoFillBackground(true);
    hide();
}

void SumsStrip::setSumsLeft(int twips)
{
    // The layout is redone at once, so the new margin shows without waiting for a resize.
    m_left = twips;
    place();
}

void SumsStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void SumsStrip::place()
{
    // The line runs across the top, kLineTwips high. Below it, the scroll bar sits at the right
    // edge with the style's scroll-bar width, and the sums grid fills the space from m_left to the
    // bar. Sizes are clamped at 0 for a strip narrower than its margins.
    const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrSuma);
    const int left = vui::twipsToPixels(this, m_left);
    const int top = vui::twipsToPixels(this, kLineTwips);
    scrSuma->setGeometry(width() - scrollWidth, top, scrollWidth, qMax(0, height() - top));
    lineSuma->setGeometry(0, 0, width(), top);
    gridSuma->setGeometry(
        left, top, qMax(0, width() - scrollWidth - left), qMax(0, height() - top));
}

void SumsStrip::attach(vui::DataGrid *grid)
{
    // The strip is the context object of every connection, so the lambdas, which hold grid,
    // disconnect when the strip is destroyed.
    connect(grid, &vui::DataGrid::colResize, this,
        [this, grid](int column) { GridSumResize(column, grid, this, gridSuma); });
    connect(grid, &vui::DataGrid::keyDown, this, [this, grid](int key, Qt::KeyboardModifiers) {
        int code = key;
        GridSumScroll(code, grid, gridSuma);
    });
    // The two directions of scroll sync: a scrolled sums grid gives the list its left column minus
    // one, and a list move gives the sums grid the list's left column plus one. Both check shown
    // so a hidden strip never moves the list.
    connect(gridSuma, &vui::FlexGrid::flexScroll, this, [this, grid] {
        if (shown(gridSuma))
            GridSetLeftCol(grid, GridLeftCol(gridSuma) - 1);
    });
    connect(grid, &vui::DataGrid::rowColChange, this, [this, grid](int, int) {
        if (shown(gridSuma))
            GridSetLeftCol(gridSuma, GridLeftCol(grid) + 1);
    });
}

// ---- operations -------------------------------------------------------------------------------

void GridSumActivate(bool show, vui::DataGrid *grid, QWidget *strip, vui::FlexGrid *sums, int &left)
{
    if (!show) {
        hideStrip(grid, strip);
        return;
    }
    const bool ok = Trapped(QStringLiteral("GridSumActivate"), [&] {
        if (!grid || !strip || !sums)
            throw std::runtime_error("GridSumActivate: no grid");
        // The same colour goes into Base and Window, so the cells and the background match.
        QPalette p = sums->palette();
        const QColor back = stripColour(p);
        p.setColor(QPalette::Base, back);
        p.setColor(QPalette::Window, back);
        sums->setPalette(p);
        strip->setPalette(p);
        // A SumsStrip lays its grid out from the margin itself; any other container has the grid
        // moved directly, keeping its y.
        if (auto *own = qobject_cast<SumsStrip *>(strip))
            own->setSumsLeft(left);
        else
            sums->move(vui::twipsToPixels(strip, left), sums->y());
        // From here on the list grid has no horizontal scroll bar; horizontal scrolling goes
        // through the sums grid.
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sums->setRows(1);
        sums->setCols(grid->columnCount() + 1);
        // Only a header that is still hidden is reset to 0, so a margin set by an earlier
        // activation stays in place when the list has no current row.
        if (sums->verticalHeader()->isHidden())
            setFixedWidth(sums, 0);

        // The list's left column is saved, the list is put at column 0 for the measurement, and
        // then it is restored.
        const int leftCol = GridLeftCol(grid);
        GridSetLeftCol(grid, 0);
        if (grid->row() >= 0) {
            // first is the first list column not hidden; if every column is hidden it ends at
            // columnCount.
            int first = 0;
            while (first < grid->columnCount() && grid->isColumnHidden(first))
                ++first;
            // The strip stands under the grid with the same left edge: the fixed column takes what
            // lies left of the first data column, less the sums grid's own offset and frame.
            const int margin = grid->frameWidth() + grid->verticalHeader()->width()
                + grid->horizontalHeader()->sectionPosition(first) - vui::twipsToPixels(strip, left)
                - sums->frameWidth();
            // Example at 15 twips per pixel: list frame 1, row header 20, first column at 0, left
            // 30 twips (2 px), sums frame 1, so the fixed column is 18 px.
            setFixedWidth(sums, margin);
        }
        GridSetLeftCol(grid, leftCol);

        for (int k = 0; k < grid->columnCount(); ++k)
            setSumsColumnWidth(grid, sums, k);
        GridSumHight(grid, strip, sums);
        // The sums grid is scrolled first, and the list then takes whatever left column the sums
        // grid actually reached. This keeps the two in agreement when the sums grid cannot scroll
        // as far as asked.
        GridSetLeftCol(sums, GridLeftCol(grid) + 1);
        GridSetLeftCol(grid, GridLeftCol(sums) - 1);
        strip->show();
    });
    // On any failure the strip is hidden and the list gets its own scroll bar back.
    if (!ok)
        hideStrip(grid, strip);
}

void GridSumResize(int column, vui::DataGrid *grid, QWidget *strip, vui::FlexGrid *sums)
{
    // Nothing is done while the strip is hidden; GridSumActivate copies every width when it is
    // shown again.
    if (!shown(sums))
        return;
    const bool ok = Trapped(QStringLiteral("GridSumResize"), [&] {
        setSumsColumnWidth(grid, sums, column);
        // A new width can change how far the sums grid is scrolled, so the list follows it.
        GridSetLeftCol(grid, GridLeftCol(sums) - 1);
        GridSumHight(grid, strip, sums);
    });
    if (!ok)
        hideStrip(grid, strip);
}

void GridSumHight(vui::DataGrid *grid, QWidget *strip, vui::FlexGrid *sums)
{
    // A failure here is only trapped; the strip keeps its height.
    Trapped(QStringLiteral("GridSumHight"), [&] {
        if (!grid || !strip || !sums)
            throw std::runtime_error("GridSumHight: no grid");
        qint64 total = 0;
        for (int k = 0; k < grid->columnCount(); ++k) {
            if (!grid->isColumnHidden(k))
                total += grid->columnWidthTwips(k);
        }
        const double sumsWidth = vui::pixelsToTwips(sums, sums->width());
        // Example: a sums grid 6000 twips wide takes the high strip for visible columns totalling
        // 5730 twips or more, and the low strip for 5000.
        if (sumsWidth - kScrollRoomTwips <= double(total)) {
            strip->setFixedHeight(vui::twipsToPixels(strip, kHighTwips));
        } else {
            // When everything fits there is nothing to scroll, so the list goes back to column 0
            // and the sums grid to column 1 under it.
            GridSetLeftCol(grid, 0);
            GridSetLeftCol(sums, 1);
            strip->setFixedHeight(vui::twipsToPixels(strip, kLowTwips));
        }
    });
}

void GridSumScroll(int &keyCode, vui::DataGrid *grid, vui::FlexGrid *sums)
{
    if (!grid || !sums)
        return;
    if (keyCode == Qt::Key_Right) {
        // Under the +1 mapping, Right puts the sums grid one list column past the list's left
        // column, and Left one column before it. Left does nothing when the list is already at
        // column 0.
        GridSetLeftCol(sums, GridLeftCol(grid) + 2);
    } else if (keyCode == Qt::Key_Left) {
        if (GridLeftCol(grid) > 0)
            GridSetLeftCol(sums, GridLeftCol(grid));
    }
}

void GridSumExecute(const QString &query, vui::DataGrid *grid, vui::FlexGrid *sums)
{
    GridSumExecute(query, QVariantList(), grid, sums);
}

void GridSumExecute(
    const QString &query, const QVariantList &params, vui::DataGrid *grid, vui::FlexGrid *sums)
{
    Trapped(QStringLiteral("GridSumExecute"), [&] {
        if (!grid || !sums)
            throw std::runtime_error("GridSumExecute: no grid");
        // Each call replaces the shared BaseRecordset.
        BaseRecordset = BaseDatabase.openRecordset(query, params);
        const int fields = BaseRecordset.fieldCount();
        // With no row, the cells for every field are emptied.
        if (BaseRecordset.eof()) {
            for (int i = 0; i < fields; ++i)
                sums->setTextMatrix(0, i + 1, QString());
            return;
        }
        // Every value is formatted before any cell changes, so a failure leaves the cells as
        // they were.
        QStringList texts;
        QList<int> alignments;
        for (int i = 0; i < fields; ++i) {
            const QVariant v = BaseRecordset.value(i);
            texts << vui::formatValue(v, grid->columnFormat(i));
            // Numeric values get one alignment code and all other values another, decided per
            // value rather than per column.
            alignments << (vui::isNumericValue(v) ? 7 : 1);
        }
        for (int i = 0; i < fields; ++i) {
            // Field i goes to sums column i + 1, under list column i.
            sums->setColAlignment(i + 1, alignments.at(i));
            sums->setTextMatrix(0, i + 1, texts.at(i));
        }
    });
}

void MenuSumujSync()
{
    try {
        vui::MainWindowHost *h = vui::host();
        QWidget *active = vui::windows().activeWindow();
        // Only an active window whose object name starts with "kar" counts; for any other window,
        // both the item and the button are left as they are.
        if (!h || !active || !active->objectName().startsWith(QLatin1String("kar")))
            return;
        QAction *button = h->toolButton(QStringLiteral("Sumuj"));
        auto *sums = active->findChild<vui::FlexGrid *>(QStringLiteral("gridSuma"));
        // When the window has a sums grid, the item and the button are checked while it is shown
        // and the button is enabled. Without one, the button is unchecked and disabled.
        if (sums) {
            const bool on = shown(sums);
            if (QAction *item = h->action(QStringLiteral("mnuKarSumuj"))) {
                item->setCheckable(true);
                item->setChecked(on);
            }
            if (button) {
                button->setEnabled(true);
                button->setCheckable(true);
                button->setChecked(on);
            }
        } else if (button) {
            button->setCheckable(true);
            button->setChecked(false);
            button->setEnabled(false);
        }
    } catch (const std::exception &) {
    }
}

SumQuery SumQueryFor(const QString &sumsSelect, const vui::QuerySpec &list)
{
    SumQuery q;
    q.sql = sumsSelect;
    // The list's condition goes in parentheses after " And ", so Or terms inside it cannot mix
    // with the SELECT's own conditions. A blank condition adds nothing. Example: "... Where a.Id =
    // b.Id" with "x = ?" gives "... Where a.Id = b.Id And (x = ?)". The list's parameters are
    // passed as they are.
    if (!list.where.trimmed().isEmpty())
        q.sql += QStringLiteral(" And (") + list.where + QLatin1Char(')');
    q.params = list.params;
    return q;
}
