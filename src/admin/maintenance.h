#pragma once
// Compacting and copying a database file. Both run at start-up for every database of the
// shortlist, each when its shortlist entry switches it on and its interval has passed (forced =
// false), and on the user's command (forced = true: always runs, always asks first, always
// reports success). Both take the file's path and never use the program's open connection: the
// caller closes it before the call and reopens the database afterwards. Both ask their own
// questions, show their own messages, report their own failures and always return normally.
//
// The compaction holds the database exclusively from its fallback copy until the compacted file
// is in place and checked: no other station may have the file open meanwhile (one that has it
// open, even idle, makes the compaction fail at once with the message that the database may be
// open elsewhere), so no change can fall between the copy and the replacement and nobody is left
// reading the replaced file. The compacted file is verified against the held database
// (integrity, tables and row counts), renamed onto it in one durable step and checked again in
// place; the database file is never deleted. The copy replaces nothing but its previous copy, so
// it runs while other stations work: taken under a read transaction and verified before it
// replaces the previous copy.

#include <QDateTime>
#include <QString>

#include <functional>

// path: the database file; password: its password ("" for none); forced: the user's command.
void BaseDefrag(const QString &path, const QString &password, bool forced);
void BaseToArchiw(const QString &path, const QString &password, bool forced);
// Whether the copy of the database at path has a folder to go to (the entry's copy folder, else
// the archive folder, existing); when not, tells the user where to set it. The copy itself checks
// the same before its question; the menu command checks it before it closes the windows.
bool BaseToArchiwFolderCheck(const QString &path);

namespace admin {

// The clock the schedule test reads, that dates the last run and names the daily copy. An empty
// function restores the system clock. For tests.
void setMaintenanceClock(std::function<QDateTime()> clock);

// Points of the compaction where a test may damage a file to exercise the failure paths.
enum class DefragStage {
    Staged, // the compacted file stands beside the database, not yet verified (file: that file)
    Placed, // it has been renamed onto the database, not yet reopened (file: the database)
};
// Installs the hook (empty: none). For tests.
void setDefragTestHook(std::function<void(DefragStage stage, const QString &file)> hook);

} // namespace admin
