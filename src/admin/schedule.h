#pragma once
// The rules of the database maintenance (compaction and copy) that need no file and no window:
// the names derived from a database's entry name, the values of a shortlist entry that drive each
// operation, the schedule test, the reading and writing of the last-run date, and the texts of
// the questions. The operations themselves live in maintenance.h.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace admin {

// The key of a shortlist entry, whose name also names the database's working files and copies
// (the entry name of a file: BaseEntryName, core/shortlist.h):
// "SOFTWARE\Kelva Software\Brelmont\Bazy danych\<name>".
QString databaseEntryKey(const QString &entryName);

// A folder as stored in the settings: stations running the Windows program store "\".
QString normalizedFolder(const QString &folder);

// The names of one operation's values in a shortlist entry.
struct ScheduleNames {
    QString enabled; // "1": scheduled runs are on
    QString confirm; // "1": ask first
    QString interval; // days between runs
    QString lastRun; // last successful run
};
const ScheduleNames &defragNames(); // "Defragmentacja", "Defragmentacja potwierdz", ...
const ScheduleNames &copyNames(); // "Kopia", "Kopia potwierdz", ...
inline const QString kCopyFolderValue = QStringLiteral("Kopia folder");
inline const QString kDailyCopyValue = QStringLiteral("Kopia dzienna");

// The values as read from the entry (missing values are "").
struct ScheduleValues {
    QString enabled;
    QString confirm;
    QString interval;
    QString lastRun;
};

struct ScheduleDecision {
    enum class Outcome {
        Off, // switched off: nothing at all happens
        NotDue, // switched on, interval not yet passed
        Due,
    };
    Outcome outcome = Outcome::Off;
    bool ask = false; // a due run asks first
    QString confirm; // the confirmation value in force ("1" for a forced run)
    QString shownLastRun; // the last run as the question shows it ("nigdy" when never)
};

// The schedule test. A forced run counts the switch and the confirmation as "1" and is always
// due. Otherwise the run is due when the date of the last run plus the interval lies before now;
// an interval that does not begin with a number is 0, a last run that does not read as a date
// makes the run due.
ScheduleDecision scheduleDecision(const ScheduleValues &values, bool forced, const QDateTime &now);

// The leading number of the text (a point allowed for fractions); 0 when it begins otherwise.
double intervalDays(const QString &text);

// The date of a stored last-run text: "yyyy-MM-dd HH:mm:ss" as the program writes it, or the
// short date form "dd.MM.yyyy" (with or without a time) that older versions wrote. nullopt when
// the text does not read as a date.
std::optional<QDate> lastRunDate(const QString &text);
// The text stored as the last run: "yyyy-MM-dd HH:mm:ss".
QString lastRunText(const QDateTime &when);

// Whether a compaction ends with its success message: a confirmation value that reads as zero or
// as false suppresses it; anything else (other numbers, true, text that is neither, "") shows it.
bool defragSuccessShown(const QString &confirm);
// Whether a copy ends with its success message: only for a confirmation of exactly "1".
inline bool copySuccessShown(const QString &confirm)
{
    return confirm == QLatin1String("1");
}

// The questions before a run (title, then text).
inline const QString kDefragQuestionTitle = QStringLiteral("Defragmentacja bazy");
inline const QString kCopyQuestionTitle = QStringLiteral("Archiwizacja bazy");
QString defragQuestion(const QString &entryName, const QString &shownLastRun);
QString copyQuestion(const QString &entryName, const QString &shownLastRun);

// File names (without folder).
QString defragBeforeFileName(const QString &entryName); // "<name> przed defrag.db"
QString defragAfterFileName(const QString &entryName); // "<name> po defrag.db"
QString rollingCopyFileName(const QString &entryName); // "Kopia <name>.db"
QString dailyCopyFileName(const QString &entryName, const QDate &day); // "... z dnia dd-MM-yyyy.db"

} // namespace admin
