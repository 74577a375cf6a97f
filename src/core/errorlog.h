#pragma once
// The error log "Error.log": an INI file with one section per logged error, named by the date
// and time it was written, holding the keys Program, Źródło, Numer, Obiekt and Opis in this order.
// Two errors never share a section: the section is "dd.MM.yyyy hh:mm", and when that minute is
// taken, the time with its seconds, then with a counter.

#include <QDateTime>
#include <QString>

struct ErrorLogEntry {
    QString program; // "Velonis VAT ver. 2.17.0"
    QString source; // Źródło
    QString number; // Numer
    QString object; // Obiekt: the name of the procedure as it was passed
    QString description; // Opis: the description and the name in brackets
};

// The folder of the log: the suite folder (FolderPakiet) when it is set and writable, else the
// user's own log folder ($XDG_DATA_HOME/Kelva Software/Brelmont, created when missing).
QString ErrorLogFolder();
QString ErrorLogUserFolder();
QString ErrorLogPath();

// The Program key's value: the program's title, " ver. " and the version.
QString ErrorLogProgramText();

// Appends the entry to the log at path under a section of its own formed from now, holding an
// exclusive lock on the file meanwhile (several processes write one log); the file keeps its
// encoding (UTF-8, or Windows-1250 for a log begun so) and its line ends. Only a regular file is
// written, never through a link; a log over 1 MB is read only at its end (64 KB) to choose the
// section. Answers the section's name, or an empty text when the file could not be written.
QString ErrorLogWrite(const QString &path, const ErrorLogEntry &entry, const QDateTime &now);

// Appends the entry to the log at ErrorLogPath(), or, when that file cannot be written (another
// user's file in a shared suite folder, a link or a FIFO put there), to the log in the user's own
// folder. Answers the log written and the section, the section empty when neither could be.
struct ErrorLogWritten {
    QString path;
    QString section;
};
ErrorLogWritten ErrorLogAppend(const ErrorLogEntry &entry, const QDateTime &now);
inline const QString ErrorLogNotWrittenText
    = QStringLiteral("Nie udało się zapisać informacji o błędzie w dzienniku błędów: %1.");
