#include "common.h"
#include "platform/db/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)dao::probeFile(fuzz::writeInput(data, size, QStringLiteral("baza.db")));
    return 0;
}
