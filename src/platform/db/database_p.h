#pragma once
// Internals shared by the database and recordset implementations.

#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <QHash>

#include <sqlite3.h>

namespace dao {

struct DatabaseImpl {
    sqlite3 *db = nullptr;
    QString path;
    OpenOptions options;
    bool encrypted = false;
    int depth = 0; // transaction nesting
    int openRecordsets = 0;
    // Prepared statements by SQL text: the program runs the same statements again and again.
    QHash<QString, sqlite3_stmt *> statements;
    mutable QHash<QString, TableDef> definitions; // by lower-case table name
    mutable int definitionsSchemaVersion = -1;

    ~DatabaseImpl();
    void close();
    void requireOpen(const char *source) const;
    // A prepared, reset statement with the parameters bound; owned by the cache.
    sqlite3_stmt *prepare(const QString &sql, const QVariantList &params, const QString &source);
    void check(int rc, const QString &source, const char *context) const;
};

struct Row {
    QVariantList values;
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
