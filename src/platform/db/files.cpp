#include "platform/db/files.h"

#include "platform/db/database_p.h"
#include "platform/db/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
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

void syncFile(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadWrite)) {
        f.flush();
        ::fsync(f.handle());
    }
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Missing;
    return f.read(16) == QByteArray("SQLite format 3\0", 16) ? FileKind::Plain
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
    const QString check = integrityCheck(copy);
    if (check != QLatin1String("ok"))
        raise(err::CorruptFile, kSource, QStringLiteral("(%1)").arg(check));
    if (tableRowCounts(copy) != expectedCounts)
        raise(err::CorruptFile, kSource, QStringLiteral("(liczby wierszy kopii różnią się)"));
    copy.close();
}

void verifyCopy(Database &source, const QString &target, const QString &targetPassword)
{
    verifyCopy(tableRowCounts(source), target, targetPassword);
}

void compactDatabase(const QString &source, const QString &sourcePassword, const QString &target,
    const QString &targetPassword)
{
    if (QFileInfo::exists(target))
        raise(err::CannotOpen, kSource, QStringLiteral("(plik %1 już istnieje)").arg(target));
    OpenOptions options;
    options.password = sourcePassword;
    Database db = Database::open(source, options);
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
    syncFile(target);
    verifyCopy(db, target, targetPassword);
    db.close();
    work.keep = true;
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
    db.close();
    syncFile(work.path);
    verifyCopy(counts, work.path, db.encrypted() ? password : QString());
    replaceFile(work.path, target);
    work.keep = true;
}

void changePassword(const QString &path, const QString &oldPassword, const QString &newPassword)
{
    const FileKind kind = probeFile(path);
    if (kind == FileKind::Missing)
        raise(err::FileNotFound, kSource, QStringLiteral("(%1)").arg(path));
    if (kind == FileKind::Encrypted && !newPassword.isEmpty()) {
        OpenOptions options;
        options.password = oldPassword;
        options.exclusive = true;
        Database db = Database::open(path, options);
        const QByteArray key = newPassword.toUtf8();
        const int rc = sqlite3_rekey(db.handle(), key.constData(), int(key.size()));
        if (rc != SQLITE_OK)
            raiseSqlite(db.handle(), rc, kSource, "rekey");
        db.close();
        return;
    }
    // Adding or removing encryption rewrites the file: into a new file, verified, renamed.
    {
        OpenOptions options;
        options.password = oldPassword;
        options.exclusive = true;
        Database::open(path, options).close(); // wrong password and exclusive use show here
    }
    TempFile work { siblingTempName(path, QStringLiteral("haslo")) };
    QFile::remove(work.path);
    compactDatabase(path, oldPassword, work.path, newPassword);
    replaceFile(work.path, path);
    work.keep = true;
}

void replaceFile(const QString &newFile, const QString &target)
{
    // rename() replaces the target in one step; the old file is never removed first.
    if (std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(target).constData())
        != 0)
        raise(err::CannotOpen, kSource, QStringLiteral("(%1 -> %2)").arg(newFile, target));
}

} // namespace dao
