#include "sales_document/amounts.h"

#include "platform/text/vb.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace salesdoc {
namespace {

const QString kAmountPattern = QStringLiteral("#,##0.00");

bool isGroupBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

// A number of grosz as a Currency (ten-thousandths), saturating.
vtext::Currency fromGrosz(qint64 grosz)
{
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 100;
    if (grosz > kLimit)
        return vtext::Currency::fromRaw(std::numeric_limits<qint64>::max());
    if (grosz < -kLimit)
        return vtext::Currency::fromRaw(std::numeric_limits<qint64>::min());
    return vtext::Currency::fromRaw(grosz * 100);
}

} // namespace

const std::array<LineColumn, 19> &lineColumns()
{
    static const std::array<LineColumn, 19> columns = { {
        { &col::Lp, &LineRow::lp },
        { &col::Indpro, &LineRow::indpro },
        { &col::Symbol, &LineRow::symbol },
        { &col::Nazwa, &LineRow::nazwa },
        { &col::Ilosc, &LineRow::ilosc },
        { &col::Jm, &LineRow::jm },
        { &col::CenaNetto, &LineRow::cenaNetto },
        { &col::CenaBrutto, &LineRow::cenaBrutto },
        { &col::CenaEuro, &LineRow::cenaEuro },
        { &col::StVat, &LineRow::stVat },
        { &col::WartoscNetto, &LineRow::wartoscNetto },
        { &col::KwotaVat, &LineRow::kwotaVat },
        { &col::WartoscBrutto, &LineRow::wartoscBrutto },
        { &col::Klasyfikacja, &LineRow::klasyfikacja },
        { &col::NrStatystyczny, &LineRow::nrStatystyczny },
        { &col::Wyroznik, &LineRow::wyroznik },
        { &col::NettoWaluta, &LineRow::nettoWaluta },
        { &col::VatWaluta, &LineRow::vatWaluta },
        { &col::BruttoWaluta, &LineRow::bruttoWaluta },
    } };
    return columns;
}

bool hasNoLines(const QList<LineRow> &rows)
{
    return rows.isEmpty() || rows.first().lp.trimmed().isEmpty();
}

QString formatAmount(vtext::Currency amount)
{
    return amount.toString(2);
}

QString formatAmount(double amount)
{
    return vtext::formatNumber(amount, kAmountPattern);
}

qint64 divideRounded(__int128 num, __int128 den, Halves halves)
{
    if (den == 0)
        return 0;
    const bool negative = (num < 0) != (den < 0);
    const __int128 a = num < 0 ? -num : num;
    const __int128 b = den < 0 ? -den : den;
    __int128 q = a / b;
    const __int128 twice = (a % b) * 2;
    if (twice > b || (twice == b && (halves == Halves::AwayFromZero || (q & 1))))
        ++q;
    if (negative)
        q = -q;
    if (q > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (q < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(q);
}

QString formatPrice(vtext::Currency price)
{
    return vtext::formatNumberExact(price.raw(), 4, kPricePattern);
}

QString formatPrice(double price)
{
    return vtext::formatNumber(price, kPricePattern);
}

std::optional<vtext::Currency> parseAmount(QStringView text)
{
    if (text.trimmed().isEmpty())
        return vtext::Currency();
    return vtext::Currency::parse(text);
}

std::optional<vtext::Currency> parseAmountStrict(QStringView text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return vtext::Currency::parse(text);
}

std::optional<double> parseQuantity(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    QString plain;
    plain.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isGroupBlank(c)) {
            // only between digits, as a group separator stands
            if (i == 0 || i + 1 >= t.size() || !t[i - 1].isDigit() || !t[i + 1].isDigit())
                return std::nullopt;
            continue;
        }
        plain += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok)
        return std::nullopt;
    return value == 0 ? 0.0 : value; // no -0
}

bool homeCurrency(const QString &code)
{
    return code == QLatin1String("PLN") || code.toUpper() == QStringLiteral("ZŁ");
}

vtext::Currency rateFromDouble(double percent)
{
    // A single-precision rate read as a double carries binary noise below its decimals
    // (0.1f is 0.100000001...); the shortest text of the float is the rate meant.
    const auto single = float(percent);
    if (std::isfinite(percent) && double(single) == percent) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, single);
        double decimal = 0;
        std::from_chars(buf, r.ptr, decimal);
        return vtext::Currency::fromDouble(decimal);
    }
    return vtext::Currency::fromDouble(percent);
}

vtext::Currency vatFromNet(vtext::Currency net, vtext::Currency ratePercent)
{
    // net [1e-4] × rate [1e-4] / 100 → grosz: divide by 10^8
    const __int128 num = __int128(net.raw()) * ratePercent.raw();
    return fromGrosz(divideRounded(num, __int128(100000000), Halves::AwayFromZero));
}

vtext::Currency vatFromGross(vtext::Currency gross, vtext::Currency ratePercent)
{
    // gross × r / (100 + r), everything in ten-thousandths, then to grosz (÷ 100)
    const __int128 den = (__int128(1000000) + ratePercent.raw()) * 100;
    if (den == 0)
        return {};
    const __int128 num = __int128(gross.raw()) * ratePercent.raw();
    return fromGrosz(divideRounded(num, den, Halves::AwayFromZero));
}

} // namespace salesdoc
