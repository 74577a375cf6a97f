#pragma once
// The driver's modes that replace the database file through the main window's commands, for the
// crash script: each runs its command COUNT times on the database the driver has open.

#include <QStringList>

class MdiMenu;

namespace savedriver {

// Says one line on standard output (flushed) and counts nothing else: the caller's own say().
using Say = void (*)(const QString &);

// True when args (the whole argument list, the mode first) name a file operation mode with the
// right number of arguments:
//   password DB PASSWORD COUNT   adds PASSWORD to a plain file or removes it from an encrypted
//                                one, COUNT times (the properties dialog's password button)
//   repair DB COUNT              the "Napraw..." command
//   restore DB COPY COUNT        the "Otwórz kopię..." command, choosing COPY
bool isFileOperation(const QStringList &args);
// The password the database is opened with: PASSWORD of the password mode, "" otherwise (a plain
// file ignores a password).
QString fileOperationPassword(const QStringList &args);
// Runs the mode; "ready", then "<verb> I", "staged" and "placed" as the stages come (the new file
// beside the database; renamed onto it), and "<done> I" for each run that went through. Answers
// the number of runs that went through, or -1 when the arguments are wrong.
int runFileOperation(MdiMenu &main, const QStringList &args, Say say);
// The file dialog's answer (restore chooses the copy through it); set by runFileOperation.
QString chosenFile();

} // namespace savedriver
