#pragma once
// Paths of attached files as the database keeps them: the full path of the file, or
// "<Dokumenty>\" + its name for a file lying directly in the shared documents folder, which every
// workstation resolves through its own folder setting.

#include <QString>

inline const QString kDokumentyToken = QStringLiteral("<Dokumenty>");

// The name an attachment shows: the file name part of the path (after its last "\" or "/")
// before its first ".".
QString ZrodloDisplayName(const QString &path);
// The stored form of a file directly in the documents folder.
QString ZrodloTokenPath(const QString &fileName);
// A stored path as a path of this system: every "<Dokumenty>" replaced by the documents folder,
// "\" written by Windows stations read as "/".
QString ZrodloResolve(const QString &stored, const QString &folderDokumenty);
