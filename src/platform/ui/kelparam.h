#pragma once
// KelParam: the maker's parameter grid. Row 0 is the header (the column titles); data rows are
// numbered from 1 and each holds a label and an editor cell of one kind: "COMBO" (a list from a
// list source, SQL run on the grid's database or "LIST v;t|v;t", with an optional empty entry
// standing for Null), "TEXT", "NUMBER", "DATE" or "CLICK" (a box with a browse button whose click
// raises browse with the row's label). Every row has a value, a shown text, a key and a tag; the
// program selects a row by number and reads them.
//
// A row is appended from eleven values: label, key (the clause kind of a report parameter),
// editor, value, value type, size (most characters of a text cell), tag (the field expression of
// a report parameter), list source, empty-entry text, minimum and maximum (a number cell's range
// when minimum < maximum). Rows may be added before the grid has a database; their SQL lists are
// read when it gets one.

#include "platform/db/database.h"

#include <QTableWidget>
#include <QVariant>

namespace vui {

struct KelParamRow {
    QString label;
    QString key;
    QString editor; // "COMBO", "TEXT", "NUMBER", "DATE", "CLICK"
    QVariant value;
    QString valueType;
    int size = 0;
    QString tag;
    QString list;
    QString emptyText;
    double minimum = 0;
    double maximum = 0;
};

class KelParam : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QString Slownik READ slownik WRITE setSlownik)

public:
    explicit KelParam(QWidget *parent = nullptr);

    // The database the combo cells run their SQL lists on; the lists are read at once.
    void setDatabase(const dao::Database &db);
    void setColumnTitles(const QString &label, const QString &value);
    void setLabelWidthTwips(int twips);
    void setSlownik(const QString &name) { m_slownik = name; }
    QString slownik() const { return m_slownik; }

    // Appends a data row; answers its number.
    int addRow(const KelParamRow &row);
    // The row count with the header: data rows + 1. setRows(1) leaves the header only; a smaller
    // count than now removes rows from the end.
    int rows() const { return int(m_rows.size()) + 1; }
    void setRows(int count);

    // The current row: 0 (the header) or a data row.
    int row() const { return m_current; }
    void setRow(int row);

    // Of the current row (the header: Null and empty texts).
    QVariant value() const { return valueAt(m_current); }
    QString text() const { return textAt(m_current); }
    QString key() const { return rowDef(m_current).key; }
    QString tag() const { return rowDef(m_current).tag; }
    QString label() const { return rowDef(m_current).label; }
    // Sets the current row's value and, for a browse cell, its shown text (empty: the value's
    // text).
    void setValue(const QVariant &value, const QString &text = QString());

    QVariant valueAt(int row) const;
    // The row's value as the grid shows it; for a list, the entry chosen, its empty entry
    // ("... (wszystkie)", standing for Null) included.
    QString textAt(int row) const;
    KelParamRow rowDef(int row) const;
    void setValueAt(int row, const QVariant &value, const QString &text = QString());
    // The editor widget of a data row (KelCombo, QLineEdit, KelNumber, KelDate or KelClick).
    QWidget *editorAt(int row) const;

    // Re-reads the SQL lists of the combo cells, keeping their values.
    void CmbRefresh();

    // Presses the browse button of a data row as the user would.
    void clickBrowse(int row);

signals:
    void browse(const QString &label);
    void rightClicked(int row, const QPoint &globalPos);
    void rowValueChanged(int row);

protected:
    // Return in a cell ends its edit: the cell takes the value, the grid keeps the keyboard, and
    // the dialog's default button is not pressed (a second Return, from the grid, presses it).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RowState {
        KelParamRow def;
        QWidget *editor = nullptr;
        QVariant pending; // a combo value waiting for its list
        bool listLoaded = false;
    };
    enum class Kind { Combo, Text, Number, Date, Click };
    static Kind kindOf(const QString &editor);
    QWidget *makeEditor(int row, const KelParamRow &def);
    void loadCombo(RowState &state);

    QList<RowState> m_rows;
    dao::Database m_db;
    QString m_slownik;
    int m_current = 0;
};

} // namespace vui
