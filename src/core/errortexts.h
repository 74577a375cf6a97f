#pragma once
// The Polish explanations of error numbers shown by the error dialog: the file "Errormsg.txt"
// (an INI file: section "DAO" for the database engine, "Program" for the program's own errors,
// one section per other source, keys the error numbers in decimal). The program ships its own
// copy; a suite folder (FolderPakiet) may hold the installation's own, which is read instead.

#include <QString>

// The file name, and the explanation of a number that has none.
inline const QString ErrorMsgFileName = QStringLiteral("Errormsg.txt");
inline const QString ErrorLogFileName = QStringLiteral("Error.log");

// The file the explanations are read from: FolderPakiet + "/Errormsg.txt" when the suite folder is
// set and holds one as a regular file (a link to one is followed), else the copy built into the
// program (a suite folder without the file, as the program is installed, still explains every
// error; a FIFO or a device put there in its place is never read).
QString ErrorMsgPath();

// The section that explains errors of a source: "DAO" for sources beginning "DAO" (letter case
// counting), "Program" for the program's product name "Velonis", else the source itself.
QString ErrorSection(const QString &source);

// The explanation of the number in the section: the file's text (at most 3999 characters), or,
// when the file has none, a fixed opening and the support note naming the error-report address,
// which asks for the error log to be attached only when a log is kept (logKept); when the file is
// missing, a message naming its full path. A file that is no regular file, or over 1 MB, is not
// read: the built-in explanations are used instead.
QString ErrorOpisPolski(const QString &section, qint32 number, bool logKept = true);
// The same for a given file (ErrorOpisPolski uses ErrorMsgPath()).
QString ErrorOpisPolskiFrom(
    const QString &path, const QString &section, qint32 number, bool logKept = true);
