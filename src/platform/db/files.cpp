#include "platform/db/files.h"

#include "platform/db/database_p.h"
#include "platform/db/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dao {
namespace {

const QString kSource = QStringLiteral("DAO.DBEngine");

// Removes a work file unless released (on every failure path).
struct TempFile {
    QString path;
    bool keep = false;
    ~TempFile()
    {
        if (!keep && !path.isEmpty())
            QFile::remove(path);
    }
};

// Flushes a file's data to the disk. The file must not be open in a connection of this process:
// closing the descriptor drops the process's locks on it.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Makes a rename in folder durable. Best effort: some file systems cannot sync a folder, and the
// rename itself has happened either way.
void syncFolder(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Sound, and holding exactly the expected numbers of rows; throws 3049 when not.
void checkDatabase(Database &db, const QHash<QString, qint64> &expectedCounts)
{
    const QString check = integrityCheck(db);
    if (check != QLatin1String("ok"))
        raise(err::CorruptFile, kSource, QStringLiteral("(%1)").arg(check));
    if (tableRowCounts(db) != expectedCounts)
        raise(err::CorruptFile, kSource, QStringLiteral("(liczby wierszy kopii różnią się)"));
}

QHash<QString, qint64> rowCountsOf(const QString &path, const QString &password)
{
    OpenOptions options;
    options.password = password;
    options.readOnly = true;
    Database db = Database::open(path, options);
    QHash<QString, qint64> counts = tableRowCounts(db);
    db.close();
    return counts;
}

} // namespace

FileKind probeFile(const QString &path)
{
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return FileKind::Missing;
    if (fi.size() == 0)
        return FileKind::Empty;
    if (fi.size() % 512 != 0)
        return FileKind::NotDatabase;
    char head[16] = {};
    if (!readHeaderOfOpenFile(fi.canonicalFilePath(), head)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return FileKind::Missing;
        const QByteArray read = f.read(sizeof head);
        std::memcpy(head, read.constData(), size_t(read.size()));
    }
    return std::memcmp(head, "SQLite format 3\0", sizeof head) == 0 ? FileKind::Plain
                                                                    : FileKind::Encrypted;
}

QString siblingTempName(const QString &target, const QString &tag)
{
    const QFileInfo fi(target);
    return fi.absoluteDir().filePath(QStringLiteral(".%1.%2.%3.tmp")
                                         .arg(fi.fileName(), tag)
                                         .arg(QCoreApplication::applicationPid()));
}

QString integrityCheck(Database &db)
{
    const Recordset rs = db.openRecordset(QStringLiteral("PRAGMA integrity_check"));
    Recordset r = rs;
    if (r.eof())
        return QStringLiteral("ok");
    return r.value(0).toString();
}

QHash<QString, qint64> tableRowCounts(Database &db)
{
    QHash<QString, qint64> counts;
    const QStringList names = db.tableNames();
    for (const QString &name : names)
        counts.insert(name.toLower(),
            db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(name)))
                .toLongLong());
    return counts;
}

void verifyCopy(const QHash<QString, qint64> &expectedCounts, const QString &target,
    const QString &targetPassword)
{
    OpenOptions options;
    options.password = targetPassword;
    options.readOnly = true;
    Database copy = Database::open(target, options);
    checkDatabase(copy, expectedCounts);
    copy.close();
}

void verifyCopy(Database &source, const QString &target, const QString &targetPassword)
{
    verifyCopy(tableRowCounts(source), target, targetPassword);
}

void compactDatabase(Database &db, const QString &target, const QString &targetPassword)
{
    if (QFileInfo::exists(target))
        raise(err::CannotOpen, kSource, QStringLiteral("(plik %1 już istnieje)").arg(target));
    TempFile work { target };
    // The key travels as a bound value, never inside the SQL text.
    db.execute(QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"),
        { QDir::toNativeSeparators(target), targetPassword });
    try {
        db.scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"));
        // The export leaves the schema cookie behind; user_version is copied by hand.
        const qint64 version = db.scalar(QStringLiteral("PRAGMA main.user_version")).toLongLong();
        db.execute(QStringLiteral("PRAGMA compacted.user_version = %1").arg(version));
        db.execute(QStringLiteral("DETACH DATABASE compacted"));
    } catch (...) {
        try {
            db.execute(QStringLiteral("DETACH DATABASE compacted"));
        } catch (const Error &) {
        }
        throw;
    }
    if (!syncFile(target))
        raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(target));
    verifyCopy(db, target, targetPassword);
    work.keep = true;
}

void compactDatabase(const QString &source, const QString &sourcePassword, const QString &target,
    const QString &targetPassword)
{
    if (QFileInfo::exists(target))
        raise(err::CannotOpen, kSource, QStringLiteral("(plik %1 już istnieje)").arg(target));
    OpenOptions options;
    options.password = sourcePassword;
    Database db = Database::open(source, options);
    compactDatabase(db, target, targetPassword);
    db.close();
}

void backupInto(Database &source, const QString &target, const QString &password)
{
    sqlite3 *dst = nullptr;
    struct Closer {
        sqlite3 *&db;
        ~Closer() { sqlite3_close(db); }
    } closer { dst };
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &dst,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        raiseSqlite(dst, rc, kSource, "open");
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        rc = sqlite3_key(dst, key.constData(), int(key.size()));
        if (rc != SQLITE_OK)
            raiseSqlite(dst, rc, kSource, "open");
    }
    sqlite3_backup *backup = sqlite3_backup_init(dst, "main", source.handle(), "main");
    if (!backup)
        raiseSqlite(dst, sqlite3_errcode(dst), kSource, "backup");
    rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        raiseSqlite(dst, rc, kSource, "backup");
    if (finished != SQLITE_OK)
        raiseSqlite(dst, finished, kSource, "backup");
}

QString stageBeside(const QString &file, const QString &target, const QString &tag)
{
    const QString staged = siblingTempName(target, tag);
    QFile::remove(staged);
    if (!QFile::copy(file, staged)) {
        QFile::remove(staged);
        raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(staged));
    }
    QFile::setPermissions(staged, QFile::permissions(target));
    return staged;
}

void copyDatabase(const QString &source, const QString &password, const QString &target)
{
    OpenOptions options;
    options.password = password;
    options.readOnly = true;
    Database db = Database::open(source, options);
    TempFile work { siblingTempName(target, QStringLiteral("kopia")) };
    QFile::remove(work.path);
    QHash<QString, qint64> counts;
    // The online backup copies the pages under the source's own locks (a byte copy through another
    // file handle would drop them); the read transaction keeps writers out until the row counts
    // of the copied state are taken.
    db.beginTrans(TransMode::Read);
    try {
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        OpenOptions copyOptions;
        copyOptions.create = true;
        copyOptions.password = db.encrypted() ? password : QString();
        Database copy = Database::open(work.path, copyOptions);
        sqlite3_backup *backup = sqlite3_backup_init(copy.handle(), "main", db.handle(), "main");
        if (!backup)
            raiseSqlite(copy.handle(), sqlite3_errcode(copy.handle()), kSource, "backup");
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            raiseSqlite(copy.handle(), rc, kSource, "backup");
        copy.close();
        counts = tableRowCounts(db);
        db.commitTrans();
    } catch (...) {
        db.rollback();
        throw;
    }
    const bool encrypted = db.encrypted();
    db.close();
    verifyCopy(counts, work.path, encrypted ? password : QString());
    replaceFile(work.path, target);
    work.keep = true;
}

void changePassword(const QString &path, const QString &oldPassword, const QString &newPassword)
{
    // Held exclusively from here to the end: the wrong password and another station show here.
    OpenOptions options;
    options.password = oldPassword;
    options.exclusive = true;
    Database db = Database::open(path, options);
    if (db.encrypted() && !newPassword.isEmpty()) {
        const QByteArray key = newPassword.toUtf8();
        const int rc = sqlite3_rekey(db.handle(), key.constData(), int(key.size()));
        if (rc != SQLITE_OK)
            raiseSqlite(db.handle(), rc, kSource, "rekey");
        db.close();
        return;
    }
    // Adding or removing encryption rewrites the file: into a new file, verified, put in place
    // with a verified copy of the old one to fall back on.
    const QString oldKey = db.encrypted() ? oldPassword : QString();
    TempFile fallback { siblingTempName(path, QStringLiteral("przed-haslem")) };
    TempFile work { siblingTempName(path, QStringLiteral("haslo")) };
    QFile::remove(fallback.path);
    QFile::remove(work.path);
    backupInto(db, fallback.path, oldKey);
    verifyCopy(db, fallback.path, oldKey);
    compactDatabase(db, work.path, newPassword);
    std::exception_ptr failure;
    const ReplaceOutcome outcome
        = replaceDatabase(db, work.path, newPassword, fallback.path, failure);
    db.close();
    switch (outcome) {
    case ReplaceOutcome::Replaced:
        return;
    case ReplaceOutcome::Restored:
        std::rethrow_exception(failure);
    case ReplaceOutcome::Lost:
        fallback.keep = true;
        raise(err::CannotOpen, kSource,
            QStringLiteral("(ostatnia wersja bazy: %1)")
                .arg(QDir::toNativeSeparators(fallback.path)));
    }
}

void replaceFile(const QString &newFile, const QString &target)
{
    // rename() replaces the target in one step; the old file is never removed first.
    if (!syncFile(newFile)
        || std::rename(
               QFile::encodeName(newFile).constData(), QFile::encodeName(target).constData())
            != 0)
        raise(err::CannotOpen, kSource, QStringLiteral("(%1 -> %2)").arg(newFile, target));
    syncFolder(QFileInfo(target).absolutePath());
}

ReplaceOutcome replaceDatabase(Database &db, const QString &staged, const QString &password,
    const QString &fallback, std::exception_ptr &failure, const std::function<void()> &afterRename)
{
    DatabaseImpl *impl = DatabaseAccess::impl(db);
    if (!impl || !impl->db || !impl->options.exclusive || impl->depth > 0)
        raise(
            err::InvalidArgument, kSource, QStringLiteral("(baza nie jest otwarta na wyłączność)"));
    const QString target = impl->filePath;
    const QString oldPassword = impl->options.password;
    const QString oldKey = impl->encrypted ? oldPassword : QString();
    const QHash<QString, qint64> expected = rowCountsOf(staged, password);
    const QHash<QString, qint64> fallbackCounts = rowCountsOf(fallback, oldKey);

    replaceFile(staged, target);
    // The connection still reads the old file; the presence stays until db is closed.
    impl->closeConnection();
    if (afterRename)
        afterRename();
    impl->options.password = password;
    try {
        impl->connect();
        checkDatabase(db, expected);
        QFile::remove(fallback);
        return ReplaceOutcome::Replaced;
    } catch (...) {
        failure = std::current_exception();
    }

    impl->closeConnection();
    impl->options.password = oldPassword;
    TempFile restoring;
    try {
        restoring.path = stageBeside(fallback, target, QStringLiteral("przywrocenie"));
        verifyCopy(fallbackCounts, restoring.path, oldKey);
        replaceFile(restoring.path, target);
        restoring.keep = true;
        impl->connect();
        checkDatabase(db, fallbackCounts);
        QFile::remove(fallback);
        return ReplaceOutcome::Restored;
    } catch (...) {
        failure = std::current_exception();
    }
    impl->closeConnection();
    return ReplaceOutcome::Lost;
}

} // namespace dao
