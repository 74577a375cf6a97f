#include "platform/text/vb.h"

#include "platform/text/currency.h"

#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace vtext {
namespace {

constexpr int kMaxDecimals = 400; // beyond any double's decimal digits

// An exact decimal: digits * 10^exponent; digits carry no leading zeros ("0" for zero).
struct Decimal {
    std::string digits = "0";
    int exponent = 0;
};

// The shortest decimal that converts back to the same value (magnitude >= 0, finite).
template <typename F> Decimal shortestDecimal(F magnitude)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    Decimal d;
    d.digits.clear();
    const char *p = buf;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            d.digits += *p;
    }
    // p is at 'e'; from_chars takes '-' but not '+'
    const char *exp = p + 1;
    if (exp < r.ptr && *exp == '+')
        ++exp;
    int exp10 = 0;
    std::from_chars(exp, r.ptr, exp10);
    d.exponent = exp10 - int(d.digits.size()) + 1;
    if (d.digits == "0")
        d.exponent = 0;
    return d;
}

Decimal integerDecimal(quint64 magnitude, int exponent)
{
    Decimal d;
    d.digits = std::to_string(magnitude);
    d.exponent = magnitude == 0 ? 0 : exponent;
    return d;
}

enum class Tie { Even, AwayFromZero };

void incrementDigits(std::string &s)
{
    auto i = s.size();
    while (i > 0 && s[i - 1] == '9')
        s[--i] = '0';
    if (i == 0)
        s.insert(s.begin(), '1');
    else
        ++s[i - 1];
}

// The magnitude * 10^decimals rounded to an integer, as digits without leading zeros.
std::string scaledDigits(const Decimal &d, int decimals, Tie tie)
{
    if (d.digits == "0")
        return d.digits;
    const long shift = long(d.exponent) + decimals;
    if (shift >= 0)
        return d.digits + std::string(size_t(shift), '0');
    const long keep = long(d.digits.size()) + shift;
    if (keep < 0)
        return "0"; // the first dropped digit is a leading zero: less than half
    std::string kept = d.digits.substr(0, size_t(keep));
    const char first = d.digits[size_t(keep)];
    bool up = first > '5';
    if (first == '5') {
        const bool beyondHalf
            = d.digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
        if (beyondHalf || tie == Tie::AwayFromZero)
            up = true;
        else
            up = !kept.empty() && (kept.back() - '0') % 2 == 1;
    }
    if (kept.empty())
        kept = "0";
    if (up) {
        incrementDigits(kept);
        if (kept.size() > 1 && kept.front() == '0')
            kept.erase(0, kept.find_first_not_of('0'));
    }
    return kept;
}

std::optional<qint64> digitsToInt64(std::string_view digits, bool negative)
{
    const auto lead = digits.find_first_not_of('0');
    if (lead == std::string_view::npos)
        return 0;
    digits.remove_prefix(lead);
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    quint64 acc = 0;
    for (const char c : digits) {
        const auto d = quint64(c - '0');
        if (acc > (limit - d) / 10)
            return std::nullopt;
        acc = acc * 10 + d;
    }
    if (!negative)
        return qint64(acc);
    return acc == 0 ? 0 : -qint64(acc - 1) - 1;
}

// Plain digits with a decimal comma, no trailing fraction zeros, no exponent.
QString plainDecimal(Decimal d, bool negative)
{
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    std::string out;
    if (negative && d.digits != "0")
        out += '-';
    if (d.exponent >= 0) {
        out += d.digits;
        if (d.digits != "0")
            out.append(size_t(d.exponent), '0');
    } else {
        const long intLen = long(d.digits.size()) + d.exponent;
        if (intLen > 0) {
            out.append(d.digits, 0, size_t(intLen));
            out += ',';
            out.append(d.digits, size_t(intLen));
        } else {
            out += "0,";
            out.append(size_t(-intLen), '0');
            out += d.digits;
        }
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// CStr of a floating value: `precision` significant digits, %G's choice of form.
template <typename F> QString cstrFloating(F value, int precision)
{
    if (!std::isfinite(value))
        return QString::number(double(value));
    if (value == 0)
        return QStringLiteral("0");
    Decimal d = shortestDecimal(std::fabs(value));
    const int n = int(d.digits.size());
    if (n > precision) {
        const int decimals = -(d.exponent + n - precision);
        d.digits = scaledDigits(d, decimals, Tie::AwayFromZero);
        d.exponent = -decimals;
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    const int x = d.exponent + int(d.digits.size()) - 1; // exponent of the first digit
    if (x >= -4 && x < precision)
        return plainDecimal(d, value < 0);
    QString out;
    if (value < 0)
        out += QLatin1Char('-');
    out += QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1) {
        out += QLatin1Char(',');
        out += QLatin1String(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
    }
    out += x < 0 ? QLatin1String("E-") : QLatin1String("E+");
    out += QStringLiteral("%1").arg(std::abs(x), 2, 10, QLatin1Char('0'));
    return out;
}

// ---- Val ----

struct ValNumber {
    bool negative = false;
    bool radix = false;
    qint64 radixValue = 0;
    std::string intDigits;
    std::string fracDigits;
    bool hasExponent = false;
    int exponent = 0;

    bool isEmpty() const { return !radix && intDigits.empty() && fracDigits.empty(); }
};

bool isValBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int radixDigit(char16_t c, int base)
{
    int d = -1;
    if (c >= u'0' && c <= u'9')
        d = c - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c - u'A' + 10;
    return d < base ? d : -1;
}

ValNumber scanVal(QStringView text)
{
    ValNumber v;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Blanks are skipped wherever they stand.
    auto peek = [&]() -> char16_t {
        while (i < n && isValBlank(text[i].unicode()))
            ++i;
        return i < n ? text[i].unicode() : u'\0';
    };
    char16_t c = peek();
    if (c == u'&') {
        ++i;
        c = peek();
        int base = 0;
        if (c == u'H' || c == u'h')
            base = 16;
        else if (c == u'O' || c == u'o')
            base = 8;
        else
            return v;
        ++i;
        quint64 acc = 0;
        for (c = peek(); radixDigit(c, base) >= 0; c = peek()) {
            acc = acc * quint64(base) + quint64(radixDigit(c, base));
            ++i;
        }
        v.radix = true;
        if (acc <= 0xFFFF)
            v.radixValue = qint16(quint16(acc));
        else if (acc <= 0xFFFFFFFF)
            v.radixValue = qint32(quint32(acc));
        else
            v.radixValue = qint64(acc);
        return v;
    }
    if (c == u'+' || c == u'-') {
        v.negative = c == u'-';
        ++i;
        c = peek();
    }
    for (; isDigit(c); c = peek()) {
        v.intDigits += char(c);
        ++i;
    }
    if (c == u'.') {
        ++i;
        for (c = peek(); isDigit(c); c = peek()) {
            v.fracDigits += char(c);
            ++i;
        }
    }
    if (v.intDigits.empty() && v.fracDigits.empty())
        return ValNumber {};
    if (c == u'E' || c == u'e' || c == u'D' || c == u'd') {
        const qsizetype mark = i;
        ++i;
        c = peek();
        bool expNegative = false;
        if (c == u'+' || c == u'-') {
            expNegative = c == u'-';
            ++i;
            c = peek();
        }
        if (isDigit(c)) {
            int e = 0;
            for (; isDigit(c); c = peek()) {
                if (e < 1000000)
                    e = e * 10 + (c - u'0');
                ++i;
            }
            v.hasExponent = true;
            v.exponent = expNegative ? -e : e;
        } else {
            i = mark; // "1e" or "1e+" is the number 1 followed by text
        }
    }
    return v;
}

double valToDouble(const ValNumber &v)
{
    if (v.radix)
        return double(v.radixValue);
    if (v.isEmpty())
        return 0.0;
    std::string text = v.intDigits.empty() ? std::string("0") : v.intDigits;
    if (!v.fracDigits.empty())
        text += '.' + v.fracDigits;
    if (v.hasExponent)
        text += 'e' + std::to_string(v.exponent);
    double out = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    if (r.ec == std::errc::result_out_of_range) {
        // The decimal order of the first significant digit tells overflow from underflow.
        long order = 0;
        const auto lead = v.intDigits.find_first_not_of('0');
        if (lead != std::string::npos) {
            order = long(v.intDigits.size() - lead);
        } else {
            const auto fracLead = v.fracDigits.find_first_not_of('0');
            order = fracLead == std::string::npos ? -1000000 : -long(fracLead);
        }
        out = order + v.exponent > 0 ? HUGE_VAL : 0.0;
    }
    if (out == 0.0)
        return 0.0;
    return v.negative ? -out : out;
}

// ---- Format ----

struct NumberPattern {
    QString prefix;
    QString suffix;
    bool hasPlaceholder = false;
    int minInt = 0;
    bool group = false;
    int thousandsScale = 0;
    bool point = false;
    int minFrac = 0;
    int maxFrac = 0;
    // Blanks written between integer placeholders ("# ##0.00"), by the number of integer digits
    // to their right: shown only when the number has a digit on their left.
    QList<int> blanksAt;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

NumberPattern parsePattern(const QString &pattern)
{
    NumberPattern p;
    enum { Before, Integer, Fraction, After } state = Before;
    int intPlaceholders = 0;
    int firstZero = -1;
    int commas = 0; // commas after the last integer placeholder so far
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (state == Before) {
            if (isPlaceholder(c)) {
                state = Integer;
                p.hasPlaceholder = true;
                continue;
            }
            if (c == u'.' && i + 1 < n && isPlaceholder(pattern[i + 1])) {
                state = Integer;
                p.hasPlaceholder = true;
                continue;
            }
        } else if (state == Integer) {
            if (isPlaceholder(c)) {
                if (commas > 0)
                    p.group = true;
                commas = 0;
                if (c == u'0' && firstZero < 0)
                    firstZero = intPlaceholders;
                ++intPlaceholders;
                ++i;
                continue;
            }
            if (c == u',') {
                if (intPlaceholders > 0)
                    ++commas;
                ++i;
                continue;
            }
            if (c == u' ' && intPlaceholders > 0 && i + 1 < n && isPlaceholder(pattern[i + 1])) {
                p.blanksAt << intPlaceholders; // placeholders before it; turned around below
                ++i;
                continue;
            }
            p.thousandsScale = commas;
            if (c == u'.') {
                state = Fraction;
                p.point = true;
                ++i;
                continue;
            }
            state = After;
        } else if (state == Fraction) {
            if (isPlaceholder(c)) {
                ++p.maxFrac;
                if (c == u'0')
                    p.minFrac = p.maxFrac;
                ++i;
                continue;
            }
            state = After;
        }
        // Literal text before or after the number: "quoted text", \x, or the character itself.
        QString &literal = state == Before ? p.prefix : p.suffix;
        if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            literal += QStringView(pattern).sliced(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == u'\\' && i + 1 < n) {
            literal += pattern[i + 1];
            i += 2;
        } else {
            literal += c;
            ++i;
        }
    }
    if (state == Integer)
        p.thousandsScale = commas;
    p.minInt = firstZero < 0 ? 0 : intPlaceholders - firstZero;
    for (int &at : p.blanksAt)
        at = intPlaceholders - at;
    return p;
}

QString formatDecimal(Decimal d, bool negative, const NumberPattern &p)
{
    if (d.digits != "0")
        d.exponent -= 3 * p.thousandsScale;
    std::string digits = scaledDigits(d, p.maxFrac, Tie::AwayFromZero);
    const bool nonZero = digits != "0";
    if (digits.size() <= size_t(p.maxFrac))
        digits.insert(0, size_t(p.maxFrac) + 1 - digits.size(), '0');
    std::string intPart = digits.substr(0, digits.size() - size_t(p.maxFrac));
    std::string frac = digits.substr(digits.size() - size_t(p.maxFrac));
    while (int(frac.size()) > p.minFrac && frac.back() == '0')
        frac.pop_back();
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    if (int(intPart.size()) < p.minInt)
        intPart.insert(0, size_t(p.minInt) - intPart.size(), '0');

    QString out;
    if (negative && nonZero)
        out += QLatin1Char('-');
    out += p.prefix;
    const size_t len = intPart.size();
    for (size_t k = 0; k < len; ++k) {
        if (p.group && k > 0 && (len - k) % 3 == 0)
            out += kGroupSeparator;
        if (k > 0 && p.blanksAt.contains(int(len - k)))
            out += QLatin1Char(' ');
        out += QLatin1Char(intPart[k]);
    }
    if (p.point) {
        out += QLatin1Char(',');
        out += QLatin1String(frac.data(), qsizetype(frac.size()));
    }
    out += p.suffix;
    return out;
}

quint64 magnitudeOf(qint64 v)
{
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

} // namespace

double val(QStringView text)
{
    return valToDouble(scanVal(text));
}

QVariant valVariant(QStringView text)
{
    const ValNumber v = scanVal(text);
    if (v.radix)
        return QVariant(v.radixValue);
    if (v.isEmpty())
        return QVariant(qint64(0));
    if (!v.hasExponent && v.fracDigits.find_first_not_of('0') == std::string::npos) {
        if (const auto exact = digitsToInt64(v.intDigits, v.negative))
            return QVariant(*exact);
    }
    const double d = valToDouble(v);
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0)
        return QVariant(qint64(d));
    return QVariant(d);
}

namespace {

double roundDecimal(double value, int decimals, Tie tie)
{
    if (!std::isfinite(value))
        return value;
    if (value == 0)
        return 0.0;
    decimals = std::clamp(decimals, -kMaxDecimals, kMaxDecimals);
    const Decimal d = shortestDecimal(std::fabs(value));
    if (-d.exponent <= decimals)
        return value; // no digit beyond the wanted decimals
    const std::string digits = scaledDigits(d, decimals, tie);
    if (digits == "0")
        return 0.0;
    const std::string text = digits + 'e' + std::to_string(-decimals);
    double out = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    if (r.ec == std::errc::result_out_of_range)
        out = decimals > 0 ? 0.0 : HUGE_VAL;
    return value < 0 ? -out : out;
}

qint64 roundDecimalScaled(double value, int decimals, Tie tie)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    if (std::isnan(value))
        return 0;
    if (std::isinf(value))
        return value > 0 ? kMax : kMin;
    decimals = std::clamp(decimals, -kMaxDecimals, kMaxDecimals);
    const bool negative = value < 0;
    const std::string digits = scaledDigits(shortestDecimal(std::fabs(value)), decimals, tie);
    const auto exact = digitsToInt64(digits, negative);
    if (!exact)
        return negative ? kMin : kMax;
    return *exact;
}

} // namespace

double roundHalfEven(double value, int decimals)
{
    return roundDecimal(value, decimals, Tie::Even);
}

qint64 roundHalfEvenScaled(double value, int decimals)
{
    return roundDecimalScaled(value, decimals, Tie::Even);
}

double roundHalfAwayFromZero(double value, int decimals)
{
    return roundDecimal(value, decimals, Tie::AwayFromZero);
}

qint64 roundHalfAwayFromZeroScaled(double value, int decimals)
{
    return roundDecimalScaled(value, decimals, Tie::AwayFromZero);
}

QString formatNumber(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return cstr(QVariant(value));
    if (!std::isfinite(value))
        return QString::number(value);
    const NumberPattern p = parsePattern(pattern);
    if (!p.hasPlaceholder)
        return p.prefix;
    return formatDecimal(shortestDecimal(std::fabs(value)), value < 0, p);
}

QString formatNumberExact(qint64 scaled, int scale, const QString &pattern)
{
    scale = std::clamp(scale, -kMaxDecimals, kMaxDecimals);
    const Decimal d = integerDecimal(magnitudeOf(scaled), -scale);
    if (pattern.isEmpty())
        return plainDecimal(d, scaled < 0);
    const NumberPattern p = parsePattern(pattern);
    if (!p.hasPlaceholder)
        return p.prefix;
    return formatDecimal(d, scaled < 0, p);
}

QString formatShortDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"dd.MM.yyyy") : QString();
}

QString formatDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(u"dd.MM.yyyy hh:mm:ss") : QString();
}

QString formatMonthYear(int month, int year)
{
    return QStringLiteral("%1.%2")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

QString cstr(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int type = value.userType();
    if (type == qMetaTypeId<Currency>())
        return formatNumberExact(value.value<Currency>().raw(), 4, QString());
    switch (type) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Prawda") : QStringLiteral("Fałsz");
    case QMetaType::Double:
        return cstrFloating(value.toDouble(), 15);
    case QMetaType::Float:
        return cstrFloating(value.toFloat(), 7);
    case QMetaType::QDate:
        return formatShortDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? formatShortDate(dt.date()) : formatDateTime(dt);
    }
    case QMetaType::QTime:
        return value.toTime().toString(u"hh:mm:ss");
    default:
        return value.toString();
    }
}

} // namespace vtext
