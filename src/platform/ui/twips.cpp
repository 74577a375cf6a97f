#include "platform/ui/twips.h"

#include "platform/ui/kelclick.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <cmath>

namespace vui {

namespace {

// The factors a window was stretched by, kept on the window itself.
const char *const kFitX = "vuiFitX";
const char *const kFitY = "vuiFitY";

double stored(const QWidget *window, const char *name)
{
    const QVariant v = window->property(name);
    return v.isValid() ? v.toDouble() : 1.0;
}

int scaled(int pixels, double factor)
{
    return int(std::lround(pixels * factor));
}

// The size a push button needs for its text: the text with the style's margins and frame.
QSize buttonTextSize(const QAbstractButton *b)
{
    const QStyle *style = b->style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    return QSize(text.width() + margin + 2 * frame + 4, text.height() + 2 * frame + 2);
}

// What one control needs to show its text whole; an invalid size for a control without a text
// of the window's own (a text box, a list) or with nothing to show.
QSize neededSize(const QWidget *c)
{
    if (const auto *l = qobject_cast<const QLabel *>(c)) {
        if (l->text().isEmpty())
            return QSize();
        return l->wordWrap() ? QSize(0, l->heightForWidth(l->width())) : l->sizeHint();
    }
    if (qobject_cast<const QCheckBox *>(c) || qobject_cast<const QRadioButton *>(c))
        return static_cast<const QAbstractButton *>(c)->text().isEmpty() ? QSize() : c->sizeHint();
    if (const auto *b = qobject_cast<const QPushButton *>(c))
        return b->text().isEmpty() ? QSize() : buttonTextSize(b);
    // A box with a browse button: the box as any one-line box, the button with its text whole.
    if (const auto *k = qobject_cast<const KelClick *>(c)) {
        const QSize box = neededSize(k->lineEdit());
        // the box's layout gives the button the size it asks for, the box the rest
        const QSize button = k->button()->isHidden() ? QSize(0, 0) : k->button()->sizeHint();
        const int spacing = k->layout() ? qMax(0, k->layout()->spacing()) : 0;
        return QSize(box.width() + button.width() + spacing, box.height());
    }
    // A one-line box must be high enough for its font; across it holds a few characters (as
    // many as it takes when it takes fewer) and the figure it shows, whole.
    if (const auto *e = qobject_cast<const QLineEdit *>(c)) {
        const int frame = 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e)
            + e->textMargins().left() + e->textMargins().right() + 4;
        const QFontMetrics fm = e->fontMetrics();
        int width = fm.horizontalAdvance(QString(qMin(e->maxLength(), 5), QLatin1Char('0')));
        if (isFigureText(e->text()))
            width = qMax(width, fm.horizontalAdvance(e->text()));
        return QSize(width + frame, c->minimumSizeHint().height());
    }
    // A list of the program's own entries shows its longest one; a list of the user's records
    // (many entries) scrolls and may cut a long name.
    if (const auto *b = qobject_cast<const QComboBox *>(c)) {
        const bool fixedList = !b->isEditable() && b->count() > 0 && b->count() <= 40;
        return QSize(fixedList ? comboWidthFor(b) : 0, c->minimumSizeHint().height());
    }
    return QSize();
}

// The controls of a fixed-layout window that the window places itself: its children and, inside
// frames, group boxes and tab pages placed the same way, theirs; not the controls a layout places.
QList<QWidget *> placedControls(QWidget *window)
{
    QList<QWidget *> placed;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (c->isWindow() || c->window() != window)
            continue;
        const QWidget *parent = c->parentWidget();
        if (!parent || parent->layout())
            continue;
        // the inner parts of compound controls (a combo's box, a spin box's editor, a grid's
        // viewport) follow their control
        bool inner = false;
        for (const QWidget *p = parent; p && p != window; p = p->parentWidget())
            if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
                || qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QLineEdit *>(p))
                inner = true;
        if (!inner)
            placed << c;
    }
    return placed;
}

} // namespace

int twipsToPixels(const QWidget *widget, double twips)
{
    return twipsToPixels(twips, widget ? double(widget->logicalDpiX()) : kDesignDpi);
}

double pixelsToTwips(const QWidget *widget, int pixels)
{
    return pixelsToTwips(double(pixels), widget ? double(widget->logicalDpiX()) : kDesignDpi);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QLabel *wrappedLabel(QWidget *parent, const char *name, const QString &text)
{
    QLabel *l = label(parent, name, text);
    l->setWordWrap(true);
    return l;
}

int comboWidthFor(const QComboBox *combo)
{
    int text = 0;
    const QFontMetrics fm = combo->fontMetrics();
    for (int i = 0; i < combo->count(); ++i)
        text = qMax(text, fm.horizontalAdvance(combo->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    // The arrow and frame take the same room at any width of the box.
    const QRect field = combo->style()->subControlRect(
        QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    // A few pixels for the margins the painted text keeps inside the field.
    return text + (combo->width() - field.width()) + 8;
}

bool isFigureText(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("^[-+]?[0-9][0-9 \\x{00a0}.,:/%-]*$"));
    return figure.match(text.trimmed()).hasMatch();
}

int captionWidth(const QWidget *window)
{
    if (!window || window->windowTitle().isEmpty())
        return 0;
    // The window manager draws the caption, often in a bold face, beside the window's icon and
    // its buttons; the program's font in bold with room for four such squares stands in for it.
    QFont font = window->font();
    font.setBold(true);
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(window->windowTitle()) + 4 * (fm.height() + 8) + 16;
}

void fitCaption(QWidget *window)
{
    const int needed = captionWidth(window);
    if (needed > window->minimumWidth())
        window->setMinimumWidth(needed);
}

void fitLayout(QWidget *window)
{
    if (!window || !window->layout())
        return;
    // the layout's wish within the screen (the frame and title bar the window manager adds stay
    // on the screen too); a window placed larger keeps its size
    QSize hint = window->sizeHint();
    if (const QScreen *screen = window->screen())
        hint = hint.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    QSize wanted = window->size().expandedTo(hint);
    wanted = wanted.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    if (wanted != window->size())
        window->resize(wanted);
}

QSizeF fitTexts(QWidget *window)
{
    const QList<QWidget *> controls = placedControls(window);
    double fx = 1.0;
    double fy = 1.0;
    if (window->width() > 0)
        fx = qMax(fx, double(captionWidth(window)) / window->width());
    for (const QWidget *c : controls) {
        if (c->isWindow() || c->width() <= 0 || c->height() <= 0)
            continue;
        const QSize need = neededSize(c);
        if (!need.isValid())
            continue;
        fx = qMax(fx, double(need.width()) / c->width());
        fy = qMax(fy, double(need.height()) / c->height());
    }
    // Whole pixels: a factor that grows a control by less than a pixel changes nothing.
    if (fx * window->width() < window->width() + 1.0)
        fx = 1.0;
    if (fy * window->height() < window->height() + 1.0)
        fy = 1.0;
    if (fx > 1.0 || fy > 1.0) {
        for (QWidget *c : controls) {
            if (c->isWindow())
                continue;
            const QRect g = c->geometry();
            c->setGeometry(QRect(QPoint(scaled(g.x(), fx), scaled(g.y(), fy)),
                QSize(scaled(g.width(), fx), scaled(g.height(), fy))));
        }
        const QSize size(scaled(window->width(), fx), scaled(window->height(), fy));
        if (window->minimumSize() == window->maximumSize()) {
            window->setFixedSize(size);
        } else {
            window->setMinimumSize(
                scaled(window->minimumWidth(), fx), scaled(window->minimumHeight(), fy));
            window->resize(size);
        }
        window->setProperty(kFitX, stored(window, kFitX) * fx);
        window->setProperty(kFitY, stored(window, kFitY) * fy);
    }
    return QSizeF(stored(window, kFitX), stored(window, kFitY));
}

QSize fittedTwips(const QWidget *window, int widthTwips, int heightTwips)
{
    return QSize(scaled(twipsToPixels(double(widthTwips)), stored(window, kFitX)),
        scaled(twipsToPixels(double(heightTwips)), stored(window, kFitY)));
}

} // namespace vui
