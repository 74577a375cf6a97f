#pragma once
// Settings kept in the database itself (table dbpar) and the test whether a program of the suite
// has its tables in the database (table dbprg).

#include "platform/db/database.h"

#include <QString>

void BaseParSave(dao::Database &db, const QString &key, const QString &value);
QString BaseParRead(dao::Database &db, const QString &key, const QString &defaultValue);
bool BaseProgramExists(dao::Database &db, const QString &code);

constexpr int BaseParKeySize = 50;
constexpr int BaseParValueSize = 255;
