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
#include <QVariantList>

namespace vui {
class KelCombo;
}

// The register keys and their letters of a stored list ("1e,4p," or "7,"); a key without a
// letter maps to 'x'. A key listed twice keeps the strongest letter: 'e' before 'p' before 'x'.
QMap<qint32, QChar> AccessListParse(const QString &stored);
// The access of one register: 'e', 'p', 'x' or a null QChar for "by the rights level".
QChar AccessOf(const QString &uprList, const QString &wykList, qint32 registerKey);

// The current user's hidden registers of a register table ("swrsp" or "swrzm"): the keys of the
// "WYK" list held without a letter, in ascending order. While the stand-by identity stands in for
// a user deleted meanwhile, or while the list cannot be read, his own list as last read in this
// run; a list not read before in this run hides every register of the table.
QList<qint32> ListWykluczenia(const QString &table);

// The conditions limiting a register list: kindField equal to kind (when kind is not empty) and
// keyField not among the hidden keys, " AND "-joined with "?" for every value (empty when
// nothing limits). The register combo and the documents of "every register" apply the same one.
struct RegisterFilter {
    QString where;
    QVariantList params;
};
RegisterFilter RegisterFilterBuild(const QString &kindField, const QString &kind,
    const QString &keyField, const QList<qint32> &hidden);
// "<selectFrom>[ WHERE <filter>] ORDER BY <orderBy>" with its values: a register combo's list.
void RegisterComboSet(vui::KelCombo &combo, const QString &selectFrom, const RegisterFilter &filter,
    const QString &orderBy);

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
