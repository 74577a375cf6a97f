#include "reports/words.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

using Table = std::array<const char *, 10>;

const Table kUnits { nullptr, " jeden ", " dwa ", " trzy ", " cztery ", " pięć ", " sześć ",
    " siedem ", " osiem ", " dziewięć " };
const Table kTeens { " dziesięć ", " jedenaście ", " dwanaście ", " trzynaście ", " czternaście ",
    " piętnaście ", " szesnaście ", " siedemnaście ", " osiemnaście ", " dziewiętnaście " };
const Table kTens { nullptr, nullptr, " dwadzieścia ", " trzydzieści ", " czterdzieści ",
    " pięćdziesiąt ", " sześćdziesiąt ", " siedemdziesiąt ", " osiemdziesiąt ",
    " dziewięćdziesiąt " };
const Table kHundreds { nullptr, " sto ", " dwieście ", " trzysta ", " czterysta ", " pięćset ",
    " sześćset ", " siedemset ", " osiemset ", " dziewięćset " };

// Group words: singular, after 2/3/4, otherwise.
struct GroupWords {
    const char *one;
    const char *few;
    const char *many;
};
const std::array<GroupWords, 3> kGroups { {
    { " tysiąc ", " tysiące ", " tysięcy " },
    { " milion ", " miliony ", " milionów " },
    { " miliard ", " miliardy ", " miliardów " },
} };

QString word(const Table &table, const QString &digit, const QString &following)
{
    if (digit.size() != 1 || !digit[0].isDigit())
        return following;
    const char *w = table[size_t(digit[0].digitValue())];
    return w ? QString::fromUtf8(w) + following : following;
}

const QString kFailed = QStringLiteral("***");
constexpr qint64 kMaxGrosze = 99999999999999LL; // 999 999 999 999.99

} // namespace

QString SlownieJednosci(const QString &digit, const QString &following)
{
    return word(kUnits, digit, following);
}
QString SlownieNascie(const QString &digit, const QString &following)
{
    return word(kTeens, digit, following);
}
QString SlownieDziesiatki(const QString &digit, const QString &following)
{
    return word(kTens, digit, following);
}
QString SlownieSetki(const QString &digit, const QString &following)
{
    return word(kHundreds, digit, following);
}

QString SlownieTrojka(
    const QString &units, const QString &tens, const QString &hundreds, const QString &following)
{
    QString text;
    if (tens == QLatin1String("0"))
        text = SlownieJednosci(units, following);
    else if (tens == QLatin1String("1"))
        text = SlownieNascie(units, following);
    else
        text = SlownieDziesiatki(tens, SlownieJednosci(units, following));
    return SlownieSetki(hundreds, text);
}

QString KwotaSlownie(vtext::Currency amount, const QString &currency)
{
    // Rounded to the grosz first, as "#,##0.00" prints the figure: 2.995 is "3,00".
    const qint64 grosze = amount.roundHalfAwayFromZero(2).raw() / 100;
    const qint64 whole = grosze < 0 ? -grosze : grosze;
    if (whole > kMaxGrosze || grosze == std::numeric_limits<qint64>::min())
        return kFailed;
    const QString sign = grosze < 0 ? QStringLiteral("minus ") : QString();
    const qint64 integer = whole / 100;

    QString words;
    if (integer == 0) {
        words = QStringLiteral(" zero ");
    } else {
        const QString digits = QString::number(integer);
        const auto digit = [&](int k) { // k-th digit from the right, from 1; empty past the end
            return k <= digits.size() ? QString(digits[digits.size() - k]) : QString();
        };
        words = SlownieTrojka(digit(1), digit(2), digit(3), QString());
        for (int g = 1; g <= 3 && 3 * g < digits.size(); ++g) {
            const int first = 3 * g + 1;
            const qint64 value = (integer / qint64(std::pow(1000, g))) % 1000;
            if (value == 0)
                continue; // a group of zeros says nothing
            const GroupWords &gw = kGroups[size_t(g - 1)];
            const QString u = digit(first), t = digit(first + 1);
            const char *w = gw.many;
            if (value == 1)
                w = gw.one;
            else if (t != QLatin1String("1")
                && (u == QLatin1String("2") || u == QLatin1String("3") || u == QLatin1String("4")))
                w = gw.few;
            words = SlownieTrojka(u, t, digit(first + 2), QString::fromUtf8(w) + words);
        }
    }
    const QString result
        = sign + words + QString::number(whole % 100) + QStringLiteral("/100 ") + currency;
    return result.trimmed();
}
