// Writes <count> values and keys of its own into the store named by XDG_CONFIG_HOME, one change
// at a time, so that several copies run at once contend for the store file.
//   settings_writer <id> <count>

#include "platform/settings/store.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const QString id = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    try {
        vsettings::Store &store = vsettings::store();
        store.createKey(QStringLiteral("Shared"));
        for (int k = 0; k < count; ++k) {
            store.createKey(QStringLiteral("Shared\\W%1\\K%2").arg(id).arg(k));
            if (!store.setValue(QStringLiteral("Shared"), QStringLiteral("w%1-%2").arg(id).arg(k),
                    vsettings::Value::fromString(QStringLiteral("%1:%2").arg(id).arg(k))))
                return 3;
        }
    } catch (const vsettings::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
