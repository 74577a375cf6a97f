#include "common.h"
#include "platform/settings/store.h"

// Every key and value the file holds, read as the program reads them (bounded depth).
static void walk(vsettings::Store &store, const QString &keyPath, int depth)
{
    if (depth > 12)
        return;
    if (auto names = store.valueNames(keyPath))
        for (const QString &name : *names)
            (void)store.value(keyPath, name);
    if (auto keys = store.subkeys(keyPath))
        for (const QString &key : *keys)
            walk(store, keyPath.isEmpty() ? key : keyPath + QLatin1Char('\\') + key, depth + 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vsettings::Store store(fuzz::writeInput(data, size, QStringLiteral("registry.json")));
    walk(store, QString(), 0);
    return 0;
}
