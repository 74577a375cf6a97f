#pragma once
// The rows a report prints: the columns' names and types and the values, held in memory. Filled
// from a recordset of the database layer (a snapshot is copied once) or row by row by code.
// The design's data definition binds to the columns by name (see columnIndex).

#include "platform/db/value.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace dao {
class Recordset;
}

namespace report {

class DataTable {
public:
    struct Column {
        QString name;
        dao::FieldType type = dao::FieldType::Unknown;
    };

    DataTable() = default;
    explicit DataTable(QList<Column> columns);
    // Copies every row from the first; the recordset's current row is restored afterwards.
    static DataTable fromRecordset(dao::Recordset recordset);

    // A shorter row is filled with Null; a longer row throws Error InvalidArgument.
    void addRow(const QVariantList &values);

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    const Column &column(int index) const { return m_columns.at(index); }

    // Case-insensitive. A qualified name "table.column" that no column carries finds the column
    // named "column" when exactly one column has that name (a query names a joined column
    // without its table). -1 when missing.
    int columnIndex(const QString &name) const;

    const QVariant &value(int row, int column) const
    {
        return m_values[size_t(row) * m_columns.size() + size_t(column)];
    }

private:
    QList<Column> m_columns;
    std::vector<QVariant> m_values;
    int m_rows = 0;
};

} // namespace report
