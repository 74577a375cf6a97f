#pragma once
// One picture loader for the company logo, the report engine's pictures and the product
// picture. The kind is known from the bytes, never from the file name: a logo is written back
// from the database into a ".tmp" file, and files from Windows stations are often misnamed.
// Raster kinds go through Qt's readers; Windows metafiles are drawn by libwmf.

#include "platform/files/sharedfile.h"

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
// users write (the documents folder), so only a regular file is read: a FIFO, a device or a file
// longer than kMaxFileBytes gives a null image too, at once. A link at the name's last step is
// followed as links says: by default (a path the user chose or stored: a logo, a product picture,
// shown or printed) when it is the user's own or lies in a folder its owner alone writes, never
// when another member of a shared folder may have put it there.
QImage fromFile(const QString &path, vfiles::Links links = vfiles::Links::FollowOwn);

} // namespace vpicture
