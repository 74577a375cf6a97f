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
    tuneForWork(db.handle());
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
    tuneForWork(db.handle());
    QHash<QString, qint64> counts = tableRowCounts(db);
    db.close();
    return counts;
}

QStringList lowerTableNames(Database &db)
{
    QStringList names;
    for (const QString &name : db.tableNames())
        names << name.toLower();
    names.sort();
    return names;
}

QStringList tableNamesOf(const QString &path, const QString &password)
{
    OpenOptions options;
    options.password = password;
    options.readOnly = true;
    Database db = Database::open(path, options);
    QStringList names = lowerTableNames(db);
    db.close();
    return names;
}

// The file handle of the main database of a connection: the pages as they lie on disk
// (encrypted ones still encrypted), read without opening the file a second time.
sqlite3_file *mainFileOf(Database &db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK
        || !file || !file->pMethods)
        raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(db.path()));
    return file;
}

constexpr int kChunk = 1 << 20;

// Copies the bytes of db's file into target (created or truncated) and reads the copy back
// against the source. The caller holds a lock that keeps writers out (a read transaction or the
// exclusive hold) and the file has no write-ahead log, so the file is the whole database.
void copyBytes(Database &db, const QString &target)
{
    sqlite3_file *source = mainFileOf(db);
    sqlite3_int64 size = 0;
    if (source->pMethods->xFileSize(source, &size) != SQLITE_OK)
        raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(db.path()));
    const QByteArray name = QFile::encodeName(target);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(target));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer { fd };
    QByteArray buffer(kChunk, Qt::Uninitialized);
    QByteArray readBack(kChunk, Qt::Uninitialized);
    const auto fail = [&] { raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(target)); };
    const auto readSource = [&](sqlite3_int64 offset, int n) {
        if (source->pMethods->xRead(source, buffer.data(), n, offset) != SQLITE_OK)
            raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(db.path()));
    };
    for (sqlite3_int64 offset = 0; offset < size; offset += kChunk) {
        const int n = int(qMin<sqlite3_int64>(kChunk, size - offset));
        readSource(offset, n);
        if (::pwrite(fd, buffer.constData(), size_t(n), off_t(offset)) != n)
            fail();
    }
    if (::fsync(fd) != 0)
        fail();
    // Read back: what the verification then opens is the source, byte for byte.
    for (sqlite3_int64 offset = 0; offset < size; offset += kChunk) {
        const int n = int(qMin<sqlite3_int64>(kChunk, size - offset));
        readSource(offset, n);
        if (::pread(fd, readBack.data(), size_t(n), off_t(offset)) != n
            || std::memcmp(buffer.constData(), readBack.constData(), size_t(n)) != 0)
            raise(err::CorruptFile, kSource, QStringLiteral("(kopia różni się od bazy)"));
    }
}

bool hasWriteAheadLog(Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA main.journal_mode"))
               .toString()
               .compare(QLatin1String("wal"), Qt::CaseInsensitive)
        == 0;
}

} // namespace

void tuneForWork(sqlite3 *db, const char *schema)
{
    // A whole pass over the file (the integrity check, the row counts, a copy) reads every page;
    // with the file's pages kept in memory the next pass on the same connection reads none again,
    // and an encrypted page is decrypted once instead of once per pass. The cache is a ceiling:
    // memory is taken only for pages read. Sorting while indexes are built stays in memory.
    const QByteArray s(schema);
    sqlite3_exec(db, QByteArray("PRAGMA " + s + ".cache_size=-524288").constData(), nullptr,
        nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
}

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
    tuneForWork(source.handle());
    verifyCopy(tableRowCounts(source), target, targetPassword);
}

QHash<QString, qint64> verifiedCounts(const QString &target, const QString &password)
{
    OpenOptions options;
    options.password = password;
    options.readOnly = true;
    Database copy = Database::open(target, options);
    tuneForWork(copy.handle());
    const QString check = integrityCheck(copy);
    if (check != QLatin1String("ok"))
        raise(err::CorruptFile, kSource, QStringLiteral("(%1)").arg(check));
    // Read from the pages the check has just brought into the cache.
    QHash<QString, qint64> counts = tableRowCounts(copy);
    copy.close();
    return counts;
}

void copyHeldFile(Database &db, const QString &target, const QString &key)
{
    if (hasWriteAheadLog(db)) {
        backupInto(db, target, key);
        return;
    }
    const bool autocommit = sqlite3_get_autocommit(db.handle()) != 0;
    if (autocommit)
        db.beginTrans(TransMode::Read);
    try {
        // Takes the shared lock (already held under the exclusive hold).
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        copyBytes(db, target);
        if (autocommit)
            db.commitTrans();
    } catch (...) {
        if (autocommit)
            db.rollback();
        throw;
    }
}

QHash<QString, qint64> copyHeldDatabase(Database &db, const QString &target, const QString &key)
{
    // A byte copy moves encrypted pages as they are: no page is decrypted and encrypted again,
    // and the copy is read back against the file, so one check of the copy (sound, and its row
    // counts, which are the database's) verifies it. A file with a write-ahead log is not whole
    // on its own: it goes through the online backup and the comparison of row counts.
    if (hasWriteAheadLog(db)) {
        backupInto(db, target, key);
        tuneForWork(db.handle());
        const QHash<QString, qint64> counts = tableRowCounts(db);
        verifyCopy(counts, target, key);
        return counts;
    }
    copyHeldFile(db, target, key);
    return verifiedCounts(target, key);
}

void compactDatabase(Database &db, const QString &target, const QString &targetPassword)
{
    if (QFileInfo::exists(target))
        raise(err::CannotOpen, kSource, QStringLiteral("(plik %1 już istnieje)").arg(target));
    TempFile work { target };
    // The export reads every page of the source into its cache: the row counts of the
    // verification below then read none again.
    tuneForWork(db.handle());
    // The key travels as a bound value, never inside the SQL text.
    db.execute(QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"),
        { QDir::toNativeSeparators(target), targetPassword });
    try {
        tuneForWork(db.handle(), "compacted");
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
    const QString key = db.encrypted() ? password : QString();
    TempFile work { siblingTempName(target, QStringLiteral("kopia")) };
    QFile::remove(work.path);
    // The bytes are copied through the source's own file handle (a second handle, once closed,
    // would drop the locks this process holds on the file) inside a read transaction, so no
    // writer commits half-way through; the copy is read back against the file before the
    // transaction ends. The lock is then given up, and the copy checked on its own: being the
    // file byte for byte, its tables and row counts are the source's.
    bool copied = false;
    QHash<QString, qint64> counts;
    db.beginTrans(TransMode::Read);
    try {
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (hasWriteAheadLog(db)) {
            backupInto(db, work.path, key);
            tuneForWork(db.handle());
            counts = tableRowCounts(db);
        } else {
            copyBytes(db, work.path);
            copied = true;
        }
        db.commitTrans();
    } catch (...) {
        db.rollback();
        throw;
    }
    db.close();
    if (copied)
        verifiedCounts(work.path, key);
    else
        verifyCopy(counts, work.path, key);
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
    copyHeldDatabase(db, fallback.path, oldKey);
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
    // The staged file was verified by the caller before it came here (sound, with the rows it
    // must have), and the rename neither changes nor moves its bytes: after the rename it is only
    // opened again, with its key, and must show the tables it had. A second full pass over the
    // same bytes found nothing the first did not. Counting the fallback copy (verified when it
    // was made) is only needed when it has to be put back.
    const QStringList expectedTables = tableNamesOf(staged, password);

    replaceFile(staged, target);
    // The connection still reads the old file; the presence stays until db is closed.
    impl->closeConnection();
    if (afterRename)
        afterRename();
    impl->options.password = password;
    try {
        impl->connect();
        if (lowerTableNames(db) != expectedTables)
            raise(err::CorruptFile, kSource, QStringLiteral("(tabele bazy różnią się)"));
        QFile::remove(fallback);
        return ReplaceOutcome::Replaced;
    } catch (...) {
        failure = std::current_exception();
    }

    impl->closeConnection();
    impl->options.password = oldPassword;
    TempFile restoring;
    try {
        const QHash<QString, qint64> fallbackCounts = rowCountsOf(fallback, oldKey);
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
