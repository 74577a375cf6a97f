/*
 * Converts, compares and formats the loosely typed QVariant values that reports handle. Predicates
 * sort a value into currency, integral, numeric or date. toCurrency and coerce move a value toward
 * a field's declared type and return it unchanged when no conversion applies. compareValues gives
 * a three-way order with nulls first, exact for integers and currency. formatValue turns a value
 * into text under a named format, a "date:" pattern or a numeric pattern, and falls back to the
 * default text.
 */
#include "platform/report/values.h"

#include "platform/text/polish.h"
#include "platform/text/rtf.h"
#include "platform/text/vb.h"

#include <QLocale>

#include <cmath>

using vtext::Currency;

namespace report {

bool isCurrency(const QVariant &v)
{
    // Compares the exact meta type, so a double never counts as currency here.
    return v.metaType() == QMetaType::fromType<Currency>();
}

bool isIntegral(const QVariant &v)
{
    // Bool is not listed, so it is neither integral nor numeric.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isNumeric(const QVariant &v)
{
    return isCurrency(v) || isIntegral(v) || v.typeId() == QMetaType::Double
        || v.typeId() == QMetaType::Float;
}

bool isDateLike(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

Currency toCurrency(const QVariant &v)
{
    if (isCurrency(v))
        return v.value<Currency>();
    // An integer n becomes the raw value n × Currency::kScale, exactly, with no pass through
    // double.
    if (isIntegral(v))
        return Currency::fromRaw(v.toLongLong() * Currency::kScale);
    if (v.typeId() == QMetaType::QString) {
        // A string that does not parse becomes a default-constructed Currency.
        if (auto c = Currency::parse(v.toString()))
            return *c;
        return Currency();
    }
    return Currency::fromDouble(v.toDouble());
}

bool isZeroValue(const QVariant &v)
{
    // Values that are not numeric, bool and strings included, never count as zero.
    if (isCurrency(v))
        return v.value<Currency>().isZero();
    if (isIntegral(v))
        return v.toLongLong() == 0;
    if (isNumeric(v))
        return v.toDouble() == 0.0;
    return false;
}

QVariant coerce(const QVariant &v, dao::FieldType type)
{
    // A null or invalid value becomes an invalid QVariant whatever the field type.
    if (!v.isValid() || v.isNull())
        return QVariant();
    using dao::FieldType;
    switch (type) {
    case FieldType::Currency:
        if (isNumeric(v) || v.typeId() == QMetaType::QString)
            return QVariant::fromValue(toCurrency(v));
        return v;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        if (isIntegral(v))
            return QVariant(v.toLongLong());
        // Other numbers round half away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (isNumeric(v))
            return QVariant(qint64(std::llround(v.toDouble())));
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            // The string is trimmed first, so "12 " gives 12. "12.5" does not parse, and the
            // original string comes back.
            const qint64 n = v.toString().trimmed().toLongLong(&ok);
            return ok ? QVariant(n) : v;
        }
        return v;
    case FieldType::Single:
    case FieldType::Double:
        if (isNumeric(v))
            return QVariant(isCurrency(v) ? v.value<Currency>().toDouble() : v.toDouble());
        return v;
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::Bool)
            return v;
        if (isNumeric(v))
            return QVariant(!isZeroValue(v));
        return v;
    case FieldType::Date:
        if (isDateLike(v))
            return v;
        if (v.typeId() == QMetaType::QString) {
            const QVariant d = dao::parseIsoDate(v.toString());
            return d.isValid() ? d : v;
        }
        return v;
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Char:
        if (v.typeId() == QMetaType::QString)
            return v;
        // Any non-string value is turned to text with vtext::cstr.
        return QVariant(vtext::cstr(v));
    default:
        return v;
    }
}

int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // Nulls sort before every value, and two nulls are equal.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        if (isCurrency(a) || isCurrency(b)) {
            // Currency against currency or an integer is compared exactly on the scaled raw
            // integers; currency against a double falls through to the double comparison below.
            if ((isCurrency(a) || isIntegral(a)) && (isCurrency(b) || isIntegral(b))) {
                const qint64 x = toCurrency(a).raw();
                const qint64 y = toCurrency(b).raw();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
        }
        if (isIntegral(a) && isIntegral(b)) {
            const qint64 x = a.toLongLong();
            const qint64 y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = isCurrency(a) ? a.value<Currency>().toDouble() : a.toDouble();
        const double y = isCurrency(b) ? b.value<Currency>().toDouble() : b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate();
        const QDate y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateLike(a) && isDateLike(b)) {
        // A date against a date-time counts as the start of its day, so it equals a date-time at
        // midnight and comes before any later time that day.
        const QDateTime x
            = a.typeId() == QMetaType::QDate ? a.toDate().startOfDay() : a.toDateTime();
        const QDateTime y
            = b.typeId() == QMetaType::QDate ? b.toDate().startOfDay() : b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // Mixed or other values are compared as text with polishCompare, and the result is clamped to
    // -1, 0 or 1.
    const int c = vtext::polishCompare(vtext::cstr(a), vtext::cstr(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The date alone: no QDateTime, whose local time costs a time-zone lookup per value (a month's
// register prints thousands of dates).
QDate dateOf(const QVariant &v)
{
    // A string is read as an ISO date; any value that gives no date returns an invalid QDate.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        const QVariant d = dao::parseIsoDate(v.toString());
        if (d.typeId() == QMetaType::QDate)
            return d.toDate();
        if (d.typeId() == QMetaType::QDateTime)
            return d.toDateTime().date();
    }
    return QDate();
}

namespace {

bool isNumericPattern(const QString &f)
{
    // Any format holding a '0' or a '#' counts as a numeric pattern.
    return f.contains(u'0') || f.contains(u'#');
}

QString formatNumeric(const QVariant &v, const QString &pattern)
{
    // Currency is formatted exactly from its raw value with 4 decimals, and integers with 0; only
    // other numbers go through double formatting.
    if (isCurrency(v))
        return vtext::formatNumberExact(v.value<Currency>().raw(), 4, pattern);
    if (isIntegral(v))
        return vtext::formatNumberExact(v.toLongLong(), 0, pattern);
    return vtext::formatNumber(v.toDouble(), pattern);
}

QDateTime asDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QString) {
        const QVariant d = dao::parseIsoDate(v.toString());
        if (d.typeId() == QMetaType::QDate)
            return d.toDate().startOfDay();
        if (d.typeId() == QMetaType::QDateTime)
            return d.toDateTime();
    }
    return QDateTime();
}

} // namespace

bool isKnownFormat(const QString &f)
{
    // The empty string is a known format: it selects the default formatting.
    static const char *const kNames[]
        = { "", "shortDate", "monthYear", "dateTime", "time", "yesNo", "trueFalse", "text" };
    for (const char *n : kNames)
        if (f == QLatin1String(n))
            return true;
    return isNumericPattern(f) || f.startsWith(u"date:");
}

QString formatValue(const QVariant &v, const QString &format)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (format.isEmpty()) {
        // With no format, currency uses the pattern #,##0.00, a bool prints as one of two words,
        // and an RTF string is reduced to its plain text.
        if (isCurrency(v))
            return formatNumeric(v, QStringLiteral("#,##0.00"));
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("Tak") : QStringLiteral("Nie");
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            return vtext::isRtf(s) ? vtext::rtfToPlainText(s) : s;
        }
        return vtext::cstr(v);
    }
    if (format == u"text")
        return v.typeId() == QMetaType::QString ? v.toString() : vtext::cstr(v);
    if (format == u"yesNo" || format == u"trueFalse") {
        // Only bools and numbers map to the two words; any other value prints as its text.
        bool b = false;
        if (v.typeId() == QMetaType::Bool)
            b = v.toBool();
        else if (isNumeric(v))
            b = !isZeroValue(v);
        else
            return vtext::cstr(v);
        if (format == u"yesNo")
            return b ? QStringLiteral("Tak") : QStringLiteral("Nie");
        return b ? QStringLiteral("Prawda") : QStringLiteral("Fałsz");
    }
    if (format == u"shortDate" || format == u"monthYear" || format == u"dateTime"
        || format == u"time" || format.startsWith(u"date:")) {
        // These two use dateOf, with no QDateTime; a value that gives no valid date prints as its
        // own text.
        if (format == u"shortDate" || format == u"monthYear") {
            const QDate d = dateOf(v);
            if (!d.isValid())
                return vtext::cstr(v);
            return format == u"shortDate" ? vtext::formatShortDate(d)
                                          : vtext::formatMonthYear(d.month(), d.year());
        }
        const QDateTime dt = asDateTime(v);
        if (!dt.isValid())
            return vtext::cstr(v);
        if (format == u"dateTime")
            return vtext::formatDateTime(dt);
        if (format == u"time")
            return dt.time().toString(QStringLiteral("hh:mm:ss"));
        // Everything after the "date:" prefix is the QLocale pattern, in the Polish locale;
        // "date:dd.MM.yyyy" uses "dd.MM.yyyy".
        return QLocale(QLocale::Polish, QLocale::Poland).toString(dt, format.mid(5));
    }
    if (isNumericPattern(format) && isNumeric(v))
        return formatNumeric(v, format);
    // An unknown format, or a numeric pattern given a value that is not numeric, falls back to the
    // default formatting. The empty format never recurses, so this ends.
    return formatValue(v, QString());
}

} // namespace report
