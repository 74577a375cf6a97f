#pragma once
// The error log "Error.log": an INI file with one section per logged error, named by the date
// and time it was written, holding the keys Program, Źródło, Numer, Obiekt and Opis in this order.
// Two errors never share a section: the section is "dd.MM.yyyy hh:mm", and when that minute is
// taken, the time with its seconds, then with a counter.

#include <QDateTime>
#include <QString>

struct ErrorLogEntry {
    QString program; // "Velonis VAT ver. 2.16.19"
    QString source; // Źródło
    QString number; // Numer
    QString object; // Obiekt: the name of the procedure as it was passed
    QString description; // Opis: the description and the name in brackets
};

// The folder of the log: the suite folder (FolderPakiet) when it is set and writable, else the
// user's data folder ($XDG_DATA_HOME/Kelva Software/Brelmont, created when missing).
QString ErrorLogFolder();
QString ErrorLogPath();

// The Program key's value: the program's title, " ver. " and the version.
QString ErrorLogProgramText();

// Appends the entry to the log at path under a section of its own formed from now, holding an
// exclusive lock on the file meanwhile (several processes write one log); the file keeps its
// encoding (UTF-8, or Windows-1250 for a log begun so) and its line ends. Answers the section's
// name, or an empty text when the file could not be written.
QString ErrorLogWrite(const QString &path, const ErrorLogEntry &entry, const QDateTime &now);
