#pragma once
// Stored Polish sort keys. A list that orders a large table by a name in the Polish alphabet
// would have SQLite collate and sort every row before the first one; a BLOB column holding
// vtext::polishSortKey of the name, with an ordinary index, gives the same order by plain byte
// comparison, so the first rows stream from the index. The file stays usable by the standard
// sqlite3 tool: no custom collation or function is in its schema, and nothing keeps the key by
// itself, so every writer of the name stores its key too (and the structure tool's upgrade
// mends keys that went stale).

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

namespace dao {

// A document number's value in SQL, ordered as Val orders the numbers the program makes ("12",
// " 12", "12/05/2026", "12.5"; a text not beginning with a number is 0), with built-in SQL only
// so that an index on it keeps the file writable by the standard sqlite3 tool. The structure
// tool indexes CAST(<column> AS REAL) on the document tables; queries must spell the term as this
// gives it, with the index's BINARY collation (a newer SQLite would otherwise give the CAST of a
// NOCASE column that collation and pass the index by). The same answer comes by a sort where a
// table has no such index.
QString numberValueSql(const QString &column);

// The key to store for a text value: Null for a Null text.
QVariant polishSortKeyValue(const QVariant &text);

// True when table has keyColumn: a file the structure tool has not brought up to date yet lacks
// it, and its writers and lists then do without the key. False for a closed database.
bool hasSortKeyColumn(const Database &db, const QString &table, const QString &keyColumn);

// Sets keyColumn of every row of table whose stored key differs from the key of its textColumn
// (a Null key, a name changed outside the program). Answers the number of rows written. Names
// come from the program's fixed lists, never from outside.
qint64 refreshPolishSortKeys(
    Database &db, const QString &table, const QString &textColumn, const QString &keyColumn);

} // namespace dao
