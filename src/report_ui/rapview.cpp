/*
 * A print-preview dialog: a tool strip of page, zoom and fit commands above a preview widget that
 * shows a report page model, plus a print command that hands the run back to the print dialog that
 * opened the preview. Each tool button carries a text tag; Komenda dispatches on the tag, waits
 * while the viewer is busy, and then writes the viewer's current page into the page box. The page
 * box and the zoom box feed goToPage and zoomTo. Print needs oknoParent to point at a rapPrint
 * dialog, and closing re-enables that window and clears the pointer.
 */
#include "report_ui/rapview.h"

#include "platform/report/printers.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/prompts.h"
#include "report_ui/printrun.h"
#include "report_ui/rapprint.h"
#include "reports/batch.h"
#include "reports/params.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QToolBar>

namespace {

int px(int twips)
{
    // Converts twips to pixels at 96 pixels per inch (1440 twips), with integer division
    // truncating; for example 12330 becomes 822 and 5000 becomes 333.
    return twips * 96 / 1440;
}

// Freezes the window's drawing and shows the busy pointer for one command.
class Frozen {
public:
    explicit Frozen(QWidget *w)
        : m_w(w)
    {
        m_w->setUpdatesEnabled(false);
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~Frozen() { release(); }
    // Undoes the freeze at most once, so releasing early and then destroying the object pops the
    // override cursor only once instead of twice.
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        QApplication::restoreOverrideCursor();
        m_w->setUpdatesEnabled(true);
    }

private:
    QWidget *m_w;
    bool m_released = false;
};

} // namespace

rapView::rapView(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rapView"));
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    // Adds the maximize button and removes the minimize and context-help buttons.
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint)
        & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinimizeButtonHint));
    setSizeGripEnabled(true);
    // Gives an initial size of 822 by 498 pixels, then centres the dialog in the primary screen's
    // available area when there is a primary screen.
    resize(px(12330), px(7470));
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    coolMenu = new QToolBar(this);
    coolMenu->setObjectName(QStringLiteral("coolMenu"));
    coolMenu->setMovable(false);
    coolMenu->setFloatable(false);

    // Creates a tool button whose object name and data are both the tag; Komenda later reads the
    // tag back from the action's data.
    auto tool = [this](QToolBar *bar, const QString &tag, const QString &tip,
                    QStyle::StandardPixmap icon) {
        QAction *a = bar->addAction(style()->standardIcon(icon), tip);
        a->setObjectName(tag);
        a->setData(tag);
        a->setToolTip(tip);
        return a;
    };
    butLeft = new QToolBar(coolMenu);
    butLeft->setObjectName(QStringLiteral("butLeft"));
    butLeft->setMinimumWidth(px(1305));
    tool(
        butLeft, QStringLiteral("Print"), QStringLiteral("Drukuj..."), QStyle::SP_DialogSaveButton);
    butLeft->addSeparator();
    tool(butLeft, QStringLiteral("First"), QStringLiteral("Pierwsza strona"),
        QStyle::SP_MediaSkipBackward);
    tool(butLeft, QStringLiteral("Prev"), QStringLiteral("Poprzednia strona"),
        QStyle::SP_MediaSeekBackward);

    // The page box starts at "1" and is rewritten by showCurrentPage after every command.
    txtStrona = new QLineEdit(QStringLiteral("1"), coolMenu);
    txtStrona->setObjectName(QStringLiteral("txtStrona"));
    txtStrona->setMinimumWidth(px(600));
    txtStrona->resize(px(540), txtStrona->height());

    butRight = new QToolBar(coolMenu);
    butRight->setObjectName(QStringLiteral("butRight"));
    butRight->setMinimumWidth(px(1455));
    tool(butRight, QStringLiteral("Next"), QStringLiteral("Następna strona"),
        QStyle::SP_MediaSeekForward);
    tool(butRight, QStringLiteral("Last"), QStringLiteral("Ostatnia strona"),
        QStyle::SP_MediaSkipForward);
    butRight->addSeparator();
    QAction *page = tool(butRight, QStringLiteral("Page"), QStringLiteral("Podgląd całej strony"),
        QStyle::SP_FileDialogContentsView);
    QAction *width = tool(butRight, QStringLiteral("Width"),
        QStringLiteral("Podgląd szerokości strony"), QStyle::SP_FileDialogDetailedView);
    m_fit = new QActionGroup(this);
    // ExclusiveOptional lets at most one of the two fit buttons be checked, and also lets neither
    // be checked, which is the state zoomTo restores for a typed percentage.
    m_fit->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *a : { page, width }) {
        a->setCheckable(true);
        m_fit->addAction(a);
    }

    cmbZoom = new QComboBox(coolMenu);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->setEditable(true);
    cmbZoom->setInsertPolicy(QComboBox::NoInsert);
    cmbZoom->addItems({ QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"),
        QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("300"),
        QStringLiteral("400") });
    cmbZoom->setMinimumWidth(px(900));

    butZamknij = new QToolBar(coolMenu);
    butZamknij->setObjectName(QStringLiteral("butZamknij"));
    butZamknij->setMinimumWidth(px(1005));
    // This action sits on its own bar, which is not connected to Komenda, so it gets its own
    // connection to reject below; it carries no tag data.
    QAction *zamknij = butZamknij->addAction(QStringLiteral("Zamknij"));
    zamknij->setObjectName(QStringLiteral("Zamknij"));
    // the last band takes the rest of the strip
    butZamknij->setFixedWidth(px(5000));

    // The strip shows the bands from left to right in this order.
    for (QWidget *band : { static_cast<QWidget *>(butLeft), static_cast<QWidget *>(txtStrona),
             static_cast<QWidget *>(butRight), static_cast<QWidget *>(cmbZoom),
             static_cast<QWidget *>(butZamknij) })
        coolMenu->addWidget(band);

    CRView = new report::PreviewWidget(this);
    CRView->setObjectName(QStringLiteral("CRView"));

    // Only the buttons on these two bars reach Komenda, each through the tag stored in its data.
    for (QToolBar *bar : { butLeft, butRight })
        connect(bar, &QToolBar::actionTriggered, this,
            [this](QAction *a) { Komenda(a->data().toString()); });
    connect(zamknij, &QAction::triggered, this, [this] { reject(); });
    connect(txtStrona, &QLineEdit::returnPressed, this, [this] { goToPage(); });
    connect(cmbZoom, &QComboBox::activated, this, [this] { zoomTo(); });
    connect(cmbZoom->lineEdit(), &QLineEdit::returnPressed, this, [this] { zoomTo(); });
    // The viewer reports every zoom change, but the box is written only in percentage mode;
    // otherwise a fit command's cleared box would be overwritten.
    connect(CRView, &report::PreviewWidget::zoomChanged, this, [this](int percent) {
        // the fitting modes show an empty zoom box
        if (CRView->zoomMode() == report::PreviewWidget::ZoomMode::Percent)
            cmbZoom->setEditText(QString::number(percent));
    });
    // Places the strip and the viewer by hand, because the dialog has no layout, and does so once
    // all the widgets exist.
    layoutViewer();
}

void rapView::setModel(std::shared_ptr<const report::PageModel> model)
{
    CRView->setModel(std::move(model));
    // Refreshes the page box so it shows the new model's current page instead of a stale number.
    showCurrentPage();
}

void rapView::showCurrentPage()
{
    txtStrona->setText(QString::number(CRView->currentPage()));
}

void rapView::goToPage()
{
    // When the text yields no page target, the view stays put and the typed text stays in the box.
    const std::optional<int> page = RepPageTarget(txtStrona->text());
    if (!page)
        return;
    Frozen frozen(this);
    CRView->showPage(*page);
    // Pumps events until the viewer finishes, so that currentPage returns the page actually
    // reached rather than the one before the jump.
    while (CRView->isBusy())
        QApplication::processEvents();
    showCurrentPage();
    txtStrona->selectAll();
}

void rapView::zoomTo()
{
    const std::optional<int> zoom = RepZoomTarget(cmbZoom->currentText());
    if (!zoom)
        return;
    // A typed percentage ends either fit mode, so both fit buttons are unchecked before the zoom
    // is set.
    for (QAction *a : m_fit->actions())
        a->setChecked(false);
    CRView->setZoom(*zoom);
}

void rapView::Komenda(const QString &tag)
{
    // Drawing stays frozen and the wait cursor stays shown for the whole command, including the
    // busy wait below; both are restored when frozen goes out of scope.
    Frozen frozen(this);
    if (tag == QLatin1String("Page")) {
        cmbZoom->setEditText(QString());
        CRView->zoomWholePage();
    } else if (tag == QLatin1String("Width")) {
        cmbZoom->setEditText(QString());
        CRView->zoomPageWidth();
    } else if (tag == QLatin1String("Prev")) {
        CRView->previousPage();
    } else if (tag == QLatin1String("First")) {
        CRView->firstPage();
    } else if (tag == QLatin1String("Next")) {
        CRView->nextPage();
    } else if (tag == QLatin1String("Last")) {
        CRView->lastPage();
    } else if (tag == QLatin1String("Print")) {
        // The print path opens dialogs, so the freeze is lifted first; without that they would
        // appear under a wait cursor over a window that does not repaint.
        frozen.release();
        print();
    }
    // Runs for every tag, including unknown ones, so the page box always ends up matching the
    // viewer.
    while (CRView->isBusy())
        QApplication::processEvents();
    showCurrentPage();
}

void rapView::print()
{
    // every failure of the print command is ignored: the preview stays as it was
    try {
        // Printing is possible only when the opener is a rapPrint dialog; from any other window,
        // or after done has cleared the pointer, the command does nothing.
        auto *dlg = qobject_cast<rapPrint *>(oknoParent.data());
        if (!dlg)
            return;
        QPrinter printer;
        // Preselects the program's current printer in the printer object before the print-run
        // dialog shows it.
        report::showInPrinterDialog(printer, report::currentPrinterName());
        vui::PrintRequest request;
        request.minPage = 1;
        // qMax keeps the allowed range valid for an empty model: zero pages still gives a range of
        // 1 to 1.
        request.maxPage = qMax(1, CRView->pageCount());
        // every page chosen: left untouched, the whole report prints
        if (!vui::prompts().printRun(printer, request, this))
            return;
        // Reads the parameter grid back before the batch is built, so the run uses the values now
        // shown in it.
        if (vui::KelParam *grid = dlg->parParam())
            RepParamRead(*grid);
        // Builds the batch with the "drukuj" option and points the dialog at its first entry; a
        // size of 0 (hidden register or reversed range) or a failed selection prints nothing.
        if (RepDocRange(*dlg, QStringLiteral("drukuj")) <= 0 || !RepDocSelect(*dlg, 1))
            return;
        // A from and to of 0 are passed unless the user chose a page range.
        const bool range = printer.printRange() == QPrinter::PageRange;
        bool powtorz = false;
        // the dialog's PDF entry goes to the PDF printer, into the file named there; a printer
        // the program cannot print to leaves the current one
        const QString chosen = report::chosenInPrinterDialog(printer);
        dlg->setRunPrinter(chosen);
        dlg->setRunFile(chosen == report::pdfPrinterName() ? printer.outputFileName() : QString());
        dlg->RepPrint(QStringLiteral("Drukuj"), dlg->lstSzablon()->Value().toString(), powtorz,
            false, printer.copyCount(), printer.collateCopies(), range ? printer.fromPage() : 0,
            range ? printer.toPage() : 0);
        // The run printer and file are cleared after the run, and on the exception path too, so a
        // later print from the dialog does not inherit this run's choice.
        dlg->setRunPrinter(QString());
        dlg->setRunFile(QString());
    } catch (const std::exception &) {
        if (auto *dlg = qobject_cast<rapPrint *>(oknoParent.data())) {
            dlg->setRunPrinter(QString());
            dlg->setRunFile(QString());
        }
    }
}

void rapView::layoutViewer()
{
    // The strip is as tall as its size hint and as wide as the dialog; the viewer fills the area
    // below it, with a height worked out from the dialog height and the strip height.
    const int strip = coolMenu->sizeHint().height();
    coolMenu->setGeometry(0, 0, width(), strip);
    CRView->setGeometry(0, strip, width(), RepViewerHeight(height(), strip));
}

void rapView::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, then the children are placed again for the new size.
    QDialog::resizeEvent(event);
    layoutViewer();
}

void rapView::done(int result)
{
    // Hides the dialog before finishing it, so the preview is gone before the opener is enabled
    // and focused.
    hide();
    QDialog::done(result);
    if (QWidget *parent = oknoParent.data()) {
        parent->setEnabled(true);
        parent->setFocus();
    }
    // Clearing the opener means the next show must set it again; until then print does nothing and
    // done re-enables no window.
    oknoParent.clear();
}
