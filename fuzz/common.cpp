#include "common.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

static QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString writeInput(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = QDir(scratch().path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

QString inputText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzz
