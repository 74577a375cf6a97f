/*
 * Stores money as a 64-bit count of ten-thousandths and converts it to and from text and doubles.
 * Text parsing does exact decimal arithmetic on the digit string, so a double never enters it.
 * Rounding to fewer decimals divides by a power of ten, rounds the quotient, then multiplies back.
 * Products and sums that leave the qint64 range saturate at kMax or kMin instead of wrapping.
 */
#include "platform/text/currency.h"

#include "platform/text/vb.h"

#include <algorithm>
#include <limits>

namespace vtext {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

bool isGroupBlank(QChar c)
{
    // The blanks accepted as digit-group separators are space, no-break space and narrow no-break
    // space.
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

// Callers pass 0 to 18; 10^18 still fits in qint64, 10^19 would not.
qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// raw / divisor rounded to an integer, ties to even.
qint64 divideHalfEven(qint64 raw, qint64 divisor)
{
    // Division truncates toward zero, so q is rounded toward zero and r keeps raw's sign; a step
    // of one away from zero is added when needed, e.g. raw 1250, divisor 100: q 12, twice 100
    // equals divisor, q even, so 12 stays.
    qint64 q = raw / divisor;
    const qint64 r = raw % divisor; // same sign as raw
    const qint64 twice = (r < 0 ? -r : r) * 2; // r < divisor <= 10^18, no overflow
    if (twice > divisor || (twice == divisor && q % 2 != 0))
        q += raw < 0 ? -1 : 1;
    return q;
}

// raw / divisor rounded to an integer, ties away from zero.
qint64 divideHalfAway(qint64 raw, qint64 divisor)
{
    qint64 q = raw / divisor;
    const qint64 r = raw % divisor;
    // Example: raw -50, divisor 100 gives q 0 and r -50; 100 >= 100, so q becomes -1.
    if ((r < 0 ? -r : r) * 2 >= divisor)
        q += raw < 0 ? -1 : 1;
    return q;
}

} // namespace

Currency Currency::fromDouble(double value)
{
    return fromRaw(roundHalfEvenScaled(value, 4));
}

std::optional<Currency> Currency::parse(QStringView text)
{
    qsizetype i = 0;
    qsizetype n = text.size();
    // Leading and trailing whitespace, as QChar::isSpace sees it, is skipped by narrowing i and n.
    while (i < n && text[i].isSpace())
        ++i;
    while (n > i && text[n - 1].isSpace())
        --n;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    QString digits; // integer digits then exactly the decimals read
    int decimals = 0;
    bool point = false;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            digits += c;
            any = true;
            if (point)
                ++decimals;
        } else if ((c == u',' || c == u'.') && !point) {
            point = true;
        } else if (isGroupBlank(c) && !point && any && i + 1 < n && text[i + 1].isDigit()) {
            // a group separator between digits of the integer part
        } else {
            return std::nullopt;
        }
    }
    if (!any)
        return std::nullopt;
    // Exact decimal arithmetic on the digits: value = digits / 10^decimals.
    const QString valueText = (negative ? QStringLiteral("-") : QString()) + digits;
    bool ok = false;
    // Up to four decimals scale up exactly: "1 234,5" gives digits "12345", decimals 1, factor
    // 1000, raw 12345000.
    if (decimals <= 4) {
        const qint64 whole = valueText.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        const qint64 factor = pow10(4 - decimals);
        // Checked before multiplying so whole * factor cannot overflow.
        if (whole > kMax / factor || whole < kMin / factor)
            return std::nullopt;
        return fromRaw(whole * factor);
    }
    // More than four decimals: round the exact decimal, ties to even.
    const qsizetype cut = digits.size() - (decimals - 4);
    const QString kept = digits.left(cut);
    const QStringView dropped = QStringView(digits).sliced(cut);
    qint64 raw = kept.isEmpty() ? 0 : kept.toLongLong(&ok);
    if (!kept.isEmpty() && !ok)
        return std::nullopt;
    bool up = dropped[0] > u'5';
    // A leading 5 rounds up if any later digit is non-zero, else only when raw is odd; "56" above
    // rounds 1234 up to 1235.
    if (dropped[0] == u'5') {
        bool beyondHalf = false;
        for (const QChar c : dropped.sliced(1))
            beyondHalf = beyondHalf || c != u'0';
        up = beyondHalf || raw % 2 != 0;
    }
    if (up) {
        // raw cannot grow past kMax, so such text is rejected instead of wrapping.
        if (raw == kMax)
            return std::nullopt;
        ++raw;
    }
    return fromRaw(negative ? -raw : raw);
}

QString Currency::toString(int decimals) const
{
    // decimals 2 gives the pattern "#,##0.00".
    decimals = std::clamp(decimals, 0, 4);
    QString pattern = QStringLiteral("#,##0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return formatNumberExact(m_raw, 4, pattern);
}

Currency Currency::round(int decimals) const
{
    // Four or more decimals keep every stored digit, so nothing changes.
    if (decimals >= 4)
        return *this;
    // Clamped so the divisor stays at most 10^18.
    decimals = std::max(decimals, -14);
    const qint64 divisor = pow10(4 - decimals);
    const qint64 q = divideHalfEven(m_raw, divisor);
    // q * divisor stays in range except at the very ends, where it saturates.
    if (q > kMax / divisor)
        return fromRaw(kMax);
    if (q < kMin / divisor)
        return fromRaw(kMin);
    return fromRaw(q * divisor);
}

Currency Currency::roundHalfAwayFromZero(int decimals) const
{
    if (decimals >= 4)
        return *this;
    decimals = std::max(decimals, -14);
    const qint64 divisor = pow10(4 - decimals);
    const qint64 q = divideHalfAway(m_raw, divisor);
    if (q > kMax / divisor)
        return fromRaw(kMax);
    if (q < kMin / divisor)
        return fromRaw(kMin);
    return fromRaw(q * divisor);
}

Currency &Currency::operator+=(Currency other)
{
    // The builtin reports overflow; only a positive addend can overflow upward.
    if (__builtin_add_overflow(m_raw, other.m_raw, &m_raw))
        m_raw = other.m_raw > 0 ? kMax : kMin;
    return *this;
}

Currency &Currency::operator-=(Currency other)
{
    if (__builtin_sub_overflow(m_raw, other.m_raw, &m_raw))
        m_raw = other.m_raw < 0 ? kMax : kMin;
    return *this;
}

Currency operator*(Currency a, double factor)
{
    return Currency::fromDouble(a.toDouble() * factor);
}

Currency operator/(Currency a, double divisor)
{
    return Currency::fromDouble(a.toDouble() / divisor);
}

void registerCurrencyMetaType()
{
    // The lambda runs once, on the first call, as a function-local static; later calls only read
    // done.
    static const bool done = [] {
        QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
        QMetaType::registerConverter<Currency, QString>(
            [](const Currency &c) { return formatNumberExact(c.raw(), 4, QString()); });
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
// Conversions are in place before main() runs, for every program that links Currency.
[[maybe_unused]] const bool kRegistered = (registerCurrencyMetaType(), true);
} // namespace

} // namespace vtext
