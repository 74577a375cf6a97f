#include "core/connection.h"

#include "core/trap.h"

dao::Workspace BaseWorkspace;
dao::Database BaseDatabase;
dao::Recordset BaseRecordset;
QString BasePassword;
bool BaseReadOnlyMode = false;
bool BaseConnected = false;

bool BaseConnect(const QString &path, const QString &password, bool readOnly, bool exclusive)
{
    BaseDisconnect();
    const bool ok = Trapped(QStringLiteral("BaseConnect"), [&] {
        BaseWorkspace = dao::Workspace();
        dao::OpenOptions options;
        options.password = password;
        options.readOnly = readOnly;
        options.exclusive = exclusive;
        BaseDatabase = BaseWorkspace.openDatabase(path, options);
    });
    BaseConnected = ok;
    if (ok) {
        BasePassword = password;
        // A file that cannot be written opens read-only even when asked otherwise.
        BaseReadOnlyMode = readOnly || BaseDatabase.readOnly();
    }
    return ok;
}

void BaseDisconnect()
{
    if (!BaseConnected)
        return;
    const bool ok = Trapped(QStringLiteral("BaseDisconnect"), [] {
        if (BaseDatabase.isOpen()) {
            if (BaseDatabase.openRecordsetCount() > 0 && BaseRecordset.isOpen())
                BaseRecordset.close();
            BaseDatabase.close();
        }
        BaseWorkspace.close();
    });
    if (ok)
        BaseConnected = false;
}
