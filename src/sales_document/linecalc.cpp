/*
 * Implements the line editor's arithmetic and checks without any window. Amounts that fit a
 * Currency go through Currency and the salesdoc helpers, so sums, products and VAT stay exact on
 * their decimal values. Larger or non-finite amounts fall back to plain double arithmetic with
 * rounding. LineValues is the single valuing rule: ObliczWartosc applies it to the PLN price of
 * the basis and to the currency price, and the change handlers may set a derived price before
 * calling it. SprawdzPozycje runs nine checks in a fixed order and returns the first that fails.
 */
#include "sales_document/linecalc.h"

#include "platform/text/vb.h"
#include "sales_document/amounts.h"

#include <charconv>
#include <cmath>

namespace linecalc {

namespace {

using vtext::Currency;

// The largest magnitude a Currency holds: a value beyond it cannot be stored, and the value boxes
// show it as "#" (the line is then refused before it reaches the grid).
constexpr double kCurrencyMax = 922337203685477.0;

// True when v can become a Currency: finite and within ±kCurrencyMax. Callers use it to choose
// between the exact Currency path and the plain double fallback.
bool fits(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kCurrencyMax;
}

// The rate as the exact decimal percentage it stands for (swvat.wartosc is held in single
// precision).
double rateOf(double stawka)
{
    return salesdoc::rateFromDouble(stawka).toDouble();
}

double vatOfNet(double net, double rate)
{
    // Within range, the VAT follows the salesdoc rule on the Currency net. Beyond it, the VAT is
    // net × rate / 100 rounded to two places, halves away from zero: 1e15 at 23 gives 2.3e14.
    if (fits(net))
        return salesdoc::vatFromNet(Currency::fromDouble(net), salesdoc::rateFromDouble(rate))
            .toDouble();
    return vtext::roundHalfAwayFromZero(net * rate / 100.0, 2);
}

double vatOfGross(double gross, double rate)
{
    // Beyond range, the VAT contained in a gross is gross × rate / (100 + rate): at 23 percent,
    // 1.23e15 gives 2.3e14.
    if (fits(gross))
        return salesdoc::vatFromGross(Currency::fromDouble(gross), salesdoc::rateFromDouble(rate))
            .toDouble();
    return vtext::roundHalfAwayFromZero(gross * rate / (100.0 + rate), 2);
}

// Sum and difference of two grosz amounts, exact while they fit a Currency.
double plus(double a, double b)
{
    // Both operands and the result must fit; otherwise the raw double sum is returned unrounded.
    if (fits(a) && fits(b) && fits(a + b))
        return (Currency::fromDouble(a) + Currency::fromDouble(b)).toDouble();
    return a + b;
}

double minus(double a, double b)
{
    if (fits(a) && fits(b) && fits(a - b))
        return (Currency::fromDouble(a) - Currency::fromDouble(b)).toDouble();
    return a - b;
}

// A number as the decimal its box holds: the shortest text that reads back as the same double
// (0.15 stays 0.15, not 0.1499999999999999944...), as digits × 10^exponent.
struct Decimal {
    __int128 digits = 0;
    int exponent = 0;
};

// Parses the scientific text from std::to_chars, which without a precision is the shortest form
// that reads back as the same double. For example, -1.5e-01 gives digits -15 and exponent -2 (the
// exponent -1 minus one fraction digit).
std::optional<Decimal> decimalOf(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (r.ec != std::errc())
        return std::nullopt;
    Decimal d;
    bool negative = false;
    const char *c = buf;
    if (*c == '-') {
        negative = true;
        ++c;
    }
    int fraction = 0;
    bool point = false;
    // The loop is bounded by r.ptr because to_chars writes no terminating null.
    for (; c < r.ptr && *c != 'e'; ++c) {
        if (*c == '.') {
            point = true;
            continue;
        }
        d.digits = d.digits * 10 + (*c - '0');
        if (point)
            ++fraction;
    }
    int exponent = 0;
    if (c < r.ptr)
        std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), r.ptr, exponent);
    d.exponent = exponent - fraction;
    if (negative)
        d.digits = -d.digits;
    return d;
}

// a × b rounded to `decimals` places on their decimal values, not on the binary product (0.15 ×
// 1.5 is 0.225 and rounds half up to 0.23; the double product is 0.22499999... ). nullopt when
// the product does not fit the exact computation.
std::optional<double> exactProduct(double a, double b, int decimals, salesdoc::Halves halves)
{
    const std::optional<Decimal> x = decimalOf(a);
    const std::optional<Decimal> y = decimalOf(b);
    if (!x || !y)
        return std::nullopt;
    // Both have at most 17 significant digits, so their product stays below 10^34.
    __int128 num = x->digits * y->digits;
    // Worked case: 0.15 × 1.5 at two decimals is 15e-2 × 15e-1, so num is 225 and shift is -1.
    // That becomes 225 / 10 under the chosen halves rule, giving 23 units.
    int shift = x->exponent + y->exponent + decimals; // num × 10^shift units of 10^-decimals
    // While shift is positive, num is multiplied by 10. Refusing once num passes kLimit / 10 keeps
    // it inside __int128, and the caller then falls back to double.
    constexpr __int128 kLimit = __int128(1) << 120;
    for (; shift > 0; --shift) {
        if (num > kLimit / 10 || num < -kLimit / 10)
            return std::nullopt;
        num *= 10;
    }
    qint64 units = 0;
    // Below -36 the divisor would exceed 10^36, far above any num (under 10^34), so the result is
    // 0 units. This also keeps den within __int128.
    if (shift < -36) {
        units = 0; // far below half a unit
    } else {
        __int128 den = 1;
        for (; shift < 0; ++shift)
            den *= 10;
        units = salesdoc::divideRounded(num, den, halves);
    }
    // The units become a double by dividing by 10^decimals: 23 units at two decimals give 0.23.
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const double result = double(units) / scale;
    // A result beyond the Currency range is refused, so the caller uses its own double fallback
    // instead.
    if (!fits(result))
        return std::nullopt;
    return result;
}

// Price × quantity to the grosz, halves away from zero, exact on the decimals.
double baseValue(double price, double ilosc)
{
    // When the exact product is refused, the binary product is rounded by toGrosz instead.
    return exactProduct(price, ilosc, 2, salesdoc::Halves::AwayFromZero)
        .value_or(toGrosz(price * ilosc));
}

bool samePrice(Value price, Currency stored)
{
    // An empty or out-of-range price matches nothing; otherwise both are compared as Currency
    // values.
    return price && fits(*price) && Currency::fromDouble(*price) == stored;
}

} // namespace

// An empty price or quantity counts as 0. Example under the net basis with the line method: price
// 0.15, quantity 1.5 and rate 23 give net 0.23, VAT 0.05 and gross 0.28.
Values LineValues(Value price, Value ilosc, Value stawka, const Register &reg)
{
    Values v;
    const double base = baseValue(price.value_or(0.0), ilosc.value_or(0.0));
    // VAT is formed only under the line method with a chosen rate. Otherwise vat and the value
    // derived through it stay empty, while the basis value is always set.
    const bool withVat = reg.pozycja && stawka.has_value();
    if (!reg.brutto) {
        v.net = base;
        if (withVat) {
            v.vat = vatOfNet(base, rateOf(*stawka));
            v.gross = plus(base, *v.vat);
        }
    } else {
        v.gross = base;
        if (withVat) {
            v.vat = vatOfGross(base, rateOf(*stawka));
            v.net = minus(base, *v.vat);
        }
    }
    return v;
}

Register Register::from(const QString &podstawaVAT, const QString &sposobVAT)
{
    Register r;
    // The comparisons are exact and case-sensitive, so any other text, lowercase included, selects
    // the net basis or the footer method.
    r.brutto = podstawaVAT == QLatin1String("BRUTTO");
    r.pozycja = sposobVAT == QLatin1String("POZYCJA");
    return r;
}

QString levelName(int level)
{
    // Zero and negative levels are both named as the base level.
    if (level <= 0)
        return QStringLiteral("Bazowy");
    return QStringLiteral("Rabat poz.%1").arg(level);
}

double toPrice(double value)
{
    // Out-of-range values are returned unchanged, since they cannot become a Currency.
    if (!fits(value))
        return value;
    return Currency::fromDouble(value).toDouble();
}

double toGrosz(double value)
{
    return vtext::roundHalfAwayFromZero(value, 2);
}

Value roundCurrencyPrice(Value price)
{
    if (!price)
        return std::nullopt;
    return vtext::roundHalfEven(*price, 2);
}

void ObliczWartosc(LineState &line, const Register &reg)
{
    if (!reg.brutto) {
        const Values pln = LineValues(line.cenanet, line.ilosc, line.stawka, reg);
        line.wartNetto = pln.net;
        line.wartVAT = pln.vat;
        line.wartBrutto = pln.gross;
        if (line.cenanet && line.stawka) {
            const double p = *line.cenanet;
            // Gross unit price is net + rate × net / 100 at four decimals: 10 at 23 gives 12.3.
            line.cenabr = toPrice(p + rateOf(*line.stawka) * p / 100.0);
        } else {
            line.cenabr = std::nullopt;
        }
    } else {
        const Values pln = LineValues(line.cenabr, line.ilosc, line.stawka, reg);
        line.wartNetto = pln.net;
        line.wartVAT = pln.vat;
        line.wartBrutto = pln.gross;
        const double r = line.stawka ? rateOf(*line.stawka) : 0.0;
        if (line.cenabr && line.stawka && 100.0 + r != 0.0) {
            const double p = *line.cenabr;
            // Net unit price is gross − gross × r / (100 + r): 12.3 at 23 gives 10. The 100 + r
            // test keeps a rate of -100 from dividing by zero.
            line.cenanet = toPrice(p - r * p / (100.0 + r));
        } else {
            line.cenanet = std::nullopt;
        }
    }
    // Currency values use the same rule on cenawal under either basis, with the same quantity and
    // rate.
    const Values wal = LineValues(line.cenawal, line.ilosc, line.stawka, reg);
    line.wartNettoWal = wal.net;
    line.wartVATWal = wal.vat;
    line.wartBruttoWal = wal.gross;
}

bool CenanetZmiana(LineState &line, const Register &reg, double kurs)
{
    // Under the gross basis the net price is computed, so typing it changes nothing and the caller
    // gets false.
    if (reg.brutto)
        return false;
    // A non-positive exchange rate leaves the currency price as it was, and an empty net price
    // empties it. Example: net 10 at kurs 4.3 is 2.3255..., rounded to 2.33.
    if (kurs > 0)
        line.cenawal = line.cenanet ? roundCurrencyPrice(*line.cenanet / kurs) : std::nullopt;
    ObliczWartosc(line, reg);
    return true;
}

bool CenabrZmiana(LineState &line, const Register &reg, double kurs)
{
    if (!reg.brutto)
        return false;
    if (kurs > 0)
        line.cenawal = line.cenabr ? Value(toPrice(*line.cenabr / kurs)) : std::nullopt;
    ObliczWartosc(line, reg);
    return true;
}

void CenawalZmiana(LineState &line, const Register &reg, double kurs, bool rewritePln)
{
    if (rewritePln) {
        // The price of the basis becomes kurs × currency price, rounded to four decimals with
        // halves to even: kurs 4.3 and 2.33 give 10.019. An empty currency price empties it.
        const Value pln = line.cenawal
            ? Value(exactProduct(kurs, *line.cenawal, 4, salesdoc::Halves::ToEven)
                        .value_or(toPrice(kurs * *line.cenawal)))
            : std::nullopt;
        (reg.brutto ? line.cenabr : line.cenanet) = pln;
    }
    ObliczWartosc(line, reg);
}

Value PoziomCena(Level level, const ProductPrices &prices, const Register &reg, Value stawka)
{
    // A missing level, or any level outside 1..3, selects the base net price.
    const int l = level.value_or(0);
    Currency net = prices.cenanet;
    if (l == 1)
        net = prices.cenanet1;
    else if (l == 2)
        net = prices.cenanet2;
    else if (l == 3)
        net = prices.cenanet3;
    if (!reg.brutto)
        return net.toDouble();
    // Only the base level has a stored gross price. Levels 1..3 are grossed up from their net
    // price: 8 at 23 gives 9.84.
    if (l < 1 || l > 3)
        return prices.cenabr.toDouble();
    if (!stawka)
        return std::nullopt;
    return toPrice((rateOf(*stawka) + 100.0) * net.toDouble() / 100.0);
}

Level UstawPoziom(const LineState &line, const ProductPrices &prices, const Register &reg)
{
    if (reg.brutto) {
        // A price that is empty, zero or negative matches no level, even when a stored price is 0.
        if (!line.cenabr || *line.cenabr <= 0)
            return std::nullopt;
        if (samePrice(line.cenabr, prices.cenabr))
            return 0;
    } else {
        if (!line.cenanet || *line.cenanet <= 0)
            return std::nullopt;
        if (samePrice(line.cenanet, prices.cenanet))
            return 0;
    }
    // Levels 1..3 are matched on line.cenanet under either basis, because only net prices are
    // stored for them. Under the gross basis that is the net price ObliczWartosc derived.
    if (samePrice(line.cenanet, prices.cenanet1))
        return 1;
    if (samePrice(line.cenanet, prices.cenanet2))
        return 2;
    if (samePrice(line.cenanet, prices.cenanet3))
        return 3;
    return std::nullopt;
}

bool walutowy(const QString &kind)
{
    return kind == QLatin1String("FWDT") || kind == QLatin1String("KFWDT");
}

QString walutaKwot(const QString &kind, const QString &indwal)
{
    const QString code = indwal.trimmed();
    // Foreign-currency kinds keep amounts in PLN. An empty or home currency code also yields PLN,
    // and any other code is returned trimmed.
    if (walutowy(kind) || code.isEmpty() || salesdoc::homeCurrency(code))
        return QStringLiteral("PLN");
    return code;
}

bool wymagaCeny(const QString &kind)
{
    return kind == QLatin1String("FVAT") || kind == QLatin1String("KFVAT");
}

bool korekta(const QString &kind)
{
    return kind.startsWith(QLatin1String("KF"));
}

std::optional<Refusal> SprawdzPozycje(const LineCheck &line)
{
    // The length limit is tested before emptiness (check 7), and the message reports how many
    // characters to remove.
    if (line.nazwa.size() > kNazwaMax) {
        return Refusal { 1,
            QStringLiteral("Nazwa towaru nie może być większa niż 255 znaków. Zmniejsz długość "
                           "nazwy o %1 i spróbuj ponownie.")
                .arg(line.nazwa.size() - kNazwaMax),
            CheckIcon::Exclamation, QString() };
    }
    for (const QString &shown : line.shownValues) {
        // A '#' in any shown amount means the value overflowed its column.
        if (shown.contains(QLatin1Char('#'))) {
            return Refusal { 2,
                QStringLiteral("Przekroczony został zakres maksymalnej wielkości pola. Zmniejsz "
                               "wartość pola Ilość lub Cena i spróbuj ponownie."),
                CheckIcon::Exclamation, QString() };
        }
    }
    // An indpro of zero or below means no product was taken from the dictionary.
    if (line.indpro <= 0) {
        return Refusal { 3,
            QStringLiteral("Wprowadź produkt ze słownika produktów i spróbuj ponownie."),
            CheckIcon::Information, QString() };
    }
    if (!line.ilosc) {
        return Refusal { 4, QStringLiteral("Wprowadź ilość produktu i spróbuj ponownie."),
            CheckIcon::Information, QStringLiteral("txtIlosc") };
    }
    if (*line.ilosc < 0) {
        return Refusal { 5,
            QStringLiteral("Wartość pola Ilość nie może być liczbą ujemną. Popraw wartość i "
                           "spróbuj ponownie."),
            CheckIcon::Information, QStringLiteral("txtIlosc") };
    }
    // These kinds need both unit prices, whichever basis the price was typed in.
    if (wymagaCeny(line.kind) && (!line.cenanet || !line.cenabr)) {
        return Refusal { 6, QStringLiteral("Wprowadź cenę produktu i spróbuj ponownie."),
            CheckIcon::Information, QStringLiteral("cena") };
    }
    if (line.nazwa.isEmpty()) {
        return Refusal { 7, QStringLiteral("Wprowadź nazwę produktu i spróbuj ponownie."),
            CheckIcon::Information, QStringLiteral("txtNazPro") };
    }
    if (line.stawkaKod.isEmpty()) {
        return Refusal { 8,
            QStringLiteral("Zdefiniuj stawki podatku VAT w słowniku, określ stawkę VAT dla "
                           "produktu."),
            CheckIcon::Information, QString() };
    }
    if (wymagaCeny(line.kind)) {
        // A failure to read the flag counts as "required": the line is refused, never stored
        // without a classification it needs.
        bool wymaga = true;
        try {
            // An unset callback counts as not required; only a thrown exception forces the
            // requirement.
            wymaga = line.wymagaKlasyfikacji && line.wymagaKlasyfikacji(line.stawkaKod);
        } catch (const std::exception &) {
            wymaga = true;
        }
        // Both the classification kind and its symbol must be filled in when the rate requires
        // them.
        if (wymaga && (line.klasyfikacja.isEmpty() || line.symksp.isEmpty())) {
            return Refusal { 9,
                QStringLiteral("Dla stawki: %1 wymagane jest podanie nazwy i symbolu "
                               "klasyfikacji. Uzupełnij dane i spróbuj ponownie.")
                    .arg(line.stawkaKod),
                CheckIcon::Information, QStringLiteral("cmbIndksp") };
        }
    }
    return std::nullopt;
}

} // namespace linecalc
