#pragma once
// What the operations on a database file share: the working folder (with its fallback), work
// files removed unless kept, files created for the owner alone, and the status text, pointer and
// messages around the work. The operations themselves live in maintenance.h and fileops.h.

#include "platform/ui/prompts.h"

#include <QString>

#include <sys/types.h>

namespace admin {

// The working folder; when none is set, TEMP or else the user's data folder becomes the working
// folder of the rest of the run (in memory only).
QString workingFolder();

// Where the operations keep copies of a database in folder: the folder itself when it is the
// user's own and nobody else may write into it; otherwise (TEMP is shared by every user) a folder
// of the user's own inside it, "velonis-robocze-<uid>", made readable and writable by the user
// alone: in a folder others may write, another user could plant a link or a file under the name an
// operation is about to write, or read what it wrote. Throws dao::Error 3051 with the reason when
// that folder is taken by something else (a link, a file, another user's folder).
QString privateFolder(const QString &folder);
// privateFolder(workingFolder()).
QString privateWorkingFolder();

// An operation's use of a private working folder, for as long as it lives. Operations of the user
// share the folder; one that comes while no other is using it first removes what killed runs left
// there: work files (".<name>.<tag>.<pid>.tmp", with their journals), and presence files that
// nobody holds. Copies kept under their own names stay. The folder's lock file goes with the
// last use.
class WorkingFolderUse {
public:
    explicit WorkingFolderUse(const QString &folder);
    ~WorkingFolderUse();
    WorkingFolderUse(const WorkingFolderUse &) = delete;
    WorkingFolderUse &operator=(const WorkingFolderUse &) = delete;

private:
    QString m_lockFile; // ".velonis-robocze.lock": shared by every use, exclusive to clear
    int m_fd = -1;
};

// Removes a file when the scope ends unless kept.
struct WorkFile {
    QString path;
    bool keep = false;
    ~WorkFile();
};

// While it lives, the files the process creates are readable by their owner alone: the working
// folder may be a folder every user shares (TEMP), and a database copy there must not be readable
// by the others. A file put in place of a database takes the database's own mode instead.
class OwnerOnlyFiles {
public:
    OwnerOnlyFiles();
    ~OwnerOnlyFiles();
    OwnerOnlyFiles(const OwnerOnlyFiles &) = delete;
    OwnerOnlyFiles &operator=(const OwnerOnlyFiles &) = delete;

private:
    mode_t m_previous;
};

// The first panel of the main window's status bar (none at start-up before the window exists).
// A text is painted at once: the work that follows does not return to the event loop.
void setStatus(const QString &text);
// The normal arrow before a message, whatever pointer the caller had set.
void normalPointer();
// A message with the OK button alone.
void message(const QString &text, vui::Icon icon, const QString &title);

} // namespace admin
