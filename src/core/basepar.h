#pragma once
// Settings kept in the database itself (table dbpar) and the test whether a program of the suite
// has its tables in the database (table dbprg).

#include "platform/db/database.h"

#include <QString>

#include <optional>

void BaseParSave(dao::Database &db, const QString &key, const QString &value);
// The stored value of key; a missing key is created with defaultValue and answers it (not on a
// database opened read-only). A failure is reported as "BaseParRead" and answers the empty text.
QString BaseParRead(dao::Database &db, const QString &key, const QString &defaultValue);
// The same, but a failure (reported all the same) answers nullopt: for values that grant or
// restrict rights, where the empty text would lift a restriction.
std::optional<QString> BaseParReadChecked(
    dao::Database &db, const QString &key, const QString &defaultValue);
bool BaseProgramExists(dao::Database &db, const QString &code);

constexpr int BaseParKeySize = 50;
constexpr int BaseParValueSize = 255;
