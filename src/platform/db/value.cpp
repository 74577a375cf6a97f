/*
 * Maps the layer's field types to SQLite column declarations and back, coerces a value given for a
 * field into the form its type stores, and moves values between QVariant and SQLite statements.
 * kTypes is the single table that typeName, typeFromName, declaredType and typeFromDeclared
 * search, so each listed type has one name and one declaration. On the way in, coerceForField
 * shapes a value and bindValue copies it into a statement. On the way out, readCell classifies a
 * column into a Cell from one sqlite3_value, and cellValue builds the QVariant from it;
 * columnValue chains the two.
 */
#include "platform/db/value.h"

#include "platform/db/error.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringEncoder>

#include <cmath>
#include <sqlite3.h>

namespace dao {
namespace {

// One row of kTypes: name is the type's name in the program, declared the column type written into
// the schema and matched when a declaration is read back.
struct TypeInfo {
    FieldType type;
    const char *name;
    const char *declared;
};

// Declared types are picked for SQLite's affinity rules: VARCHAR/LONGTEXT keep text as text,
// the INT names give integer affinity, DECIMAL/BOOLEAN/DATETIME numeric (ISO dates stay text).
constexpr TypeInfo kTypes[] = {
    { FieldType::Boolean, "Boolean", "BOOLEAN" },
    { FieldType::Byte, "Byte", "TINYINT" },
    { FieldType::Integer, "Integer", "SMALLINT" },
    { FieldType::Long, "Long", "INTEGER" },
    { FieldType::Currency, "Currency", "DECIMAL(19,4)" },
    { FieldType::Single, "Single", "FLOAT" },
    { FieldType::Double, "Double", "DOUBLE" },
    { FieldType::Date, "Date", "DATETIME" },
    { FieldType::Binary, "Binary", "VARBINARY" },
    { FieldType::Text, "Text", "VARCHAR" },
    { FieldType::LongBinary, "LongBinary", "BLOB" },
    { FieldType::Memo, "Memo", "LONGTEXT" },
    { FieldType::Char, "Char", "CHAR" },
};

const QString kSource = QStringLiteral("DAO.Field");

} // namespace

QString typeName(FieldType type)
{
    for (const auto &t : kTypes)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    // Empty for a type not in kTypes, such as Unknown.
    return QString();
}

FieldType typeFromName(const QString &name, bool *ok)
{
    for (const auto &t : kTypes) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return t.type;
        }
    }
    // Counter is accepted as a name and maps to Long, but typeName never answers it, so a round
    // trip turns Counter into Long.
    if (name.compare(QLatin1String("Counter"), Qt::CaseInsensitive) == 0) {
        if (ok)
            *ok = true;
        return FieldType::Long;
    }
    if (ok)
        *ok = false;
    return FieldType::Unknown;
}

QString declaredType(FieldType type, int size)
{
    for (const auto &t : kTypes) {
        if (t.type == type) {
            QString d = QString::fromLatin1(t.declared);
            // Only the text types carry a length: Text with size 50 gives VARCHAR(50), Text with
            // size 0 gives plain VARCHAR, and a Long's size is ignored.
            if ((type == FieldType::Text || type == FieldType::Char) && size > 0)
                d += QStringLiteral("(%1)").arg(size);
            return d;
        }
    }
    // A type missing from kTypes, Unknown among them, is declared BLOB, which typeFromDeclared
    // reads back as LongBinary.
    return QStringLiteral("BLOB");
}

FieldType typeFromDeclared(const QString &declared, int *size)
{
    if (size)
        *size = 0;
    // Upper-cased and trimmed, so " varchar(40) " gives base VARCHAR and size 40; DECIMAL(19,4)
    // keeps size 0, since its digits are no length.
    QString base = declared.trimmed().toUpper();
    const int paren = base.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        if (size && !base.startsWith(QLatin1String("DECIMAL")))
            *size = base.mid(paren + 1, base.indexOf(QLatin1Char(')')) - paren - 1).toInt();
        base = base.left(paren).trimmed();
    }
    if (base.isEmpty())
        return FieldType::Unknown;
    // Each kTypes declaration is compared without its parentheses, so a bare DECIMAL matches
    // Currency.
    for (const auto &t : kTypes) {
        QString d = QString::fromLatin1(t.declared);
        const int p = d.indexOf(QLatin1Char('('));
        if (p >= 0)
            d = d.left(p);
        if (base == d)
            return t.type;
    }
    // Declarations written by other tools: fall back on SQLite's own affinity rules.
    if (base.contains(QLatin1String("INT")))
        return FieldType::Long;
    // Reached only when no exact declaration matched, so NVARCHAR(30) gives Memo with size 30,
    // while VARCHAR(30) gave Text above.
    if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("TEXT"))
        || base.contains(QLatin1String("CLOB")))
        return FieldType::Memo;
    // Plain FLOAT and DOUBLE were matched above as Single and Double; these catch forms such as
    // FLOAT8 or DOUBLE PRECISION.
    if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA"))
        || base.contains(QLatin1String("DOUB")))
        return FieldType::Double;
    if (base.contains(QLatin1String("BLOB")))
        return FieldType::LongBinary;
    // A declaration such as NUMERIC matches none of the rules and is Unknown.
    return FieldType::Unknown;
}

// Case-insensitive and first match wins; the pointer points into fields and is valid only while
// that vector is unchanged.
const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString isoDateText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A datetime at midnight is written as a bare date, so it stores the same text as the date
        // itself; any type other than QDate or QDateTime gives an empty string.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return QString();
}

QVariant parseIsoDate(const QString &text)
{
    // Ten characters are tried only as a date, anything else as a datetime: first in the form
    // isoDateText writes, then in Qt's ISO form. A text that fits neither comes back unchanged as
    // a QString, which callers test for.
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            return d;
    } else {
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODate);
        if (dt.isValid())
            return dt;
    }
    return text;
}

namespace {

QVariant toInteger(const QVariant &value, const FieldDef &field, const QString &source)
{
    // True and False become -1 and 0, the same numbers bindValue binds for a Bool.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    bool ok = false;
    double d = 0;
    // A text is tried as a whole number, then with the Polish decimal comma ("12,5"), then in the
    // C locale ("12.5"); any other type goes through its double.
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        qint64 i = s.toLongLong(&ok);
        if (ok)
            d = double(i);
        else
            d = QLocale(QLocale::Polish).toDouble(s, &ok);
        if (!ok)
            d = s.toDouble(&ok);
    } else if (value.canConvert<double>()) {
        d = value.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d))
        raise(err::ConversionError, source, field.name);
    // The engine rounds half to even when a fraction goes into a whole-number field.
    const qint64 i = qint64(std::nearbyint(d));
    // The range is checked after rounding: Long is limited to 32 bits, Byte to 0..255 and Integer
    // to 16 bits, so 255.4 fits a Byte while 255.6 (256) throws ConversionError.
    qint64 lo = INT32_MIN, hi = INT32_MAX;
    if (field.type == FieldType::Byte) {
        lo = 0;
        hi = 255;
    } else if (field.type == FieldType::Integer) {
        lo = -32768;
        hi = 32767;
    }
    if (i < lo || i > hi)
        raise(err::ConversionError, source, field.name);
    return int(i);
}

} // namespace

QVariant coerceForField(const QVariant &value, const FieldDef &field, const QString &source)
{
    // Null and invalid variants stay Null for every field type; every other failure throws with
    // the field's name.
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Char:
    case FieldType::Memo: {
        QString s;
        // Booleans are stored as "-1"/"0" and dates in isoDateText's form, so a text field reads
        // them back the way the engine writes them.
        if (value.typeId() == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
        else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            s = isoDateText(value);
        else
            s = value.toString();
        // The length is counted in UTF-16 units, and only Text and Char with a size are checked; a
        // Memo is never limited.
        if (field.type != FieldType::Memo && field.size > 0 && s.size() > field.size)
            raise(err::FieldTooSmall, source, field.name);
        return s;
    }
    case FieldType::Boolean:
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // The English and Polish words are matched case-insensitively; any other text must be
            // a C-locale number, nonzero meaning true, so "2" is true and "abc" throws.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || s.compare(QLatin1String("prawda"), Qt::CaseInsensitive) == 0)
                return true;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
                || s.compare(QLatin1String("fałsz"), Qt::CaseInsensitive) == 0)
                return false;
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                raise(err::ConversionError, source, field.name);
            return d != 0;
        }
        return value.toBool();
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return toInteger(value, field, source);
    case FieldType::Currency: {
        // A value that already is a Currency passes unchanged; a text goes through
        // Currency::parse, and anything else through its double.
        if (value.canConvert<vtext::Currency>()
            && value.userType() == qMetaTypeId<vtext::Currency>())
            return value;
        if (value.typeId() == QMetaType::QString) {
            const auto c = vtext::Currency::parse(value.toString());
            if (!c)
                raise(err::ConversionError, source, field.name);
            return QVariant::fromValue(*c);
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            raise(err::ConversionError, source, field.name);
        return QVariant::fromValue(vtext::Currency::fromDouble(d));
    }
    case FieldType::Single:
    case FieldType::Double: {
        bool ok = false;
        double d = 0;
        if (value.typeId() == QMetaType::QString) {
            // The Polish decimal comma is tried first, then the C locale, so a text with either a
            // comma or a point can be read.
            d = QLocale(QLocale::Polish).toDouble(value.toString().trimmed(), &ok);
            if (!ok)
                d = value.toString().trimmed().toDouble(&ok);
        } else if (value.userType() == qMetaTypeId<vtext::Currency>()) {
            d = value.value<vtext::Currency>().toDouble();
            ok = true;
        } else {
            d = value.toDouble(&ok);
        }
        if (!ok)
            raise(err::ConversionError, source, field.name);
        // A Single is rounded through float, so the stored double is what a float field would
        // hold.
        if (field.type == FieldType::Single)
            d = double(float(d));
        return d;
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return value;
        // A text is read as ISO first, then as dd.MM.yyyy; a value that is neither throws, and a
        // non-text value is read through its toString.
        const QString s = value.toString().trimmed();
        QVariant parsed = parseIsoDate(s);
        if (parsed.typeId() == QMetaType::QString) {
            QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid())
                raise(err::ConversionError, source, field.name);
            parsed = d;
        }
        return parsed;
    }
    case FieldType::Binary:
    case FieldType::LongBinary:
        // Any value becomes its byte form through QVariant::toByteArray.
        return value.toByteArray();
    case FieldType::Unknown:
        break;
    }
    return value;
}

namespace {

// Texts bound through a buffer on the stack: names, numbers and addresses; longer ones (notes)
// are encoded into a buffer of their own.
constexpr qsizetype kStackText = 1024;

// The UTF-8 of a text without surrogates (every character in the Basic Multilingual Plane, as
// Polish texts are), written to out (three bytes a character at most); -1 for a text with a
// surrogate, left to Qt's encoder so that pairs and stray halves are encoded as everywhere else.
// Binding a row's texts pays no call through the encoder's interface.
qsizetype encodeBmpUtf8(QStringView text, char *out)
{
    char *p = out;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // One, two or three bytes for units below 0x80, 0x800 and beyond: ł (U+0142) becomes C5
        // 82.
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            // The bytes written so far are dropped; bindText encodes the whole text again through
            // Qt's encoder.
            return -1;
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    return p - out;
}

int bindText(sqlite3_stmt *stmt, int index, const QString &s)
{
    // Empty and null strings both bind as an empty text, not Null; with no bytes to copy, static
    // storage is enough.
    if (s.isEmpty())
        return sqlite3_bind_text(stmt, index, "", 0, SQLITE_STATIC);
    // Encoded once to UTF-8 (binding UTF-16 would have SQLite convert it again at the step). A
    // short text goes through a buffer on the stack, which SQLite copies; a long one straight
    // into a buffer that SQLite owns and frees.
    if (3 * s.size() <= kStackText) {
        char text[kStackText];
        const qsizetype length = encodeBmpUtf8(s, text);
        if (length >= 0)
            return sqlite3_bind_text(stmt, index, text, int(length), SQLITE_TRANSIENT);
    }
    // requiredSpace bounds the output from above; the bound length is where appendToBuffer
    // stopped, so unused space is left out.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    auto *buffer
        = static_cast<char *>(sqlite3_malloc64(sqlite3_uint64(utf8.requiredSpace(s.size()))));
    // SQLITE_NOMEM is answered like a refused bind, and Statement::bind raises it as the layer's
    // error.
    if (!buffer)
        return SQLITE_NOMEM;
    const char *end = utf8.appendToBuffer(buffer, s);
    return sqlite3_bind_text64(
        stmt, index, buffer, sqlite3_uint64(end - buffer), sqlite3_free, SQLITE_UTF8);
}

} // namespace

// length receives a text's characters or a blob's bytes, which Statement::bind compares with its
// large-value limit; other types leave it untouched.
int bindValue(sqlite3_stmt *stmt, int index, const QVariant &value, qsizetype *length)
{
    // Every value is copied into the statement: a temporary argument may go before the step.
    // A variant without a value (QVariant(), a typed Null) binds Null. The common types are read
    // straight from the variant's data, its type looked up once: a loop of many rows binds them
    // for every row.
    if (value.data_ptr().is_null)
        return sqlite3_bind_null(stmt, index);
    // The four most common types are read straight from the variant's storage, with no conversion
    // call.
    const int type = value.typeId();
    switch (type) {
    case QMetaType::Int:
        return sqlite3_bind_int(stmt, index, *static_cast<const int *>(value.constData()));
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong *>(value.constData()));
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, *static_cast<const double *>(value.constData()));
    case QMetaType::QString: {
        const auto &s = *static_cast<const QString *>(value.constData());
        if (length)
            *length = s.size();
        return bindText(stmt, index, s);
    }
    default:
        break;
    }
    // isNull() is also true for a variant without a type and for a null pointer.
    if (value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (type) {
    case QMetaType::Bool:
        // True binds -1, matching the integers toInteger makes for Bool.
        return sqlite3_bind_int(stmt, index, value.toBool() ? -1 : 0);
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return sqlite3_bind_int(stmt, index, value.toInt());
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        if (length)
            *length = b.size();
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // Dates are bound as ISO text, which readCell turns back into a QDate.
        const QByteArray u = isoDateText(value).toUtf8();
        return sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    default:
        break;
    }
    // A Currency is bound as its double and read back through Currency::fromDouble.
    if (value.userType() == qMetaTypeId<vtext::Currency>())
        return sqlite3_bind_double(stmt, index, value.value<vtext::Currency>().toDouble());
    // Any other type binds its toString text as UTF-8, an empty text when Qt has no conversion for
    // it.
    const QByteArray u = value.toString().toUtf8();
    return sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

QVariant columnValue(sqlite3_stmt *stmt, int column, FieldType type)
{
    const char *bytes = nullptr;
    const Cell cell = readCell(stmt, column, type, &bytes);
    return cellValue(cell, bytes);
}

namespace {

// `integer` of an empty text cell for which SQLite answered no pointer at all.
constexpr qint64 kNoText = 1;

int digit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The day of a "yyyy-MM-dd" text as parseIsoDate reads it, without making a QString; 0 when
// the text is of another form (parseIsoDate decides then).
qint64 isoDay(const char *p, int size)
{
    if (size != 10 || p[4] != '-' || p[7] != '-')
        return 0;
    // Only the shape and the digits are checked here; the QDate constructor rejects a day such as
    // 31 in a 30-day month, and year 0 is refused. Day 0 is never a valid answer, so it can serve
    // as the "not this form" result.
    int v[8];
    // Positions of the eight digits in yyyy-MM-dd, skipping the dashes at 4 and 7.
    const int at[8] = { 0, 1, 2, 3, 5, 6, 8, 9 };
    for (int k = 0; k < 8; ++k)
        if ((v[k] = digit(p[at[k]])) < 0)
            return 0;
    const QDate d(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    return d.isValid() && d.year() > 0 ? d.toJulianDay() : 0;
}

} // namespace

Cell readCell(sqlite3_stmt *stmt, int column, FieldType type, const char **bytes)
{
    // The column's value is taken once and its parts read from it: each sqlite3_column_ call
    // would lock the connection again. Statements run on one thread (the program's).
    sqlite3_value *v = sqlite3_column_value(stmt, column);
    // bytes is set to SQLite's own memory, which stays valid only until the statement steps,
    // resets or converts the column again; cellValue has to be called before then.
    Cell c;
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL)
        return c;
    // Fills the cell with SQLite's pointer and byte count, and marks a missing pointer with
    // kNoText so that cellValue can answer a null QString.
    const auto text = [&](Cell::Kind kind) {
        *bytes = reinterpret_cast<const char *>(sqlite3_value_text(v));
        c.kind = kind;
        c.size = quint32(sqlite3_value_bytes(v));
        c.integer = *bytes ? 0 : kNoText;
        return c;
    };
    const auto blob = [&] {
        *bytes = static_cast<const char *>(sqlite3_value_blob(v));
        c.kind = Cell::Kind::Bytes;
        c.size = quint32(sqlite3_value_bytes(v));
        return c;
    };
    switch (type) {
    case FieldType::Text:
    case FieldType::Char:
    case FieldType::Memo:
        return text(Cell::Kind::Text);
    case FieldType::Boolean:
        c.kind = Cell::Kind::Bool;
        // Any nonzero stored number is true; a text is read by SQLite's numeric conversion, so
        // "-1" is true.
        c.integer = sqlite3_value_int64(v) != 0;
        return c;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        // A text stored in a number column comes back as text instead of SQLite's conversion to a
        // number.
        if (storage == SQLITE_TEXT)
            return text(Cell::Kind::Text);
        c.integer = sqlite3_value_int64(v);
        // Values in 32-bit range come back as Int and larger ones as LongLong: 3000000000 in a
        // Long column gives a qlonglong.
        c.kind = c.integer >= INT32_MIN && c.integer <= INT32_MAX ? Cell::Kind::Int
                                                                  : Cell::Kind::LongLong;
        return c;
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
        if (storage == SQLITE_TEXT)
            return text(Cell::Kind::Text);
        c.kind = type == FieldType::Currency ? Cell::Kind::Currency : Cell::Kind::Double;
        c.number = sqlite3_value_double(v);
        return c;
    case FieldType::Date:
        if (storage == SQLITE_TEXT) {
            // An exact yyyy-MM-dd becomes a Date cell holding the Julian day, with size 0 so that
            // no bytes are read later; any other form stays DateText for parseIsoDate.
            text(Cell::Kind::DateText);
            if (const qint64 day = isoDay(*bytes, int(c.size))) {
                c.kind = Cell::Kind::Date;
                c.size = 0;
                c.integer = day;
            }
            return c;
        }
        // A date stored as a number falls through to the storage switch below.
        break;
    case FieldType::Binary:
    case FieldType::LongBinary:
        return blob();
    case FieldType::Unknown:
        break;
    }
    // Unknown fields and non-text dates take the kind SQLite stored; an integer is LongLong here,
    // without the Int split made above.
    switch (storage) {
    case SQLITE_INTEGER:
        c.kind = Cell::Kind::LongLong;
        c.integer = sqlite3_value_int64(v);
        return c;
    case SQLITE_FLOAT:
        c.kind = Cell::Kind::Double;
        c.number = sqlite3_value_double(v);
        return c;
    case SQLITE_BLOB:
        return blob();
    default:
        return text(Cell::Kind::Text);
    }
}

QVariant cellValue(const Cell &cell, const char *bytes)
{
    // SQLite answers no pointer for an empty blob (a null QByteArray), and mostly "" for an empty
    // text (an empty QString, not a null one).
    const qsizetype size = qsizetype(cell.size);
    // A nonempty cell uses its bytes; an empty text uses "" unless SQLite gave no pointer, which
    // yields a null QString.
    const char *text = size ? bytes : cell.integer == kNoText ? nullptr : "";
    switch (cell.kind) {
    case Cell::Kind::Null:
        break;
    case Cell::Kind::Int:
        return int(cell.integer);
    case Cell::Kind::LongLong:
        return qlonglong(cell.integer);
    case Cell::Kind::Bool:
        return cell.integer != 0;
    case Cell::Kind::Double:
        return cell.number;
    case Cell::Kind::Currency:
        return QVariant::fromValue(vtext::Currency::fromDouble(cell.number));
    case Cell::Kind::Text:
        return QString::fromUtf8(text, size);
    case Cell::Kind::Bytes:
        // An empty blob becomes a null QByteArray.
        return size ? QByteArray(bytes, size) : QByteArray();
    case Cell::Kind::Date:
        return QDate::fromJulianDay(cell.integer);
    case Cell::Kind::DateText:
        // A datetime or an unparsable text goes through parseIsoDate, so a text it cannot read
        // comes back as a QString.
        return parseIsoDate(QString::fromUtf8(text, size));
    }
    return QVariant();
}

} // namespace dao
