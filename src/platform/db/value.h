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
// Answers SQLite's result code; dao::Statement::bind checks it. For a text or bytes, length (when
// given) receives its length in characters or bytes.
int bindValue(sqlite3_stmt *stmt, int index, const QVariant &value, qsizetype *length = nullptr);

// Reads a column of the current row as the given field type.
QVariant columnValue(sqlite3_stmt *stmt, int column, FieldType type);

// The value columnValue answers, held compactly: numbers in place, text and bytes by their size
// (the bytes lie elsewhere: in SQLite's row, or in a recordset's store). A recordset keeps its
// rows in this form and makes the QVariant only when a value is asked for: a QVariant per value,
// each text allocated on its own, made reading long reports slow. The `integer` of an empty text
// tells an empty QString from a null one.
struct Cell {
    enum class Kind : quint8 {
        Null,
        Int, // int
        LongLong, // qint64
        Bool,
        Double,
        Currency, // the double Currency::fromDouble takes
        Text, // QString of the UTF-8 bytes
        Bytes, // QByteArray
        Date, // QDate of the Julian day in `integer`
        DateText, // parseIsoDate of the text
    };
    Kind kind = Kind::Null;
    quint32 size = 0; // bytes of Text, Bytes and DateText
    union {
        qint64 integer = 0;
        double number;
    };
};

// Reads a column as columnValue does; the bytes of a text or byte cell are left in *bytes
// (SQLite's, valid until the next step or reset).
Cell readCell(sqlite3_stmt *stmt, int column, FieldType type, const char **bytes);
// The QVariant of a cell, with its bytes.
QVariant cellValue(const Cell &cell, const char *bytes);

// ISO text of a date value (midnight date-times are plain dates, as the engine's dates are).
QString isoDateText(const QVariant &value);
QVariant parseIsoDate(const QString &text);

} // namespace dao
