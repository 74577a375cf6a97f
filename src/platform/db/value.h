#pragma once
// Field types of the suite's database, their column declarations in SQLite, and the moving of
// values between QVariant and SQLite statements.
//
// Values in C++ are QVariants: Null is an invalid QVariant; Text/Memo are QString; Byte, Integer
// and Long are int; Yes/No is bool (stored -1/0); Currency is vtext::Currency (stored as a REAL
// rounded to four decimals); Single/Double are double; Date/Time is QDate when the stored text
// has no time part, else QDateTime (stored as ISO text); Long binary is QByteArray.

#include "platform/text/currency.h"

#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace dao {

// The codes are the suite engine's field type codes (the program tests 1, 10 and 18).
enum class FieldType : int {
    Boolean = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Binary = 9,
    Text = 10,
    LongBinary = 11,
    Memo = 12,
    Char = 18,
    Unknown = 0, // an expression column: its value keeps the type SQLite gave it
};

QString typeName(FieldType type); // "Text", "Long", ... as the catalogue stores them
FieldType typeFromName(const QString &name, bool *ok = nullptr);

// Column declaration in CREATE TABLE (affinity chosen so SQLite keeps the value as written),
// and back: the field type of a declared column type.
QString declaredType(FieldType type, int size);
FieldType typeFromDeclared(const QString &declared, int *size = nullptr);

// One field of a table definition, as the record check reads it.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // Text only: the most characters
    bool counter = false; // the table's automatic number
    bool required = false;
    bool allowZeroLength = true;
    QString validationText;
    QVariant defaultValue; // what AddNew puts into the field; Null when the column has none
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    // Case-insensitive, as the engine looks fields up; nullptr when missing.
    const FieldDef *field(const QString &fieldName) const;
};

// Converts a value for a field of the given type before it is written; throws 3421 when the
// value cannot be such a field, 3163 when a text is longer than the field.
QVariant coerceForField(const QVariant &value, const FieldDef &field, const QString &source);

// Binds one value (Null, bool as -1/0, numbers, text, Currency, dates as ISO text, bytes).
// The value is copied (text into a buffer SQLite frees): it need not outlive the call.
// Answers SQLite's result code; dao::Statement::bind checks it.
int bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);

// Reads a column of the current row as the given field type.
QVariant columnValue(sqlite3_stmt *stmt, int column, FieldType type);

// ISO text of a date value (midnight date-times are plain dates, as the engine's dates are).
QString isoDateText(const QVariant &value);
QVariant parseIsoDate(const QString &text);

} // namespace dao
