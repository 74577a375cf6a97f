#pragma once
// The data source of a list grid (the Data control of a DBGrid): an item model over a query on
// the open database. Opening the query takes a snapshot of the row keys only (8 bytes a row for
// an integer key) and reads the rows themselves in pages by key as the view asks for them; a few
// pages stay cached. No statement stays open between calls, so a save on the same file never
// waits for a grid. Refresh takes a new snapshot; the grid keeps its current row by key.
//
// The snapshot is taken in two steps so that the first screen shows at once: opening reads the
// keys of the first rows only (the query with a LIMIT, so that a sort of every row keeps only
// the first ones) and the rest follow when control returns to the event loop, or as soon as
// anything needs a row beyond them. A view that will look for its current row after the reset
// says so (setRowToKeep): unless the same query runs again with that row among the first rows,
// a whole sort then reads every key at once, as the row may lie anywhere. rowCount() (the view's
// count) grows as Qt's incremental fetching does; recordCount(), value(), bookmark(), rowOf() and
// findFirst() always see the whole list.
//
// Columns keep their designed caption, display format and alignment when the query changes.
// Field i is select item i of the query (also the hidden ones).

#include "platform/db/database.h"
#include "platform/ui/gridquery.h"

#include <QAbstractTableModel>
#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace vui {

struct GridColumn {
    QString caption;
    QString format; // a display format of formatValue
    Qt::Alignment alignment = {}; // none: numbers right, the rest left
};

class QueryListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QueryListModel(QObject *parent = nullptr);
    ~QueryListModel() override;

    void setDatabase(const dao::Database &db);
    const dao::Database &database() const { return m_db; }

    // The designed columns (kept across queries).
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    GridColumn column(int index) const { return m_columns.value(index); }
    void setColumnCaption(int index, const QString &caption);
    void setColumnFormat(int index, const QString &format);
    void setColumnAlignment(int index, Qt::Alignment alignment);

    // Opens the query: the key snapshot is taken at once. Throws dao::Error on a failing query
    // (3138 for an order term beyond the select list); the model is then empty.
    void setQuery(const QuerySpec &spec);
    const QuerySpec &query() const { return m_spec; }
    // The query as text ("SELECT ... ORDER BY ..."): the record source of the windows.
    QString recordSource() const { return m_spec.sql(); }
    bool isOpen() const { return m_open; }
    // Takes a new snapshot of the same query.
    void refresh();
    // Forgets the query: no rows.
    void close();

    // The rows known to the view so far (see above); recordCount() for the whole list.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int recordCount() const;
    bool isComplete() const { return m_complete; }
    // Reads the rest of the keys now (throws dao::Error).
    void ensureComplete();
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole: the formatted text; EditRole: the value; TextAlignmentRole.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // The rows read like a recordset's: by row and field index.
    int fieldCount() const { return int(m_spec.columns.size()); }
    QVariant value(int row, int field) const;
    QString text(int row, int field) const; // the value formatted like its column
    dao::FieldType fieldType(int field) const;
    QString fieldName(int field) const;

    // A row's key (its bookmark): a qint64 for an integer key, else a QVariantList of the key
    // values. Invalid for a row out of range.
    QVariant bookmark(int row) const;
    // The row of a key, -1 when the snapshot does not list it.
    int rowOf(const QVariant &bookmark) const;

    // The first row from `from` on whose field equals value (compared by the database, as a
    // condition); -1 when none.
    int findFirst(int field, const QVariant &value, int from = 0) const;
    // The first row from `from` on for which the predicate holds (reads the rows page by page).
    int findFirst(const std::function<bool(int row)> &predicate, int from = 0) const;

    // Rows read per page and the most pages kept.
    void setPaging(int rowsPerPage, int maxPages);
    // An estimate of the heap this model holds (keys, cached rows, key index).
    qint64 memoryBytes() const;
    // How many page reads ran since the query was opened (for tests and the benchmark).
    int pageReads() const { return m_pageReads; }
    // The row a view will look for by its key after the next reset (its current row, at that
    // row number now; none: an invalid bookmark). Views call it while a reset begins; setQuery and
    // refresh use it once.
    void setRowToKeep(const QVariant &bookmark, int row = -1);

signals:
    // After setQuery, refresh and close.
    void refreshed();

private:
    struct Page {
        std::vector<QVariantList> rows; // one per row of the page; empty list: row gone
    };
    struct KeySet {
        bool ints = true;
        std::vector<qint64> intKeys;
        std::vector<QVariantList> tupleKeys;
        bool complete = false; // every key of the query was read
        int size() const { return int(ints ? intKeys.size() : tupleKeys.size()); }
    };
    static constexpr int kFirstBatch = 256;
    // A first row that came after this many engine steps came out of a sort of (nearly) every
    // row: the rest then costs little more and is read at once.
    static constexpr int kSortedSteps = 200000;
    // limit 0: all keys. Else, with limitInQuery, the first limit keys (the query's LIMIT);
    // without it at least limit keys, and all of them when the engine sorted first.
    KeySet readKeys(int limit, bool limitInQuery = false) const;
    // Whether the engine sorts the whole result before its first row (not run by run).
    bool sortsWholeResult() const;
    void adopt(KeySet &&keys);
    void forget();
    void ensureCompleteConst() const;
    int rowIn(const QVariant &bookmark) const;
    const Page *page(int pageIndex) const;
    QString keySql() const;
    // Whether the select item at this 1-based position orders as text (not a number or a date).
    bool ordersByText(int column) const;
    QString pageSql() const;
    void resetCache();

    dao::Database m_db;
    QuerySpec m_spec;
    QList<GridColumn> m_columns;
    bool m_open = false;
    QVariant m_rowToKeep; // see setRowToKeep
    int m_rowToKeepAt = -1;
    bool m_complete = true;
    int m_generation = 0;

    // The snapshot: integer keys, or key tuples when the key is not one integer.
    bool m_intKeys = true;
    std::vector<qint64> m_keys;
    std::vector<QVariantList> m_tupleKeys;
    int m_rowCount = 0;

    int m_pageSize = 64;
    int m_maxPages = 24;
    mutable QHash<int, std::shared_ptr<Page>> m_pages;
    mutable QList<int> m_lru; // most recent last
    mutable QList<dao::FieldType> m_types;
    mutable std::unique_ptr<QHash<qint64, int>> m_index;
    mutable int m_pageReads = 0;
    mutable QString m_pageSqlCache;
    mutable QHash<int, bool> m_textColumns; // ordersByText, by 1-based select position
};

} // namespace vui
