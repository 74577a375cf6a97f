#pragma once
// The check, run inside a save's transaction, that a register's document numbers of one month
// still run 1, 2, 3 ... after the save; the user decides whether a save that breaks the run goes
// on. True: do not save (the caller rolls back).

#include <QString>

bool CiagloscNumeracji(const QString &table, const QString &keyField, qint32 registerKey,
                       const QString &month, qint32 year, bool monthlyNumbering,
                       const QString &number);
