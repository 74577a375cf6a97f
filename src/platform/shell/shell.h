#pragma once
// The desktop's shell: opening a document or a web address with the program the desktop
// associates with it (xdg-open), starting one of the suite's tools, and telling whether a
// document type has an associated program (xdg-mime). A path that comes from the database or a
// file and names an executable file (a program, a script, a shortcut) is never started without
// the user's confirmation; refused, nothing runs.

#include <QString>
#include <QStringList>

#include <functional>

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
// itself, anything else goes to the associated program. Failed: *failure (when given) says why in
// Polish; the caller decides whether to show it.
// What a desktop helper that counted as done says when it ends with a failure after all (a
// composer that gives up after several seconds on a busy machine): the Polish sentence on why,
// as *failure would have held it, and its exit code.
using LateFailure = std::function<void(const QString &failure, int exitCode)>;

OpenResult openDocument(const QString &path, QWidget *owner = nullptr, QString *failure = nullptr,
    const LateFailure &late = {});

// Opens a web or mail address ("http", "https", "ftp", "mailto"; "www.firma.pl" is read as
// "http://www.firma.pl"); a "file:" address is opened as a document, with the same guard. Other
// schemes are refused. Failed: *failure says why, as for a document.
OpenResult openUrl(const QString &address, QWidget *owner = nullptr, QString *failure = nullptr,
    const LateFailure &late = {});

// The same two, with a failure shown to the user (exclamation, OK) instead of handed back: a page
// or document that nothing opened is said so, or the user would wait for nothing; so is a
// failure the opener reports after it counted as done.
OpenResult openDocumentShown(const QString &path, QWidget *owner = nullptr);
OpenResult openUrlShown(const QString &address, QWidget *owner = nullptr);

// Runs a desktop helper (xdg-open, xdg-email) and tells whether it did its work. A helper that
// cannot be started (not installed) or ends with an exit code other than 0 within a short wait
// has failed, and *failure gets a Polish sentence on why (the helper's codes: 2 no such file,
// 3 no program on the desktop for it, 4 the program failed, 5 no right to read the file). A
// helper still running after the wait stays with the program it started (a browser started in
// the foreground): it counts as done and is left to end on its own, never killed; it is still
// watched for a minute, and a failure code it ends with in that time goes to late (a program it
// started and that ends later is the user's business). *exitCode gets the helper's code (127, as
// a shell says, when it could not be started; -1 when it crashed; 0 while it still runs).
bool runDesktopHelper(const QString &program, const QStringList &arguments,
    QString *failure = nullptr, int *exitCode = nullptr, const LateFailure &late = {});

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
