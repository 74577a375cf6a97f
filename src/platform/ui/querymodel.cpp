#include "platform/ui/querymodel.h"

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "platform/text/vb.h"
#include "platform/ui/gridformat.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <sqlite3.h>

namespace vui {

namespace {

const QString kSource = QStringLiteral("DAO.Recordset");

QVariant keyValue(const dao::Statement &st, int column)
{
    return st.value(column, dao::FieldType::Unknown);
}

} // namespace

QueryListModel::QueryListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

QueryListModel::~QueryListModel() = default;

void QueryListModel::setDatabase(const dao::Database &db)
{
    m_db = db;
    m_textColumns.clear();
}

void QueryListModel::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void QueryListModel::setColumnCaption(int index, const QString &caption)
{
    while (m_columns.size() <= index)
        m_columns << GridColumn();
    m_columns[index].caption = caption;
    emit headerDataChanged(Qt::Horizontal, index, index);
}

void QueryListModel::setColumnFormat(int index, const QString &format)
{
    while (m_columns.size() <= index)
        m_columns << GridColumn();
    m_columns[index].format = format;
    if (m_rowCount > 0 && index < columnCount())
        emit dataChanged(createIndex(0, index), createIndex(m_rowCount - 1, index));
}

void QueryListModel::setColumnAlignment(int index, Qt::Alignment alignment)
{
    while (m_columns.size() <= index)
        m_columns << GridColumn();
    m_columns[index].alignment = alignment;
}

void QueryListModel::setPaging(int rowsPerPage, int maxPages)
{
    m_pageSize = qMax(1, rowsPerPage);
    m_maxPages = qMax(2, maxPages);
    resetCache();
}

void QueryListModel::resetCache()
{
    m_pages.clear();
    m_lru.clear();
    m_index.reset();
    m_pageSqlCache.clear();
}

bool QueryListModel::ordersByText(int column) const
{
    const auto known = m_textColumns.constFind(column);
    if (known != m_textColumns.constEnd())
        return *known;
    // A table column declared with text affinity (SQLite's rule: CHAR, CLOB or TEXT in the
    // declared type), or an expression, which has no declared type.
    bool text = true;
    try {
        dao::Statement st(m_db.handle(),
            QStringLiteral("SELECT ") + stripAlias(m_spec.columns.at(column - 1))
                + QStringLiteral(" FROM ") + m_spec.from,
            kSource);
        const QString declared = st.declaredType(0).toUpper();
        text = declared.isEmpty() || declared.contains(QLatin1String("CHAR"))
            || declared.contains(QLatin1String("CLOB")) || declared.contains(QLatin1String("TEXT"));
    } catch (const dao::Error &) {
        // The key query reports what is wrong with the column.
    }
    m_textColumns.insert(column, text);
    return text;
}

QString QueryListModel::keySql() const
{
    const QStringList keys = m_spec.keyExpressions();
    QStringList select = keys;
    QStringList orderBy;
    QList<int> added; // select items already in the key query, by 1-based position
    for (const SortTerm &t : m_spec.order) {
        if (t.column == 0) {
            orderBy << t.expression.trimmed();
            continue;
        }
        const QString direction = t.descending ? QStringLiteral(" DESC") : QString();
        // Text orders by the Polish alphabet through its sort key: the engine then sorts by plain
        // bytes instead of calling the collation for every comparison.
        if (ordersByText(t.column)) {
            orderBy << QStringLiteral("polishkey(%1)%2")
                           .arg(stripAlias(m_spec.columns.at(t.column - 1)), direction);
            continue;
        }
        // Numbers and dates keep their own order; named by position, a column an index gives in
        // order (the table's key) is read in that order without a sort.
        qsizetype at = added.indexOf(t.column);
        if (at < 0) {
            added << t.column;
            select << m_spec.columns.at(t.column - 1);
            at = added.size() - 1;
        }
        orderBy << QStringLiteral("%1 COLLATE POLISH%2").arg(keys.size() + at + 1).arg(direction);
    }
    // Ties keep one order from refresh to refresh.
    orderBy << keys;
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + m_spec.from;
    if (!m_spec.where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + m_spec.where;
    sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
    return sql;
}

QString QueryListModel::pageSql() const
{
    if (!m_pageSqlCache.isEmpty())
        return m_pageSqlCache;
    // The page's keys are a table of their own that drives the join (CROSS JOIN keeps it the
    // outer loop): each row is then found by its key, whatever indexes the conditions could use.
    const QStringList keys = m_spec.keyExpressions();
    QStringList names;
    QStringList tuple;
    QStringList match;
    for (int k = 0; k < keys.size(); ++k) {
        names << QStringLiteral("k%1").arg(k);
        tuple << QStringLiteral("?");
        match << QStringLiteral("%1 = vkeys.k%2").arg(keys.at(k)).arg(k);
    }
    const QString row = QLatin1Char('(') + tuple.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList rows;
    for (int i = 0; i < m_pageSize; ++i)
        rows << row;
    QString sql = QStringLiteral("WITH vkeys(") + names.join(QLatin1Char(','))
        + QStringLiteral(") AS (VALUES ") + rows.join(QLatin1Char(','))
        + QStringLiteral(") SELECT ") + keys.join(QStringLiteral(", ")) + QStringLiteral(", ")
        + m_spec.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM vkeys CROSS JOIN ")
        + m_spec.from + QStringLiteral(" WHERE ") + match.join(QStringLiteral(" AND "));
    if (!m_spec.where.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + m_spec.where + QLatin1Char(')');
    m_pageSqlCache = sql;
    return sql;
}

QueryListModel::KeySet QueryListModel::readKeys(int limit, bool limitInQuery) const
{
    if (!m_db.isOpen())
        dao::raise(dao::err::ObjectInvalid, kSource);
    for (const SortTerm &t : m_spec.order) {
        if (t.column > m_spec.columns.size() || (t.column == 0 && t.expression.trimmed().isEmpty()))
            dao::raise(dao::err::OrderByRejected, kSource);
    }
    KeySet ks;
    const int keyCount = int(m_spec.keyExpressions().size());
    // With a LIMIT the engine keeps only the first rows while it reads the rest: a whole sort
    // costs no more than one pass over the rows before the first screen.
    QString sql = keySql();
    if (limit > 0 && limitInQuery)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    // A statement of its own: key texts change with every filter and order.
    dao::Statement st(m_db.handle(), sql, kSource);
    st.bind(m_spec.params);
    bool sorted = false; // the engine went through many rows before the first came (a sort)
    int count = 0;
    while (st.step()) {
        if (count == 0 && !limitInQuery) {
            const int steps = sqlite3_stmt_status(st.handle(), SQLITE_STMTSTATUS_VM_STEP, 0);
            sorted = steps >= kSortedSteps && sortsWholeResult();
        }
        // With rows streaming in order the rest waits; after a full sort it costs little more.
        if (limit > 0 && count == limit && !sorted)
            break;
        ++count;
        if (ks.ints && keyCount == 1 && sqlite3_column_type(st.handle(), 0) == SQLITE_INTEGER) {
            ks.intKeys.push_back(st.integer(0));
            continue;
        }
        if (ks.ints) {
            // The key is not one integer: keep tuples from here on.
            ks.ints = false;
            ks.tupleKeys.reserve(ks.intKeys.size() + 64);
            for (qint64 k : ks.intKeys)
                ks.tupleKeys.push_back(QVariantList { QVariant(k) });
            ks.intKeys.clear();
            ks.intKeys.shrink_to_fit();
        }
        QVariantList tuple;
        for (int i = 0; i < keyCount; ++i)
            tuple << keyValue(st, i);
        ks.tupleKeys.push_back(std::move(tuple));
    }
    ks.complete = limit <= 0 || count < limit || sorted;
    ks.intKeys.shrink_to_fit();
    ks.tupleKeys.shrink_to_fit();
    return ks;
}

bool QueryListModel::sortsWholeResult() const
{
    // An index that gives the leading terms of the order leaves the engine sorting one run of
    // rows at a time: the first rows came after one run (a month of a large register), and
    // reading on would sort every other run now instead of when they are needed.
    dao::Statement plan(m_db.handle(), QStringLiteral("EXPLAIN QUERY PLAN ") + keySql(), kSource);
    plan.bind(m_spec.params);
    while (plan.step()) {
        const QString detail = plan.text(plan.columnCount() - 1);
        if (detail.contains(QLatin1String("RIGHT PART OF ORDER BY"))
            || detail.contains(QLatin1String("LAST TERM OF ORDER BY")))
            return false;
    }
    return true;
}

void QueryListModel::adopt(KeySet &&keys)
{
    if (keys.ints != m_intKeys)
        m_pageSqlCache.clear();
    m_intKeys = keys.ints;
    m_keys = std::move(keys.intKeys);
    m_tupleKeys = std::move(keys.tupleKeys);
    m_rowCount = int(m_intKeys ? m_keys.size() : m_tupleKeys.size());
    m_index.reset();
}

void QueryListModel::forget()
{
    m_keys.clear();
    m_tupleKeys.clear();
    m_intKeys = true;
    m_rowCount = 0;
    m_open = false;
    m_complete = true;
    m_rowToKeep = QVariant();
    m_rowToKeepAt = -1;
    resetCache();
}

void QueryListModel::setQuery(const QuerySpec &spec)
{
    beginResetModel();
    // Set by the view while the reset began (above): a row it will look for. After a whole sort
    // it may lie anywhere in the list, unless the same query runs again (a refresh) and the row
    // stood among the first rows.
    const bool sameQuery = m_open && spec.sql() == m_spec.sql() && spec.params == m_spec.params
        && spec.keys == m_spec.keys;
    const bool firstRowsOnly = !m_rowToKeep.isValid()
        || (sameQuery && m_rowToKeepAt >= 0 && m_rowToKeepAt < kFirstBatch);
    // Which columns order as text is asked of the file once for a list's columns, not again at
    // every refresh.
    if (spec.columns != m_spec.columns || spec.from != m_spec.from)
        m_textColumns.clear();
    m_spec = spec;
    m_types.clear();
    ++m_generation;
    forget();
    try {
        // The first rows at once; the rest of the keys when control returns to the event loop
        // (or sooner, when the program needs them). When the view will look for a row that may
        // lie beyond them, a whole sort reads every key at once instead of sorting every row
        // twice.
        KeySet first = readKeys(kFirstBatch + 1, firstRowsOnly);
        m_complete = first.size() <= kFirstBatch || first.complete;
        if (!m_complete) {
            first.intKeys.resize(std::min(first.intKeys.size(), size_t(kFirstBatch)));
            if (first.tupleKeys.size() > size_t(kFirstBatch))
                first.tupleKeys.resize(size_t(kFirstBatch));
        }
        adopt(std::move(first));
        m_open = true;
    } catch (...) {
        forget();
        endResetModel();
        emit refreshed();
        throw;
    }
    endResetModel();
    if (!m_complete) {
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation != m_generation)
                return;
            try {
                ensureComplete();
            } catch (const std::exception &) {
                // Read again when the rows are needed; the error reaches that caller.
            }
        });
    }
    emit refreshed();
}

void QueryListModel::ensureComplete()
{
    if (m_complete || !m_open)
        return;
    KeySet all = readKeys(0);
    const int had = m_rowCount;
    bool samePrefix = all.ints == m_intKeys && all.size() >= had;
    for (int r = 0; samePrefix && r < had; ++r) {
        samePrefix = m_intKeys ? all.intKeys[size_t(r)] == m_keys[size_t(r)]
                               : all.tupleKeys[size_t(r)] == m_tupleKeys[size_t(r)];
    }
    m_complete = true;
    if (samePrefix) {
        // A page read up to the end of the first rows misses the rows after them.
        if (had % m_pageSize != 0) {
            m_pages.remove(had / m_pageSize);
            m_lru.removeAll(had / m_pageSize);
        }
        if (all.size() > had) {
            beginInsertRows(QModelIndex(), had, all.size() - 1);
            adopt(std::move(all));
            endInsertRows();
        } else {
            adopt(std::move(all));
        }
        return;
    }
    // The list changed between the two reads: show it anew.
    beginResetModel();
    resetCache();
    adopt(std::move(all));
    endResetModel();
}

void QueryListModel::ensureCompleteConst() const
{
    const_cast<QueryListModel *>(this)->ensureComplete();
}

int QueryListModel::recordCount() const
{
    ensureCompleteConst();
    return m_rowCount;
}

bool QueryListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_complete;
}

void QueryListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    try {
        ensureComplete();
    } catch (const std::exception &) {
        // The view asks again when it needs the rows.
    }
}

void QueryListModel::setRowToKeep(const QVariant &bookmark, int row)
{
    m_rowToKeep = bookmark;
    m_rowToKeepAt = bookmark.isValid() ? row : -1;
}

void QueryListModel::refresh()
{
    setQuery(m_spec);
}

void QueryListModel::close()
{
    beginResetModel();
    ++m_generation;
    forget();
    endResetModel();
    emit refreshed();
}

int QueryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int QueryListModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(qMax(m_spec.columns.size(), m_columns.size()));
}

const QueryListModel::Page *QueryListModel::page(int pageIndex) const
{
    if (auto it = m_pages.constFind(pageIndex); it != m_pages.constEnd()) {
        m_lru.removeOne(pageIndex);
        m_lru << pageIndex;
        return it->get();
    }
    const int first = pageIndex * m_pageSize;
    const int last = qMin(m_rowCount, first + m_pageSize);
    if (first >= last)
        return nullptr;
    const int keyCount = int(m_spec.keyExpressions().size());
    // The keys come first in the statement (its key table), the query's parameters after.
    QVariantList params;
    params.reserve(m_pageSize * keyCount + m_spec.params.size());
    for (int i = 0; i < m_pageSize; ++i) {
        const int r = first + i;
        if (m_intKeys) {
            params << (r < last ? QVariant(m_keys[size_t(r)]) : QVariant());
        } else {
            for (int k = 0; k < keyCount; ++k)
                params << (r < last ? m_tupleKeys[size_t(r)].value(k) : QVariant());
        }
    }
    params << m_spec.params;
    dao::Database db = m_db;
    dao::Recordset rs = db.openRecordset(pageSql(), params);
    ++m_pageReads;
    if (m_types.isEmpty()) {
        for (int f = keyCount; f < rs.fieldCount(); ++f)
            m_types << rs.fieldInfo(f).type;
    }
    auto p = std::make_shared<Page>();
    p->rows.resize(size_t(last - first));
    const int fields = rs.fieldCount();
    QHash<qint64, int> byInt;
    if (m_intKeys) {
        for (int r = first; r < last; ++r)
            byInt.insert(m_keys[size_t(r)], r - first);
    }
    while (!rs.eof()) {
        int slot = -1;
        if (m_intKeys) {
            slot = byInt.value(rs.value(0).toLongLong(), -1);
        } else {
            QVariantList key;
            for (int k = 0; k < keyCount; ++k)
                key << rs.value(k);
            for (int r = first; r < last && slot < 0; ++r) {
                const QVariantList &t = m_tupleKeys[size_t(r)];
                bool same = true;
                for (int k = 0; k < keyCount && same; ++k)
                    same = vtext::cstr(t.value(k)) == vtext::cstr(key.value(k));
                if (same)
                    slot = r - first;
            }
        }
        if (slot >= 0) {
            QVariantList values;
            values.reserve(fields - keyCount);
            for (int f = keyCount; f < fields; ++f)
                values << rs.value(f);
            p->rows[size_t(slot)] = std::move(values);
        }
        rs.moveNext();
    }
    rs.close();
    m_pages.insert(pageIndex, p);
    m_lru << pageIndex;
    while (m_lru.size() > m_maxPages)
        m_pages.remove(m_lru.takeFirst());
    return p.get();
}

QVariant QueryListModel::value(int row, int field) const
{
    if (row >= m_rowCount && !m_complete)
        ensureCompleteConst();
    if (row < 0 || row >= m_rowCount || field < 0)
        return QVariant();
    const Page *p = page(row / m_pageSize);
    if (!p)
        return QVariant();
    const QVariantList &values = p->rows[size_t(row % m_pageSize)];
    return values.value(field);
}

QString QueryListModel::text(int row, int field) const
{
    return formatValue(value(row, field), m_columns.value(field).format);
}

dao::FieldType QueryListModel::fieldType(int field) const
{
    if (m_types.isEmpty() && m_rowCount > 0) {
        try {
            page(0);
        } catch (const dao::Error &) {
        }
    }
    return m_types.value(field, dao::FieldType::Unknown);
}

QString QueryListModel::fieldName(int field) const
{
    const QString item = m_spec.columns.value(field);
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+\\[?([^\\]]+?)\\]?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = alias.match(item);
    if (m.hasMatch())
        return m.captured(1);
    const QString bare = stripAlias(item);
    const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? bare.mid(dot + 1) : bare;
}

QVariant QueryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount)
        return QVariant();
    try {
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::EditRole:
            return value(index.row(), index.column());
        case Qt::TextAlignmentRole: {
            const Qt::Alignment a = m_columns.value(index.column()).alignment;
            if (a)
                return QVariant::fromValue(a);
            return QVariant::fromValue(
                (isNumericValue(value(index.row(), index.column())) ? Qt::AlignRight
                                                                    : Qt::AlignLeft)
                | Qt::AlignVCenter);
        }
        default:
            return QVariant();
        }
    } catch (const std::exception &) {
        // A page that cannot be read (the file went away) shows empty cells.
        return QVariant();
    }
}

QVariant QueryListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (o == Qt::Vertical)
        return QString();
    const QString caption = m_columns.value(section).caption;
    return caption.isEmpty() && section < m_spec.columns.size() ? fieldName(section) : caption;
}

QVariant QueryListModel::bookmark(int row) const
{
    if (row >= m_rowCount && !m_complete)
        ensureCompleteConst();
    if (row < 0 || row >= m_rowCount)
        return QVariant();
    if (m_intKeys)
        return QVariant(m_keys[size_t(row)]);
    return QVariant(m_tupleKeys[size_t(row)]);
}

int QueryListModel::rowOf(const QVariant &bookmark) const
{
    const int r = rowIn(bookmark);
    if (r >= 0 || m_complete)
        return r;
    ensureCompleteConst();
    return rowIn(bookmark);
}

int QueryListModel::rowIn(const QVariant &bookmark) const
{
    if (!bookmark.isValid() || m_rowCount == 0)
        return -1;
    if (m_intKeys) {
        bool ok = false;
        const qint64 k = bookmark.metaType().id() == QMetaType::QVariantList
            ? bookmark.toList().value(0).toLongLong(&ok)
            : bookmark.toLongLong(&ok);
        if (!ok)
            return -1;
        if (m_rowCount <= 256) {
            for (int r = 0; r < m_rowCount; ++r) {
                if (m_keys[size_t(r)] == k)
                    return r;
            }
            return -1;
        }
        if (!m_index) {
            m_index = std::make_unique<QHash<qint64, int>>();
            m_index->reserve(m_rowCount);
            for (int r = m_rowCount - 1; r >= 0; --r)
                m_index->insert(m_keys[size_t(r)], r);
        }
        return m_index->value(k, -1);
    }
    const QVariantList wanted = bookmark.metaType().id() == QMetaType::QVariantList
        ? bookmark.toList()
        : QVariantList { bookmark };
    for (int r = 0; r < m_rowCount; ++r) {
        const QVariantList &t = m_tupleKeys[size_t(r)];
        if (t.size() != wanted.size())
            continue;
        bool same = true;
        for (int k = 0; k < t.size() && same; ++k)
            same = vtext::cstr(t.at(k)) == vtext::cstr(wanted.at(k));
        if (same)
            return r;
    }
    return -1;
}

int QueryListModel::findFirst(int field, const QVariant &value, int from) const
{
    ensureCompleteConst();
    if (field < 0 || field >= m_spec.columns.size() || m_rowCount == 0 || !m_db.isOpen())
        return -1;
    const QStringList keys = m_spec.keyExpressions();
    QString sql = QStringLiteral("SELECT ") + keys.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + m_spec.from + QStringLiteral(" WHERE ");
    if (!m_spec.where.trimmed().isEmpty())
        sql += QLatin1Char('(') + m_spec.where + QStringLiteral(") AND ");
    sql += QLatin1Char('(') + stripAlias(m_spec.columns.at(field)) + QStringLiteral(") = ?");
    QVariantList params = m_spec.params;
    params << value;
    dao::Statement st(m_db.handle(), sql, kSource);
    st.bind(params);
    QList<int> rows;
    while (st.step()) {
        QVariant key;
        if (keys.size() == 1) {
            key = keyValue(st, 0);
        } else {
            QVariantList tuple;
            for (int k = 0; k < keys.size(); ++k)
                tuple << keyValue(st, k);
            key = tuple;
        }
        const int r = rowOf(key);
        if (r >= from)
            rows << r;
    }
    if (rows.isEmpty())
        return -1;
    return *std::min_element(rows.begin(), rows.end());
}

int QueryListModel::findFirst(const std::function<bool(int row)> &predicate, int from) const
{
    ensureCompleteConst();
    for (int r = qMax(0, from); r < m_rowCount; ++r) {
        if (predicate(r))
            return r;
    }
    return -1;
}

qint64 QueryListModel::memoryBytes() const
{
    qint64 bytes = qint64(m_keys.capacity() * sizeof(qint64));
    for (const QVariantList &t : m_tupleKeys)
        bytes += qint64(sizeof(QVariantList) + t.size() * (sizeof(QVariant) + 16));
    for (const auto &p : m_pages) {
        for (const QVariantList &row : p->rows) {
            bytes += qint64(sizeof(QVariantList));
            for (const QVariant &v : row) {
                bytes += qint64(sizeof(QVariant));
                if (v.metaType().id() == QMetaType::QString)
                    bytes += qint64(v.toString().size() * 2 + 24);
            }
        }
    }
    if (m_index)
        bytes += qint64(m_index->size()) * 24;
    return bytes;
}

} // namespace vui
