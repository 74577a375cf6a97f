#pragma once
// Logging in to a database: its users (dboso) and their right to use this program (dbupr), the
// built-in administrator, the password check and the storing of a new password. BaseLogin runs
// the login (silently where allowed, else through the login list); the rules live here without
// windows, the dialogs (logindialogs.h) call them.

#include "platform/db/database.h"

#include <QString>

// The password typed at the last successful login through the dialogs (plain text; empty at
// start). A later login of the remembered user to another database is silent when his stored
// password accepts it.
extern QString LoginPassword;

// Logs a user in to db: true with userCode holding the user's code; false (userCode unchanged)
// when cancelled or failed. With changeUser every other window must close first.
bool BaseLogin(dao::Database &db, QString &userCode, bool changeUser);

// The command "Zmień użytkownika": a new login to the open database; the user who logs in
// becomes the user of its shortlist entry and the current user.
bool BaseChangeUser();

// ---- rules without windows ----------------------------------------------------------------------

// The built-in administrator.
inline const QString LoginAdminCode = QStringLiteral("AD");
inline const QString LoginAdminSurname = QStringLiteral("Administrator");
inline const QString LoginAdminFirstName = QStringLiteral("Programu");

// Makes sure db has an active administrator: when none exists, the row "AD" is made (or made
// again) an active administrator; its names and password stay. Throws dao::Error.
void LoginEnsureAdmin(dao::Database &db);

// The users who may log in to this program: active, and administrators or holding a dbupr row
// of the program; each once, ordered by surname and first name. One parameter: the program code.
QString LoginUserListSql();

// One user as the password dialog reads him.
struct LoginUser {
    bool found = false; // active and allowed to use this program
    QString code;
    QString name; // surname, one blank, first name
    bool admin = false;
    QString held; // the stored password unscrambled (with its end mark), "" for none
};
// Throws dao::Error.
LoginUser LoginUserRead(dao::Database &db, const QString &code);

// The password check: typed against the held value. A held value with the end mark accepts
// exactly the text before it (the typed text taken as the scramble stores it: printable
// characters only); a value without the end mark (a password set a moment ago, or one not written
// by the scramble) accepts exactly itself; an empty held value accepts anything.
bool LoginPasswordAccepted(const QString &typed, const QString &held);

// The built-in administrator without a password must set one before he logs in.
bool LoginMustSetPassword(const LoginUser &user);

// Stores a new password of the user (Null for an empty one); nothing when the row is missing.
// Throws dao::Error.
void LoginPasswordStore(dao::Database &db, const QString &code, const QString &password);
// Stores a new password of the user only when his stored one is still expected (the held value
// LoginUserRead gave when the user was asked; "" for none), looked at again under the write lock:
// false, nothing written, when another station set or changed it meanwhile or removed the row.
// Throws dao::Error.
bool LoginPasswordReplace(
    dao::Database &db, const QString &code, const QString &expected, const QString &password);

// Whether a password can be stored in db: the file is open for writing and the database is not
// marked read-only ("BaseReadOnly" = "1"; a mark that cannot be read counts as set). On an archive
// copy or a read-only share the built-in administrator without a password is let in (view only)
// instead of being made to set one.
bool LoginDatabaseWritable(dao::Database &db);

// The text before the end mark of a held value (the held value itself when it has none).
QString LoginPlainPassword(const QString &held);

// Texts.
inline const QString LoginWrongPasswordText = QStringLiteral("Błędne hasło, brak dostępu.");
inline const QString LoginChangeNeedsPasswordText
    = QStringLiteral("Aby zmienić hasło należy podać aktualnie obowiązujące hasło.");
inline const QString LoginChangeNeedsPasswordTitle = QStringLiteral("Błędne hasło");
inline const QString LoginSetPasswordText
    = QStringLiteral("Użytkownik nie posiada hasła. Przed zalogowaniem należy ustalić hasło.");
inline const QString LoginSetPasswordTitle = QStringLiteral("Hasło");
inline const QString LoginPasswordChangedText = QStringLiteral(
    "Hasło użytkownika zostało w międzyczasie zmienione na innym stanowisku. Podaj obowiązujące "
    "hasło.");
inline const QString LoginReadOnlyNoPasswordText = QStringLiteral(
    "Baza jest dostępna tylko do odczytu, więc hasła nie można teraz zapisać. Użytkownik nie "
    "posiada hasła: ustal je, gdy baza będzie dostępna do zapisu.");
