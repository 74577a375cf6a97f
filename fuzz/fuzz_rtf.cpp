#include "common.h"
#include "platform/text/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString rtf = vtext::decodeRtfBytes(bytes);
    (void)vtext::isRtf(rtf);
    (void)vtext::rtfToPlainText(rtf);
    QTextDocument document;
    if (vtext::readRtf(rtf, &document)) {
        // A document the reader accepted is written and read again without failing.
        const QString written = vtext::writeRtf(document);
        QTextDocument again;
        if (!vtext::readRtf(written, &again))
            __builtin_trap();
    }
    return 0;
}
