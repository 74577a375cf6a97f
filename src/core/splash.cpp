#include "core/splash.h"

#include "core/about.h"
#include "core/program.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kWidth = 6705;
constexpr int kHeight = 3615;

int px(int twips)
{
    return vui::twipsToPixels(double(twips));
}

// A picture of text on a coloured band (the suite's and the maker's marks), drawn at the
// label's size and the screen's pixel ratio.
QPixmap textPicture(const QSize &size, qreal ratio, const QString &text, const QColor &back,
    const QColor &fore, int pixelSize, bool bold)
{
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    if (back.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        p.drawRect(area);
    }
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(fore);
    p.drawText(area, Qt::AlignCenter, text);
    return pm;
}

} // namespace

FrmSplash::FrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(ProgramTitle);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFixedSize(px(kWidth), px(kHeight));
    setCursor(Qt::ArrowCursor);

    const qreal ratio = devicePixelRatioF();
    const QColor accent(0x1c, 0x5a, 0xa0);

    ImgPakiet = vui::placeTwips(new QLabel(this), "ImgPakiet", 0, 0, kWidth, 570);
    ImgPakiet->setPixmap(textPicture(
        ImgPakiet->size(), ratio, QStringLiteral("Brelmont"), accent, Qt::white, 20, true));

    Image1 = vui::placeTwips(new QLabel(this), "Image1", 360, 840, 1440, 1440);
    Image1->setPixmap(ProgramIcon().pixmap(Image1->size(), ratio));

    imgLogo = vui::placeTwips(new QLabel(this), "imgLogo", 2040, 960, 4425, 720);
    imgLogo->setPixmap(textPicture(imgLogo->size(), ratio, ProgramTitle, QColor(),
        palette().color(QPalette::WindowText), 30, true));

    ImgKelva = vui::placeTwips(new QLabel(this), "ImgKelva", 360, 2760, 2400, 480);
    ImgKelva->setPixmap(textPicture(
        ImgKelva->size(), ratio, QStringLiteral("Kelva Software"), QColor(), accent, 14, true));

    labOchrona = vui::placeTwips(new QLabel(this), "labOchrona", 2040, 1800, 4425, 900);
    labOchrona->setWordWrap(true);
    labOchrona->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labOchrona->setText(QStringLiteral(
        "Program chroniony prawem autorskim. Kopiowanie i rozpowszechnianie bez zgody "
        "producenta jest zabronione."));

    lblWersja
        = vui::placeTwips(new QLabel(QStringLiteral("Wersja"), this), "lblWersja", 3840, 3000, 2625, 315);
    lblWersja->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = lblWersja->font();
    font.setBold(true);
    font.setPointSizeF(9.75);
    lblWersja->setFont(font);
    lblWersja->setAttribute(Qt::WA_TranslucentBackground);

    Form_Load();
}

void FrmSplash::Form_Load()
{
    lblWersja->setText(QStringLiteral("Wersja ") + ProgramVersionText());
}

void FrmSplash::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so that the release comes back here also over a picture or a label.
    event->accept();
}

void FrmSplash::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton
        && rect().contains(mapFromGlobal(event->globalPosition().toPoint())))
        vui::unloadWindow(this);
}

void SplashShow()
{
    auto *w
        = vui::windows().load<FrmSplash>(QStringLiteral("frmSplash"), [] { return new FrmSplash; });
    if (!w)
        return;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
    w->show();
    w->raise();
    w->repaint();
    QCoreApplication::processEvents();
}

void SplashUnload()
{
    if (QWidget *w = vui::windows().find(QStringLiteral("frmSplash")))
        vui::unloadWindow(w);
}
