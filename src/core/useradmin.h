#pragma once
// The persons of the shared database (dboso) and their right to use this program (dbupr rows of
// the program's code), as the user administration changes them. Every function works on the given
// database, passes codes as parameters and throws dao::Error; the window (dlgBazaUzyt) calls them.

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

// The lists of the administration window (first column the code, second the shown text).
QString UzytListBazySql(); // every person; "(A)" after an administrator's code
// Active persons who are not administrators and not yet users of the program (its code the one
// parameter): a person granted the program moves from this list to the program's users.
QString UzytListBazy2Sql();
QString UzytListProgSql(); // this program's users, each once; one parameter: the program code

// Whether an active administrator other than the person with this code exists.
bool UzytOtherActiveAdminExists(dao::Database &db, const QString &exceptCode);

// "nazwisko Imie" of the person ("" when there is none).
QString UzytName(dao::Database &db, const QString &code);

// Removes the person in one transaction with everything kept under his code: his dbupr rows and
// his register lists in dbpar, so that a person added later with the same code inherits nothing.
// The database keeps an active administrator: when, under the lock, no other one exists (another
// station took the rights of the last other one since the question), nothing is removed: false.
bool UzytDelete(dao::Database &db, const QString &code);
// Whether a dbpar key is one of the register lists ("UPR"/"WYK" + code + table) of this code.
bool UzytListKeyBelongs(const QString &key, const QString &code);

// Grants this program with the level "E+W" (an existing row stays as it is); true when added.
bool UzytGrantProgram(dao::Database &db, const QString &code);
void UzytRevokeProgram(dao::Database &db, const QString &code);
// The level of the person's row of this program; Null when he has none.
QVariant UzytLevelRead(dao::Database &db, const QString &code);
// Stores the level into an existing row (a person without a row gets none).
void UzytLevelStore(dao::Database &db, const QString &code, const QVariant &level);

inline const QString UzytDefaultLevel = QStringLiteral("E+W");
