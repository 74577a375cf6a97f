#include "platform/ui/twips.h"

#include <QWidget>

namespace vui {

int twipsToPixels(const QWidget *widget, double twips)
{
    return twipsToPixels(twips, widget ? double(widget->logicalDpiX()) : kDesignDpi);
}

double pixelsToTwips(const QWidget *widget, int pixels)
{
    return pixelsToTwips(double(pixels), widget ? double(widget->logicalDpiX()) : kDesignDpi);
}

} // namespace vui
