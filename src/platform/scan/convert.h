#pragma once
// Conversion of a scanned BMP file into the files a scan is kept as: a GIF (256 colours, written
// with giflib; an image of 256 colours or fewer, 8-bit greys included, keeps its colours exactly,
// anything richer is quantised) and a JPEG (through Qt's writer at the quality given).
//
// A conversion never replaces a file: when the target exists it fails and leaves it alone. A
// conversion that fails removes what it wrote. Each answers false on failure; error, when given,
// receives the reason.

#include <QString>

namespace vscan {

bool bmpToGif(const QString &bmpPath, const QString &gifPath, QString *error = nullptr);
bool bmpToJpeg(
    const QString &bmpPath, const QString &jpegPath, int quality, QString *error = nullptr);

} // namespace vscan
