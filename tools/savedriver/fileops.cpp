#include "fileops.h"

#include "admin/fileops.h"
#include "core/baselist.h"
#include "core/connection.h"
#include "main_window/mdimenu.h"
#include "platform/db/files.h"

#include <QAction>

namespace savedriver {
namespace {

QString g_chosen;

int positive(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

bool isFileOperation(const QStringList &args)
{
    const QString mode = args.value(0);
    return (mode == QLatin1String("password") && args.size() == 4)
        || (mode == QLatin1String("repair") && args.size() == 3)
        || (mode == QLatin1String("restore") && args.size() == 4);
}

QString fileOperationPassword(const QStringList &args)
{
    return args.value(0) == QLatin1String("password") ? args.value(2) : QString();
}

QString chosenFile()
{
    return g_chosen;
}

int runFileOperation(MdiMenu &main, const QStringList &args, Say say)
{
    const QString mode = args.value(0);
    const QString path = BaseDatabase.path();
    const int count = positive(args.last());
    if (count == 0)
        return -1;
    static Say said = nullptr;
    said = say;
    admin::setFileOpsTestHook([](admin::FileOpStage stage, const QString &) {
        switch (stage) {
        case admin::FileOpStage::RepairExported:
        case admin::FileOpStage::RestoreStaged:
        case admin::FileOpStage::PasswordStaged:
            said(QStringLiteral("staged"));
            break;
        case admin::FileOpStage::RepairPlaced:
        case admin::FileOpStage::RestorePlaced:
            said(QStringLiteral("placed"));
            break;
        default:
            break;
        }
    });
    if (mode == QLatin1String("restore"))
        g_chosen = args.at(2);
    QAction *command = nullptr;
    if (mode == QLatin1String("repair"))
        command = main.action(QStringLiteral("mnuNarzNapraw"));
    else if (mode == QLatin1String("restore"))
        command = main.action(QStringLiteral("mnuNarzOdtworz"));
    if (mode != QLatin1String("password") && !command)
        return -1;
    say(QStringLiteral("ready"));
    int done = 0;
    for (int i = 1; i <= count; ++i) {
        say(QStringLiteral("%1 %2").arg(mode).arg(i));
        if (mode == QLatin1String("password")) {
            // As the properties dialog changes it: the program's connection closed, the file
            // changed while held exclusively, the database opened again with the new password.
            BaseListItem *entry = BaseListCurrent();
            const QString current
                = dao::probeFile(path) == dao::FileKind::Encrypted ? args.at(2) : QString();
            const QString next = current.isEmpty() ? args.at(2) : QString();
            BaseDisconnect();
            try {
                admin::changeDatabasePassword(path, current, next);
            } catch (const std::exception &) {
                break;
            }
            if (entry)
                entry->Password = next;
            if (!BaseConnect(path, next, false, false))
                break;
        } else {
            command->trigger();
            if (!BaseConnected || !BaseDatabase.isOpen())
                break;
        }
        ++done;
        say(QStringLiteral("done-%1 %2").arg(mode).arg(i));
    }
    admin::setFileOpsTestHook({});
    return done;
}

} // namespace savedriver
