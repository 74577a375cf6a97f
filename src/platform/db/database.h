#pragma once
// One open database file: the suite's database engine as the program uses it, on SQLite through
// SQLCipher. A Database is a shared handle (copies refer to the same connection, as object
// references did); close() closes it for every holder.

#include "platform/db/recordset.h"
#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

struct sqlite3;

namespace dao {

class Recordset;
struct DatabaseImpl;

constexpr int kDefaultBusyTimeoutMs = 8000;

struct OpenOptions {
    QString password; // SQLCipher key; empty for a plain file
    bool readOnly = false;
    // No other connection, of another station or of this process, may have the file open while
    // this one is: refused with 3045 while one has, and any other open refused while this one is.
    bool exclusive = false;
    bool create = false; // a missing file is created (the structure tool only)
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
};

enum class TransMode {
    Write, // takes the write lock at once (BEGIN IMMEDIATE): numbering cannot interleave
    Read,
};

// The name of the field catalogue table that keeps what SQLite does not: Required,
// AllowZeroLength, ValidationText and the exact field type of every table field.
extern const char *const kCatalogTable;

// Whether this user may change the file at path: write the file and create its journal beside it.
bool fileWritable(const QString &path);

class Database {
public:
    Database() = default;
    // Opens the file; throws dao::Error (3024 missing, 3031 wrong password, 3045 exclusive use,
    // 3343 not a database, 3051 cannot open, 3027 exclusive use of a file that cannot be written).
    // A file the user may not write, or whose folder he may not write (the journal of a change
    // goes there), opens read-only even when not asked to: readOnly() then answers true.
    static Database open(const QString &path, const OpenOptions &options = OpenOptions());

    bool isOpen() const;
    void close();
    QString path() const;
    bool readOnly() const;
    bool exclusive() const;
    bool encrypted() const;

    // Runs a statement with bound parameters; answers the number of rows changed.
    qint64 execute(const QString &sql, const QVariantList &params = QVariantList());
    // The same with the parameters written in place ({ a, b }): bound without first copying
    // them into a list, which a loop of many rows would pay for every row.
    qint64 execute(const QString &sql, std::initializer_list<QVariant> params);
    // A list in braces ({ list }) would be bound as one parameter: pass the list itself.
    qint64 execute(const QString &sql, std::initializer_list<QVariantList>) = delete;
    // Runs several statements without parameters (schema scripts).
    void executeScript(const QString &sql);
    // First column of the first row, Null when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = QVariantList());
    QVariant scalar(const QString &sql, std::initializer_list<QVariant> params);
    QVariant scalar(const QString &sql, std::initializer_list<QVariantList>) = delete;
    qint64 lastInsertId() const;

    // A snapshot: the rows as they were when the query ran.
    Recordset openRecordset(const QString &sql, const QVariantList &params = QVariantList());
    // An updatable recordset over one table: whereSql and orderBy are the program's own SQL
    // fragments (never user text); values go in params.
    Recordset openTable(const QString &table, const QString &whereSql = QString(),
        const QVariantList &params = QVariantList(), const QString &orderBy = QString());
    int openRecordsetCount() const;

    void beginTrans(TransMode mode = TransMode::Write);
    void commitTrans();
    void rollback();
    int transactionDepth() const;
    // Whether the outermost transaction holds the write lock (begun in Write mode on a writable
    // file): work that must not interleave with another station's checks this.
    bool inWriteTransaction() const;

    bool tableExists(const QString &table) const;
    QStringList tableNames() const; // user tables, the catalogue left out
    // Throws 3265 when the table does not exist.
    TableDef tableDef(const QString &table) const;
    void clearDefinitionCache();

    sqlite3 *handle() const;

private:
    explicit Database(std::shared_ptr<DatabaseImpl> impl)
        : d(std::move(impl))
    {
    }
    // execute and scalar with the parameters as they lie, in a list or in braces.
    qint64 execute(const QString &sql, const QVariant *params, qsizetype count);
    QVariant scalar(const QString &sql, const QVariant *params, qsizetype count);
    friend class Recordset;
    friend struct RecordsetImpl;
    friend class Statement;
    friend struct DatabaseAccess;
    std::shared_ptr<DatabaseImpl> d;
};

// A transaction that rolls back unless committed: for C++ code that throws.
class Transaction {
public:
    explicit Transaction(Database &db, TransMode mode = TransMode::Write);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &m_db;
    bool m_open = true;
};

// A workspace holds the databases opened in it; its transactions apply to each of them.
class Workspace {
public:
    Database openDatabase(const QString &path, const OpenOptions &options = OpenOptions());
    void beginTrans(TransMode mode = TransMode::Write);
    void commitTrans();
    void rollback();
    void close(); // closes every database of the workspace
    const QList<Database> &databases() const { return m_databases; }

private:
    QList<Database> m_databases;
};

} // namespace dao

namespace dao {
// The field catalogue: the structure tool writes one row per field of every table.
void createCatalog(Database &db);
void writeCatalog(Database &db, const TableDef &def);
// An identifier quoted for SQL ("a""b"); table and column names come from fixed lists only.
QString quoteIdentifier(const QString &name);
} // namespace dao
