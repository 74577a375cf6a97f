#include "platform/db/statement.h"

#include "platform/db/database_p.h"
#include "platform/db/error.h"

#include <utility>

namespace dao {

Statement::Statement(const Database &db, const QString &sql, const QString &source)
    : m_owner(db.d)
    , m_cache(db.d.get())
    , m_sqlCopy(sql)
    , m_sql(&m_sqlCopy)
    , m_source(source)
{
    takeFromCache();
}

Statement::Statement(DatabaseImpl *impl, const QString &sql, const QString &source, OfDatabase)
    : m_cache(impl)
    , m_sql(&sql)
    , m_source(source)
{
    takeFromCache();
}

void Statement::takeFromCache()
{
    if (!m_cache || !m_cache->db)
        raise(err::ObjectInvalid, m_source);
    m_db = m_cache->db;
    // Taken out while it runs: a nested use of the same text prepares a second one, and
    // emptying the cache never finalises a statement in use.
    if (m_cache->lastStatement
        && (m_cache->lastSql.isSharedWith(*m_sql) || m_cache->lastSql == *m_sql))
        std::swap(m_st, m_cache->lastStatement);
    else
        m_st = m_cache->statements.take(*m_sql);
    if (!m_st)
        prepare();
}

Statement::Statement(sqlite3 *db, const QString &sql, const QString &source)
    : m_db(db)
    , m_sqlCopy(sql)
    , m_sql(&m_sqlCopy)
    , m_source(source)
{
    if (!m_db)
        raise(err::ObjectInvalid, source);
    prepare();
}

Statement::~Statement()
{
    release();
}

void Statement::prepare()
{
    const QByteArray u = m_sql->toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, u.constData(), int(u.size()), &m_st, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        raiseSqlite(m_db, rc, m_source, "prepare");
    }
    if (!m_st)
        raise(err::InvalidArgument, m_source, QStringLiteral("(pusta instrukcja SQL)"));
    if (tail && *tail) {
        const QByteArray rest = QByteArray(tail).trimmed();
        if (!rest.isEmpty() && rest != ";") {
            sqlite3_finalize(m_st);
            m_st = nullptr;
            raise(err::InvalidArgument, m_source, QStringLiteral("(jedna instrukcja SQL naraz)"));
        }
    }
}

void Statement::release() noexcept
{
    if (!m_st)
        return;
    // The code of this reset only repeats a step failure, which step() has thrown already.
    sqlite3_reset(m_st);
    // Small values stay bound until the next use binds its own over them (or step() clears
    // them when that use binds none): clearing every time would free and allocate them again.
    // A large text or blob is not kept in a cached statement.
    if (m_boundLarge)
        sqlite3_clear_bindings(m_st);
    // A connection closed (or replaced) meanwhile has no cache for it any more.
    if (m_cache && m_cache->db == m_db && !m_cache->lastStatement) {
        m_cache->lastStatement = m_st;
        if (!m_cache->lastSql.isSharedWith(*m_sql))
            m_cache->lastSql = *m_sql;
    } else if (m_cache && m_cache->db == m_db) {
        QHash<QString, sqlite3_stmt *> &cache = m_cache->statements;
        // A program runs a bounded set of texts, but texts built with values would grow the
        // cache without end.
        if (cache.size() >= kStatementCacheSize) {
            for (sqlite3_stmt *old : std::as_const(cache))
                sqlite3_finalize(old);
            cache.clear();
        }
        sqlite3_stmt *&slot = cache[*m_sql];
        if (slot)
            sqlite3_finalize(m_st); // the same text ran nested and was returned first
        else
            slot = m_st;
    } else {
        sqlite3_finalize(m_st);
    }
    m_st = nullptr;
}

Statement &Statement::bind(const QVariantList &params)
{
    return bind(params.constData(), params.size());
}

Statement &Statement::bind(std::initializer_list<QVariant> params)
{
    return bind(params.begin(), qsizetype(params.size()));
}

Statement &Statement::bind(const QVariant *values, qsizetype count)
{
    if (m_done || m_failed || sqlite3_stmt_busy(m_st))
        reset();
    const int expected = sqlite3_bind_parameter_count(m_st);
    if (expected != count)
        raise(err::UnknownName, m_source,
            QStringLiteral("(oczekiwano parametrów: %1, podano: %2)").arg(expected).arg(count));
    m_bound = true;
    for (int i = 0; i < count; ++i) {
        qsizetype length = 0;
        const int rc = bindValue(m_st, i + 1, values[i], &length);
        if (length > kLargeValue)
            m_boundLarge = true;
        if (rc != SQLITE_OK) {
            // Half-bound values must not reach a later run that binds fewer of them.
            sqlite3_clear_bindings(m_st);
            raiseSqlite(m_db, rc, m_source, "bind");
        }
    }
    return *this;
}

bool Statement::step()
{
    if (m_done || m_failed)
        return false;
    if (!m_bound) {
        // A statement from the cache still holds the values of its last use.
        m_bound = true;
        if (sqlite3_bind_parameter_count(m_st) > 0)
            sqlite3_clear_bindings(m_st);
    }
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        m_done = true;
        return false;
    }
    m_failed = true;
    raiseSqlite(m_db, rc, m_source, "step");
}

void Statement::run()
{
    while (step()) { }
}

void Statement::reset()
{
    const int rc = sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
    const bool reported = m_failed;
    m_done = false;
    m_failed = false;
    if (rc != SQLITE_OK && !reported)
        raiseSqlite(m_db, rc, m_source, "reset");
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_st);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_st, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_st, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_st, column);
}

QString Statement::text(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, column)) : QString();
}

QVariant Statement::value(int column, FieldType type) const
{
    return columnValue(m_st, column, type);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_st, column));
}

QString Statement::declaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_st, column));
}

} // namespace dao
