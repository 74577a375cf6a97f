#include "admin/fileops.h"

#include "admin/schedule.h"
#include "admin/workfiles.h"
#include "core/basecheck.h"
#include "core/baselist.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/logindialogs.h"
#include "core/pointer.h"
#include "core/program.h"
#include "core/regstore.h"
#include "core/shortlist.h"
#include "core/trap.h"
#include "forms_common/formwindows.h"
#include "main_window/mdimenu.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/db/presence.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace admin {

namespace {

const QString kSource = QStringLiteral("Velonis.BaseReapir");
const QString kMessageTitle = QStringLiteral("Komunikat");
const QString kRenameCopyTitle = QStringLiteral("Błąd zmiany bazy danych");
const QString kRenameTitle = QStringLiteral("Błąd zmiany nazwy bazy danych");
const QString kFilterName = QStringLiteral("Baza danych");
const QString kFilterPattern = QStringLiteral("*.db");

std::function<void(FileOpStage, const QString &)> &hookSlot()
{
    static std::function<void(FileOpStage, const QString &)> hook;
    return hook;
}

void runHook(FileOpStage stage, const QString &file)
{
    if (hookSlot())
        hookSlot()(stage, file);
}

// The description of a failure, as a message's title shows it.
QString describe(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const dao::Error *>(&e))
        return d->description();
    return QString::fromUtf8(e.what());
}

// The folder of a path (with its last "/"), "" for a bare name.
QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The entry name that names the working files of the database at path; the file's own name when
// the settings cannot be read.
QString entryNameOf(const QString &path)
{
    try {
        return BaseEntryName(path);
    } catch (const std::exception &) {
        return BaseNameWithoutExt(BaseFileName(path));
    }
}

// The password of the selected entry; the connection's when there is no entry.
QString entryPassword()
{
    const BaseListItem *entry = BaseListCurrent();
    return entry ? entry->Password : BasePassword;
}

// The SQL of a schema object, made to create it in another schema of the connection. The stored
// text always begins with the upper-case keywords ("IF NOT EXISTS" and "TEMP" removed).
QString inSchema(const QString &sql, const QString &schema)
{
    static const QStringList prefixes = { QStringLiteral("CREATE TABLE "),
        QStringLiteral("CREATE UNIQUE INDEX "), QStringLiteral("CREATE INDEX "),
        QStringLiteral("CREATE VIEW "), QStringLiteral("CREATE TRIGGER ") };
    for (const QString &prefix : prefixes) {
        if (sql.startsWith(prefix))
            return prefix + schema + QLatin1Char('.') + sql.mid(prefix.size());
    }
    dao::raise(dao::err::CorruptFile, kSource, QStringLiteral("(%1)").arg(sql.left(60)));
}

// Writes every table of db into target (a new file keyed with key), table by table, each read
// without an index; the indexes, views and triggers are created afterwards, so indexes are
// built anew from the rows. Answers the number of rows written per table, keyed as
// dao::tableRowCounts keys them.
QHash<QString, qint64> exportTables(dao::Database &db, const QString &target, const QString &key)
{
    struct Object {
        QString type, name, sql;
    };
    QList<Object> objects;
    {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT type, name, sql FROM main.sqlite_master WHERE sql IS NOT NULL "
                           "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, "
                           "rowid"));
        for (; !rs.eof(); rs.moveNext())
            objects.append(
                { rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString() });
        rs.close();
    }
    const QStringList userTables = db.tableNames();
    bool sequence = false;
    QHash<QString, qint64> counts;
    dao::attachNewFile(db, QStringLiteral("naprawa"), target, key, dao::FileAccess::AsDatabase);
    try {
        dao::tuneForWork(db.handle(), "naprawa");
        dao::Transaction t(db);
        for (const Object &o : std::as_const(objects)) {
            if (o.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
                sequence = sequence
                    || o.name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0;
                continue;
            }
            db.execute(inSchema(o.sql, QStringLiteral("naprawa")));
            if (o.type != QLatin1String("table"))
                continue;
            const QString table = dao::quoteIdentifier(o.name);
            const qint64 rows = db.execute(
                QStringLiteral("INSERT INTO naprawa.%1 SELECT * FROM main.%1 NOT INDEXED")
                    .arg(table));
            for (const QString &user : userTables) {
                if (user.compare(o.name, Qt::CaseInsensitive) == 0)
                    counts.insert(o.name.toLower(), rows);
            }
        }
        if (sequence)
            db.execute(QStringLiteral(
                "INSERT INTO naprawa.sqlite_sequence SELECT * FROM main.sqlite_sequence"));
        const qint64 version = db.scalar(QStringLiteral("PRAGMA main.user_version")).toLongLong();
        db.execute(QStringLiteral("PRAGMA naprawa.user_version = %1").arg(version));
        t.commit();
        db.execute(QStringLiteral("DETACH DATABASE naprawa"));
    } catch (...) {
        try {
            db.execute(QStringLiteral("DETACH DATABASE naprawa"));
        } catch (const dao::Error &) {
        }
        throw;
    }
    return counts;
}

// Renames the database file held open exclusively by this process to target, and makes the
// rename durable. A file at target is replaced only while nobody has it open: 3045 while a station
// has (the file and target untouched); 3051 when the rename fails (the file keeps its name).
void moveFile(const QString &path, const QString &target)
{
    const QString resolved = dao::resolvedFilePath(target);
    const dao::Presence targetHeld
        = dao::Presence::acquire(resolved, dao::Presence::Mode::Exclusive);
    // A journal a killed writer left beside the target would be rolled into the file moved there.
    dao::clearEngineFiles(resolved);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData())
        != 0)
        dao::raise(dao::err::CannotOpen, kSource, QStringLiteral("(%1 -> %2)").arg(path, target));
    const int fd = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The password of a copy whose password is not the entry's, asked in the password entry; ""
// when cancelled.
QString askCopyPassword(const QString &copyPath)
{
    auto *dlg = vui::windows().load<dlgBazaHaslo>(
        QStringLiteral("dlgBazaHaslo"), [] { return new dlgBazaHaslo; });
    QPointer<dlgBazaHaslo> guard(dlg);
    dlg->NoweHaslo(false);
    dlg->txtOpis->setText(BaseNameWithoutExt(BaseFileName(copyPath)));
    PointerDefault();
    vui::showModal(dlg, vui::host() ? vui::host()->window() : nullptr);
    QString typed;
    if (guard) {
        if (guard->Zapisz)
            typed = guard->txtHaslo->text();
        vui::unloadWindow(guard);
    }
    PointerHourglass();
    return typed;
}

// The key a chosen copy opens with: password, or one the user gives for it ("" for a plain file).
// Throws when it is no database, or the user gives no password that opens it.
QString copyKey(const QString &copyPath, const QString &password)
{
    dao::OpenOptions options;
    options.password = password;
    options.readOnly = true;
    dao::Database db;
    try {
        db = dao::Database::open(copyPath, options);
    } catch (const dao::Error &e) {
        if (e.number() != dao::err::NotValidPassword)
            throw;
        options.password = askCopyPassword(copyPath);
        if (options.password.isEmpty())
            throw;
        db = dao::Database::open(copyPath, options);
    }
    const QString key = db.encrypted() ? options.password : QString();
    db.close();
    return key;
}

// Checks the staged copy: it opens with key, is sound and holds this program's row. Throws when
// it is no usable database.
void verifyRestoredCopy(const QString &staged, const QString &key)
{
    dao::OpenOptions options;
    options.password = key;
    options.readOnly = true;
    dao::Database db = dao::Database::open(staged, options);
    // The check looks every row up in each of its indexes: with the file's pages kept in memory
    // each page is read (and decrypted) once.
    dao::tuneForWork(db.handle());
    const QString check = dao::integrityCheck(db);
    if (check != QLatin1String("ok"))
        dao::raise(dao::err::CorruptFile, kSource, QStringLiteral("(%1)").arg(check));
    if (!BaseProgramExists(db, ProgramCode))
        dao::raise(dao::err::CorruptFile, kSource,
            QStringLiteral("(brak struktury danych programu %1)").arg(ProgramTitle));
    db.close();
}

// A second name for a kept copy in the same folder, to serve as the fallback of a replacement
// (which removes its fallback once done) without a second copy of the file; a copy (owner-only)
// where the file system has no links.
void linkOrCopy(const QString &kept, const QString &fallback)
{
    QFile::remove(fallback);
    if (::link(QFile::encodeName(kept).constData(), QFile::encodeName(fallback).constData()) == 0)
        return;
    dao::copyFile(
        kept, fallback, dao::newFileMode(kept, dao::FileAccess::OwnerOnly), vfiles::Links::Refuse);
}

// Keeps the database held exclusively as keptCopy (owner-only): written beside it, read back
// against the database and renamed onto it, so an older kept copy is replaced only by a whole one
// (and only while nobody has it open). The copy is the file byte for byte, as the repair keeps its
// old file, and is not checked: the restore checks the copy it puts in place and the rename leaves
// the file's bytes as they are, so a check of the file kept would only refuse to restore over or
// rename a damaged database (a fallback is checked before it is ever put back).
void keepCopy(dao::Database &db, const QString &key, const QString &keptCopy)
{
    OwnerOnlyFiles ownerOnly;
    const dao::Presence keptHeld
        = dao::Presence::acquire(dao::resolvedFilePath(keptCopy), dao::Presence::Mode::Exclusive);
    dao::clearEngineFiles(dao::resolvedFilePath(keptCopy));
    WorkFile work { dao::siblingTempName(keptCopy, QStringLiteral("wersja")) };
    QFile::remove(work.path);
    dao::copyHeldFile(db, work.path, key, dao::FileAccess::OwnerOnly);
    dao::replaceFile(work.path, keptCopy);
    work.keep = true;
}

// keepCopy, then fallback becomes a second name for the version kept.
void keepVersion(
    dao::Database &db, const QString &key, const QString &keptCopy, const QString &fallback)
{
    keepCopy(db, key, keptCopy);
    linkOrCopy(keptCopy, fallback);
}

enum class RestoreOutcome { Restored, KeepFailed, CopyRefused, Locked, Lost };

// The copy the user chose to restore: its name and the file it led to when he chose it, reached
// through links nobody else could have placed (or why it could not be reached).
struct ChosenCopy {
    QString path;
    std::optional<vfiles::FileId> id;
    int error = 0;
};

ChosenCopy chosenCopy(const QString &path)
{
    ChosenCopy copy { path, vfiles::fileId(path, vfiles::Links::FollowOwn), 0 };
    if (!copy.id)
        copy.error = errno;
    return copy;
}

// Throws 3051 unless the copy's name still leads to the file chosen.
void checkStillChosen(const ChosenCopy &copy)
{
    if (!copy.id)
        dao::raise(dao::err::CannotOpen, kSource,
            QStringLiteral("(%1: %2)").arg(copy.path, vfiles::failureText(copy.error)));
    if (vfiles::fileId(copy.path, vfiles::Links::FollowOwn) != copy.id)
        dao::raise(dao::err::CannotOpen, kSource,
            QStringLiteral("(%1: %2)").arg(copy.path, vfiles::kNotChosenText));
}

// The restore proper, with the program's connection closed: whatever stands under the copy's name
// now is restored only when it is still the file chosen. newKey receives the restored file's
// password; failure why it did not go through.
RestoreOutcome restore(const QString &path, const ChosenCopy &copy, const QString &kept,
    const QString &password, QString &newKey, std::exception_ptr &failure)
{
    const QString &copyPath = copy.path;
    // The copy's password is settled before the database is held: the question may wait on the
    // user, and no other station is kept out meanwhile. Nothing is asked about a file that is not
    // the one chosen.
    try {
        checkStillChosen(copy);
        newKey = copyKey(copyPath, password);
    } catch (...) {
        failure = std::current_exception();
        return RestoreOutcome::CopyRefused;
    }
    dao::Database original;
    try {
        dao::OpenOptions options;
        options.password = password;
        options.exclusive = true;
        original = dao::Database::open(path, options);
    } catch (...) {
        failure = std::current_exception();
        return RestoreOutcome::Locked;
    }
    // Staged beside the database and checked while it is held: a staged copy is a work file of
    // the database, which a later holder clears when a kill leaves it.
    const WorkingFolderUse use(QFileInfo(kept).absolutePath());
    WorkFile staged;
    try {
        // The copy is the file the user chose to restore, reached through links nobody else
        // could have placed, and still that file.
        staged.path = dao::stageBeside(
            copyPath, path, QStringLiteral("odtworzenie"), vfiles::Links::FollowOwn, copy.id);
        runHook(FileOpStage::RestoreStaged, staged.path);
        verifyRestoredCopy(staged.path, newKey);
        runHook(FileOpStage::RestoreVerified, staged.path);
    } catch (...) {
        failure = std::current_exception();
        return RestoreOutcome::CopyRefused;
    }
    // The version kept is the one replaced, taken under the same hold.
    const QString oldKey = original.encrypted() ? password : QString();
    WorkFile fallback { dao::siblingTempName(kept, QStringLiteral("odtworzenie")) };
    try {
        runHook(FileOpStage::RestoreKeep, kept);
        keepVersion(original, oldKey, kept, fallback.path);
    } catch (...) {
        failure = std::current_exception();
        return RestoreOutcome::KeepFailed;
    }
    try {
        switch (dao::replaceDatabase(original, staged.path, newKey, fallback.path, failure,
            [&] { runHook(FileOpStage::RestorePlaced, path); })) {
        case dao::ReplaceOutcome::Replaced:
            return RestoreOutcome::Restored;
        case dao::ReplaceOutcome::Restored:
            return RestoreOutcome::CopyRefused;
        case dao::ReplaceOutcome::Lost:
            // The kept version is the same file under its own name; the message names its folder.
            return RestoreOutcome::Lost;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    return RestoreOutcome::CopyRefused;
}

QString failureText(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return describe(e);
    }
    return QString();
}

void reportFailure(const std::exception_ptr &failure, const QString &procedure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(procedure);
    }
}

// Asks for a database file in the file dialog and answers its path (".db" added); nothing when
// the user chose none or chose the database at path itself, under any spelling of its path
// (then sameMessage, with path in its place, has been shown).
std::optional<QString> chooseOtherDatabase(
    vui::FileRequest request, const QString &path, const QString &sameMessage)
{
    request.filters = { { kFilterName, kFilterPattern } };
    const std::optional<QString> chosen = vui::prompts().file(request, nullptr);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    const QString candidate = chosenDatabasePath(*chosen);
    if (candidate == path || sameFile(candidate, path)) {
        vui::msgBox(sameMessage.arg(path), vui::Buttons::Ok, vui::Icon::Information);
        return std::nullopt;
    }
    return candidate;
}

// Where the restore keeps the version it replaces: "<working folder>/<entry>.db". A file standing
// there may be another database of the same name: one the program offers, or another station or
// program has open, is never replaced; for any other the user is asked, "Nie" preselected, and
// "Nie" keeps the version under the first free "<entry> (n).db", as does a failure of the
// question (reported).
QString keptVersionPath(const QString &folder, const QString &entryName)
{
    const QDir dir(folder);
    const QString kept = dir.filePath(restoreKeptFileName(entryName));
    const auto taken = [](const QString &file) {
        return QFileInfo::exists(file) || QFileInfo(file).isSymLink();
    };
    if (!taken(kept))
        return kept;
    QString free;
    for (int n = 2; free.isEmpty() || taken(free); ++n)
        free = dir.filePath(
            restoreKeptFileName(QStringLiteral("%1 (%2)").arg(entryName, QString::number(n))));
    QString chosen = free;
    Trapped(QStringLiteral("BaseFromArchiw"), [&] {
        switch (ShortlistDatabaseSign(kept)) {
        case dao::DatabaseSign::OpenHere:
        case dao::DatabaseSign::Listed:
        case dao::DatabaseSign::HeldElsewhere:
        case dao::DatabaseSign::SideFile:
            return;
        default:
            break;
        }
        if (vui::msgBox(QStringLiteral("W folderze roboczym istnieje plik: %1. Może to być inna "
                                       "baza danych o tej samej nazwie. Zastąpić go aktualną "
                                       "wersją bazy? Nie - aktualna wersja bazy zostanie zapisana "
                                       "w pliku: %2.")
                            .arg(QDir::toNativeSeparators(kept), QDir::toNativeSeparators(free)),
                vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, kMessageTitle)
            == vui::Answer::Yes)
            chosen = kept;
    });
    return chosen;
}

} // namespace

// ---- rules --------------------------------------------------------------------------------------

QString chosenDatabasePath(const QString &chosen)
{
    QString path = chosen;
    if (path.endsWith(QLatin1String(".db")) || path.endsWith(QLatin1String(".DB")))
        path.chop(3);
    return path + QStringLiteral(".db");
}

bool databaseNameAccepted(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString renamedPath(const QString &path, const QString &newName)
{
    const QString fileName = BaseFileName(path);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    return folderOf(path) + newName + extension;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString repairKeptFileName(const QString &entryName)
{
    return entryName + QStringLiteral(" przed naprawą.db");
}

QString renameKeptFileName(const QString &entryName)
{
    return entryName + QStringLiteral(" przed zmianą nazwy.db");
}

QString restoreKeptFileName(const QString &entryName)
{
    return entryName + QStringLiteral(".db");
}

// ---- the file work ------------------------------------------------------------------------------

void setFileOpsTestHook(std::function<void(FileOpStage, const QString &)> hook)
{
    hookSlot() = std::move(hook);
}

void repairDatabase(const QString &path, const QString &password, const QString &keptCopy)
{
    dao::OpenOptions options;
    options.password = password;
    options.exclusive = true;
    dao::Database db = dao::Database::open(path, options);
    const QString key = db.encrypted() ? password : QString();
    const WorkingFolderUse use(QFileInfo(keptCopy).absolutePath());
    // The export reads every page; the indexes built anew sort in memory.
    dao::tuneForWork(db.handle());
    WorkFile fresh { dao::siblingTempName(path, QStringLiteral("naprawa")) };
    QFile::remove(fresh.path);
    const QHash<QString, qint64> counts = exportTables(db, fresh.path, key);
    runHook(FileOpStage::RepairExported, fresh.path);
    // Judged by its own check: counts read through a damaged index are no yardstick, the rows
    // exported are.
    dao::verifyCopy(counts, fresh.path, key);

    // The old file, damaged as it may be, is kept byte for byte, read back against the file (no
    // check could pass it); the fallback the replacement may put back is a second name for it.
    WorkFile fallback { dao::siblingTempName(keptCopy, QStringLiteral("naprawa")) };
    {
        OwnerOnlyFiles ownerOnly;
        const dao::Presence keptHeld = dao::Presence::acquire(
            dao::resolvedFilePath(keptCopy), dao::Presence::Mode::Exclusive);
        dao::clearEngineFiles(dao::resolvedFilePath(keptCopy));
        QFile::remove(keptCopy);
        dao::copyHeldFile(db, keptCopy, key, dao::FileAccess::OwnerOnly);
        linkOrCopy(keptCopy, fallback.path);
    }
    std::exception_ptr failure;
    switch (dao::replaceDatabase(db, fresh.path, key, fallback.path, failure,
        [&] { runHook(FileOpStage::RepairPlaced, path); })) {
    case dao::ReplaceOutcome::Replaced:
        db.close();
        return;
    case dao::ReplaceOutcome::Restored:
        db.close();
        std::rethrow_exception(failure);
    case dao::ReplaceOutcome::Lost:
        // The kept copy is the same file under its own name, which the failure names.
        db.close();
        dao::raise(dao::err::CannotOpen, kSource,
            QStringLiteral("(ostatnia wersja bazy: %1)").arg(keptCopy));
    }
}

void changeDatabasePassword(
    const QString &path, const QString &oldPassword, const QString &newPassword)
{
    runHook(FileOpStage::PasswordChange, path);
    // Writes nothing there, but clears what killed runs left in the working folder, as every
    // operation that holds the database does.
    try {
        const WorkingFolderUse use(privateWorkingFolder());
    } catch (const dao::Error &) {
    }
    dao::changePassword(
        path, oldPassword, newPassword,
        [](const QString &staged) { runHook(FileOpStage::PasswordStaged, staged); },
        [&path] { runHook(FileOpStage::PasswordPlaced, path); });
}

bool closeOtherWindows(const QString &question, const QString &title, vui::Icon icon, QWidget *keep)
{
    vui::MainWindowHost *h = vui::host();
    QWidget *main = h ? h->window() : nullptr;
    bool others = false;
    for (QWidget *w : vui::windows().windows())
        others = others || (w != main && w != keep);
    if (!others)
        return true;
    if (vui::msgBox(question, vui::Buttons::YesNo, icon, vui::Answer::No, title, keep)
        != vui::Answer::Yes)
        return false;
    // A window that refuses to close keeps its data: the operation does not start.
    return FormCloseAll(keep);
}

} // namespace admin

// ---- the commands -------------------------------------------------------------------------------

using namespace admin;

void BaseSaveAs(const QString &path)
{
    const QString fileName = BaseFileName(path);
    const QString name = BaseNameWithoutExt(fileName);
    QString target;
    const bool asked = Trapped(QStringLiteral("BaseSaveAs"), [&] {
        vui::FileRequest request;
        request.mode = vui::FileMode::Save;
        request.title = QStringLiteral("Zapisz bazę: %1 jako...").arg(name);
        request.initialDir = folderOf(path);
        request.fileName = fileName;
        // The operation itself refuses the database's own path and asks before replacing a file.
        request.confirmOverwrite = false;
        const std::optional<QString> chosen = chooseOtherDatabase(
            request, path, QStringLiteral("Nie można zapisać bazy w miejsce istniejącej bazy: %1"));
        if (!chosen)
            return;
        const QString candidate = *chosen;
        if (QFileInfo::exists(candidate)
            && vui::msgBox(QStringLiteral("Plik o nazwie %1 istnieje na dysku. Zastapić "
                                          "istniejący plik?")
                               .arg(candidate),
                   vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::Yes)
                != vui::Answer::Yes)
            return;
        target = candidate;
    });
    if (!asked || target.isEmpty())
        return;
    if (!closeOtherWindows(QStringLiteral("Przed zapisaniem bazy wymagane jest zamknięcie "
                                          "wszystkich okien programu. Zamknąć okna i kontynuować?"),
            kMessageTitle, vui::Icon::Question))
        return;
    const QString password = entryPassword();
    BaseDisconnect();
    PointerHourglass();
    try {
        runHook(FileOpStage::SaveAsCopy, target);
        // Written beside the target and renamed onto it once verified: a failure leaves the
        // target as it was.
        dao::copyDatabase(path, password, target);
    } catch (const std::exception &e) {
        PointerDefault();
        message(QStringLiteral("Aby wykonać kopię bazy wymagane jest zamknięcie innych aplikacji "
                               "korzystających z bazy."),
            vui::Icon::Exclamation,
            QStringLiteral("Błąd kopiowania pliku: %1 - %2").arg(target, describe(e)));
    }
    BaseReopen(QStringLiteral("Ponowne otwarcie bazy po zapisaniu nie powiodło się. Zamknij i "
                              "uruchom program ponownie."),
        vui::Icon::Critical);
    PointerDefault();
}

void BaseReapir(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString fileName = BaseFileName(path);
    // Only the file of exactly that name: another spelling of it is not this database's file.
    const QFileInfo fi(path);
    if (!fi.isFile()
        || !QDir(fi.absolutePath()).entryList(QDir::Files | QDir::Hidden).contains(fileName))
        return;
    if (vui::msgBox(QStringLiteral("Wykonana zostanie próba naprawy bazy danych %1. Naprawić bazę "
                                   "danych?")
                        .arg(fileName),
            vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::Yes)
        != vui::Answer::Yes)
        return;
    if (!closeOtherWindows(QStringLiteral("Przed wykonaniem naprawy bazy wymagane jest zamknięcie "
                                          "wszystkich okien programu. Zamknąć okna i kontynuować?"),
            kMessageTitle, vui::Icon::Question))
        return;
    const QString password = entryPassword();
    BaseDisconnect();
    setStatus(QStringLiteral("Naprawa bazy %1...").arg(fileName));
    PointerHourglass();
    // Reported once the database is given up: nobody waits on it while a message is open.
    if (Trapped(QStringLiteral("BaseReapir"), [&] {
            repairDatabase(path, password,
                QDir(privateWorkingFolder())
                    .filePath(repairKeptFileName(entryNameOf(path))));
        })) {
        PointerDefault();
        message(QStringLiteral("Operacja naprawy bazy: %1 zakończyła się sukcesem.").arg(fileName),
            vui::Icon::Information, kMessageTitle);
    }
    BaseReopen(QStringLiteral("Ponowne otwarcie bazy po naprawie nie powiodło się. Zamknij i "
                              "uruchom program ponownie."),
        vui::Icon::Critical);
    setStatus(QString());
    PointerDefault();
}

bool BaseRename(const QString &path, const QString &currentName, const QString &newName)
{
    if (newName == currentName)
        return true;
    if (!databaseNameAccepted(newName)) {
        message(kBadNameText, vui::Icon::Exclamation, kRenameTitle);
        return false;
    }
    const QString newPath = renamedPath(path, newName);
    if (QFileInfo::exists(newPath)
        && vui::msgBox(QStringLiteral("Baza danych o nazwie: %1 istnieje na dysku. Baza może "
                                      "zawierać dane. Zamiana nazwy bazy spowoduje usunięcie "
                                      "istniejącego pliku bazy. Operacja jest nieodwracalna. "
                                      "Kontynuować?")
                           .arg(newName),
               vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No)
            != vui::Answer::Yes)
        return false;
    const QString password = entryPassword();
    BaseDisconnect();
    PointerHourglass();
    bool renamed = false;
    const auto renameFailed = [&] {
        PointerDefault();
        message(QStringLiteral("Błąd zmiany nazwy bazy: %1. Sprawź czy baza nie jest otwarta "
                               "przez inny program i/lub użytkownika.")
                    .arg(currentName),
            vui::Icon::Exclamation, kRenameTitle);
    };
    // Held exclusively from the kept copy to the rename: nobody has the file open under its old
    // name, and the copy is the file as it is renamed.
    dao::Database db;
    try {
        runHook(FileOpStage::RenameLock, path);
        dao::OpenOptions options;
        options.password = password;
        options.exclusive = true;
        db = dao::Database::open(path, options);
    } catch (const std::exception &) {
        renameFailed();
    }
    bool copied = false;
    QString kept;
    const QString key = db.isOpen() && db.encrypted() ? password : QString();
    if (db.isOpen()) {
        try {
            kept = QDir(privateWorkingFolder()).filePath(renameKeptFileName(currentName));
            const WorkingFolderUse use(QFileInfo(kept).absolutePath());
            runHook(FileOpStage::RenameCopy, kept);
            keepCopy(db, key, kept);
            copied = true;
        } catch (const std::exception &) {
            PointerDefault();
            message(QStringLiteral("Błąd kopiowania pliku: %1. Sprawź czy baza nie jest otwarta "
                                   "przez inny program i/lub użytkownika oraz ilość wolnego "
                                   "miejsca na dysku.")
                        .arg(path),
                vui::Icon::Exclamation, kRenameCopyTitle);
        }
    }
    if (copied) {
        try {
            runHook(FileOpStage::RenameMove, newPath);
            moveFile(path, newPath);
            renamed = true;
        } catch (const std::exception &) {
            renameFailed();
        }
    }
    // Given up before the database is opened again.
    if (db.isOpen())
        db.close();
    if (renamed) {
        // The file is checked as the next station to open it under its new name finds it.
        try {
            dao::quickCheckFile(newPath, key);
        } catch (const std::exception &e) {
            PointerDefault();
            message(QStringLiteral("Baza danych: %1 po zmianie nazwy nie przeszła sprawdzenia: %2. "
                                   "Kopia bazy sprzed zmiany nazwy znajduje się w pliku: %3.")
                        .arg(QDir::toNativeSeparators(newPath), describe(e),
                            QDir::toNativeSeparators(kept)),
                vui::Icon::Exclamation, kRenameTitle);
        }
    }
    if (renamed) {
        // The entry keeps a name no other file's entry has: a file elsewhere may bear the new
        // name already.
        QString entryName = newName;
        try {
            entryName = ShortlistFreeName(newName, path);
        } catch (const std::exception &) {
        }
        RegBaseKeyRename(currentName, entryName, newPath);
        if (BaseListItem *entry = BaseListCurrent()) {
            entry->Path = newPath;
            entry->Name = BaseFileName(newPath);
            entry->Entry = entryName;
        }
        if (vui::MainWindowHost *h = vui::host(); h && h->cmbBaza()) {
            vui::KelCombo *selector = h->cmbBaza();
            selector->setBlockClick(true);
            BaseListToControl(*selector);
            selector->setValue(newPath);
            selector->setBlockClick(false);
        }
    }
    BaseReopen(QStringLiteral("Ponowne otwarcie bazy po zmianie nazwy nie powiodło się. Zamknij i "
                              "uruchom program ponownie."));
    PointerDefault();
    return renamed;
}

void BaseFromArchiw(const QString &path)
{
    QString name;
    QString copyPath;
    ChosenCopy chosenFile;
    QString work;
    const bool asked = Trapped(QStringLiteral("BaseFromArchiw"), [&] {
        // The entry's name tells its copies from those of another file of the same name.
        name = entryNameOf(path);
        vui::FileRequest request;
        request.mode = vui::FileMode::Open;
        request.title = QStringLiteral("Odtwórz z kopi: %1").arg(name);
        request.initialDir = normalizedFolder(RegSettings().FolderArchiwum);
        request.fileName = rollingCopyFileName(name);
        const std::optional<QString> chosen = chooseOtherDatabase(
            request, path, QStringLiteral("Baza archiwalna nie może być aktualną wersją bazy: %1"));
        if (!chosen)
            return;
        const QString candidate = *chosen;
        // Checked before anything is closed. The database's own folder would make the kept
        // version the database file itself.
        work = normalizedFolder(RegSettings().FolderRoboczy);
        if (work.isEmpty() || !QFileInfo(work).isDir()
            || QFileInfo(work).canonicalFilePath() == QFileInfo(path).canonicalPath()) {
            vui::msgBox(QStringLiteral("Błędny folder roboczy: %1. Ustaw folder roboczy: Menu "
                                       "Narzędzia polecenie Parametry programu, zakładka FOldery.")
                            .arg(work),
                vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, kMessageTitle);
            return;
        }
        // Copies are kept where no other user can reach them.
        work = privateFolder(work);
        copyPath = candidate;
        chosenFile = chosenCopy(candidate);
    });
    if (!asked || copyPath.isEmpty())
        return;
    if (!closeOtherWindows(QStringLiteral("Przed odtworzeniem bazy wymagane jest zamknięcie "
                                          "wszystkich okien programu. Zamknąć okna i kontynuować?"),
            kMessageTitle, vui::Icon::Question))
        return;
    const QString kept = keptVersionPath(work, name);
    const QString date = QFileInfo(copyPath).lastModified().toString(QStringLiteral("dd.MM.yyyy"));
    if (vui::msgBox(QStringLiteral("Aktualna wersja bazy: %1 zostanie zastąpiona kopią: %2 z dnia "
                                   "%3. Przed zastąpieniem aktualna wersja bazy zostanie "
                                   "skopiowana do pliku: %4. Zastąpić aktualną wersję bazy kopią?")
                        .arg(path, copyPath, date, QDir::toNativeSeparators(kept)),
            vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, kMessageTitle)
        != vui::Answer::Yes)
        return;
    const QString password = entryPassword();
    BaseDisconnect();
    PointerHourglass();
    QString newKey;
    std::exception_ptr failure;
    const RestoreOutcome outcome = restore(path, chosenFile, kept, password, newKey, failure);
    PointerDefault();
    switch (outcome) {
    case RestoreOutcome::Restored:
        if (BaseListItem *entry = BaseListCurrent())
            entry->Password = newKey;
        break;
    case RestoreOutcome::KeepFailed:
        vui::msgBox(QStringLiteral("Błąd kopiowania pliku bazy: %1").arg(path), vui::Buttons::Ok,
            vui::Icon::None, vui::Answer::NoAnswer, failureText(failure));
        reportFailure(failure, QStringLiteral("BaseFromArchiw"));
        break;
    case RestoreOutcome::Locked:
        vui::msgBox(QStringLiteral("Błąd usuwania pliku bazy: %1").arg(path), vui::Buttons::Ok,
            vui::Icon::None, vui::Answer::NoAnswer, failureText(failure));
        reportFailure(failure, QStringLiteral("BaseFromArchiw"));
        break;
    case RestoreOutcome::CopyRefused:
        vui::msgBox(QStringLiteral("Błąd kopiowania pliku z archiwum: %1. Przywrócona zostanie "
                                   "pierwotna wersja bazy.")
                        .arg(copyPath),
            vui::Buttons::Ok, vui::Icon::None, vui::Answer::NoAnswer, failureText(failure));
        break;
    case RestoreOutcome::Lost:
        vui::msgBox(QStringLiteral("Błąd kopiowania pliku z archiwum: %1. Przywrócona zostanie "
                                   "pierwotna wersja bazy.")
                        .arg(copyPath),
            vui::Buttons::Ok, vui::Icon::None, vui::Answer::NoAnswer, failureText(failure));
        vui::msgBox(QStringLiteral("Baza nie została odtworzona. Ostatnia wersja bazy znajduje się "
                                   "w folderze: %1.")
                        .arg(work),
            vui::Buttons::Ok, vui::Icon::None, vui::Answer::NoAnswer, failureText(failure));
        break;
    }
    BaseReopen(QStringLiteral(
        "Ponowne otwarcie bazy nie powiodło się. Zamknij i uruchom program ponownie."));
}

bool admin::databaseDialogAllowed(
    bool shortlist, bool connected, bool userAdmin, const QString &selectorText)
{
    if (!connected)
        return shortlist;
    return userAdmin && !selectorText.contains(QStringLiteral("Replika"));
}
