#pragma once
// Operations on whole database files: compact into a new file (also adding, changing or removing
// the password), a consistent copy of a file other workstations may have open, the integrity
// check, and replacing a file by a verified new one. A database file is never deleted before
// its replacement is verified and renamed into place, and is replaced only while it is held
// exclusively (no other station has it open: see presence.h), so nobody is left reading a file
// that is no longer there; that holds for a copy's target too, which may be a database in use.
//
// Work files (copies in progress, fallback copies, files staged beside a database) are created
// anew under a name nothing else stands at (a link planted there makes the creation fail, it is
// never followed), readable by no one the database file itself does not let read, and named
// ".<file>.<tag>.<pid>.tmp" beside the file they are for. They are only ever made while that file
// is held exclusively, so whoever holds it exclusively next knows that any such file is left over
// from a run that was killed, and removes it (removeStaleWorkFiles).

#include "platform/db/database.h"
#include "platform/files/sharedfile.h"

#include <QHash>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace dao {

// Who may read a work file or a copy.
enum class FileAccess {
    AsDatabase, // whoever may read the database file (its owner can always read and write it)
    OwnerOnly, // its owner alone: copies kept in a working folder
};
// The permission bits of a new file for database's file under access.
mode_t newFileMode(const QString &database, FileAccess access);
// Creates path (which must not exist: a file or a link standing there makes it fail with 3051)
// with the given permissions (where the share refuses a mode change, with the owner's alone or
// the share's); answers its descriptor, open for reading and writing.
int createNewFile(const QString &path, mode_t mode);

// Gives file the group and permission bits of the database file (status as stat gives it; by path:
// nothing when that file does not exist), so that a file put beside or in place of a database in a
// folder shared by a group stays open to the group's other users. Throws 3051 naming the cause
// when the group cannot be given (the user is no member of it); file is then unchanged.
void shareLikeDatabase(const QString &file, const QString &database);
void shareLikeDatabase(const QString &file, const struct stat &database);
// Answers whether the file open at fd belongs to group, changing its group when not; false with
// errno set when that is refused.
bool takeGroup(int fd, gid_t group);
// Makes the engine give every rollback journal and write-ahead log the group of its database
// file as it is created (best effort). Called before the first connection is opened.
void installGroupKeepingVfs();

// Copies file into target, created by createNewFile with mode. A link at file's last step is
// followed as links says: the caller knows whether the user named the file himself (a backup he
// chose to restore: FollowOwn) or the program did, in a folder others may write (its own copies:
// refused). With chosen, the file opened must be the one the user chose (its device and inode);
// another one in its place is refused (3051) and nothing is copied.
void copyFile(const QString &file, const QString &target, mode_t mode,
    vfiles::Links links = vfiles::Links::Refuse,
    const std::optional<vfiles::FileId> &chosen = std::nullopt);

// The file as every station names it, links resolved (also for a file not yet created): the
// presence of stations is kept on it.
QString resolvedFilePath(const QString &path);

// Removes the copies of the old file that a killed password change left beside db's file, once
// db (a connection that may write, just opened) has checked the file whole: until the file is
// known to be sound, such a copy may be the last whole version of the database.
void removeLeftFallbacks(Database &db);

// Removes the journal an exclusive connection keeps beside file (its header zeroed after each
// commit) once that connection is closed; a journal that may still be rolled back stays. The
// caller still holds file exclusively.
void removeFinishedJournal(const QString &file);

// Removes what killed runs left beside file, which the caller holds exclusively: the work files
// named for it (with their journals and presence files; not a password change's copy of the old
// file: see removeLeftFallbacks) and super-journals of its transactions
// that no journal still points to. Anything else, of any other shape or file, stays.
void removeStaleWorkFiles(const QString &file);

enum class FileKind { Missing, Empty, Plain, Encrypted, NotDatabase };
// A file a connection of this process has open is read through that connection's own handle
// (closing a second handle would drop every lock the process holds on the file); any other
// through a handle of its own.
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
    const QString &targetPassword, FileAccess access = FileAccess::AsDatabase);
// The same through a connection already open (one held exclusively stays so).
void compactDatabase(Database &source, const QString &target, const QString &targetPassword,
    FileAccess access = FileAccess::AsDatabase);

// Attaches a new database file at target (created by createNewFile with the permissions of db's
// file under access) to db as schema, keyed with key, for a copy written in one go: the file keeps
// no journal (a copy that fails is thrown away whole), so a transaction over both files needs no
// super-journal either.
void attachNewFile(Database &db, const QString &schema, const QString &target, const QString &key,
    FileAccess access);

// Settings of a connection that works on a whole file (copy, check, export), never of the
// program's own: a page cache large enough for the file and sorting in memory. schema names an
// attached database.
void tuneForWork(sqlite3 *db, const char *schema = "main");

// Opens target (keyed with password, "" for a plain file) and checks that it is sound; answers
// its row counts, keyed as tableRowCounts keys them. Throws 3049 when it is not sound.
QHash<QString, qint64> verifiedCounts(const QString &target, const QString &password);

// Copies the file of db, which holds the file's lock (its read transaction or the exclusive
// hold, taken here for the copy when db is outside a transaction), into target (created: it must
// not exist) and verifies the copy: the same bytes as the file, sound. Answers the row counts
// of the copy, which are the database's. key: the file's password, "" when plain.
QHash<QString, qint64> copyHeldDatabase(Database &db, const QString &target, const QString &key,
    FileAccess access = FileAccess::AsDatabase);
// The same copy, read back against the file but not checked: a damaged file is kept as it is.
void copyHeldFile(Database &db, const QString &target, const QString &key,
    FileAccess access = FileAccess::AsDatabase);

// Copies the pages of an open database into target (created: it must not exist), keyed with
// password, through the database's own connection and under its locks. writing, when given, takes
// the target's writer lock as soon as the target exists.
class WorkFileLock;
void backupInto(Database &source, const QString &target, const QString &password,
    FileAccess access = FileAccess::AsDatabase, WorkFileLock *writing = nullptr);

// Copies file beside target (same folder, so that a rename can put it in place) under a name of
// this process with tag, with target's permissions; answers the copy's path. The caller holds
// target exclusively. links and chosen as for copyFile.
QString stageBeside(const QString &file, const QString &target, const QString &tag,
    vfiles::Links links = vfiles::Links::Refuse,
    const std::optional<vfiles::FileId> &chosen = std::nullopt);

// Copies a database that other stations may be saving into, without holding their saves off for
// longer than a slice of the file takes to read: the bytes are copied slice by slice, each under
// a read lock of its own, and copied again, changed blocks only, until one pass over the whole
// file met no commit of another station (so the copy is one state of the file); when the stations
// never pause, the last pass reads the whole file under one read lock, given up and tried again
// if it takes more than two seconds. The online backup serves a file with a write-ahead log. The
// copy is verified and renamed onto target, which is held exclusively from the start (3045 while
// another station has that file open, the target untouched), and checked again where it stands.
// An existing target is replaced, the engine's files beside it cleared first (clearEngineFiles).
// The copy takes the group (when the user is a member of it) and the permissions of the database,
// so that a copy in a group's folder stays open to the whole group; an owner-only one stays so.
void copyDatabase(const QString &source, const QString &password, const QString &target,
    FileAccess access = FileAccess::AsDatabase);
// Removes the rollback journal, write-ahead log and its index that an earlier user of the file at
// target (existing or not) left beside it, before another file takes target's place: the engine
// would roll a stale journal into the new file when it is next opened. The caller holds target's
// presence exclusively; a process that has the file open through the engine alone (a program
// that does not look at the presence) shows by the engine's locks on the file or on the index:
// then 3045, nothing removed.
void clearEngineFiles(const QString &target);
// Opens the file at path read-only (key: its password, "" when plain) outside the presence, as a
// station will find it (a journal beside it that would have to be rolled back makes it fail), and
// runs the engine's quick check of every page; throws 3049 with the first complaint.
void quickCheckFile(const QString &path, const QString &key);

// For tests: the size of a slice of the live copy (0: the normal one), and a function called
// between two slices with the number of the pass (1 for the first) and the slice's offset.
void setLiveCopyTestHook(qint64 sliceBytes, std::function<void(int pass, qint64 offset)> hook);

// Changes, adds or removes the password of a database nobody else has open: held exclusively
// from the check of the old password to the end (3045 while another station has it open).
// Adding or removing encryption rewrites the file and puts it in place with replaceDatabase;
// staged, when given, runs once the new file and the fallback copy stand beside the database,
// placed right after the new file's rename (for tests). The fallback copy, a second name of the
// database until the rename, is its owner's alone once it is no longer the database; when neither
// file could be put in place (Lost) it is kept as "<name> przed zmianą hasła.db" beside the
// database, which the failure names.
void changePassword(const QString &path, const QString &oldPassword, const QString &newPassword,
    const std::function<void(const QString &staged)> &staged = {},
    const std::function<void()> &placed = {});

// Renames newFile onto target in one step (same folder), durably: newFile is synced to disk
// before the rename and the folder after it, so after a power cut target is the old file or the
// new one, whole. Throws 3051 on failure (target untouched). The caller holds target exclusively.
void replaceFile(const QString &newFile, const QString &target);

enum class ReplaceOutcome {
    Replaced, // the new file is in place and passed its check; the fallback copy is removed
    Restored, // the new file failed its check; the fallback copy is back in place and passed its
              // check, and is removed
    Lost, // neither could be put in place and checked: the fallback copy is kept
};

// Puts staged (a verified database in the same folder, keyed with password) in place of the
// file db has open exclusively, with replaceFile. db is then opened again on the new file,
// under the same exclusive presence, and checked: it opens with password and holds the tables
// staged had (staged itself must have been verified: sound, with its rows). When the check fails,
// the fallback copy (the old file byte for byte, anywhere, or a second name for it) is checked,
// put back the same way and checked again. The presence is never given up meanwhile, so no
// station opens a file on its way out.
// Throws, with the file in place untouched, when it fails before the rename; otherwise answers the
// outcome, with in failure why the new file failed (Restored) or why the fallback copy could not be
// put back (Lost). Afterwards db is open on the file in place, or closed but still held when Lost.
// afterRename runs right after the new file's rename (for tests). Compaction, the password change,
// restore and repair all replace a file through it.
ReplaceOutcome replaceDatabase(Database &db, const QString &staged, const QString &password,
    const QString &fallback, std::exception_ptr &failure,
    const std::function<void()> &afterRename = {});

// What makes a file a database that nothing but a database may take the place of. A file other
// work would overwrite (an export, a PDF, a copy kept aside) is checked first, in this order.
enum class DatabaseSign {
    None, // no file there, or none of the signs below
    OpenHere, // a connection of this process has it open
    Listed, // the program's shortlist names it (listed answers that)
    HeldElsewhere, // another connection shows its presence on it (its side file is locked)
    Header, // it begins as a database file does ("SQLite format 3\0")
    Extension, // its name ends ".db": an encrypted database cannot be told by its bytes
    SideFile, // "<database>.lock", "-journal", "-wal" or "-shm" of a file with one of the signs
              // above or whose name ends ".db", whether it stands or not: checked first
};
DatabaseSign databaseSign(
    const QString &path, const std::function<bool(const QString &)> &listed = {});
// Why a file with sign may not be replaced, in a sentence naming file ("" for None).
QString databaseSignText(DatabaseSign sign, const QString &file);
// The file whose side file (presence, journal, write-ahead log or its index) path names by its
// shape alone; empty for any other name.
QString sideFileOwner(const QString &path);

// A file name next to target for work in progress, unique to this process.
QString siblingTempName(const QString &target, const QString &tag);

// A copy's writer holds this lock on its work file from the file's creation until just before it
// is renamed into place (or removed): the lock, not the process number in the name (which tells
// nothing about another station's process), tells a copy in progress from one a killed run left.
// An open-file-description lock on a byte far past those SQLite locks.
class WorkFileLock {
public:
    WorkFileLock() = default;
    ~WorkFileLock() { release(); }
    WorkFileLock(const WorkFileLock &) = delete;
    WorkFileLock &operator=(const WorkFileLock &) = delete;
    // Locks path (an existing file); false when it cannot be opened or another holds it.
    bool take(const QString &path);
    void release();

private:
    int m_fd = -1;
};

// Removes from folder the copies in progress (".<file>.kopia.<n>.tmp", with the journal and
// presence files added to that name) whose writer lock nobody holds: a copy to a new name that was
// killed leaves them where nobody holds the file they are named for. This process's own stay.
void removeLeftCopies(const QString &folder);
// The file name a work file named by siblingTempName (or the journal or presence file a connection
// adds to that name) is for; empty for any other name.
QString workFileOwner(const QString &name);

} // namespace dao
