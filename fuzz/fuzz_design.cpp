#include "common.h"
#include "platform/report/error.h"
#include "platform/report/report.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        report::Report r = report::Report::fromFile(
            fuzz::writeInput(data, size, QStringLiteral("design.json")));
        (void)r;
    } catch (const report::Error &) {
        // A refused design is the reader's answer, not a fault.
    }
    return 0;
}
