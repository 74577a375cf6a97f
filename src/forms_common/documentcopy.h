#pragma once
// Copying a file into the shared documents folder, for the attachments of a record and the
// pictures of products. A file already lying there under the same name is never replaced: the
// copy takes the next free name ("name (2).ext", "name (3).ext" ...), and a file of one of those
// names with the same content is taken as it is, so attaching the same file twice makes one copy.
// Only regular files count: a link or a FIFO another user put under a name is neither followed
// nor waited on. A source chosen through a link is copied when the link is the user's own or lies
// in a folder its owner alone writes, never through another member's link in a shared folder.
// The copy gets the mode the user's umask gives a new file, whatever the source's own mode, so
// that the group's other members open it.

#include <QString>

#include <optional>

// Copies source into folder under fileName or the next free name; answers the name used (a file
// name, without the folder). A failed copy is reported to the user ("Błąd kopiowania pliku: "
// with the source path, the system's reason as the title) and answers nothing.
std::optional<QString> CopyToDocuments(
    const QString &source, const QString &folder, const QString &fileName);
