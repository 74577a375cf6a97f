#include "platform/db/database.h"

#include "platform/db/database_p.h"
#include "platform/db/error.h"
#include "platform/db/functions.h"

#include <QFile>

#include <cstring>
#include <QFileInfo>

namespace dao {

const char *const kCatalogTable = "dbkatalog";

namespace {

const QString kWorkspaceSource = QStringLiteral("DAO.Workspace");
const QString kDatabaseSource = QStringLiteral("DAO.Database");

// Statements are cached by their text; a program runs a bounded set of texts, but texts built
// with values would grow the cache without end, so it is emptied past this size.
constexpr int kStatementCacheSize = 96;

// Runs an internal query without the cache (used while a cached statement may be in use).
template <typename RowFn>
void queryDirect(
    sqlite3 *db, const QString &sql, const QVariantList &params, RowFn onRow, const QString &source)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray u = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        raiseSqlite(db, rc, source, "prepare");
    for (int i = 0; i < params.size(); ++i)
        bindValue(st, i + 1, params.at(i));
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        onRow(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        raiseSqlite(db, rc, source, "step");
}

QString columnText(sqlite3_stmt *st, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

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
bool hasPlainHeader(sqlite3 *db, const QString &path)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        raise(err::CannotOpen, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
    char head[16] = {};
    const int rc = file->pMethods->xRead(file, head, sizeof head, 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        raise(err::CannotOpen, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
    return std::memcmp(head, "SQLite format 3\0", 16) == 0;
}

} // namespace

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
    for (sqlite3_stmt *st : std::as_const(statements))
        sqlite3_finalize(st);
    statements.clear();
    definitions.clear();
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    depth = 0;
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

sqlite3_stmt *DatabaseImpl::prepare(
    const QString &sql, const QVariantList &params, const QString &source)
{
    requireOpen("DAO.Database");
    sqlite3_stmt *st = statements.value(sql);
    if (st) {
        // Every use resets its statement; all parameters are bound again below.
        sqlite3_reset(st);
    } else {
        const QByteArray u = sql.toUtf8();
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            raiseSqlite(db, rc, source, "prepare");
        }
        if (!st)
            raise(err::InvalidArgument, source, QStringLiteral("(pusta instrukcja SQL)"));
        if (tail && *tail) {
            const QByteArray rest = QByteArray(tail).trimmed();
            if (!rest.isEmpty() && rest != ";") {
                sqlite3_finalize(st);
                raise(err::InvalidArgument, source, QStringLiteral("(jedna instrukcja SQL naraz)"));
            }
        }
        if (statements.size() >= kStatementCacheSize) {
            for (sqlite3_stmt *old : std::as_const(statements))
                sqlite3_finalize(old);
            statements.clear();
        }
        statements.insert(sql, st);
    }
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != params.size())
        raise(err::UnknownName, source,
            QStringLiteral("(oczekiwano parametrów: %1, podano: %2)")
                .arg(expected)
                .arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const int rc = bindValue(st, i + 1, params.at(i));
        if (rc != SQLITE_OK)
            raiseSqlite(db, rc, source, "bind");
    }
    return st;
}

// Resets a cached statement whatever happens, so that no statement keeps a read lock.
struct StatementReset {
    sqlite3_stmt *st;
    ~StatementReset() { sqlite3_reset(st); }
};

// --- Database ------------------------------------------------------------------------------

Database Database::open(const QString &path, const OpenOptions &options)
{
    QFileInfo fi(path);
    qint64 size = 0;
    bool encrypted = false;
    if (!fi.exists()) {
        if (!options.create || options.readOnly)
            raise(err::FileNotFound, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
    } else {
        if (!fi.isFile())
            raise(err::CannotOpen, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
        size = fi.size();
        if (size > 0) {
            if (size % 512 != 0)
                raise(err::NotADatabase, kWorkspaceSource, QStringLiteral("(%1)").arg(path));
        }
    }
    auto impl = std::make_shared<DatabaseImpl>();
    impl->path = fi.absoluteFilePath();
    impl->options = options;
    // The file's existence was checked above; CREATE is still needed so that ATTACH can make the
    // new file of a compaction.
    const int flags
        = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &impl->db, flags, nullptr);
    if (rc != SQLITE_OK)
        raiseSqlite(impl->db, rc, kWorkspaceSource, "open");
    sqlite3_extended_result_codes(impl->db, 1);
    if (size > 0)
        encrypted = !hasPlainHeader(impl->db, path);
    if (encrypted && options.password.isEmpty())
        raise(err::NotValidPassword, kWorkspaceSource);

    // A new file gets the key it will be created with; a plain file never gets one, so a
    // password given for an unprotected database is ignored as the engine ignored it.
    const bool keyed = encrypted || (size == 0 && !options.password.isEmpty());
    if (keyed) {
        const QByteArray key = options.password.toUtf8();
        rc = sqlite3_key(impl->db, key.constData(), int(key.size()));
        if (rc != SQLITE_OK)
            raiseSqlite(impl->db, rc, kWorkspaceSource, "open");
    }
    impl->encrypted = keyed;
    sqlite3_busy_timeout(impl->db, options.busyTimeoutMs);
    registerFunctions(impl->db);

    auto exec
        = [&](const char *sql) { return sqlite3_exec(impl->db, sql, nullptr, nullptr, nullptr); };
    // Every page read from an encrypted file is decrypted again: a large cache pays.
    exec("PRAGMA cache_size=-65536");
    rc = exec("SELECT count(*) FROM sqlite_master");
    if (rc != SQLITE_OK) {
        if ((rc & 0xFF) == SQLITE_NOTADB)
            raise(keyed ? err::NotValidPassword : err::NotADatabase, kWorkspaceSource);
        raiseSqlite(impl->db, rc, kWorkspaceSource, "open");
    }
    if (options.exclusive) {
        exec("PRAGMA locking_mode=EXCLUSIVE");
        // The lock is taken now and kept until the file is closed.
        rc = options.readOnly ? exec("SELECT count(*) FROM sqlite_master")
                              : exec("BEGIN EXCLUSIVE");
        if (rc != SQLITE_OK)
            raiseSqlite(impl->db, rc, kWorkspaceSource, "open");
        if (!options.readOnly)
            exec("COMMIT");
    }
    return Database(std::move(impl));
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
    if (!d)
        raise(err::ObjectInvalid, kDatabaseSource);
    sqlite3_stmt *st = d->prepare(sql, params, kDatabaseSource);
    StatementReset reset { st };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE)
        raiseSqlite(d->db, rc, kDatabaseSource, "step");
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
    if (!d)
        raise(err::ObjectInvalid, kDatabaseSource);
    sqlite3_stmt *st = d->prepare(sql, params, kDatabaseSource);
    StatementReset reset { st };
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const QString decl = QString::fromUtf8(sqlite3_column_decltype(st, 0));
        return columnValue(st, 0, typeFromDeclared(decl));
    }
    if (rc != SQLITE_DONE)
        raiseSqlite(d->db, rc, kDatabaseSource, "step");
    return QVariant();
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

bool Database::tableExists(const QString &table) const
{
    if (!isOpen())
        return false;
    bool found = false;
    queryDirect(
        d->db,
        QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        { table }, [&](sqlite3_stmt *) { found = true; }, kDatabaseSource);
    return found;
}

QStringList Database::tableNames() const
{
    QStringList names;
    if (!isOpen())
        return names;
    queryDirect(
        d->db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite\\_%' ESCAPE '\\' AND name <> ? ORDER BY name"),
        { QString::fromLatin1(kCatalogTable) },
        [&](sqlite3_stmt *st) { names << columnText(st, 0); }, kDatabaseSource);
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
    queryDirect(
        d->db, QStringLiteral("PRAGMA schema_version"), {},
        [&](sqlite3_stmt *st) { schemaVersion = sqlite3_column_int(st, 0); }, kDatabaseSource);
    if (schemaVersion != d->definitionsSchemaVersion) {
        d->definitions.clear();
        d->definitionsSchemaVersion = schemaVersion;
    }
    const QString key = table.toLower();
    const auto cached = d->definitions.constFind(key);
    if (cached != d->definitions.constEnd())
        return *cached;

    QString actual;
    queryDirect(
        d->db,
        QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        { table }, [&](sqlite3_stmt *st) { actual = columnText(st, 0); }, kDatabaseSource);
    if (actual.isEmpty())
        raise(err::ItemNotFound, kDatabaseSource, QStringLiteral("(%1)").arg(table));

    TableDef def;
    def.name = actual;
    queryDirect(
        d->db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(actual)), {},
        [&](sqlite3_stmt *st) {
            FieldDef f;
            f.name = columnText(st, 1);
            f.type = typeFromDeclared(columnText(st, 2), &f.size);
            if (f.type == FieldType::Unknown)
                f.type = FieldType::Memo;
            f.required = sqlite3_column_int(st, 3) != 0;
            f.defaultValue = parseDefault(columnText(st, 4), f.type);
            def.fields << f;
        },
        kDatabaseSource);

    bool hasCatalog = false;
    queryDirect(
        d->db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
        { QString::fromLatin1(kCatalogTable) }, [&](sqlite3_stmt *) { hasCatalog = true; },
        kDatabaseSource);
    if (hasCatalog) {
        queryDirect(
            d->db,
            QStringLiteral("SELECT Pole, Typ, Rozmiar, Wymagane, PustyTekst, OpisWalidacji FROM %1 "
                           "WHERE Tablica = ? COLLATE NOCASE")
                .arg(QString::fromLatin1(kCatalogTable)),
            { actual },
            [&](sqlite3_stmt *st) {
                const QString name = columnText(st, 0);
                for (FieldDef &f : def.fields) {
                    if (f.name.compare(name, Qt::CaseInsensitive) != 0)
                        continue;
                    const QString type = columnText(st, 1);
                    bool ok = false;
                    const FieldType t = typeFromName(type, &ok);
                    if (ok) {
                        f.type = t;
                        f.counter
                            = type.compare(QLatin1String("Counter"), Qt::CaseInsensitive) == 0;
                    }
                    if (sqlite3_column_type(st, 2) != SQLITE_NULL)
                        f.size = sqlite3_column_int(st, 2);
                    f.required = sqlite3_column_int(st, 3) != 0;
                    f.allowZeroLength = sqlite3_column_int(st, 4) != 0;
                    f.validationText = columnText(st, 5);
                }
            },
            kDatabaseSource);
    }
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
