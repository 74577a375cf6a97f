#pragma once
// Conversion of a scanned BMP file into the files a scan is kept as: a GIF (256 colours, written
// with giflib; an image of 256 colours or fewer, 8-bit greys included, keeps its colours exactly,
// anything richer is quantised) and a JPEG (through Qt's writer at the quality given).
//
// The BMP is read through a descriptor of it (a scan's own, see WorkFiles), from its start, or by
// name: a name is opened without following a link or waiting on a FIFO, and only a regular file
// is read. A conversion never replaces a file: when the target's name stands (a link included) it
// fails and leaves it alone. The new file is its user's alone (a scan's work file until it is
// saved). A conversion that fails removes what it wrote. Each answers false on failure; error,
// when given, receives the reason.

#include <QString>

namespace vscan {

bool bmpToGif(int bmp, const QString &gifPath, QString *error = nullptr);
bool bmpToGif(const QString &bmpPath, const QString &gifPath, QString *error = nullptr);
bool bmpToJpeg(int bmp, const QString &jpegPath, int quality, QString *error = nullptr);
bool bmpToJpeg(
    const QString &bmpPath, const QString &jpegPath, int quality, QString *error = nullptr);

} // namespace vscan
