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
