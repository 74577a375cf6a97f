/*
 * Builds the about box from twip positions converted to pixels and fills its title, link tooltip,
 * icon and version once, when it is constructed. Clicking the link label opens the web page.
 * ClickLabel turns a left-button release inside the label into a clicked signal, which the box
 * connects to its link handler. AboutShow loads the box through the window catalogue under the
 * name frmAbout, runs it modally over its owner and unloads it once the modal run returns.
 */
#include "core/about.h"

#include "core/endpoints.h"
#include "core/program.h"
#include "platform/shell/shell.h"
#include "platform/ui/cursor.h"
#include "platform/ui/host.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Qt resource path of the program's icon; ProgramIcon builds its QIcon directly from it.
const QString kIconResource = QStringLiteral(":/velonis/velonis-vat.svg");

// Every position and size of the box is given in twips and passes through here, for example the
// fixed dialog size of 5895 by 3870 twips.
int px(int twips)
{
    return vui::twipsToPixels(double(twips));
}

} // namespace

QIcon ProgramIcon()
{
    // Drawn by Qt's SVG plugin (libqt6svg6, installed with the program).
    return QIcon(kIconResource);
}

ClickLabel::ClickLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The base handler runs first in every case. A click counts only when the left button is
    // released inside the label, so a press that is dragged off the label before release emits
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

FrmAbout::FrmAbout(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("O programie"));
    // The box cannot be resized; this size matches the twip layout of the controls placed below.
    setFixedSize(px(5895), px(3870));

    picIcon = vui::placeTwips(new QLabel(this), "picIcon", 240, 240, 975, 915);
    picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labTitle = vui::placeTwips(new QLabel(this), "labTitle", 1560, 240, 4095, 255);
    QFont bold = labTitle->font();
    bold.setBold(true);
    labTitle->setFont(bold);
    Label2 = vui::placeTwips(new QLabel(QStringLiteral("program pakietu Brelmont"), this), "Label2", 1560,
        480, 4095, 255);
    lblVersion = vui::placeTwips(new QLabel(this), "lblVersion", 1560, 825, 4095, 225);
    labKelva = vui::placeTwips(new ClickLabel(this), "labKelva", 1560, 2280, 4095, 225);
    labKelva->setText(QStringLiteral("Kelva Software"));
    QFont link = labKelva->font();
    link.setUnderline(true);
    labKelva->setFont(link);
    QPalette linkPalette = labKelva->palette();
    // The text takes the palette's Link colour, so the label follows the current theme instead of
    // a fixed colour.
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    labKelva->setPalette(linkPalette);
    labKelva->setCursor(Qt::PointingHandCursor);

    // An etched separator: a dark line over a light one, as one sunken frame draws it.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    // The width is the difference of the two converted edges, so the line ends exactly where the
    // converted right edge falls.
    Line1->setGeometry(px(120), px(2715), px(5657) - px(120), px(45));

    cmdOK = vui::placeTwips(new QPushButton(QStringLiteral("OK"), this), "cmdOK", 4650, 2925, 1005, 345);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);

    // Esc rejects the dialog and Enter presses cmdOK: both close the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(labKelva, &ClickLabel::clicked, this, &FrmAbout::labKelva_Click);
    // Form_Load writes into picIcon, labTitle, labKelva and lblVersion, so it must run after all
    // of them exist.
    Form_Load();
}

void FrmAbout::Form_Load()
{
    // Each step on its own: one that fails leaves the others done.
    try {
        labTitle->setText(QStringLiteral("BRL ") + vui::programTitle());
    } catch (...) {
    }
    try {
        labKelva->setToolTip(EndpointWebPage());
    } catch (...) {
    }
    try {
        const QIcon icon = ProgramIcon();
        // The pixmap is square, with the shorter side of picIcon's box as its size. It is rendered
        // at the window's device pixel ratio, so it stays sharp on scaled screens.
        const int side = qMin(picIcon->width(), picIcon->height());
        picIcon->setPixmap(icon.pixmap(QSize(side, side), devicePixelRatioF()));
    } catch (...) {
    }
    try {
        lblVersion->setText(QStringLiteral("Wersja: ") + ProgramVersionText());
    } catch (...) {
    }
}

void FrmAbout::labKelva_Click()
{
    try {
        // The busy cursor exists only for this block, while the page is being opened.
        vui::BusyCursor busy;
        // The desktop's browser; a page nothing opened is said so.
        vshell::openUrlShown(EndpointWebPage(), this);
    } catch (...) {
    }
}

void AboutShow(QWidget *owner)
{
    // A null owner falls back to the main window when a host exists; with no host, the box is
    // shown without an owner.
    if (!owner && vui::host())
        owner = vui::host()->window();
    auto *dlg = vui::windows().load<FrmAbout>(
        QStringLiteral("frmAbout"), [owner] { return new FrmAbout(owner); });
    // load may give back null, and then nothing is shown.
    if (!dlg)
        return;
    vui::showModal(dlg, owner);
    vui::unloadWindow(dlg);
}
