/*
 * Shows one page of a shared PageModel inside a scroll area, using a zoom percentage that is
 * either set directly or recomputed to fit the whole page or the page width. setModel, the zoom
 * slots and resizes all end by updating the scroll bar ranges and repainting. paintEvent then
 * draws the page centred on grey with a shadow. It scales the painter from pixels to twips and
 * hands the painting to paintPage, the same routine that other outputs use. Page numbers here are
 * 1-based and become 0-based only when passed to paintPage.
 */
#include "platform/report/previewwidget.h"

#include "platform/report/output.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace report {

namespace {
constexpr int kMargin = 12; // grey border around the page, in pixels
}

PreviewWidget::PreviewWidget(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("CRView"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport grey itself, so automatic background filling would only
    // paint it twice.
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void PreviewWidget::setModel(std::shared_ptr<const PageModel> model)
{
    m_model = std::move(model);
    // A new model always starts on its first page, or on 0 when it has no pages.
    m_page = pageCount() > 0 ? 1 : 0;
    // The zoom is fitted first because the scroll bar ranges depend on the zoom. setEffectiveZoom
    // updates them only when the zoom actually changes, so updateScrollBars is also called here.
    applyFit();
    updateScrollBars();
    viewport()->update();
    emit currentPageChanged(m_page);
}

int PreviewWidget::pageCount() const
{
    return m_model ? m_model->pageCount() : 0;
}

double PreviewWidget::pixelsPerTwip() const
{
    // At 96 dpi and 100 %, this is 96 / 1440 pixels per twip. A 12240-twip (8.5 in) page width
    // then becomes 816 pixels.
    return logicalDpiX() / 1440.0 * m_zoom / 100.0;
}

QSize PreviewWidget::pagePixels() const
{
    if (!m_model)
        return QSize();
    const double s = pixelsPerTwip();
    return QSize(int(std::lround(m_model->pageSize().width() * s)),
        int(std::lround(m_model->pageSize().height() * s)));
}

void PreviewWidget::setEffectiveZoom(int percent)
{
    // The zoom is clamped to 1..1000 so that a tiny or huge fit result still gives a usable
    // percentage.
    percent = qBound(1, percent, 1000);
    // An unchanged zoom emits no zoomChanged signal and does not repaint.
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PreviewWidget::setZoom(int percent)
{
    // An out-of-range value leaves both the zoom and the zoom mode as they were.
    if (percent <= 0 || percent > 1000)
        return;
    m_mode = ZoomMode::Percent;
    setEffectiveZoom(percent);
}

void PreviewWidget::zoomWholePage()
{
    m_mode = ZoomMode::WholePage;
    applyFit();
}

void PreviewWidget::zoomPageWidth()
{
    m_mode = ZoomMode::PageWidth;
    applyFit();
}

void PreviewWidget::applyFit()
{
    if (m_mode == ZoomMode::Percent || !m_model)
        return;
    const QSize twips = m_model->pageSize();
    const double per100 = logicalDpiX() / 1440.0; // pixels per twip at 100 %
    // maximumViewportSize is the area without scroll bars; the grey margin on each side is taken
    // off it.
    const QSize area = maximumViewportSize() - QSize(2 * kMargin, 2 * kMargin);
    // In page-width mode, the vertical scroll bar's width is reserved because a page fitted to the
    // width usually needs to scroll down. For example, with an 800-pixel area, a 17-pixel bar and
    // an 816-pixel page at 100 %, the zoom is 100 × 783 / 816 ≈ 95.96.
    double zoom = 100.0
        * (area.width()
            - (m_mode == ZoomMode::PageWidth ? verticalScrollBar()->sizeHint().width() : 0))
        / (twips.width() * per100);
    if (m_mode == ZoomMode::WholePage)
        zoom = qMin(zoom, 100.0 * area.height() / (twips.height() * per100));
    // Rounding down keeps the fitted page from overflowing by a fraction of a pixel, so the
    // example above shows 95 %.
    setEffectiveZoom(int(std::floor(zoom)));
}

void PreviewWidget::showPage(int page)
{
    if (pageCount() == 0)
        return;
    page = qBound(1, page, pageCount());
    if (page == m_page)
        return;
    m_page = page;
    // Each page change starts at the top of the new page. The horizontal position is kept.
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit currentPageChanged(m_page);
}

void PreviewWidget::updateScrollBars()
{
    const QSize page = pagePixels();
    const QSize view = viewport()->size();
    // The range is the amount by which the page plus its margins exceed the view, or 0 when the
    // page fits and nothing scrolls.
    horizontalScrollBar()->setRange(0, qMax(0, page.width() + 2 * kMargin - view.width()));
    verticalScrollBar()->setRange(0, qMax(0, page.height() + 2 * kMargin - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
}

void PreviewWidget::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // In the fitting modes, a resize recomputes the zoom; in percent mode, only the scroll ranges
    // change.
    applyFit();
    updateScrollBars();
}

void PreviewWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        break;
    case Qt::Key_PageUp:
        previousPage();
        break;
    case Qt::Key_Home:
        // Ctrl+Home and Ctrl+End move between pages. Plain Home and End go to the scroll area's
        // own handling.
        if (event->modifiers() & Qt::ControlModifier)
            firstPage();
        else
            QAbstractScrollArea::keyPressEvent(event);
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            lastPage();
        else
            QAbstractScrollArea::keyPressEvent(event);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void PreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(128, 128, 128));
    // Without a model or pages, only the grey background is shown.
    if (!m_model || m_page < 1)
        return;
    const QSize page = pagePixels();
    // A page narrower than the view is centred. A wider page starts at the margin and moves with
    // the horizontal scroll bar.
    const int x
        = qMax(kMargin, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int y = kMargin - verticalScrollBar()->value();
    const QRect pageRect(x, y, page.width(), page.height());
    // The shadow is drawn 3 pixels down and to the right, before the white paper covers most of
    // it.
    p.fillRect(pageRect.translated(3, 3), QColor(64, 64, 64));
    p.fillRect(pageRect, Qt::white);
    // The clip keeps items that stick out past the paper from being drawn onto the grey.
    p.setClipRect(pageRect);
    p.translate(x, y);
    const double s = pixelsPerTwip();
    // After translating to the paper's corner and scaling by pixels per twip, the painter works in
    // twips from the corner, as paintPage requires.
    p.scale(s, s);
    paintPage(p, *m_model, m_page - 1);
}

} // namespace report
