#include "dictionaries/kreator.h"

#include "core/connection.h"
#include "core/trap.h"
#include "dictionaries/kreatorrules.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kre {

namespace {

// The window's layout in pixels.
constexpr int kWidth = 560;
constexpr int kHeight = 360;
constexpr int kPicture = 150;
const QRect kPanel(kPicture + 15, 70, WizardFrame::kPanelWidth, 220);

QPlainTextEdit *lockedText(QWidget *parent, const char *name, const QRect &place)
{
    auto *t = new QPlainTextEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setGeometry(place);
    return t;
}

} // namespace

QPixmap wizardPicture(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(0x1f, 0x4e, 0x8c));
    sky.setColorAt(1.0, QColor(0x6f, 0xa8, 0xdc));
    p.fillRect(pm.rect(), sky);
    // A price tag with a percent sign: what the wizards change.
    const double w = width;
    const double h = height;
    QPainterPath tag;
    tag.moveTo(w * 0.20, h * 0.38);
    tag.lineTo(w * 0.50, h * 0.26);
    tag.lineTo(w * 0.80, h * 0.38);
    tag.lineTo(w * 0.80, h * 0.72);
    tag.lineTo(w * 0.20, h * 0.72);
    tag.closeSubpath();
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x00), 2));
    p.setBrush(QColor(0xf5, 0xc4, 0x3b));
    p.drawPath(tag);
    p.setBrush(QColor(0x1f, 0x4e, 0x8c));
    p.drawEllipse(QPointF(w * 0.50, h * 0.34), w * 0.035, w * 0.035);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(int(h * 0.16));
    p.setFont(f);
    p.setPen(QColor(0x3a, 0x24, 0x00));
    p.drawText(
        QRectF(w * 0.20, h * 0.42, w * 0.60, h * 0.28), Qt::AlignCenter, QStringLiteral("%"));
    return pm;
}

WizardFrame::WizardFrame(const char *name, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);

    auto *img = new QLabel(this);
    img->setObjectName(QStringLiteral("imgRysunek"));
    img->setGeometry(0, 0, kPicture, kHeight - 55);
    img->setPixmap(wizardPicture(kPicture, kHeight - 55));

    labTytul = new QLabel(this);
    labTytul->setObjectName(QStringLiteral("labTytul"));
    labTytul->setWordWrap(true);
    labTytul->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labTytul->setGeometry(kPicture + 15, 10, kWidth - kPicture - 30, 50);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("linSeparator"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, kHeight - 52, kWidth, 4);

    const auto button = [this](const char *objectName, const QString &text, int left) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setGeometry(left, kHeight - 38, 100, 28);
        return b;
    };
    cmdWstecz = button("cmdWstecz", QStringLiteral("< &Wstecz"), kWidth - 340);
    cmdDalej = button("cmdDalej", QStringLiteral("&Dalej >"), kWidth - 235);
    cmdAnuluj = button("cmdAnuluj", QStringLiteral("Anuluj"), kWidth - 115);
    cmdWstecz->setAutoDefault(false);
    cmdAnuluj->setAutoDefault(false);
    cmdDalej->setDefault(true);
    connect(cmdWstecz, &QPushButton::clicked, this, [this] { Wstecz(); });
    connect(cmdDalej, &QPushButton::clicked, this, [this] { Dalej(); });
    // Closes at once, asking nothing, on every page.
    connect(cmdAnuluj, &QPushButton::clicked, this, [this] { reject(); });

    QWidget *check = addPage("pboxSprawdz", kSprawdz);
    auto *label = new QLabel(QStringLiteral("Sprawdź ustawione parametry kreatora"), check);
    label->setGeometry(0, 0, kPanel.width(), 20);
    txtParam = lockedText(check, "txtParam", QRect(0, 25, kPanel.width(), kPanel.height() - 25));

    m_koniec = new QWidget(this);
    m_koniec->setObjectName(QStringLiteral("pboxKoniec"));
    m_koniec->setProperty("Tag", QStringLiteral("podklad"));
    m_koniec->setGeometry(kPanel);
    m_koniec->hide();
    txtKoniec = lockedText(m_koniec, "txtKoniec", QRect(0, 0, kPanel.width(), 80));
}

WizardFrame::~WizardFrame() = default;

QWidget *WizardFrame::addPage(const char *panelName, const QString &state)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QString::fromLatin1(panelName));
    panel->setProperty("Tag", QStringLiteral("podklad"));
    panel->setGeometry(kPanel);
    panel->hide();
    m_pages.insert(state, panel);
    return panel;
}

void WizardFrame::start()
{
    m_state = kStart;
    showOnly(m_state);
    labTytul->setText(title(m_state));
    cmdWstecz->hide();
}

QLabel *WizardFrame::label(QWidget *panel, const QString &text, int left, int top, int width)
{
    auto *l = new QLabel(text, panel);
    l->setWordWrap(true);
    l->setGeometry(left, top, width, 20);
    return l;
}

QRadioButton *WizardFrame::option(QWidget *panel, const char *name, const QString &text, int top)
{
    auto *o = new QRadioButton(text, panel);
    o->setObjectName(QString::fromLatin1(name));
    o->setGeometry(10, top, kPanelWidth - 10, 22);
    return o;
}

vui::KelCombo *WizardFrame::combo(QWidget *panel, const char *name, const QString &caption,
    const QPoint &captionPlace, const QRect &place, const QString &sql, const QString &slownik,
    const QString &emptyText)
{
    // A caption beside the combo ends where the combo begins.
    const int width = place.left() > captionPlace.x() ? place.left() - captionPlace.x() - 5 : 200;
    QLabel *l = label(panel, caption, captionPlace.x(), captionPlace.y(), width);
    auto *c = new vui::KelCombo(panel);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(place);
    l->setBuddy(c);
    c->setSlownik(slownik);
    c->setEmptyText(emptyText);
    c->setDatabase(BaseDatabase);
    c->setSql(sql);
    Trapped(windowTitle() + QStringLiteral(":Form_Load"), [&] { c->Refresh(); });
    if (!emptyText.isEmpty())
        c->setValue(QVariant());
    return c;
}

vui::KelCombo *WizardFrame::addGroupPage(const QString &note)
{
    QWidget *panel = addPage("pboxGrupa", kGrupa);
    label(panel, QStringLiteral("Wybierz grupę produktów"), 0, 0, kPanelWidth);
    vui::KelCombo *c = combo(panel, "cmbGrupa", QStringLiteral("&Grupa produktów"), QPoint(0, 40),
        QRect(0, 62, 260, 24),
        QStringLiteral("Select indgpr, nazwa FROM swgpr ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWGPR"), QStringLiteral("... (wszystkie)"));
    label(panel, QStringLiteral("Uwaga!"), 0, 120, 200);
    label(panel, note, 0, 142, kPanelWidth)->setFixedHeight(40);
    return c;
}

void WizardFrame::refreshProductList()
{
    if (auto *list = vui::windows().find<vui::ListWindow>(QStringLiteral("karSWPRO")))
        list->KarRefresh(true);
}

void WizardFrame::showOnly(const QString &state)
{
    for (QWidget *panel : std::as_const(m_pages))
        panel->hide();
    m_koniec->hide();
    if (QWidget *panel = m_pages.value(state))
        panel->show();
}

void WizardFrame::Dalej()
{
    if (m_finished || !pageCheck(m_state))
        return;
    vui::BusyCursor busy;
    showOnly(QString());
    cmdDalej->setFocus();
    if (m_state == kSprawdz) {
        if (apply()) {
            m_finished = true;
            m_koniec->show();
            cmdWstecz->hide();
            cmdDalej->hide();
            cmdAnuluj->setText(QStringLiteral("Zamknij"));
            txtKoniec->setPlainText(successText());
            labTytul->setText(title(kKoniec));
        } else {
            showOnly(kSprawdz);
        }
        return;
    }
    m_state = nextPage(m_state, operationPage());
    showOnly(m_state);
    labTytul->setText(title(m_state));
    cmdWstecz->setVisible(m_state != kStart);
    if (m_state == kSprawdz) {
        txtParam->setPlainText(summary());
        cmdDalej->setText(QStringLiteral("Zmień"));
    }
    entered(m_state);
}

void WizardFrame::Wstecz()
{
    if (m_finished || m_state == kStart)
        return;
    vui::BusyCursor busy;
    showOnly(QString());
    m_state = previousPage(m_state, operationPage());
    showOnly(m_state);
    labTytul->setText(title(m_state));
    cmdWstecz->setVisible(m_state != kStart);
    cmdDalej->setText(QStringLiteral("&Dalej >"));
}

} // namespace kre
