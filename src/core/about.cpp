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
#include <QIconEngine>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

const QString kIconResource = QStringLiteral(":/velonis/velonis-vat.svg");

// The icon of the SVG resource painted with QPainter, for systems without the SVG plugin: the
// same shapes on the same 64 × 64 grid, so both forms look alike at every size.
class PaintedIconEngine : public QIconEngine {
public:
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(rect.width(), rect.height());
        p->translate(
            rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        p->scale(side / 64.0, side / 64.0);
        const QColor outline(0x5b, 0x6b, 0x7f);

        QPainterPath sheet;
        sheet.moveTo(12, 4);
        sheet.lineTo(40, 4);
        sheet.lineTo(52, 16);
        sheet.lineTo(52, 58);
        sheet.quadTo(52, 60, 50, 60);
        sheet.lineTo(12, 60);
        sheet.quadTo(10, 60, 10, 58);
        sheet.lineTo(10, 6);
        sheet.quadTo(10, 4, 12, 4);
        QLinearGradient paper(0, 4, 0, 60);
        paper.setColorAt(0, Qt::white);
        paper.setColorAt(1, QColor(0xe8, 0xee, 0xf6));
        p->setPen(QPen(outline, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(paper);
        p->drawPath(sheet);

        QPainterPath fold;
        fold.moveTo(40, 4);
        fold.lineTo(40, 14);
        fold.quadTo(40, 16, 42, 16);
        fold.lineTo(52, 16);
        p->setBrush(QColor(0xcf, 0xd9, 0xe6));
        p->drawPath(fold);

        p->setPen(Qt::NoPen);
        p->setBrush(outline);
        p->drawRoundedRect(QRectF(16, 12, 18, 3), 1.5, 1.5);
        p->setBrush(QColor(0x9a, 0xa8, 0xb8));
        p->drawRoundedRect(QRectF(16, 21, 30, 2), 1, 1);
        p->drawRoundedRect(QRectF(16, 26, 30, 2), 1, 1);
        p->drawRoundedRect(QRectF(16, 31, 22, 2), 1, 1);

        QLinearGradient stamp(0, 40, 0, 55);
        stamp.setColorAt(0, QColor(0x2f, 0x80, 0xd1));
        stamp.setColorAt(1, QColor(0x1c, 0x5a, 0xa0));
        p->setBrush(stamp);
        p->drawRoundedRect(QRectF(14, 40, 36, 15), 3, 3);

        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(11);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        p->setFont(font);
        p->setPen(Qt::white);
        p->drawText(QRectF(14, 40, 36, 15), Qt::AlignCenter, QStringLiteral("VAT"));
        p->restore();

        if (mode == QIcon::Disabled) {
            // Greyed like the theme greys icons: the shapes washed out over themselves.
            p->save();
            p->setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p->fillRect(rect, QColor(128, 128, 128, 160));
            p->restore();
        }
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        p.end();
        return QPixmap::fromImage(image);
    }

    QIconEngine *clone() const override { return new PaintedIconEngine; }
    QString key() const override { return QStringLiteral("VelonisPaintedIcon"); }
};

int px(int twips)
{
    return vui::twipsToPixels(double(twips));
}

template <class W> W *place(W *w, const char *name, int left, int top, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

} // namespace

QIcon ProgramIcon()
{
    static const bool svg = QImageReader::supportedImageFormats().contains("svg");
    if (svg) {
        QIcon icon(kIconResource);
        if (!icon.isNull())
            return icon;
    }
    return QIcon(new PaintedIconEngine);
}

ClickLabel::ClickLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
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
    setFixedSize(px(5895), px(3870));

    picIcon = place(new QLabel(this), "picIcon", 240, 240, 975, 915);
    picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labTitle = place(new QLabel(this), "labTitle", 1560, 240, 4095, 255);
    QFont bold = labTitle->font();
    bold.setBold(true);
    labTitle->setFont(bold);
    Label2 = place(new QLabel(QStringLiteral("program pakietu Brelmont"), this), "Label2", 1560,
        480, 4095, 255);
    lblVersion = place(new QLabel(this), "lblVersion", 1560, 825, 4095, 225);
    labKelva = place(new ClickLabel(this), "labKelva", 1560, 2280, 4095, 225);
    labKelva->setText(QStringLiteral("Kelva Software"));
    QFont link = labKelva->font();
    link.setUnderline(true);
    labKelva->setFont(link);
    QPalette linkPalette = labKelva->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    labKelva->setPalette(linkPalette);
    labKelva->setCursor(Qt::PointingHandCursor);

    // An etched separator: a dark line over a light one, as one sunken frame draws it.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line1->setGeometry(px(120), px(2715), px(5657) - px(120), px(45));

    cmdOK = place(new QPushButton(QStringLiteral("OK"), this), "cmdOK", 4650, 2925, 1005, 345);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);

    // Esc rejects the dialog and Enter presses cmdOK: both close the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(labKelva, &ClickLabel::clicked, this, &FrmAbout::labKelva_Click);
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
        vui::BusyCursor busy;
        // The desktop's browser; nothing is said when it cannot be started.
        vshell::openUrl(EndpointWebPage(), this);
    } catch (...) {
    }
}

void AboutShow(QWidget *owner)
{
    if (!owner && vui::host())
        owner = vui::host()->window();
    auto *dlg = vui::windows().load<FrmAbout>(
        QStringLiteral("frmAbout"), [owner] { return new FrmAbout(owner); });
    if (!dlg)
        return;
    vui::showModal(dlg, owner);
    vui::unloadWindow(dlg);
}
