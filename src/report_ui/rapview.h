#pragma once
// The print preview: the finished report page by page with zoom, and printing it again through
// the print dialog's print run (the batch's first document, one run).

#include "platform/report/pagemodel.h"
#include "platform/report/previewwidget.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QActionGroup;
class QComboBox;
class QLineEdit;
class QToolBar;

class rapView : public QDialog {
    Q_OBJECT

public:
    explicit rapView(QWidget *parent = nullptr);

    void setModel(std::shared_ptr<const report::PageModel> model);
    // A tool bar command by its tag: "Print", "First", "Prev", "Next", "Last", "Page", "Width";
    // any other tag does nothing.
    void Komenda(const QString &tag);
    // Enter in the page box and in the zoom box.
    void goToPage();
    void zoomTo();

    // The window that opened the preview; enabled and focused again when the preview closes.
    QPointer<QWidget> oknoParent;

    QToolBar *coolMenu;
    QToolBar *butLeft;
    QLineEdit *txtStrona;
    QToolBar *butRight;
    QComboBox *cmbZoom;
    QToolBar *butZamknij;
    report::PreviewWidget *CRView;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void print();
    void showCurrentPage();
    void layoutViewer();

    QActionGroup *m_fit;
};
