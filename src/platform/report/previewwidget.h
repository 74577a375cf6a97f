#pragma once
// The report viewer of the preview window: one page at a time at a zoom percentage, the whole
// page or the page width, with first/previous/next/last and go-to-page. It paints the shared
// PageModel directly, so it shows what the printer and the PDF get.

#include "platform/report/pagemodel.h"

#include <QAbstractScrollArea>

#include <memory>

namespace report {

class PreviewWidget : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class ZoomMode { Percent, WholePage, PageWidth };

    explicit PreviewWidget(QWidget *parent = nullptr);

    // Shows the first page at the current zoom.
    void setModel(std::shared_ptr<const PageModel> model);
    std::shared_ptr<const PageModel> model() const { return m_model; }

    int pageCount() const;
    int currentPage() const { return m_page; } // from 1; 0 without pages
    int zoom() const { return m_zoom; } // the percentage shown, also in the fitting modes
    ZoomMode zoomMode() const { return m_mode; }
    // The viewer works synchronously: it is never busy (kept for the preview window's loop).
    bool isBusy() const { return false; }

public slots:
    // A percentage from 1 to 1000; others are ignored.
    void setZoom(int percent);
    void zoomWholePage();
    void zoomPageWidth();
    // Clamped to the pages there are.
    void showPage(int page);
    void firstPage() { showPage(1); }
    void previousPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage() { showPage(pageCount()); }

signals:
    // The percentage shown changed (by setZoom, by fitting, or by resizing while fitting).
    void zoomChanged(int percent);
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double pixelsPerTwip() const;
    QSize pagePixels() const;
    void applyFit();
    void updateScrollBars();
    void setEffectiveZoom(int percent);

    std::shared_ptr<const PageModel> m_model;
    int m_page = 0;
    int m_zoom = 100;
    ZoomMode m_mode = ZoomMode::Percent;
};

} // namespace report
