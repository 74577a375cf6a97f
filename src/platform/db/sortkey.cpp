/*
 * Keeps a table's stored Polish sort keys in step with its names, and builds the SQL term for a
 * document number's value. refreshPolishSortKeys reads every row's name and stored key in one pass
 * and queues the rows whose key differs. Only after that statement has finished does it write each
 * queued key through Database::execute, one UPDATE per row.
 */
#include "platform/db/sortkey.h"

#include "platform/db/statement.h"
#include "platform/text/polish.h"

#include <QByteArray>
#include <QList>

#include <utility>

namespace dao {

QString numberValueSql(const QString &column)
{
    return QStringLiteral("CAST(%1 AS REAL) COLLATE BINARY").arg(column);
}

QVariant polishSortKeyValue(const QVariant &text)
{
    if (!text.isValid() || text.isNull())
        return QVariant();
    return QVariant(vtext::polishSortKey(text.toString()));
}

bool hasSortKeyColumn(const Database &db, const QString &table, const QString &keyColumn)
{
    return db.isOpen() && db.tableExists(table) && db.tableDef(table).field(keyColumn) != nullptr;
}

qint64 refreshPolishSortKeys(
    Database &db, const QString &table, const QString &textColumn, const QString &keyColumn)
{
    const QString t = quoteIdentifier(table);
    const QString text = quoteIdentifier(textColumn);
    const QString key = quoteIdentifier(keyColumn);
    // Read first, write after: the reading statement must not see its own updates.
    QList<std::pair<qint64, QVariant>> stale;
    Statement(db.handle(), QStringLiteral("SELECT rowid, %1, %2 FROM %3").arg(text, key, t),
        QStringLiteral("DAO.Database"))
        .forEachRow([&](const Statement &st) {
            // Column 1 is read as Memo, so the name arrives as text whatever its storage; a Null
            // name wants a Null key.
            const QVariant wanted = polishSortKeyValue(st.value(1, FieldType::Memo));
            // Keys match only when both are Null or both hold the same bytes, so a Null key beside
            // a non-Null name is stale.
            bool same = wanted.isNull() == st.isNull(2);
            if (same && !wanted.isNull())
                same = st.value(2, FieldType::LongBinary).toByteArray() == wanted.toByteArray();
            if (!same)
                stale.append({ st.integer(0), wanted });
        });
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(t, key);
    for (const auto &[rowid, value] : std::as_const(stale))
        db.execute(update, { value, rowid });
    return stale.size();
}

} // namespace dao
