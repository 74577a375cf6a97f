/*
 * Gives each connection the POLISH collation and a set of SQL functions, so that queries get
 * Polish order and matching plus the conversions the query text relies on. Each function reads its
 * arguments with argText or the sqlite3_value calls and answers through resultText or a
 * sqlite3_result call; none keeps state between calls. registerFunctions must run on every new
 * connection before SQL uses these names. likePattern turns a user's * and ? pattern into the form
 * the like function reads.
 */
#include "platform/db/functions.h"

#include "platform/text/currency.h"
#include "platform/text/polish.h"
#include "platform/text/vb.h"

#include <QDate>
#include <QVarLengthArray>

#include <sqlite3.h>

namespace dao {
namespace {

// Lengths are in bytes and the texts are not NUL-terminated, so the comparison must go by those
// lengths; the first pointer is the user data, registered as nullptr.
int polishCollation(void *, int aLen, const void *a, int bLen, const void *b)
{
    return vtext::polishCompareUtf8(
        static_cast<const char *>(a), aLen, static_cast<const char *>(b), bLen);
}

QString argText(sqlite3_value *v)
{
    // The text is fetched before its byte count because asking for the text may convert the value
    // and change that count; a null pointer (SQL NULL) gives a null QString.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed when
    // this returns.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// like(pattern, text [, escape]) as SQLite calls it for "text LIKE pattern [ESCAPE e]".
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // As with SQLite's own LIKE, a NULL pattern or text gives NULL, not false.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        // The escape must be a single code point rather than a single byte, so a letter such as
        // 'ł', two bytes in UTF-8, is accepted; without a third argument the escape stays 0.
        if (e.toUcs4().size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e.toUcs4().at(0);
    }
    const auto *pattern = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int patternLen = sqlite3_value_bytes(argv[0]);
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int textLen = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(
        ctx, vtext::polishLikeUtf8(pattern, patternLen, text, textLen, escape) ? 1 : 0);
}

void valFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Numbers pass through unchanged; text and blobs are parsed by valVariant, which answers an
    // integer when its result is a LongLong and a double otherwise.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    default:
        break;
    }
    const QVariant v = vtext::valVariant(argText(argv[0]));
    if (v.typeId() == QMetaType::LongLong)
        sqlite3_result_int64(ctx, v.toLongLong());
    else
        sqlite3_result_double(ctx, v.toDouble());
}

bool truthy(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT:
        return sqlite3_value_double(v) != 0.0;
    default: {
        // Surrounding spaces are ignored; "TRUE" counts as true, and any other text counts by its
        // val, so " 2 " is true.
        const QString s = argText(v).trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return vtext::val(s) != 0.0;
    }
    }
}

void iifFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The chosen argument is returned with its own type, so iif(1, 5, 'x') gives the integer 5.
    sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]);
}

void cstrFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Integers are written by QString::number, floats by vtext::cstr; text and blobs are returned
    // unchanged.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        return resultText(ctx, QString::number(sqlite3_value_int64(argv[0])));
    case SQLITE_FLOAT:
        return resultText(ctx, vtext::cstr(sqlite3_value_double(argv[0])));
    default:
        return sqlite3_result_value(ctx, argv[0]);
    }
}

void ccurFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double d = sqlite3_value_double(argv[0]);
    // Text is first read as a currency amount and only falls back to val when that fails; every
    // result goes through Currency::fromDouble, so it is the value as a Currency holds it.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const auto c = vtext::Currency::parse(argText(argv[0]));
        d = c ? c->toDouble() : vtext::val(argText(argv[0]));
    }
    sqlite3_result_double(ctx, vtext::Currency::fromDouble(d).toDouble());
}

void chrFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Integer conversion also applies to text or float arguments, e.g. 65 gives "A".
    const char32_t c = char32_t(sqlite3_value_int(argv[0]));
    resultText(ctx, QString::fromUcs4(&c, 1));
}

// DATEVALUE('2024-03-05'), DATEVALUE('05.03.2024') -> '2024-03-05'
void dateValueFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]).trimmed();
    // Taking only ten characters accepts a date followed by a time, e.g. '2024-03-05 10:15' gives
    // '2024-03-05'; "d.M.yyyy" then takes both '5.3.2024' and '05.03.2024'.
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        return sqlite3_result_null(ctx);
    resultText(ctx, d.toString(Qt::ISODate));
}

// The engine's & operator: Null counts as an empty text.
void concatFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QByteArray out;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            continue;
        // Floats are written by vtext::cstr instead of SQLite's own text form; integers, texts and
        // blobs are appended as SQLite's text of them, e.g. concat('a', NULL, 1) gives 'a1'.
        if (sqlite3_value_type(argv[i]) == SQLITE_FLOAT) {
            out += vtext::cstr(sqlite3_value_double(argv[i])).toUtf8();
            continue;
        }
        out.append(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])),
            sqlite3_value_bytes(argv[i]));
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// POLISHKEY(x): a text whose plain (BINARY) order is the POLISH collation's order of x; any
// other value as it is (the collation leaves numbers, Null and blobs as they are). Ordering by it
// lets SQLite's sorter compare plain bytes, about half the time of calling the collation for
// every comparison of a large sort. The key (vtext::polishSortKey) is written in hexadecimal
// digits, whose order is the order of its bytes: a text of ASCII letters without the zero bytes
// and partial UTF-8 sequences the raw key holds.
void polishKeyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    // polishSortKeyRoom sizes the buffer from the input length before the key's real length is
    // known.
    QVarLengthArray<char, 1024> key(vtext::polishSortKeyRoom(length));
    const int keyLength = vtext::polishSortKeyUtf8(text, length, key.data());
    QVarLengthArray<char, 512> hex(2 * qsizetype(keyLength));
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < keyLength; ++i) {
        const auto b = static_cast<unsigned char>(key[i]);
        // Each key byte becomes two digits, high nibble first, e.g. 0x3A becomes "3a".
        hex[2 * i] = kDigits[b >> 4];
        hex[2 * i + 1] = kDigits[b & 0x0F];
    }
    sqlite3_result_text(ctx, hex.constData(), int(hex.size()), SQLITE_TRANSIENT);
}

struct FunctionDef {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

// like is registered once for two arguments and once for three (with ESCAPE); -1 lets concat take
// any number.
constexpr FunctionDef kFunctions[] = {
    { "like", 2, likeFunction },
    { "like", 3, likeFunction },
    { "val", 1, valFunction },
    { "iif", 3, iifFunction },
    { "cstr", 1, cstrFunction },
    { "ccur", 1, ccurFunction },
    { "chr", 1, chrFunction },
    { "datevalue", 1, dateValueFunction },
    { "concat", -1, concatFunction },
    { "polishkey", 1, polishKeyFunction },
};

} // namespace

void registerFunctions(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "POLISH", SQLITE_UTF8, nullptr, polishCollation, nullptr);
    for (const FunctionDef &f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
            f.fn, nullptr, nullptr, nullptr);
}

// The wildcards * and ? become % and _, while a literal %, _ or backslash gets a backslash before
// it, e.g. "50%*" gives "50\%%"; those backslashes act only when the query passes ESCAPE '\'.
QString likePattern(const QString &userPattern)
{
    QString out;
    out.reserve(userPattern.size() + 4);
    for (const QChar c : userPattern) {
        switch (c.unicode()) {
        case '*':
            out += QLatin1Char('%');
            break;
        case '?':
            out += QLatin1Char('_');
            break;
        case '%':
        case '_':
        case '\\':
            out += QLatin1Char('\\');
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace dao
