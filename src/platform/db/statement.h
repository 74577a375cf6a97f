#pragma once
// One SQL statement while it runs: the only place in the program where SQLite's
// prepare/bind/step/reset calls are made. It binds copies of its parameters (a temporary list is
// safe), turns every failing result code into the layer's dao::Error, and however its scope is
// left (end of rows, early return, an exception from a row callback) it resets the statement and
// clears its bindings, so no statement keeps a read lock that would stop other stations' commits.
// A statement of its own is finalised at the end; one taken from the database's cache goes back
// to the cache ready for its next use.

#include "platform/db/value.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <initializer_list>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

class Database;
struct DatabaseImpl;

class Statement {
public:
    // The database's prepared statement for this text (prepared on first use). While it runs it
    // is out of the cache, so the same text may run again inside one of its row callbacks.
    // Throws 3420 when the database is closed, the mapped error when SQLite refuses the text,
    // 3001 for an empty text or for more than one statement.
    Statement(const Database &db, const QString &sql, const QString &source);
    // A statement of its own on the connection, finalised at the end: for texts built with
    // names (PRAGMA table_info(x)), which would only crowd the cache, and for tools that hold
    // a bare connection.
    Statement(sqlite3 *db, const QString &sql, const QString &source);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds the parameters in order, each one copied. Throws 3061 when their count is not the
    // statement's, and the mapped error when SQLite refuses a value (3001 for one too long); the
    // statement stays usable for another bind.
    Statement &bind(const QVariantList &params);
    Statement &bind(std::initializer_list<QVariant> params);
    // One step: true with a row, false at the end. A failure throws the mapped error. After the
    // end or a failure it answers false until reset() or bind(): SQLite would otherwise run the
    // statement again from its start (an INSERT twice).
    bool step();
    // Steps to the end, calling onRow(*this) for each row.
    template <typename RowFn> void forEachRow(RowFn &&onRow)
    {
        while (step())
            onRow(*this);
    }
    // Steps to the end, rows ignored.
    void run();
    // Ready to run again: reset, bindings cleared. Throws when SQLite reports a failure that
    // step() has not already thrown.
    void reset();

    // The current row's columns. text() of a Null is an empty string.
    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QVariant value(int column, FieldType type) const;
    QString columnName(int column) const;
    QString declaredType(int column) const; // empty for an expression
    sqlite3_stmt *handle() const { return m_st; }

private:
    void prepare();
    void release() noexcept;

    friend class Database;
    // For the database's own calls (execute, scalar), which outlive the statement: the text and
    // the database's cache as the call holds them, without a copy or a share in their ownership.
    struct OfDatabase { };
    Statement(DatabaseImpl *impl, const QString &sql, const QString &source, OfDatabase);
    void takeFromCache();
    Statement &bind(const QVariant *values, qsizetype count);

    std::shared_ptr<DatabaseImpl> m_owner; // keeps m_cache alive (the public constructor)
    DatabaseImpl *m_cache = nullptr; // set when the statement belongs to the cache
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
    QString m_sqlCopy; // the text, unless the database's own call holds it for the statement
    const QString *m_sql = nullptr;
    QString m_source;
    // A text or blob longer than this (in characters or bytes) is cleared from the statement
    // when it goes back to the cache.
    static constexpr qsizetype kLargeValue = 4096;
    bool m_bound = false; // bind() or step() has set the parameters of this use
    bool m_boundLarge = false; // a large value was bound
    bool m_done = false; // stepped to its end since the last reset
    bool m_failed = false; // a step failed and was thrown since the last reset
};

} // namespace dao
