/*
 * Holds a report's rows as one row-major vector of values beside the column list, so cell (row,
 * column) sits at row × columnCount + column: with 3 columns, row 2 column 1 is element 7. Rows
 * are either copied from a recordset in one pass or appended by addRow, and columnIndex maps a
 * design's field name onto a column number.
 */
#include "platform/report/datatable.h"

#include "platform/db/recordset.h"
#include "platform/report/error.h"

namespace report {

DataTable::DataTable(QList<Column> columns)
    : m_columns(std::move(columns))
{
}

DataTable DataTable::fromRecordset(dao::Recordset rs)
{
    QList<Column> columns;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const dao::FieldInfo &f = rs.fieldInfo(i);
        columns << Column { f.name, f.type };
    }
    DataTable t(columns);
    // An empty recordset gives the columns alone, and its cursor is never moved.
    if (rs.recordCount() == 0)
        return t;
    // A recordset standing before the first or after the last row has no bookmark to save, so it
    // is left on the first row instead.
    const bool hadRow = !rs.bof() && !rs.eof();
    const dao::Bookmark mark = hadRow ? rs.bookmark() : 0;
    t.m_values.reserve(size_t(rs.recordCount()) * size_t(columns.size()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        for (int i = 0; i < columns.size(); ++i)
            t.m_values.push_back(rs.value(i));
        ++t.m_rows;
    }
    if (hadRow)
        rs.setBookmark(mark);
    else
        rs.moveFirst();
    return t;
}

void DataTable::addRow(const QVariantList &values)
{
    // Checked before anything is pushed, so a rejected row leaves the table unchanged.
    if (values.size() > m_columns.size())
        raise(err::InvalidArgument,
            QStringLiteral("wiersz ma %1 wartości, kolumn jest %2")
                .arg(values.size())
                .arg(m_columns.size()));
    for (const QVariant &v : values)
        m_values.push_back(v);
    // Pads with null values to keep the row-major layout whole: with 3 columns, a row of 2 values
    // gets one null.
    for (qsizetype i = values.size(); i < m_columns.size(); ++i)
        m_values.emplace_back();
    ++m_rows;
}

int DataTable::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // Reached only when no column carries the whole name: "orders.total" then looks for "total"
    // (after the last dot), and two columns of that name give -1.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return -1;
    const QStringView bare = QStringView(name).mid(dot + 1);
    int found = -1;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(bare, Qt::CaseInsensitive) == 0) {
            if (found >= 0)
                return -1; // ambiguous
            found = i;
        }
    }
    return found;
}

} // namespace report
