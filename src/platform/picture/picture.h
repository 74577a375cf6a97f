#pragma once
// One picture loader for the company logo, the report engine's pictures and the product
// picture. The kind is known from the bytes, never from the file name: a logo is written back
// from the database into a ".tmp" file, and files from Windows stations are often misnamed.
// Raster kinds go through Qt's readers; Windows metafiles are drawn by libwmf.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vpicture {

enum class Kind { Unknown, Bmp, Ico, Jpeg, Gif, Png, Wmf };

// The kind the leading bytes announce (Unknown for anything else, an empty text included).
Kind kindOf(const QByteArray &bytes);

// The picture, or a null image when the bytes are no picture of a known kind or do not load.
// JPEG orientation tags are applied. A metafile is drawn at about 1024 pixels on its longer side
// (never smaller than its own size at 96 dpi), on a transparent background.
QImage fromData(const QByteArray &bytes);
// The most a picture file may hold: Qt's own limit on the memory of one image.
inline constexpr qint64 kMaxFileBytes = qint64(256) << 20;

// The same for a file; a file that cannot be read gives a null image. Pictures lie in folders other
// users write (the documents folder), so only a regular file under the name itself is read: a link
// there, a FIFO, a device or a file longer than kMaxFileBytes gives a null image too, at once.
QImage fromFile(const QString &path);

} // namespace vpicture
