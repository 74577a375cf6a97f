#pragma once
// What another station does in the moment between this connection's look at the data and its
// write: `other` runs once, when the connection starts its first statement that writes (a BEGIN
// IMMEDIATE, an INSERT or an UPDATE), before that statement takes the write lock. A write that
// looks first and takes the lock only to write is caught by it; one that looks again under the
// lock is not. Seen through the engine's statement trace, so the code under test needs no hook.

#include "platform/db/database.h"

#include <QString>

#include <sqlite3.h>

#include <functional>

namespace testsupport {

class BeforeFirstWrite {
public:
    BeforeFirstWrite(dao::Database &db, std::function<void()> other)
        : m_db(db)
        , m_other(std::move(other))
    {
        sqlite3_trace_v2(m_db.handle(), SQLITE_TRACE_STMT, &BeforeFirstWrite::traced, this);
    }
    ~BeforeFirstWrite() { sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr); }
    BeforeFirstWrite(const BeforeFirstWrite &) = delete;
    BeforeFirstWrite &operator=(const BeforeFirstWrite &) = delete;

    // Whether the other station's action ran.
    bool ran() const { return !m_other; }

private:
    static int traced(unsigned, void *ctx, void *, void *x)
    {
        auto *self = static_cast<BeforeFirstWrite *>(ctx);
        const QString sql = QString::fromUtf8(static_cast<const char *>(x)).trimmed().toUpper();
        if (self->m_other
            && (sql.startsWith(QLatin1String("BEGIN IMMEDIATE"))
                || sql.startsWith(QLatin1String("INSERT"))
                || sql.startsWith(QLatin1String("UPDATE")))) {
            const std::function<void()> f = std::move(self->m_other);
            self->m_other = nullptr;
            f();
        }
        return 0;
    }

    dao::Database &m_db;
    std::function<void()> m_other;
};

} // namespace testsupport
