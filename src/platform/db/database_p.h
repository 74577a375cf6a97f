#pragma once
// Internals shared by the database and recordset implementations.

#include "platform/db/database.h"
#include "platform/db/presence.h"
#include "platform/db/recordset.h"

#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

namespace dao {

// The statement cache is emptied past this many texts.
constexpr int kStatementCacheSize = 96;

struct DatabaseImpl {
    sqlite3 *db = nullptr;
    QString path;
    // The file with symbolic links resolved: the side file of the presence lies beside it, and
    // this process's open connections are known by it.
    QString filePath;
    OpenOptions options;
    Presence presence; // held from the open to the close, across a replacement of the file
    bool encrypted = false;
    int depth = 0; // transaction nesting
    bool writeTransaction = false; // the outermost transaction began with the write lock
    int openRecordsets = 0;
    // Prepared statements by SQL text, idle and reset (a running one is out of the cache, held
    // by its dao::Statement): the program runs the same statements again and again.
    QHash<QString, sqlite3_stmt *> statements;
    // The idle statement of one text kept beside the cache: a loop over one text (the rows of an
    // insert) takes it back without hashing the text or allocating a node of the cache.
    QString lastSql;
    sqlite3_stmt *lastStatement = nullptr;
    mutable QHash<QString, TableDef> definitions; // by lower-case table name
    mutable int definitionsSchemaVersion = -1;

    ~DatabaseImpl();
    void close(); // the connection and the presence
    // Opens the connection on filePath with options (the presence is already held); throws with
    // nothing left open. A replacement of the file reopens through it under the same presence.
    void connect();
    void closeConnection(); // the connection only: the presence stays
    void requireOpen(const char *source) const;
    void check(int rc, const QString &source, const char *context) const;
};

// The file as every station names it: symbolic links resolved, also for a file not yet created.
// Presences are taken on it.
QString resolvedPath(const QFileInfo &fi);

// Reads the first 16 bytes of a file that a connection of this process has open, through that
// connection's own file handle (another handle's close would drop the process's locks on the
// file). False when no connection of this process has it open.
bool readHeaderOfOpenFile(const QString &filePath, char head[16]);

// Whether a connection of this process has the file at path open (the same device and inode,
// under whatever name).
bool openInThisProcess(const QString &path);

// The layer's own access to a handle's connection (replacing its file keeps the presence).
struct DatabaseAccess {
    static DatabaseImpl *impl(const Database &db) { return db.d.get(); }
};

struct RowStore; // recordset.cpp: the values of a recordset's rows, encoded

struct Row {
    const char *data = nullptr; // its values in the recordset's RowStore
    qint64 rowid = 0;
    bool deleted = false;
};

struct RecordsetImpl {
    std::shared_ptr<DatabaseImpl> db;
    QString sql;
    QVariantList params;
    QString table; // updatable when set
    QList<FieldInfo> fields;
    QList<Row> rows;
    std::unique_ptr<RowStore> store;
    int current = -1; // index into rows; -1 before the first, rows.size() after the last
    bool bofFlag = true;
    bool eofFlag = true;
    bool open = true;
    bool noMatch = false;
    EditMode mode = EditMode::None;
    QVariantList buffer;
    QList<bool> changed;
    Bookmark lastModified = -1;

    ~RecordsetImpl();
    void load();
    void closeRs();
};

} // namespace dao
