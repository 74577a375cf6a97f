#pragma once
// Per-user exceptions to the rights level for single registers, kept in dbpar as two lists per user
// and register table: "UPR" (edit "e" / view "p") and "WYK" (hidden). Lists are read as items of a
// register key and a letter; anything that is not such an item is ignored, so a damaged list never
// reaches SQL.

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace vui {
class KelCombo;
}

// The register keys and their letters of a stored list ("1e,4p," or "7,"); a key without a
// letter maps to 'x'. A key listed twice keeps the strongest letter: 'e' before 'p' before 'x'.
QMap<qint32, QChar> AccessListParse(const QString &stored);
// The access of one register: 'e', 'p', 'x' or a null QChar for "by the rights level".
QChar AccessOf(const QString &uprList, const QString &wykList, qint32 registerKey);

// Applies the current user's hidden registers of table to a combo whose SQL has no WHERE clause
// of its own and an ORDER BY in capitals, then refreshes it.
void ListWykluczenia(vui::KelCombo &combo, const QString &table, const QString &field);
// The exclusion clause of a combo's SQL for another query: " AND <expression> NOT IN (...) " or "".
QString SqlWhereExtract(const vui::KelCombo &combo, const QString &expression);

// The register tables of a program, one group each: (group caption, table, key field). "FA" has
// the sales registers.
struct AccessRegisterGroup {
    QString caption;
    QString table;
    QString keyField;
};
QList<AccessRegisterGroup> AccessRegisterGroups(const QString &programCode);

// The person's name in an entry of the program-user list ("JK(A)\tKowalski Jan"): the text after
// the code, its "(A)" and the tab.
QString AccessUserName(const QString &entryText);

// One row of the access grid, and the lists it gives per register table, in the order of the rows.
struct AccessRow {
    QString table; // the row's tag
    QString key; // the register's key in decimal digits
    QVariant value; // "e", "p", "x" or Null ("by the rights level")
};
struct AccessLists {
    QString table;
    QString upr; // "1e,4p,"
    QString wyk; // "7,"
};
QList<AccessLists> AccessListsBuild(const QList<AccessRow> &rows);
