#include "forms_common/coolbar.h"

#include "platform/ui/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kGrip = 8; // pixels before each band's control
constexpr int kPad = 2;

// A filter box holds a few characters at the least, however narrow its band is set.
void floorTextBoxes(QWidget *control)
{
    QList<QLineEdit *> edits = control->findChildren<QLineEdit *>();
    if (auto *own = qobject_cast<QLineEdit *>(control))
        edits << own;
    for (QLineEdit *e : edits) {
        if (qobject_cast<QComboBox *>(e->parentWidget()) || e->minimumWidth() > 0)
            continue;
        const int frame = 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e)
            + e->textMargins().left() + e->textMargins().right() + 4;
        const int chars = qMin(e->maxLength(), 5);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + frame);
    }
}

} // namespace

CoolBar::CoolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("coolMenu"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int CoolBar::addBand(QWidget *control, int minWidth, int width)
{
    Band b;
    b.control = control;
    b.minWidth = qMax(0, minWidth);
    b.width = qMax(0, width);
    if (control) {
        control->setParent(this);
        floorTextBoxes(control);
        control->show();
    }
    m_bands << b;
    relayout();
    return int(m_bands.size());
}

QWidget *CoolBar::bandControl(int band) const
{
    return band >= 1 && band <= m_bands.size() ? m_bands.at(band - 1).control.data() : nullptr;
}

int CoolBar::bandWidth(int band) const
{
    if (band < 1 || band > m_bands.size())
        return 0;
    const Band &b = m_bands.at(band - 1);
    return b.width > 0 ? qMax(b.width, b.minWidth)
                       : qRound(vui::pixelsToTwips(this, wantedPixels(b)));
}

void CoolBar::setBandWidth(int band, int width)
{
    if (band < 1 || band > m_bands.size())
        return;
    m_bands[band - 1].width = qMax(0, width);
    relayout();
}

int CoolBar::bandMinWidth(int band) const
{
    return band >= 1 && band <= m_bands.size() ? m_bands.at(band - 1).minWidth : 0;
}

void CoolBar::setBandMinWidth(int band, int width)
{
    if (band < 1 || band > m_bands.size())
        return;
    m_bands[band - 1].minWidth = qMax(0, width);
    relayout();
}

bool CoolBar::isBandVisible(int band) const
{
    return band >= 1 && band <= m_bands.size() && m_bands.at(band - 1).visible;
}

void CoolBar::setBandVisible(int band, bool visible)
{
    if (band < 1 || band > m_bands.size())
        return;
    m_bands[band - 1].visible = visible;
    if (QWidget *c = m_bands.at(band - 1).control)
        c->setVisible(visible);
    relayout();
}

int CoolBar::availableWidth() const
{
    // Before the window is laid out the bar has no width of its own yet: it will take its
    // window's.
    if (isVisible() || testAttribute(Qt::WA_Resized) || !parentWidget())
        return width();
    return parentWidget()->width();
}

int CoolBar::wantedPixels(const Band &b) const
{
    // the band's minimum in twips, and never less than its control's own minimum (its label's
    // text whole, its boxes and lists at their floors)
    int min = vui::twipsToPixels(this, b.minWidth);
    if (b.control)
        min = qMax(min, b.control->minimumSizeHint().expandedTo(b.control->minimumSize()).width() + kGrip + kPad);
    if (b.width > 0)
        return qMax(min, vui::twipsToPixels(this, b.width));
    const int preferred = b.control ? b.control->sizeHint().width() + kGrip + kPad : kGrip;
    return qMax(min, preferred);
}

CoolBar::Placement CoolBar::place(int width) const
{
    Placement p;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int row = -1;
    int lastInRow = -1;
    auto closeRow = [&] {
        if (lastInRow >= 0)
            p.rects[lastInRow].setRight(qMax(p.rects[lastInRow].left(), width - 1));
        for (qsizetype i = 0; i < p.rects.size(); ++i) {
            if (p.rows.at(i) == row && !p.rects.at(i).isNull())
                p.rects[i].setHeight(rowHeight);
        }
        y += rowHeight;
    };
    for (const Band &b : m_bands) {
        if (!b.visible) {
            p.rects << QRect();
            p.rows << -1;
            continue;
        }
        const int w = wantedPixels(b);
        const int h = (b.control ? b.control->sizeHint().height() : 0) + 2 * kPad;
        if (row < 0 || (x > 0 && x + w > width)) {
            if (row >= 0)
                closeRow();
            ++row;
            x = 0;
            rowHeight = 0;
        }
        rowHeight = qMax(rowHeight, h);
        p.rects << QRect(x, y, w, h);
        p.rows << row;
        lastInRow = int(p.rects.size()) - 1;
        x += w;
    }
    if (row >= 0)
        closeRow();
    p.rowCount = row + 1;
    p.height = y;
    return p;
}

int CoolBar::rowCount() const
{
    return place(availableWidth()).rowCount;
}

void CoolBar::relayout()
{
    const Placement p = place(availableWidth());
    for (qsizetype i = 0; i < m_bands.size(); ++i) {
        Band &b = m_bands[i];
        b.rect = p.rects.at(i);
        b.row = p.rows.at(i);
        if (b.control && b.visible)
            b.control->setGeometry(b.rect.adjusted(kGrip, kPad, -kPad, -kPad));
    }
    setFixedHeight(qMax(1, p.height));
    update();
}

QSize CoolBar::sizeHint() const
{
    // the bands wrap into further rows, so the bar needs its widest band across, not all of them
    int w = 0;
    for (const Band &b : m_bands) {
        if (b.visible)
            w = qMax(w, wantedPixels(b));
    }
    return QSize(w, place(qMax(w, availableWidth())).height);
}

QSize CoolBar::minimumSizeHint() const
{
    return QSize(0, height());
}

bool CoolBar::event(QEvent *event)
{
    // a band's control asks for other room (a list filled with longer entries)
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void CoolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CoolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const Band &b : m_bands) {
        if (!b.visible || b.rect.isNull())
            continue;
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect
            = QRect(b.rect.left() + 2, b.rect.top() + kPad, kGrip - 4, b.rect.height() - 2 * kPad);
        opt.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opt, &painter, this);
    }
}

int CoolBar::gripAt(const QPoint &pos) const
{
    for (qsizetype i = 0; i < m_bands.size(); ++i) {
        const Band &b = m_bands.at(i);
        if (!b.visible || b.rect.isNull())
            continue;
        if (pos.y() < b.rect.top() || pos.y() > b.rect.bottom())
            continue;
        if (pos.x() >= b.rect.left() && pos.x() < b.rect.left() + kGrip && b.rect.left() > 0) {
            // The grip moves the edge between this band and the visible band before it in the row.
            for (qsizetype j = i - 1; j >= 0; --j) {
                if (m_bands.at(j).visible && m_bands.at(j).row == b.row)
                    return int(j);
            }
        }
    }
    return -1;
}

void CoolBar::mousePressEvent(QMouseEvent *event)
{
    m_dragBand = event->button() == Qt::LeftButton ? gripAt(event->position().toPoint()) : -1;
    if (m_dragBand >= 0)
        m_dragOrigin = m_bands.at(m_dragBand).rect.left();
    QWidget::mousePressEvent(event);
}

void CoolBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragBand >= 0) {
        const int pixels = qMax(1, pos.x() - m_dragOrigin);
        Band &b = m_bands[m_dragBand];
        b.width = qMax(b.minWidth, qRound(vui::pixelsToTwips(this, pixels)));
        relayout();
    } else {
        setCursor(gripAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void CoolBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragBand >= 0) {
        const int band = m_dragBand + 1;
        m_dragBand = -1;
        emit bandResized(band);
    }
    QWidget::mouseReleaseEvent(event);
}
