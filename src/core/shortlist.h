#pragma once
// Which shortlist entry ("Bazy danych\<name>") belongs to which database file. An entry names one
// file, by its "Folder" value; the entry's name is what the main window's selector shows for the
// file, keys its schedule, and names its copies and working files. The first file of a name gets
// that name (the file name without ".db"); another file of the same name, in another folder, gets
// "<name> (2)", "<name> (3)", ...: two files named alike never share a schedule, a copy or a
// working file.
//
// Entries written by earlier versions are read as they stand, since they already name their file
// by "Folder": a key whose "Folder" names the file is its entry, whatever the key's name. A key
// that earlier versions made without a "Folder" (a schedule saved, or a forced compaction or copy
// run, for a database that had no entry) was keyed by the file name alone; it is taken as the
// entry of a file of that name that has no other, and claimed for it (its "Folder" written) the
// first time the program writes into it.
//
// The functions read the settings store and throw vsettings::Error when it cannot be read.

#include "platform/db/files.h"

#include <QString>

// Whether two stored paths name the same file: equal once "\" of Windows stations and ".." are
// normalised, or the same existing file through links.
bool ShortlistSameFile(const QString &a, const QString &b);

// The name of the first shortlist key whose "Folder" names the file; "" when none does.
QString ShortlistEntryOf(const QString &path);

// The entry name of a database file: the name it is offered under in this run (BaseList); else the
// shortlist key that names it; else a key earlier versions left without a "Folder" under the
// file's name; else a free name (ShortlistFreeName of the file's name).
QString BaseEntryName(const QString &path);

// A name no other file's entry uses: wanted itself, else "wanted (2)", "wanted (3)", ... A name is
// used by a shortlist key that does not name the file at path (a key without "Folder" counts as
// used) and by a database offered in this run under that name, other than the file at path.
// Names compare ignoring letter case, as keys do.
QString ShortlistFreeName(const QString &wanted, const QString &path);

// Writes the shortlist entry of the file with the default schedule (RegBaseKeySave) under its
// entry name (BaseEntryName): the file's own entry is given the defaults again, a file with no
// entry gets a new one, and no other file's entry is touched. Returns the entry's name.
QString ShortlistAdd(const QString &path);

// Writes the file's path into the entry when the key exists without one, so that from then on
// the entry names that file alone.
void ShortlistClaim(const QString &entryName, const QString &path);

// Gives an entry another name, keeping every value. False (nothing changed) when the new name is
// used by another entry or cannot name an entry (empty, ".", "..", or holding "/" or "\", which
// would split the key or a copy's file name), or when the entry is missing.
bool ShortlistRename(const QString &oldName, const QString &newName);

// Whether the file at path is a database that a file of other work (an export, a PDF, a version
// kept aside) must not replace, and why (dao::databaseSign, "listed" being a database offered in
// this run or named by a shortlist entry). A store that cannot be read leaves the other signs.
dao::DatabaseSign ShortlistDatabaseSign(const QString &path);
