#pragma once
// Lengths in twips (1440 to the inch, 56.7 to the millimetre), in which the program's stored
// layouts, report geometry and some window arrangements are given, and their screen pixels.

#include <QRect>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace vui {

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerMm = 56.7;
inline constexpr double kTwipsPerPoint = 20.0;
// The logical resolution the program's layouts were designed at.
inline constexpr double kDesignDpi = 96.0;

constexpr int twipsToPixels(double twips, double dpi = kDesignDpi)
{
    const double px = twips * dpi / kTwipsPerInch;
    return int(px < 0 ? px - 0.5 : px + 0.5);
}
constexpr double pixelsToTwips(double pixels, double dpi = kDesignDpi)
{
    return pixels * kTwipsPerInch / dpi;
}
constexpr double twipsToMm(double twips)
{
    return twips / kTwipsPerMm;
}
constexpr double mmToTwips(double mm)
{
    return mm * kTwipsPerMm;
}
constexpr double twipsToPoints(double twips)
{
    return twips / kTwipsPerPoint;
}

// At the widget's own logical resolution.
int twipsToPixels(const QWidget *widget, double twips);
double pixelsToTwips(const QWidget *widget, int pixels);

// Names a control of a fixed-layout window and places it in its parent at a position and size
// given in twips at the design resolution.
template <class W> W *placeTwips(W *w, const char *name, int left, int top, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(QRect(twipsToPixels(double(left)), twipsToPixels(double(top)),
        twipsToPixels(double(width)), twipsToPixels(double(height))));
    return w;
}

// A named push button of a dialog. It never presses itself on Enter when it has the focus: Enter
// presses the dialog's default button.
QPushButton *button(QWidget *parent, const char *name, const QString &text);
// A label (a null name leaves it unnamed). With a buddy, its "&" letter moves the focus to the
// buddy and the "&" is not shown.
QLabel *label(QWidget *parent, const char *name, const QString &text, QWidget *buddy = nullptr);
// A label whose text breaks into lines at its width.
QLabel *wrappedLabel(QWidget *parent, const char *name, const QString &text);

// The sizes in twips of a fixed-layout window were chosen for the fonts of long ago; today's fonts,
// and any resolution above 96 dpi, are larger. fitTexts grows such a window so that every text
// shows whole: the caption (with room for the title bar's buttons) and the texts of its labels,
// buttons and check boxes, the entries of its fixed lists and the figures of its one-line boxes
// (each box a few characters wide at the least), hidden ones included, inside its frames and tab
// pages too. The positions and sizes of the controls the window places itself (not those a
// layout places) and the window's own size are stretched by one factor across and one down, never
// below 1, so the arrangement stays as designed and the twips stay the minimum. A second call
// stretches further only where a text has grown since. The program shows every window through
// showOwned or showModal, which fit it once. Answers the factors in force.
QSizeF fitTexts(QWidget *window);
// A size given in twips at the window's factors (a window that changes its size later, like an
// enlarged dialog, keeps its stretched proportions).
QSize fittedTwips(const QWidget *window, int widthTwips, int heightTwips);
// The width a combo box needs to show its longest entry whole: the entry's text in the edit
// field, with the arrow and frame around it.
int comboWidthFor(const QComboBox *combo);
// Dates, numbers, amounts and document numbers ("28.12.2026", "1 234,56", "8/12/2026"): texts a
// user reads whole, which a box or a column never cuts.
bool isFigureText(const QString &text);
// The width a window needs for its caption to show whole in its title bar.
int captionWidth(const QWidget *window);
// For a window laid out by a layout: its minimum width becomes at least the caption's width.
void fitCaption(QWidget *window);
// For a window laid out by a layout: grows it (never shrinks it) to the size its layout asks for,
// where every text and box of the layout shows whole, within the screen's free area. A layout
// only keeps a window above its minimum, where boxes shrink below their texts.
void fitLayout(QWidget *window);

} // namespace vui
