#pragma once
// Lengths in twips (1440 to the inch, 56.7 to the millimetre), in which the program's stored
// layouts, report geometry and some window arrangements are given, and their screen pixels.

#include <QRect>
#include <QString>
#include <QtGlobal>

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

} // namespace vui
