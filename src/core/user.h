#pragma once
// The current user of the open database and the rights questions the rest of the program asks:
// may he change data (in general or in one register), may he print. BaseSetUser is the only
// writer of the user; it also switches the main window's commands to his rights. The list-command
// switches are called by the list windows when they become active and inactive.

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

#include <functional>

extern QString UserCode;
extern QString UserFullName;
extern bool UserAdmin;
extern QString UserRights;

// Steps of the main window that BaseSetUser runs after the user changed; the main window sets
// them at start (the core cannot call the main window's library).
struct BaseSetUserHooks {
    std::function<void()> rejestrComboWczytaj; // refill the register selector
    std::function<void()> rejestrOdswiez; // read the current register's parameters again
    std::function<void()> uprawnieniaSlownik; // switch the dictionary commands by "D"
    // After a read of the user that failed: no register offered or current, without a query (the
    // file may be held by another station, and every query would wait for it again).
    std::function<void()> rejestrWyczysc;
};
void BaseSetUserHooksInstall(BaseSetUserHooks hooks);

// Makes the user current (the stand-by identity when the code has no users row) and adjusts the
// main window. It runs again for a user already working (the database switched in the selector,
// the users administered): one whose access was taken away meanwhile (no row of this program in
// dbupr, not an administrator; or made inactive) or who was deleted keeps only the view-only
// level, no register grant lifts it, and he is told once per database in a run
// (UserAccessWithdrawnText; a code never found in this database in this run, such as one left
// in the shortlist from an earlier run, gets the stand-by identity without being told).
// Failures are reported as "BaseSetUser"; after a failed read the user is view-only and no
// register is offered until a read succeeds. The code is taken as a copy: UserCode itself may be
// passed.
void BaseSetUser(dao::Database &db, QString userCode);

// Reads the current user again where no login came before it (the users dialog closing): the user
// the stand-by identity stands in for, while it stands in, never the stand-by's own code, which
// would make whoever works there the built-in administrator. Found, he is current with his stored
// rights; not found, he stays the view-only stand-by identity.
void BaseSetUserAgain(dao::Database &db);

// The code of the user the stand-by identity stands in for (he was deleted or recoded while he
// worked); empty while a real user is current. His register lists are his own, never those of
// the stand-by identity's code.
QString UserStandingInFor();

// True when the user may not change data: in general (empty table) or in one register of the
// register table. No entry of the open database in the shortlist means read-only.
bool UserReadOnly(const QString &table, qint32 number);
bool UserCanPrint();

// The write guards of the windows: false, after telling the user "Brak uprawnień do wykonania tej
// operacji.", when the current user may not write. UserWriteCheck asks UserReadOnly; the
// administration windows ask UserAdminWriteCheck (an administrator on a database that is not
// read-only).
bool UserWriteCheck(const QString &table = QString(), qint32 number = 0);
bool UserAdminWriteCheck();
inline const QString UserNoRightsText = QStringLiteral("Brak uprawnień do wykonania tej operacji.");

void MenuKartotekaEnable(bool on, bool sumsShown);
void MenuDrukujEnable(bool on);
void MenuFiltrEnable(bool on);
void MenuSumujEnable(bool on, bool mark);

// Connects the platform's view of the user (vui::currentUser / setCurrentUser) to the state kept
// here. BaseSetUser does it on its first run; start-up may do it earlier.
void UserAccessInstall();

// ---- rules without windows ----------------------------------------------------------------------

// The level a user gets: found in dboso, its Aktywny and Admin flags, whether this program has
// his dbupr row and that row's level. Not found, inactive, or no row and not an administrator:
// view only and withdrawn. An administrator without a row: "E+W".
struct UserAccessLevel {
    QString rights;
    bool admin = false;
    bool withdrawn = false;
};
UserAccessLevel UserAccessLevelOf(
    bool found, bool active, bool admin, bool hasRow, const QVariant &poziom);
inline const QString UserAccessWithdrawnText = QStringLiteral(
    "Administrator odebrał Ci dostęp do bazy: %1. Dane tej bazy możesz tylko przeglądać.");

// The level of a dbupr row: a Null level is view only.
QString UserRightsOf(const QVariant &poziom);
// The decision of UserReadOnly once its inputs are read: the level, the read-only flag of the
// database entry, the register table and number, and the user's "UPR" list for that table.
bool UserReadOnlyRule(const QString &rights, bool entryReadOnly, const QString &table,
    qint32 number, const QString &uprList);
// Whether the open database's shortlist entry is read-only (true when there is no entry).
bool UserEntryReadOnly();
