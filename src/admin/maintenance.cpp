#include "admin/maintenance.h"

#include "admin/schedule.h"
#include "admin/workfiles.h"
#include "core/regstore.h"
#include "core/shortlist.h"
#include "core/trap.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace admin {

namespace {

const QString kDefragProcedure = QStringLiteral("BaseDefrag");
const QString kCopyProcedure = QStringLiteral("BaseToArchiw");
const QString kSource = QStringLiteral("Velonis.BaseDefrag");

const QString kDefragErrorTitle = QStringLiteral("Błąd defragmentacji bazy");
const QString kCopyErrorTitle = QStringLiteral("Błąd kopiowania bazy");
const QString kSuccessTitle = QStringLiteral("Sukces");

std::function<QDateTime()> &clockSlot()
{
    static std::function<QDateTime()> clock;
    return clock;
}

std::function<void(DefragStage, const QString &)> &hookSlot()
{
    static std::function<void(DefragStage, const QString &)> hook;
    return hook;
}

QDateTime now()
{
    return clockSlot() ? clockSlot()() : QDateTime::currentDateTime();
}

void runHook(DefragStage stage, const QString &file)
{
    if (hookSlot())
        hookSlot()(stage, file);
}

// Reads the values of one operation and applies the schedule test. The interval and the last run
// are read only for a run that may go ahead: reading writes a missing value into an existing
// entry, and a switched-off operation leaves the entry as it is.
ScheduleDecision decide(const QString &key, const ScheduleNames &names, bool forced)
{
    ScheduleValues values;
    values.enabled = RegRead(key, names.enabled, QString());
    values.confirm = RegRead(key, names.confirm, QString());
    if (forced || values.enabled == QLatin1String("1")) {
        values.interval = RegRead(key, names.interval, QString());
        values.lastRun = RegRead(key, names.lastRun, QString());
    }
    return scheduleDecision(values, forced, now());
}

// Runs the schedule test and the question. True when the operation goes ahead.
bool mayRun(const ScheduleDecision &d, const QString &question, const QString &title)
{
    switch (d.outcome) {
    case ScheduleDecision::Outcome::Off:
        return false;
    case ScheduleDecision::Outcome::NotDue:
        setStatus(QString());
        return false;
    case ScheduleDecision::Outcome::Due:
        break;
    }
    if (!d.ask)
        return true;
    return vui::msgBox(question, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, title)
        == vui::Answer::Yes;
}

dao::OpenOptions withPassword(const QString &password)
{
    dao::OpenOptions options;
    options.password = password;
    return options;
}

// Reports a failure caught earlier under the compaction's name.
void reportFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(kDefragProcedure);
    }
}

bool isPasswordOrFormat(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const dao::Error &e) {
        return e.number() == dao::err::NotValidPassword || e.number() == dao::err::NotADatabase;
    } catch (...) {
        return false;
    }
}

bool isDamage(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const dao::Error &e) {
        return e.number() == dao::err::CorruptFile;
    } catch (...) {
        return false;
    }
}

// The compaction proper, after the question. True when the compacted database is in place.
//
// Its two copies, the fallback copy of the database and the compacted file, are work files of the
// user's private working folder (privateWorkingFolder: never a folder others may write), created
// anew, owner-only; a killed compaction leaves them to be cleared by the next operation there. Only
// when neither the compacted file nor the fallback copy could be put in place does the fallback
// copy stay, under its own name "<name> przed defrag.db", which the message tells; the copies of an
// earlier compaction under those names go once a compaction has put its file in place.
bool compact(const QString &path, const QString &password, const QString &name)
{
    // The database is held exclusively from the fallback copy until the compacted file is in
    // place and checked (or the fallback copy is back): no other station has it open meanwhile,
    // so none can change it between the copy and the replacement, nor be left reading the
    // replaced file. A station that has it open makes the first step fail (3045). Failures are
    // told after the database is given up: nobody waits on it while a message is open.
    enum class Step { Folder, Fallback, Compaction, Placing, Done, Restored, Lost };
    Step step = Step::Folder;
    std::exception_ptr failure;
    QString key = password;
    QString work;
    // Given up after the work files are gone: until then nobody clears them as left over.
    std::optional<WorkingFolderUse> use;
    WorkFile before;
    WorkFile after;
    {
        dao::Database original;
        try {
            work = privateWorkingFolder();
            use.emplace(work);
            step = Step::Fallback;
            const QString keptName = QDir(work).filePath(defragBeforeFileName(name));
            before.path = dao::siblingTempName(keptName, QStringLiteral("defrag"));
            after.path = dao::siblingTempName(
                QDir(work).filePath(defragAfterFileName(name)), QStringLiteral("defrag"));
            QFile::remove(before.path);
            QFile::remove(after.path);
            dao::OpenOptions options = withPassword(password);
            options.exclusive = true;
            original = dao::Database::open(path, options);
            // A plain file stays plain: the password given for a database without one is ignored.
            if (!original.encrypted())
                key.clear();
            // A byte copy read back against the file and checked once: its row counts are the
            // database's, and serve as the yardstick of the staged file below.
            const QHash<QString, qint64> counts = dao::copyHeldDatabase(
                original, before.path, key, dao::FileAccess::OwnerOnly);

            step = Step::Compaction;
            dao::compactDatabase(before.path, key, after.path, key, dao::FileAccess::OwnerOnly);
            dao::Workspace check;
            check.openDatabase(after.path, withPassword(key));
            check.close();

            // Staged beside the database (a rename works within one file system), verified
            // against the held database and put in place.
            step = Step::Placing;
            WorkFile staged { dao::stageBeside(
                after.path, path, QStringLiteral("defrag"), vfiles::Links::Refuse) };
            runHook(DefragStage::Staged, staged.path);
            dao::verifyCopy(counts, staged.path, key);
            switch (dao::replaceDatabase(original, staged.path, key, before.path, failure,
                [&] { runHook(DefragStage::Placed, path); })) {
            case dao::ReplaceOutcome::Replaced:
                step = Step::Done;
                break;
            case dao::ReplaceOutcome::Restored:
                step = Step::Restored;
                break;
            case dao::ReplaceOutcome::Lost:
                step = Step::Lost;
                // The user's last good version, under the name the message gives.
                if (QFile::exists(keptName))
                    QFile::remove(keptName);
                if (QFile::rename(before.path, keptName))
                    before.path = keptName;
                before.keep = true;
                break;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        original.close();
    }
    if (step == Step::Done) {
        QFile::remove(QDir(work).filePath(defragBeforeFileName(name)));
        QFile::remove(QDir(work).filePath(defragAfterFileName(name)));
    }

    const QString messageB
        = QStringLiteral("Defragmentacja bazy: %1 nie powiodła się. Sprawdź czy baza nie jest "
                         "otwarta przez innego użytkownika lub program. Sprawdź ilość wolnego "
                         "miejsca na dysku. Zostanie przywrócona ostatnia wersja bazy.")
              .arg(name);
    switch (step) {
    case Step::Folder:
        // The working folder cannot be the user's own (taken by another user, a link): its
        // reason is told, the database untouched.
        reportFailure(failure);
        return false;
    case Step::Fallback:
        // A wrong password, a file that is no database, or a damaged one: the reason itself is
        // told (3049 names the damage), not a copy that failed.
        if (isPasswordOrFormat(failure) || isDamage(failure)) {
            reportFailure(failure);
        } else {
            message(QStringLiteral("Defragmentacja bazy: %1 nie powiodła się. Błąd kopiowania "
                                   "pliku. Sprawdź czy baza nie jest otwarta przez innego "
                                   "użytkownika lub program. Sprawdź ilość wolnego miejsca na "
                                   "dysku.")
                        .arg(name),
                vui::Icon::Exclamation, kDefragErrorTitle);
        }
        return false;
    case Step::Compaction:
        reportFailure(failure);
        return false;
    case Step::Placing:
        // The database file was not touched: its last version is the one in place.
        reportFailure(failure);
        message(messageB, vui::Icon::Exclamation, kDefragErrorTitle);
        return false;
    case Step::Restored:
        // The compacted file failed its check in place; the fallback copy is back.
        message(messageB, vui::Icon::Exclamation, kDefragErrorTitle);
        return false;
    case Step::Lost:
        // The fallback copy is the user's last good version: it stays where the message says.
        message(messageB, vui::Icon::Exclamation, kDefragErrorTitle);
        reportFailure(failure);
        message(QStringLiteral("Nie można przywrócić ostatniej wersji bazy. Plik bazy znajduje "
                               "się w folderze: %1. Sprawdź ilość wolnego miejsca na dysku "
                               "(opróżnij kosz), usuń przyczynę błędu, a następnie przekopiuj "
                               "plik do katalogu: %2")
                    .arg(QDir::toNativeSeparators(before.path), QDir::toNativeSeparators(path)),
            vui::Icon::Exclamation, kDefragErrorTitle);
        return false;
    case Step::Done:
        break;
    }
    return true;
}

// The copy's folder: the entry's, else the program's archive folder. Empty, or not a folder:
// the user is told where to set it and the answer is false.
bool copyFolder(const QString &key, QString &folder)
{
    folder = normalizedFolder(RegRead(key, kCopyFolderValue, QString()));
    if (folder.isEmpty())
        folder = normalizedFolder(RegSettings().FolderArchiwum);
    const QString where = QStringLiteral(
        "Ustaw folder kopiowania. Menu Baza, polecenie Właściwości, zakładka Kopia bazy.");
    if (folder.isEmpty()) {
        message(where, vui::Icon::Exclamation, kCopyErrorTitle);
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        message(QStringLiteral("Folder kopiowania: %1 nie istnieje. ")
                    .arg(QDir::toNativeSeparators(folder))
                + where,
            vui::Icon::Exclamation, kCopyErrorTitle);
        return false;
    }
    return true;
}

// The copy proper, after the question, into a folder checked before it. True when the copies
// are made.
bool copy(const QString &path, const QString &password, const QString &name, const QString &key,
    const QString &folder)
{
    const QDir dir(folder);
    // Each copy is written beside its target, verified and only then renamed onto it, so the
    // previous copy of that name stays until the new one is complete.
    try {
        dao::copyDatabase(path, password, dir.filePath(rollingCopyFileName(name)));
    } catch (const std::exception &) {
        message(QStringLiteral("Kopiowanie bazy: %1 nie powiodło się. Błąd kopiowania pliku. "
                               "Sprawdź czy baza nie jest otwarta przez innego użytkownika lub "
                               "program. Sprawdź ilość wolnego miejsca na dysku.")
                    .arg(name),
            vui::Icon::Exclamation, kCopyErrorTitle);
        return false;
    }
    if (RegRead(key, kDailyCopyValue, QString()) == QLatin1String("1")) {
        try {
            dao::copyDatabase(path, password, dir.filePath(dailyCopyFileName(name, now().date())));
        } catch (const std::exception &) {
            message(QStringLiteral("Kopiowanie pliku dziennego bazy: %1 nie powiodło się. Błąd "
                                   "kopiowania pliku. Sprawdź ilość wolnego miejsca na dysku.")
                        .arg(name),
                vui::Icon::Exclamation, kCopyErrorTitle);
            return false;
        }
    }
    return true;
}

// One scheduled operation on the database at path: run(name, key, showStatus) gets the
// shortlist entry's name and settings key and calls showStatus with the status text once the
// work starts; the status is cleared after it, and a failure is reported under procedure.
template <typename Run> void scheduledRun(const QString &path, const QString &procedure, Run &&run)
{
    bool statusShown = false;
    try {
        const QString name = BaseEntryName(path);
        run(name, databaseEntryKey(name), [&](const QString &status) {
            setStatus(status);
            statusShown = true;
        });
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(procedure);
    }
    if (statusShown)
        setStatus(QString());
}

// After an operation that succeeded: the date of its run kept under the entry, which the
// database at path claims, and the success told when told is set.
void scheduledDone(const QString &path, const QString &name, const QString &key,
    const ScheduleNames &names, bool told, const QString &success)
{
    RegSave(key, names.lastRun, lastRunText(now()));
    ShortlistClaim(name, path);
    if (told) {
        normalPointer();
        message(success, vui::Icon::Information, kSuccessTitle);
    }
}

} // namespace

void setMaintenanceClock(std::function<QDateTime()> clock)
{
    clockSlot() = std::move(clock);
}

void setDefragTestHook(std::function<void(DefragStage, const QString &)> hook)
{
    hookSlot() = std::move(hook);
}

} // namespace admin

bool BaseToArchiwFolderCheck(const QString &path)
{
    QString folder;
    try {
        return admin::copyFolder(admin::databaseEntryKey(BaseEntryName(path)), folder);
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(QStringLiteral("BaseToArchiw"));
        return false;
    }
}

void BaseDefrag(const QString &path, const QString &password, bool forced)
{
    using namespace admin;
    scheduledRun(path, kDefragProcedure, [&](const QString &name, const QString &key, auto status) {
        const ScheduleDecision d = decide(key, defragNames(), forced);
        if (!mayRun(d, defragQuestion(name, d.shownLastRun), kDefragQuestionTitle))
            return;
        status(QStringLiteral("Defragmentacja bazy %1...").arg(name));
        if (compact(path, password, name))
            scheduledDone(path, name, key, defragNames(), defragSuccessShown(d.confirm),
                QStringLiteral("Defragmentacja bazy: %1 została wykonana pomyślnie.").arg(name));
    });
}

void BaseToArchiw(const QString &path, const QString &password, bool forced)
{
    using namespace admin;
    scheduledRun(path, kCopyProcedure, [&](const QString &name, const QString &key, auto status) {
        const ScheduleDecision d = decide(key, copyNames(), forced);
        // A copy due without a folder to go to is not offered: the user is told where to set it.
        QString folder;
        if (d.outcome == ScheduleDecision::Outcome::Due && !copyFolder(key, folder))
            return;
        if (!mayRun(d, copyQuestion(name, d.shownLastRun), kCopyQuestionTitle))
            return;
        status(QStringLiteral("Kopiowanie bazy %1...").arg(name));
        if (copy(path, password, name, key, folder))
            scheduledDone(path, name, key, copyNames(), copySuccessShown(d.confirm),
                QStringLiteral("Kopia bazy: %1 została wykonana poprawnie. Kopia znajduje się w "
                               "katalogu: %2")
                    .arg(name, QDir::toNativeSeparators(folder)));
    });
}
