// The small controls of the maker's library: up-down, browse box and colour.

#include "platform/ui/kelclick.h"
#include "platform/ui/kelcolor.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/prompts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace vui {

// ---- KelUpDown --------------------------------------------------------------------------------

KelUpDown::KelUpDown(QWidget *parent)
    : QSpinBox(parent)
{
    // Until setLimits is called, the box allows 0 to 99999.
    setRange(0, 99999);
    connect(this, &QSpinBox::valueChanged, this, [this](int) {
        // Only a change made while the box has the focus sets DataChanged, so a value the program
        // sets without the focus does not mark the box as changed.
        if (hasFocus())
            m_dataChanged = true;
    });
}

void KelUpDown::setMaxLength(int characters)
{
    // Zero or a negative count means no limit of its own, expressed as QLineEdit's largest length,
    // 32767.
    lineEdit()->setMaxLength(characters > 0 ? characters : 32767);
}

int KelUpDown::maxLength() const
{
    return lineEdit()->maxLength();
}

// ---- KelClick ---------------------------------------------------------------------------------

KelClick::KelClick(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QPushButton(QStringLiteral("..."), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // Without autoDefault the button does not become the dialog's default when it gets the focus,
    // so Return in the box does not press it.
    m_button->setAutoDefault(false);
    // Giving the box the focus puts it into the line edit.
    setFocusProxy(m_edit);
    connect(m_button, &QPushButton::clicked, this, &KelClick::browseClicked);
    // textEdited fires only for the user's typing, so setText does not set DataChanged, while
    // textChanged is passed on in both cases.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_dataChanged = true; });
    connect(m_edit, &QLineEdit::textChanged, this, &KelClick::textChanged);
}

QString KelClick::Text() const
{
    return m_edit->text();
}

void KelClick::setText(const QString &text)
{
    m_edit->setText(text);
}

QString KelClick::buttonText() const
{
    return m_button->text();
}

void KelClick::setButtonText(const QString &text)
{
    m_button->setText(text);
}

void KelClick::setButtonToolTip(const QString &tip)
{
    m_button->setToolTip(tip);
}

void KelClick::setLocked(bool locked)
{
    m_edit->setReadOnly(locked);
}

bool KelClick::isLocked() const
{
    return m_edit->isReadOnly();
}

void KelClick::setMaxLength(int length)
{
    m_edit->setMaxLength(length > 0 ? length : 32767);
}

void KelClick::click()
{
    m_button->click();
}

// ---- KelColor ---------------------------------------------------------------------------------

namespace {

// The system colours by their index, as the palette gives them.
QColor systemColor(int index, const QPalette &p)
{
    // Indexes without a case here (2, 3, 10, 11, 19, 22 and above 24) fall back to the window
    // colour.
    switch (index) {
    case 0: // scroll bar
    case 15: // button face
        return p.color(QPalette::Button);
    case 1: // desktop
    case 4: // menu
    case 12: // application workspace
        return p.color(QPalette::Window);
    case 5: // window background
        return p.color(QPalette::Base);
    case 6: // window frame
    case 16: // button shadow
        return p.color(QPalette::Mid);
    case 7: // menu text
    case 9: // caption text
    case 8: // window text
        return p.color(QPalette::Text);
    case 13: // highlight
        return p.color(QPalette::Highlight);
    case 14: // highlight text
        return p.color(QPalette::HighlightedText);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 20: // 3D highlight
        return p.color(QPalette::Light);
    case 21: // 3D dark shadow
        return p.color(QPalette::Shadow);
    case 23: // information text
        return p.color(QPalette::ToolTipText);
    case 24: // information background
        return p.color(QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Window);
    }
}

} // namespace

QColor colorFromNumber(qint32 number, const QPalette &palette)
{
    // kNoColor stands for no colour and gives an invalid QColor.
    if (number == kNoColor)
        return QColor();
    const quint32 n = quint32(number);
    // The top bit marks a system colour whose index is the low byte: 0x8000000F gives index 15,
    // the button colour.
    if (n & 0x80000000u)
        return systemColor(int(n & 0xFFu), palette);
    // Otherwise the low byte is red, the next byte green and the third byte blue: 0x00FF8000 gives
    // red 0x00, green 0x80 and blue 0xFF.
    return QColor(int(n & 0xFFu), int((n >> 8) & 0xFFu), int((n >> 16) & 0xFFu));
}

qint32 numberFromColor(const QColor &color)
{
    // This is the reverse of colorFromNumber for plain colours; alpha is dropped, and a system
    // colour comes back as its own RGB number, not its index.
    if (!color.isValid())
        return kNoColor;
    return qint32(
        quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}

KelColor::KelColor(QWidget *parent)
    : QToolButton(parent)
{
    setIconSize(QSize(32, 14));
    connect(this, &QToolButton::clicked, this, &KelColor::choose);
    paintSwatch();
}

void KelColor::setValue(qint32 number)
{
    // An equal value repaints nothing and emits no valueChanged.
    if (number == m_value)
        return;
    m_value = number;
    paintSwatch();
    emit valueChanged();
}

void KelColor::choose()
{
    const QColor initial = color();
    const std::optional<QColor> chosen
        = prompts().color(ColorRequest { QStringLiteral("Kolor"), initial }, this);
    // When the prompt gives no colour, the value stays as it was.
    if (chosen)
        setValue(numberFromColor(*chosen));
}

void KelColor::paintSwatch()
{
    QPixmap pm(iconSize());
    const QColor c = color();
    pm.fill(c.isValid() ? c : palette().color(QPalette::Button));
    // With no colour, the swatch takes the button colour and is crossed by a diagonal line.
    if (!c.isValid()) {
        QPainter p(&pm);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, pm.height() - 1, pm.width() - 1, 0);
    }
    setIcon(QIcon(pm));
    setToolTip(c.isValid() ? c.name() : QStringLiteral("(brak koloru)"));
}

} // namespace vui
