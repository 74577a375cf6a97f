#include "common.h"
#include "platform/picture/picture.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

// Every kind the loader knows, chosen by the leading bytes as a logo or a product picture is:
// whatever the bytes, the loader answers an image or a null one, in bounded time (a metafile
// that asks for too much work is refused; the script's timeout catches one that is not).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage image = vpicture::fromData(bytes);
    (void)image;
    return 0;
}
