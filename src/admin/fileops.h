#pragma once
// The operations on the open database's file that the "Baza" menu and the properties dialog
// start: save under another name, repair, rename, restore from a copy, and the password change.
// Each closes the program's connection before it touches the file and reopens the database
// selected in the main window afterwards (BaseReopen); each asks its own questions and shows
// its own messages.
//
// No operation can lose the database. Copies are written beside their target, verified and
// renamed onto it, so no half-written file is ever left under the chosen name. A file that
// replaces the database (repair, restore, the password change) is written beside it, verified
// and renamed onto it in one durable step while the database is held exclusively, with a copy of
// the old file to fall back on; the database file is never deleted. Another station that has the
// file open, even idle, makes these operations refuse at once (3045) with the file untouched.

#include "platform/ui/prompts.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

namespace admin {

// ---- rules without files or windows -------------------------------------------------------------

// The path of the file chosen in a file dialog, as a database file: a trailing ".db" or ".DB" is
// dropped and ".db" appended, so "x" and "x.DB" give "x.db" and "x.Db" gives "x.Db.db". Only the
// end of the name counts: "kopie.db.d/x" gives "kopie.db.d/x.db".
QString chosenDatabasePath(const QString &chosen);
// A new database name is refused when it is empty, "." or "..", or holds "/" (which would move
// the file) or "\" (which would split the shortlist key).
bool databaseNameAccepted(const QString &name);
inline const QString kBadNameText = QStringLiteral("Nieprawidłowa nazwa bazy danych.");
// The path of the renamed file: the same folder, the new name and the file's own extension (none
// when it has none).
QString renamedPath(const QString &path, const QString &newName);
// Whether two paths name the same existing file (through links and "..", letter case counting).
bool sameFile(const QString &a, const QString &b);
// Names in the working folder, by the database's entry name (BaseEntryName, core/shortlist.h): two
// files of the same name in different folders have entries of different names.
QString repairKeptFileName(const QString &entryName); // "<name> przed naprawą.db"
QString renameKeptFileName(const QString &entryName); // "<name> przed zmianą nazwy.db"
QString restoreKeptFileName(const QString &entryName); // "<name>.db", the version replaced

// ---- the file work ------------------------------------------------------------------------------

// Repairs a database file nobody else has open: held exclusively, its tables are exported one by
// one into a new file beside it, read in table order without any index (a damaged index cannot
// hide or invent rows), the indexes built anew there. The new file must pass its own integrity
// check and hold every exported row; the old file is then kept at keptCopy (owner-only) and the
// new one put in place. Throws dao::Error, with the database as it was, when a table cannot be
// read or any step fails.
void repairDatabase(const QString &path, const QString &password, const QString &keptCopy);

// Points of the operations where a test may make a step fail (by throwing) or damage a file.
enum class FileOpStage {
    SaveAsCopy, // before the copy is written (file: the target)
    RepairExported, // the new file is written, not yet checked (file: that file)
    RepairPlaced, // the new file was renamed onto the database, not yet reopened (the database)
    RenameCopy, // before the kept copy is written (file: the kept copy)
    RenameLock, // before the database is opened exclusively (the database)
    RenameMove, // held exclusively, before the rename (file: the new path)
    RestoreKeep, // before the current version is kept (file: the kept version)
    RestoreStaged, // the chosen copy stands beside the database held, not yet checked (that file)
    RestoreVerified, // checked, the current version not yet kept (the staged file)
    RestorePlaced, // renamed onto the database, not yet reopened (the database)
    PasswordChange, // before the password is changed (the database)
    PasswordStaged, // the file rewritten with or without encryption and the fallback copy stand
                    // beside the database, not yet renamed onto it (the new file)
    PasswordPlaced, // the new file renamed onto the database, not yet reopened (the database)
};
// Installs the hook (empty: none). For tests.
void setFileOpsTestHook(std::function<void(FileOpStage stage, const QString &file)> hook);

// The password change of a database nobody else has open (3045 otherwise): held exclusively from
// the check of the old password to the end.
void changeDatabasePassword(
    const QString &path, const QString &oldPassword, const QString &newPassword);

// When windows besides the main window and keep are loaded: asks question (Yes/No, No the
// default) and closes them. False when the user said No or a window stayed open.
bool closeOtherWindows(
    const QString &question, const QString &title, vui::Icon icon, QWidget *keep = nullptr);

} // namespace admin

// The commands. path is the selected database's path (the value of the database selector).
void BaseSaveAs(const QString &path);
void BaseReapir(const QString &path);
// currentName: the selector's text; newName: without extension. True when the file now carries
// the new name (also when the reopening failed) and when the name is unchanged; false when the
// user declined or a step failed (the database then stays under its old name and is reopened).
bool BaseRename(const QString &path, const QString &currentName, const QString &newName);
void BaseFromArchiw(const QString &path);

namespace admin {
// The properties and shortlist dialogs are for an administrator, on a database whose name (the
// selector's text) does not contain "Replika"; the shortlist also while no database is open.
bool databaseDialogAllowed(
    bool shortlist, bool connected, bool userAdmin, const QString &selectorText);
} // namespace admin
