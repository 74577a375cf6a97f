#pragma once
// The one open database of the program and the procedures that open and close it.

#include "platform/db/database.h"

#include <QString>

extern dao::Workspace BaseWorkspace;
extern dao::Database BaseDatabase;
// One scratch recordset shared by the whole program: a procedure sets it to its own query and
// never relies on rows another procedure left there.
extern dao::Recordset BaseRecordset;
extern QString BasePassword;
extern bool BaseReadOnlyMode;
extern bool BaseConnected;

bool BaseConnect(const QString &path, const QString &password, bool readOnly, bool exclusive);
void BaseDisconnect();
