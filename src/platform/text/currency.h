#pragma once
// Money as Jet's Currency type: a 64-bit integer of ten-thousandths. Every
// stored amount and every sum is a Currency, so sums are exact; a double computation enters
// Currency through fromDouble, the one rounding point (ties to even on the decimal value).

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <limits>
#include <optional>

namespace vtext {

class Currency {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(qint64 raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    constexpr qint64 raw() const { return m_raw; }

    // Rounded to four decimals, ties to even on the shortest decimal text of the double
    // (0.00015 -> 0.0002, 0.00025 -> 0.0002). NaN gives zero; beyond the range it saturates.
    static Currency fromDouble(double value);
    double toDouble() const { return double(m_raw) / double(kScale); }

    // "1234,56", "1 234,56" (blank, U+00A0 or U+202F between digits of the integer part),
    // "1234.56", "-0,5", ",5", "+3". Surrounding blanks are ignored; more than four decimals are
    // rounded to even. Empty text, anything else or a value out of range gives nullopt.
    static std::optional<Currency> parse(QStringView text);

    // Polish form with digit groups, rounded half away from zero as formatNumber rounds:
    // "1 234,56" (the group separator is U+00A0). decimals 0..4.
    QString toString(int decimals = 2) const;

    // Ties to even; decimals below 4 (down to -14), e.g. round(2) of 0.125 is 0.12.
    Currency round(int decimals) const;
    // Ties away from zero, symmetric (the rounding of a VAT amount to the grosz): 0.025 -> 0.03,
    // -0.005 -> -0.01; decimals as for round().
    Currency roundHalfAwayFromZero(int decimals) const;

    constexpr bool isZero() const { return m_raw == 0; }

    // Sums saturate at the ends of the range instead of overflowing.
    Currency &operator+=(Currency other);
    Currency &operator-=(Currency other);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    constexpr Currency operator-() const
    {
        return fromRaw(m_raw == std::numeric_limits<qint64>::min()
                ? std::numeric_limits<qint64>::max()
                : -m_raw);
    }
    // The double product or quotient rounded back through fromDouble.
    friend Currency operator*(Currency a, double factor);
    friend Currency operator*(double factor, Currency a) { return a * factor; }
    friend Currency operator/(Currency a, double divisor);

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr std::strong_ordering operator<=>(Currency, Currency) = default;

private:
    qint64 m_raw = 0;
};

// Registers the QVariant conversions Currency -> double and Currency -> QString (the CStr form,
// "1234,56"), so that QVariant::fromValue(c).toDouble() works. Idempotent; it also runs once
// when the program starts, through a static initialiser of this library.
void registerCurrencyMetaType();

} // namespace vtext

Q_DECLARE_METATYPE(vtext::Currency)
