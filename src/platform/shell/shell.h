#pragma once
// The desktop's shell: opening a document or a web address with the program the desktop
// associates with it (xdg-open), starting one of the suite's tools, and telling whether a
// document type has an associated program (xdg-mime). A path that comes from the database or a
// file and names an executable file (a program, a script, a shortcut) is never started without
// the user's confirmation; refused, nothing runs.

#include <QString>
#include <QStringList>

class QWidget;

namespace vshell {

enum class OpenResult {
    Opened, // handed to the associated program (or started after confirmation)
    Refused, // an executable the user chose not to start
    NotFound, // no such file
    Failed, // the opener could not be started
};

// A stored path as this system reads it: "\" written by Windows stations becomes "/".
QString normalizePath(const QString &path);

// Whether opening the path would run code: a program or library (also by its content), a script,
// a desktop entry or shortcut, an installer, or a file with the executable permission.
bool isExecutable(const QString &path);

// Opens a document with its associated program. An executable asks first (Yes/No, No the
// default, through the prompts seam); after Yes a file with the executable permission is started
// itself, anything else goes to the associated program.
OpenResult openDocument(const QString &path, QWidget *owner = nullptr);

// Opens a web or mail address ("http", "https", "ftp", "mailto"; "www.firma.pl" is read as
// "http://www.firma.pl"); a "file:" address is opened as a document, with the same guard. Other
// schemes are refused.
OpenResult openUrl(const QString &address, QWidget *owner = nullptr);

// Starts a program of the suite (a path the program itself formed, e.g. in the suite folder).
bool startProgram(const QString &program, const QStringList &arguments = QStringList(),
    const QString &workingDirectory = QString());

// The MIME type of a path (by name and, for an existing file, content) or of a bare extension
// (".pdf", "pdf").
QString mimeTypeOf(const QString &pathOrExtension);
// Whether the desktop has a program for the type (xdg-mime query default).
bool hasAssociatedProgram(const QString &pathOrExtension);

// The question asked before an executable is started.
QString executableQuestion(const QString &path);

} // namespace vshell
