#pragma once
// The check of a database file before it is offered: test-opened (asking for its password when it
// has one), the suite's tables and this program's row present, a structure not older than the
// program (an older one upgraded on the spot by the structure tool), and a user logged in. The
// check works on a connection of its own and leaves no database open; it changes neither the
// open connection nor the current user: it hands back what its caller keeps for the file.

#include <QString>
#include <QVariant>

// True when the file passed. password, readOnly and userCode are outputs (userCode written only on
// success after a login). closeWindows is the login's change-user flag; showMissingProgram shows
// the message for a database without this program's row; strict fails that database and
// compares the structure version.
bool BaseCheck(const QString &path, QString &password, bool &readOnly, QString &userCode,
    bool closeWindows, bool showMissingProgram, bool strict);

// Runs the structure tool on the database and waits for its status, however long the tool runs,
// showing the time elapsed in a window (dlgAktualizacjaStruktury) whose "Przerwij" stops the tool;
// true when it reported "Ok". A failure or a stop is told to the user.
// fileName names the database in messages; password is the file's password (written to the
// tool's standard input; empty for a plain file).
bool BaseStructUpdate(const QString &path, const QString &fileName, const QString &password);

// ---- rules without windows ----------------------------------------------------------------------

// Database files end in ".db"; the check takes a path that contains ".db" (letter case counting)
// and is not the pattern "*.db".
bool BaseCheckPathAccepted(const QString &path);
// The text after the last "/" or "\".
QString BaseFileName(const QString &path);
// The file name without its ".db" extension.
QString BaseNameWithoutExt(const QString &fileName);
// Whether a structure version is older than the program's (a Null number never counts as older).
bool BaseStructureOlder(const QVariant &verMajor, const QVariant &verMinor);

// The structure tool's executable: in the suite folder, else beside the program; "" when missing.
QString BaseStructToolPath();
// A program of the suite (the structure tool, the update tool): the executable file of that name
// in the suite folder, else in the program's own folder; "" when neither has it.
QString SuiteToolPath(const QString &fileName);
inline const QString BaseStructToolName = QStringLiteral("dravik");
inline const QString BaseStructStoppedText = QStringLiteral(
    "Aktualizacja bazy: %1 została przerwana. Baza pozostała w dotychczasowej wersji.");

inline const QString BaseCheckOpenTitle = QStringLiteral("Błąd otwarcia bazy");
inline const QString BaseCheckVersionTitle = QStringLiteral("Błąd weryfikacji struktury bazy");
