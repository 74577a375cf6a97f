#pragma once
// The suite's database structure: every table the programs share, with its fields, keys and
// indexes, and the operations that create a new database file or bring an older one up to this
// structure without losing a row. The program itself never creates tables; this tool does.

#include "platform/db/database.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

namespace dravik {

constexpr int kVersionMajor = 2, kVersionMinor = 17;

// This program's code and name in dbprg.
inline const QString kProgramCode = QStringLiteral("FA");
inline const QString kProgramName = QStringLiteral("Velonis VAT");

// The settings value through which the tool reports the end of an upgrade ("Ok" or "Error");
// the key is the suite key's subkey "Dravik bazy".
inline const QString kStatusValue = QStringLiteral("Aktualizacja status");
inline const QString kStatusOk = QStringLiteral("Ok");
inline const QString kStatusError = QStringLiteral("Error");

struct IndexDef {
    // Unique in the file: the table's name, "_" and the fields joined by "_" (an index with an
    // expression term or a condition is named in the structure instead).
    QString name;
    // Column names, or an expression of built-in SQL functions only (a term holding '('), so
    // that every tool that opens the file can still write the table.
    QStringList fields;
    bool unique = false;
    // A partial index: the condition (built-in SQL only) of the rows it holds; empty: every row.
    QString where;
};

// Whether an index term is an expression rather than a column name.
bool isIndexExpression(const QString &term);

struct TableSchema {
    dao::TableDef def;
    QStringList primaryKey; // empty: the table has no key
    QList<IndexDef> indexes; // besides the primary key
};

// The whole structure, in creation order.
const QList<TableSchema> &tableSchemas();

// Columns holding the Polish sort key (dao::polishSortKeyValue) of a text column of their table,
// so that a list orders by the text in the Polish alphabet through an ordinary index. Every
// writer of the text writes its key; the upgrade sets the keys of rows that lack them or whose
// text changed outside the program.
struct SortKeyColumn {
    QString table;
    QString text;
    QString key;
};
const QList<SortKeyColumn> &sortKeyColumns();

// The structure as table definitions (name, fields, keys, indexes) — for tests and the catalogue.
QList<dao::TableDef> tableDefinitions();

// The CREATE TABLE statement of a table of the structure (under another name when given).
QString createTableSql(const TableSchema &table, const QString &asName = QString());

// The CREATE INDEX statement of one of the table's indexes.
QString createIndexSql(const TableSchema &table, const IndexDef &index);

// Creates (missing or empty file) or upgrades the database at path to the current structure;
// throws dao::Error.
void createOrUpgrade(const QString &path, const QString &password = QString());

// Brings an open database to the current structure in one transaction: missing tables are
// created, missing fields added, tables whose fields or keys differ rebuilt with their rows, the
// catalogue rewritten and this program's dbprg row set to the current version (a newer version
// stays). Throws dao::Error; nothing is changed then.
void upgradeDatabase(dao::Database &db);

// Command-line entry as the program starts it: exactly one argument "A|"+path; password (if any)
// read as one line from stdin; writes "Ok"/"Error" into the settings value; returns the exit
// code (0 for "Ok").
int runUpgradeCommand(const QString &argument, QTextStream &passwordInput);

} // namespace dravik
