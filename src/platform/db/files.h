#pragma once
// Operations on whole database files: compact into a new file (also adding, changing or removing
// the password), a consistent copy of a file other workstations may have open, the integrity
// check, and replacing a file by a verified new one. A database file is never deleted before
// its replacement is verified and renamed into place.

#include "platform/db/database.h"

#include <QHash>
#include <QString>

namespace dao {

enum class FileKind { Missing, Empty, Plain, Encrypted, NotDatabase };
// Reads the header through a file handle of its own: not for a file this process has open
// (closing a handle drops the process's locks on the file).
FileKind probeFile(const QString &path);

// "ok" when the file is sound; otherwise the engine's first complaint.
QString integrityCheck(Database &db);
QHash<QString, qint64> tableRowCounts(Database &db);

// Opens target and checks that it is sound and holds the same tables with the same numbers of
// rows as source; throws 3049 when not.
void verifyCopy(Database &source, const QString &target, const QString &targetPassword);
void verifyCopy(const QHash<QString, qint64> &expectedCounts, const QString &target,
                const QString &targetPassword);

// Writes a compacted copy of source into target (which must not exist), keyed with
// targetPassword (empty: a plain file), and verifies it.
void compactDatabase(const QString &source, const QString &sourcePassword, const QString &target,
    const QString &targetPassword);

// Copies a database that may be in use with the online backup inside a read transaction, so no
// writer can commit half-way through. The copy is verified and then renamed onto target (an
// existing target is replaced).
void copyDatabase(const QString &source, const QString &password, const QString &target);

// Changes, adds or removes the password of a database nobody else has open.
void changePassword(const QString &path, const QString &oldPassword, const QString &newPassword);

// Renames newFile onto target in one step (same folder); throws 3051 on failure.
void replaceFile(const QString &newFile, const QString &target);

// A file name next to target for work in progress, unique to this process.
QString siblingTempName(const QString &target, const QString &tag);

} // namespace dao
