#include "platform/db/database.h"

#include "platform/db/database_p.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/db/functions.h"
#include "platform/db/statement.h"

#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QMutex>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

const char *const kCatalogTable = "dbkatalog";

namespace {

const QString kWorkspaceSource = QStringLiteral("DAO.Workspace");
const QString kDatabaseSource = QStringLiteral("DAO.Database");

// The value of a column DEFAULT clause as AddNew should show it.
QVariant parseDefault(const QString &literal, FieldType type)
{
    QString s = literal.trimmed();
    if (s.isEmpty() || s.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    while (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')')))
        s = s.mid(1, s.size() - 2).trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\'')))
        s = s.mid(1, s.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    FieldDef f;
    f.type = type;
    try {
        return coerceForField(s, f, QString());
    } catch (const Error &) {
        return QVariant();
    }
}

// Reads the first bytes through the connection's own file handle: opening and closing another
// handle on the file would drop every POSIX lock this process holds on it (another connection's
// transaction included).
bool readHeader(sqlite3 *db, char head[16])
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return false;
    std::memset(head, 0, 16);
    const int rc = file->pMethods->xRead(file, head, 16, 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

// The connections of this process by the file they have open.
struct OpenFiles {
    QMutex mutex;
    QMultiHash<QString, DatabaseImpl *> byFile;
};

OpenFiles &openFiles()
{
    // Never destroyed: a database held by a global is closed during exit, after the destruction
    // of function statics constructed later than that global.
    static OpenFiles *files = new OpenFiles;
    return *files;
}

} // namespace

QString resolvedPath(const QFileInfo &fi)
{
    if (fi.exists())
        return fi.canonicalFilePath();
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? fi.absoluteFilePath() : folder + QLatin1Char('/') + fi.fileName();
}

bool fileWritable(const QString &path)
{
    const QFileInfo fi(path);
    return ::access(QFile::encodeName(fi.absoluteFilePath()).constData(), W_OK) == 0
        && ::access(QFile::encodeName(fi.absolutePath()).constData(), W_OK) == 0;
}

bool readHeaderOfOpenFile(const QString &filePath, char head[16])
{
    OpenFiles &files = openFiles();
    const QMutexLocker lock(&files.mutex);
    const auto found = files.byFile.constFind(filePath);
    return found != files.byFile.constEnd() && (*found)->db && readHeader((*found)->db, head);
}

bool openInThisProcess(const QString &path)
{
    struct stat wanted = {};
    if (::stat(QFile::encodeName(path).constData(), &wanted) != 0)
        return false;
    OpenFiles &files = openFiles();
    const QMutexLocker lock(&files.mutex);
    for (auto it = files.byFile.constBegin(); it != files.byFile.constEnd(); ++it) {
        struct stat open = {};
        if (::stat(QFile::encodeName(it.key()).constData(), &open) == 0
            && open.st_dev == wanted.st_dev && open.st_ino == wanted.st_ino)
            return true;
    }
    return false;
}

QString quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// --- DatabaseImpl -------------------------------------------------------------------------

DatabaseImpl::~DatabaseImpl()
{
    close();
}

void DatabaseImpl::close()
{
    // An exclusive connection keeps its journal to the end; nobody else can want it before the
    // presence goes.
    const bool keptJournal = db && options.exclusive && !options.readOnly;
    closeConnection();
    if (keptJournal)
        removeFinishedJournal(filePath);
    presence.release();
}

void DatabaseImpl::closeConnection()
{
    for (sqlite3_stmt *st : std::as_const(statements))
        sqlite3_finalize(st);
    statements.clear();
    sqlite3_finalize(lastStatement);
    lastStatement = nullptr;
    lastSql.clear();
    definitions.clear();
    if (db) {
        {
            OpenFiles &files = openFiles();
            const QMutexLocker lock(&files.mutex);
            files.byFile.remove(filePath, this);
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }
    depth = 0;
    writeTransaction = false;
}

void DatabaseImpl::requireOpen(const char *source) const
{
    if (!db)
        raise(err::ObjectInvalid, QString::fromLatin1(source));
}

void DatabaseImpl::check(int rc, const QString &source, const char *context) const
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        raiseSqlite(db, rc, source, context);
}

// --- Database ------------------------------------------------------------------------------

Database Database::open(const QString &path, const OpenOptions &options)
{
    const QFileInfo fi(path);
    if (!fi.exists()) {
        if (!options.create || options.readOnly)
            raise(err::FileNotFound, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
    } else {
        if (!fi.isFile())
            raise(err::CannotOpen, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
        if (fi.size() % 512 != 0)
            raise(err::NotADatabase, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
    }
    auto impl = std::make_shared<DatabaseImpl>();
    impl->path = fi.absoluteFilePath();
    impl->filePath = resolvedPath(fi);
    impl->options = options;
    // A file this user may not write, or in a folder where its journal cannot be made, opens
    // read-only (readOnly() tells), as read-only media do: every change would fail. Exclusive
    // use is for changing the file: refused outright.
    if (fi.exists() && !options.readOnly && !fileWritable(impl->filePath)) {
        if (options.exclusive)
            raise(err::ReadOnly, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
        impl->options.readOnly = true;
    }
    // The presence comes before the file is touched, so an exclusive open never meets a station
    // halfway through its open. A failure below gives it up again with the impl.
    impl->presence = Presence::acquire(
        impl->filePath, options.exclusive ? Presence::Mode::Exclusive : Presence::Mode::Shared);
    impl->connect();
    // Held exclusively and opened (a hot journal rolled back): whatever a killed run of a file
    // operation left beside the file is nobody's now.
    if (options.exclusive)
        removeStaleWorkFiles(impl->filePath);
    // A copy to a new name that was killed leaves its work file where no file it is named for is
    // ever held: whoever opens a database in that folder clears it.
    if (!impl->options.readOnly)
        removeLeftCopies(QFileInfo(impl->filePath).absolutePath());
    Database db(std::move(impl));
    // What a killed password change kept of the old file (in plain text, when it was adding the
    // password) goes at the next opening that may write, once the file has proved whole.
    if (!db.d->options.readOnly)
        removeLeftFallbacks(db);
    return db;
}

void DatabaseImpl::connect()
{
    closeConnection();
    // Journals beside a database in a group folder must be the group's to roll back.
    installGroupKeepingVfs();
    const QFileInfo fi(filePath);
    const qint64 size = fi.exists() ? fi.size() : 0;
    if (size % 512 != 0)
        raise(err::NotADatabase, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
    try {
        // The file's existence was checked by the caller; CREATE is still needed so that ATTACH
        // can make the new file of a compaction.
        const int flags
            = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int rc = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK)
            raiseSqlite(db, rc, kWorkspaceSource, "open");
        sqlite3_extended_result_codes(db, 1);
        bool plain = true;
        if (size > 0) {
            char head[16];
            if (!readHeader(db, head))
                raise(err::CannotOpen, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
            plain = std::memcmp(head, "SQLite format 3\0", 16) == 0;
        }
        if (!plain && options.password.isEmpty())
            raise(err::NotValidPassword, kWorkspaceSource);

        // A new file gets the key it will be created with; a plain file never gets one, so a
        // password given for an unprotected database is ignored as the engine ignored it.
        const bool keyed = !plain || (size == 0 && !options.password.isEmpty());
        if (keyed) {
            const QByteArray key = options.password.toUtf8();
            rc = sqlite3_key(db, key.constData(), int(key.size()));
            if (rc != SQLITE_OK)
                raiseSqlite(db, rc, kWorkspaceSource, "open");
        }
        encrypted = keyed;
        sqlite3_busy_timeout(db, options.busyTimeoutMs);
        registerFunctions(db);

        auto exec
            = [&](const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
        // Every page read from an encrypted file is decrypted again, and the lists' sums over every
        // month read most of a 200 MB file: a large cache pays (it grows only as pages are read).
        exec("PRAGMA cache_size=-262144");
        rc = exec("SELECT count(*) FROM sqlite_master");
        if (rc != SQLITE_OK) {
            if ((rc & 0xFF) == SQLITE_NOTADB)
                raise(keyed ? err::NotValidPassword : err::NotADatabase, kWorkspaceSource);
            raiseSqlite(db, rc, kWorkspaceSource, "open");
        }
        if (options.exclusive) {
            // Besides the presence, the engine's own lock, held until the file is closed, keeps
            // out programs that do not look at the side file.
            exec("PRAGMA locking_mode=EXCLUSIVE");
            rc = options.readOnly ? exec("SELECT count(*) FROM sqlite_master")
                                  : exec("BEGIN EXCLUSIVE");
            if (rc != SQLITE_OK)
                raiseSqlite(db, rc, kWorkspaceSource, "open");
            if (!options.readOnly)
                exec("COMMIT");
        }
    } catch (...) {
        closeConnection();
        throw;
    }
    OpenFiles &files = openFiles();
    const QMutexLocker lock(&files.mutex);
    files.byFile.insert(filePath, this);
}

bool Database::isOpen() const
{
    return d && d->db;
}

void Database::close()
{
    if (d)
        d->close();
}

QString Database::path() const
{
    return d ? d->path : QString();
}

bool Database::readOnly() const
{
    return d && d->options.readOnly;
}

bool Database::exclusive() const
{
    return d && d->options.exclusive;
}

bool Database::encrypted() const
{
    return d && d->encrypted;
}

sqlite3 *Database::handle() const
{
    return d ? d->db : nullptr;
}

qint64 Database::execute(const QString &sql, const QVariantList &params)
{
    return execute(sql, params.constData(), params.size());
}

qint64 Database::execute(const QString &sql, std::initializer_list<QVariant> params)
{
    return execute(sql, params.begin(), qsizetype(params.size()));
}

qint64 Database::execute(const QString &sql, const QVariant *params, qsizetype count)
{
    Statement st(d.get(), sql, kDatabaseSource, Statement::OfDatabase());
    st.bind(params, count).run();
    return sqlite3_changes(d->db);
}

void Database::executeScript(const QString &sql)
{
    if (!d)
        raise(err::ObjectInvalid, kDatabaseSource);
    d->requireOpen("DAO.Database");
    char *message = nullptr;
    const int rc = sqlite3_exec(d->db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        raiseSqlite(d->db, rc, kDatabaseSource, "step");
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    return scalar(sql, params.constData(), params.size());
}

QVariant Database::scalar(const QString &sql, std::initializer_list<QVariant> params)
{
    return scalar(sql, params.begin(), qsizetype(params.size()));
}

QVariant Database::scalar(const QString &sql, const QVariant *params, qsizetype count)
{
    Statement st(d.get(), sql, kDatabaseSource, Statement::OfDatabase());
    if (!st.bind(params, count).step())
        return QVariant();
    return st.value(0, typeFromDeclared(st.declaredType(0)));
}

qint64 Database::lastInsertId() const
{
    return isOpen() ? sqlite3_last_insert_rowid(d->db) : 0;
}

int Database::openRecordsetCount() const
{
    return d ? d->openRecordsets : 0;
}

void Database::beginTrans(TransMode mode)
{
    if (!d)
        raise(err::ObjectInvalid, kWorkspaceSource);
    d->requireOpen("DAO.Workspace");
    int rc;
    if (d->depth == 0) {
        const bool write = mode == TransMode::Write && !d->options.readOnly;
        rc = sqlite3_exec(d->db, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raiseSqlite(d->db, rc, kWorkspaceSource, "begin");
        d->writeTransaction = write;
    } else {
        const QByteArray sql = "SAVEPOINT t" + QByteArray::number(d->depth + 1);
        rc = sqlite3_exec(d->db, sql.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raiseSqlite(d->db, rc, kWorkspaceSource, "begin");
    }
    ++d->depth;
}

void Database::commitTrans()
{
    if (!d || d->depth == 0)
        raise(err::NoTransaction, kWorkspaceSource);
    d->requireOpen("DAO.Workspace");
    const QByteArray sql
        = d->depth == 1 ? QByteArray("COMMIT") : "RELEASE t" + QByteArray::number(d->depth);
    const int rc = sqlite3_exec(d->db, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raiseSqlite(d->db, rc, kWorkspaceSource, "commit");
    --d->depth;
}

void Database::rollback()
{
    if (!d || d->depth == 0)
        raise(err::NoTransaction, kWorkspaceSource);
    d->requireOpen("DAO.Workspace");
    if (sqlite3_get_autocommit(d->db)) {
        // The engine already rolled everything back after a failure (disk full, I/O error).
        d->depth = 0;
        return;
    }
    int rc;
    if (d->depth == 1) {
        rc = sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray n = QByteArray::number(d->depth);
        rc = sqlite3_exec(d->db, ("ROLLBACK TO t" + n + "; RELEASE t" + n).constData(), nullptr,
            nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        raiseSqlite(d->db, rc, kWorkspaceSource, "rollback");
    --d->depth;
}

int Database::transactionDepth() const
{
    return d ? d->depth : 0;
}

bool Database::inWriteTransaction() const
{
    // The engine may have ended the transaction on its own after a failure (disk full, I/O).
    return d && d->db && d->depth > 0 && d->writeTransaction && !sqlite3_get_autocommit(d->db);
}

bool Database::tableExists(const QString &table) const
{
    if (!isOpen())
        return false;
    Statement st(*this,
        QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        kDatabaseSource);
    return st.bind({ table }).step();
}

QStringList Database::tableNames() const
{
    QStringList names;
    if (!isOpen())
        return names;
    Statement st(*this,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite\\_%' ESCAPE '\\' AND name <> ? ORDER BY name"),
        kDatabaseSource);
    st.bind({ QString::fromLatin1(kCatalogTable) }).forEachRow([&](const Statement &row) {
        names << row.text(0);
    });
    return names;
}

void Database::clearDefinitionCache()
{
    if (d)
        d->definitions.clear();
}

TableDef Database::tableDef(const QString &table) const
{
    if (!isOpen())
        raise(err::ObjectInvalid, kDatabaseSource);
    int schemaVersion = 0;
    {
        Statement st(*this, QStringLiteral("PRAGMA schema_version"), kDatabaseSource);
        if (st.step())
            schemaVersion = int(st.integer(0));
    }
    if (schemaVersion != d->definitionsSchemaVersion) {
        d->definitions.clear();
        d->definitionsSchemaVersion = schemaVersion;
    }
    const QString key = table.toLower();
    const auto cached = d->definitions.constFind(key);
    if (cached != d->definitions.constEnd())
        return *cached;

    QString actual;
    {
        Statement st(*this,
            QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            kDatabaseSource);
        if (st.bind({ table }).step())
            actual = st.text(0);
    }
    if (actual.isEmpty())
        raise(err::ItemNotFound, kDatabaseSource, QStringLiteral("(%1)").arg(table));

    TableDef def;
    def.name = actual;
    // A text of its own per table: kept out of the statement cache.
    Statement(d->db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(actual)),
        kDatabaseSource)
        .forEachRow([&](const Statement &row) {
            FieldDef f;
            f.name = row.text(1);
            f.type = typeFromDeclared(row.text(2), &f.size);
            if (f.type == FieldType::Unknown)
                f.type = FieldType::Memo;
            f.required = row.integer(3) != 0;
            f.defaultValue = parseDefault(row.text(4), f.type);
            def.fields << f;
        });

    if (!tableExists(QString::fromLatin1(kCatalogTable))) {
        d->definitions.insert(key, def);
        return def;
    }
    Statement st(*this,
        QStringLiteral("SELECT Pole, Typ, Rozmiar, Wymagane, PustyTekst, OpisWalidacji FROM %1 "
                       "WHERE Tablica = ? COLLATE NOCASE")
            .arg(QString::fromLatin1(kCatalogTable)),
        kDatabaseSource);
    st.bind({ actual }).forEachRow([&](const Statement &row) {
        const QString name = row.text(0);
        for (FieldDef &f : def.fields) {
            if (f.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QString type = row.text(1);
            bool ok = false;
            const FieldType t = typeFromName(type, &ok);
            if (ok) {
                f.type = t;
                f.counter = type.compare(QLatin1String("Counter"), Qt::CaseInsensitive) == 0;
            }
            if (!row.isNull(2))
                f.size = int(row.integer(2));
            f.required = row.integer(3) != 0;
            f.allowZeroLength = row.integer(4) != 0;
            f.validationText = row.text(5);
        }
    });
    d->definitions.insert(key, def);
    return def;
}

// --- catalogue -----------------------------------------------------------------------------

void createCatalog(Database &db)
{
    db.executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                                    "Tablica VARCHAR(64) NOT NULL COLLATE NOCASE, "
                                    "Pole VARCHAR(64) NOT NULL COLLATE NOCASE, "
                                    "Typ VARCHAR(16) NOT NULL, "
                                    "Rozmiar INTEGER, "
                                    "Wymagane BOOLEAN NOT NULL DEFAULT 0, "
                                    "PustyTekst BOOLEAN NOT NULL DEFAULT -1, "
                                    "OpisWalidacji VARCHAR(255), "
                                    "PRIMARY KEY (Tablica, Pole))")
                         .arg(QString::fromLatin1(kCatalogTable)));
}

void writeCatalog(Database &db, const TableDef &def)
{
    createCatalog(db);
    const QString table = QString::fromLatin1(kCatalogTable);
    db.execute(QStringLiteral("DELETE FROM %1 WHERE Tablica = ?").arg(table), { def.name });
    const QString insert = QStringLiteral("INSERT INTO %1 (Tablica, Pole, Typ, Rozmiar, Wymagane, "
                                          "PustyTekst, OpisWalidacji) VALUES (?, ?, ?, ?, ?, ?, ?)")
                               .arg(table);
    for (const FieldDef &f : def.fields) {
        const QString type = f.counter ? QStringLiteral("Counter") : typeName(f.type);
        const QVariant size = (f.type == FieldType::Text || f.type == FieldType::Char) && f.size > 0
            ? QVariant(f.size)
            : QVariant();
        const QVariant text = f.validationText.isEmpty() ? QVariant() : QVariant(f.validationText);
        db.execute(insert, { def.name, f.name, type, size, f.required, f.allowZeroLength, text });
    }
    db.clearDefinitionCache();
}

// --- Transaction, Workspace ----------------------------------------------------------------

Transaction::Transaction(Database &db, TransMode mode)
    : m_db(db)
{
    m_db.beginTrans(mode);
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.rollback();
        } catch (const Error &) {
            // Nothing more can be done here; the engine keeps the file consistent.
        }
    }
}

void Transaction::commit()
{
    m_db.commitTrans();
    m_open = false;
}

Database Workspace::openDatabase(const QString &path, const OpenOptions &options)
{
    Database db = Database::open(path, options);
    m_databases << db;
    return db;
}

void Workspace::beginTrans(TransMode mode)
{
    if (m_databases.isEmpty())
        raise(err::NoTransaction, kWorkspaceSource);
    for (Database &db : m_databases)
        db.beginTrans(mode);
}

void Workspace::commitTrans()
{
    if (m_databases.isEmpty())
        raise(err::NoTransaction, kWorkspaceSource);
    for (Database &db : m_databases)
        db.commitTrans();
}

void Workspace::rollback()
{
    if (m_databases.isEmpty())
        raise(err::NoTransaction, kWorkspaceSource);
    for (Database &db : m_databases)
        db.rollback();
}

void Workspace::close()
{
    for (Database &db : m_databases)
        db.close();
    m_databases.clear();
}

} // namespace dao
