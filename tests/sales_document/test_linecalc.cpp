// The line editor's rules without its window: the line's prices and values under both bases and
// both methods, the exchange-rate handlers (the currency price typed or derived, the rate as its
// four-decimal value), the rounding of the currency price on hand-back, the price levels and the
// nine checks before a line is handed back.

#include "platform/text/vb.h"
#include "sales_document/linecalc.h"

#include <QtTest>

using linecalc::LineState;
using linecalc::Register;
using linecalc::Value;

Q_DECLARE_METATYPE(linecalc::Value)

namespace {

// A value written as text in the tables: "" is an empty box.
Value v(const char *text)
{
    const QString t = QString::fromLatin1(text);
    if (t.isEmpty())
        return std::nullopt;
    return t.toDouble();
}

QString show(const Value &value)
{
    return value ? QString::number(*value, 'f', 4) : QStringLiteral("(empty)");
}

#define COMPARE_VALUE(actual, expected) QCOMPARE(show(actual), show(expected))

vtext::Currency cur(double d)
{
    return vtext::Currency::fromDouble(d);
}

} // namespace

class TestLineCalc : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void halfGroszSweep();
    void exchangeRate();
    void handBackRounding();
    void levels_data();
    void levels();
    void grossLevelOne();
    void checks_data();
    void checks();
};

// Each row gives the basis and method texts for Register::from, then the quantity, the typed price
// of that basis, the rate and the expected other price and values. Under the footer method the net
// basis leaves VAT and gross value empty, while the gross basis leaves only the gross value.
void TestLineCalc::values_data()
{
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("method");
    QTest::addColumn<Value>("ilosc");
    QTest::addColumn<Value>("price"); // the typed price of the basis
    QTest::addColumn<Value>("stawka");
    QTest::addColumn<Value>("otherPrice");
    QTest::addColumn<Value>("netto");
    QTest::addColumn<Value>("vat");
    QTest::addColumn<Value>("brutto");

    // 3 × 10.00 = 30.00 net; 23 % of that is 6.90, so gross is 36.90; the gross price is 10 × 1.23
    // = 12.30.
    QTest::newRow("net basis, per line: 3 x 10.00 at 23")
        << "NETTO"
        << "POZYCJA" << v("3") << v("10") << v("23") << v("12.3") << v("30") << v("6.9")
        << v("36.9");
    QTest::newRow("net basis, footer method: no VAT on the line, gross price still computed")
        << "NETTO"
        << "STOPKA" << v("3") << v("10") << v("23") << v("12.3") << v("30") << v("") << v("");
    // 2 × 12.30 = 24.60 gross; the net price is 12.30 / 1.23 = 10.00, so net is 20.00 and VAT is
    // 4.60.
    QTest::newRow("gross basis, per line: 2 x 12.30 at 23")
        << "BRUTTO"
        << "POZYCJA" << v("2") << v("12.3") << v("23") << v("10") << v("20") << v("4.6")
        << v("24.6");
    QTest::newRow("gross basis, footer method: only the gross value")
        << "BRUTTO"
        << "STOPKA" << v("2") << v("12.3") << v("23") << v("10") << v("") << v("") << v("24.6");
    // The values fall to 0 while the gross price 12.30 is still derived from the typed price.
    QTest::newRow("empty quantity gives 0, not an empty value")
        << "NETTO"
        << "POZYCJA" << v("") << v("10") << v("23") << v("12.3") << v("0") << v("0") << v("0");
    QTest::newRow("rate 0: VAT 0, gross = net")
        << "NETTO"
        << "POZYCJA" << v("3") << v("10") << v("0") << v("10") << v("30") << v("0") << v("30");
    // With no rate only the net value can be formed; the derived price is empty as well.
    QTest::newRow("no rate chosen (net basis): VAT, gross value and gross price empty")
        << "NETTO"
        << "POZYCJA" << v("3") << v("10") << v("") << v("") << v("30") << v("") << v("");
    QTest::newRow("no rate chosen (gross basis): VAT, net value and net price empty")
        << "BRUTTO"
        << "POZYCJA" << v("2") << v("12.3") << v("") << v("") << v("") << v("") << v("24.6");
    // 0.50 × 5 % is exactly 0.025 in decimal, and it must round up to 0.03 even if the double
    // product falls a little below it.
    QTest::newRow("VAT half up on the decimal value: 0.50 at 5 -> 0.03")
        << "NETTO"
        << "POZYCJA" << v("1") << v("0.5") << v("5") << v("0.525") << v("0.5") << v("0.03")
        << v("0.53");
    QTest::newRow("VAT half up: 1.50 at 5 -> 0.08")
        << "NETTO"
        << "POZYCJA" << v("1") << v("1.5") << v("5") << v("1.575") << v("1.5") << v("0.08")
        << v("1.58");
    // VAT is taken from the rounded net: 23 % of 1.01 is 0.2323, giving 0.23 and a gross of 1.24.
    QTest::newRow("the net value is held at the grosz: 3 x 0.335 = 1.005 -> 1.01, VAT from it")
        << "NETTO"
        << "POZYCJA" << v("3") << v("0.335") << v("23") << v("0.412") << v("1.01") << v("0.23")
        << v("1.24");
    // 10 / 1.08 gives the net price 9.259259…, shown as 9.2593. The row keeps net + VAT = gross:
    // 9.26 + 0.74 = 10.00.
    QTest::newRow("gross 10.00 at 8: VAT 0.74, net 9.26")
        << "BRUTTO"
        << "POZYCJA" << v("1") << v("10") << v("8") << v("9.2593") << v("9.26") << v("0.74")
        << v("10");
    // Half a grosz on the decimal value rounds up, though the binary product lies just under it.
    QTest::newRow("half a grosz: 1,5 x 0,15 = 0,225 -> 0,23")
        << "NETTO"
        << "POZYCJA" << v("1.5") << v("0.15") << v("23") << v("0.1845") << v("0.23") << v("0.05")
        << v("0.28");
    // 0.7 × 0.05 = 0.035 rounds up to 0.04; 8 % of 0.04 is 0.0032, so VAT is 0.
    QTest::newRow("half a grosz: 0,7 x 0,05 = 0,035 -> 0,04")
        << "NETTO"
        << "POZYCJA" << v("0.7") << v("0.05") << v("8") << v("0.054") << v("0.04") << v("0")
        << v("0.04");
    // A negative half rounds away from zero: -0.225 goes to -0.23, and 23 % of it, -0.0529, goes
    // to -0.05.
    QTest::newRow("half a grosz of a correction: -1,5 x 0,15 = -0,225 -> -0,23")
        << "NETTO"
        << "POZYCJA" << v("-1.5") << v("0.15") << v("23") << v("0.1845") << v("-0.23") << v("-0.05")
        << v("-0.28");
    // The gross value 0.495 rounds up to 0.50; the net value 0.50 / 1.23 = 0.4065 gives 0.41, and
    // VAT is the 0.09 between them.
    QTest::newRow("half a grosz, gross basis: 3,3 x 0,15 = 0,495 -> 0,50")
        << "BRUTTO"
        << "POZYCJA" << v("3.3") << v("0.15") << v("23") << v("0.122") << v("0.41") << v("0.09")
        << v("0.5");
    // An empty price counts as 0 for the values, but the derived price stays empty rather than 0.
    QTest::newRow("a price without a product price counts 0: empty price, net value 0")
        << "NETTO"
        << "POZYCJA" << v("5") << v("") << v("23") << v("") << v("0") << v("0") << v("0");
}

// Puts each row through ObliczWartosc once and reads both the PLN and the currency results from
// the same expected columns.
void TestLineCalc::values()
{
    QFETCH(QString, basis);
    QFETCH(QString, method);
    QFETCH(Value, ilosc);
    QFETCH(Value, price);
    QFETCH(Value, stawka);
    QFETCH(Value, otherPrice);
    QFETCH(Value, netto);
    QFETCH(Value, vat);
    QFETCH(Value, brutto);

    const Register reg = Register::from(basis, method);
    LineState line;
    line.ilosc = ilosc;
    (reg.brutto ? line.cenabr : line.cenanet) = price;
    line.stawka = stawka;
    // The currency price follows the same rules: with price p in the currency the currency
    // values equal the PLN ones.
    line.cenawal = price;
    linecalc::ObliczWartosc(line, reg);

    // The derived price is whichever of cenanet and cenabr the basis did not type.
    COMPARE_VALUE(reg.brutto ? line.cenanet : line.cenabr, otherPrice);
    COMPARE_VALUE(line.wartNetto, netto);
    COMPARE_VALUE(line.wartVAT, vat);
    COMPARE_VALUE(line.wartBrutto, brutto);
    // Because cenawal was set to the same price, the currency values must equal the PLN ones row
    // for row.
    COMPARE_VALUE(line.wartNettoWal, netto);
    COMPARE_VALUE(line.wartVATWal, vat);
    COMPARE_VALUE(line.wartBruttoWal, brutto);
    // When all three values exist the sum is checked in Currency, not in double, so 0.23 + 0.05 is
    // compared exactly against 0.28.
    if (line.wartNetto && line.wartVAT && line.wartBrutto)
        QCOMPARE(cur(*line.wartNetto) + cur(*line.wartVAT), cur(*line.wartBrutto));
}

// grosze runs over the prices 0.01 … 1000.00 and dziesiate over the quantities 0.1 … 9.9, so their
// product counts thousandths of a złoty.
void TestLineCalc::halfGroszSweep()
{
    // Every price up to 1 000,00 times every quantity 0,1 .. 9,9 whose exact value ends in half a
    // grosz, against the exact rational value rounded half up in integers.
    const Register reg = Register::from(QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
    int checked = 0;
    for (qint64 grosze = 1; grosze <= 100000; ++grosze) {
        for (qint64 dziesiate = 1; dziesiate <= 99; ++dziesiate) {
            const qint64 tysieczne = grosze * dziesiate; // the value in 1/1000 zł
            if (tysieczne % 10 != 5)
                continue;
            // Only products ending in 5 reach this line, so the integer division always rounds the
            // half up; for example 1005 thousandths becomes 101 grosze.
            const qint64 expected = (tysieczne + 5) / 10;
            // No rate is passed; net is still filled under the net basis, and it is the only value
            // checked.
            const linecalc::Values got = linecalc::LineValues(
                double(grosze) / 100.0, double(dziesiate) / 10.0, std::nullopt, reg);
            // One grosz is 100 raw units, so 101 grosze must be raw 10100.
            if (cur(*got.net).raw() != expected * 100)
                QFAIL(qPrintable(QStringLiteral("%1 x %2: %3, exact %4")
                                     .arg(grosze)
                                     .arg(dziesiate)
                                     .arg(*got.net)
                                     .arg(expected)));
            ++checked;
        }
    }
    // The fixed count makes the test fail if the loops or the half-grosz filter change how many
    // pairs get checked.
    QCOMPARE(checked, 900000);
}

// Drives the price-change handlers with a rate. The last argument of CenawalZmiana decides whether
// the basis price is rewritten as rate × currency price; handBackRounding shows the case where it
// is not.
void TestLineCalc::exchangeRate()
{
    const Register net = Register::from(QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));

    // "FWDT" at 4.5: a currency price of 10 sets the net price to 45.
    LineState a;
    a.ilosc = 1;
    a.stawka = 0;
    a.cenawal = 10;
    // At quantity 1 and rate 0 the net value equals the new net price of 10 × 4.5 = 45.
    linecalc::CenawalZmiana(a, net, 4.5, true);
    COMPARE_VALUE(a.cenanet, v("45"));
    COMPARE_VALUE(a.wartNetto, v("45"));

    // A net price of 100 at 3 sets the currency price to 33.33 (two decimals).
    LineState b;
    b.ilosc = 1;
    b.stawka = 0;
    b.cenanet = 100;
    // Returns true because net is the basis here. The currency price is 100 / 3 = 33.333…, cut to
    // two decimals.
    QVERIFY(linecalc::CenanetZmiana(b, net, 3.0));
    COMPARE_VALUE(b.cenawal, v("33.33"));

    // The rate is its four-decimal value, never a 32-bit float: 10 at 4.3215 is 43.215 exactly,
    // shown 43,22 (a float rate gave 43.2149982... shown 43,21).
    LineState c;
    c.ilosc = 1;
    c.stawka = 0;
    c.cenawal = 10;
    linecalc::CenawalZmiana(c, net, 4.3215, true);
    // raw counts ten-thousandths, so 432150 is 43.2150: the product is kept at four decimals, not
    // rounded to the grosz.
    QCOMPARE(cur(*c.cenanet).raw(), qint64(432150));
    // Only the display format rounds the half grosz up, to 43,22.
    QCOMPARE(vtext::formatNumber(*c.cenanet, QStringLiteral("#,##0.00")), QStringLiteral("43,22"));

    // Rate × currency price on their decimals, halves to even at four decimals: 4,0005 × 0,3 is
    // 1,20015 -> 1,2002 (the binary product 1,2001499... gave 1,2001); 4,0003 × 1,5 is 6,00045
    // -> 6,0004 (binary 6,0004500...01 gave 6,0005).
    for (const auto &[kurs, wal, raw] :
        { std::tuple { 4.0005, 0.3, qint64(12002) }, std::tuple { 4.0003, 1.5, qint64(60004) } }) {
        LineState f;
        f.ilosc = 1;
        f.stawka = 0;
        f.cenawal = wal;
        linecalc::CenawalZmiana(f, net, kurs, true);
        QCOMPARE(cur(*f.cenanet).raw(), raw);
    }

    // Under the gross basis a typed net price does nothing (it is the computed one), and the
    // other way round.
    const Register gross = Register::from(QStringLiteral("BRUTTO"), QStringLiteral("POZYCJA"));
    // d is a copy of b, so it already carries a net price and a currency price. Under the gross
    // basis CenanetZmiana refuses with false, and CenabrZmiana refuses in the same way under the
    // net basis.
    LineState d = b;
    QVERIFY(!linecalc::CenanetZmiana(d, gross, 3.0));
    QVERIFY(!linecalc::CenabrZmiana(d, net, 3.0));

    // Without a rate the currency price is left as it is.
    LineState e;
    e.cenanet = 100;
    e.cenawal = 7;
    // A rate of 0.0 counts as no rate: the call still returns true, but cenawal keeps 7.
    QVERIFY(linecalc::CenanetZmiana(e, net, 0.0));
    COMPARE_VALUE(e.cenawal, v("7"));
}

// roundCurrencyPrice keeps two decimals and, on these two exact binary halves, goes to the even
// digit: 0.125 becomes 0.12 and 0.375 becomes 0.38. An empty price stays empty.
void TestLineCalc::handBackRounding()
{
    const Register net = Register::from(QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
    COMPARE_VALUE(linecalc::roundCurrencyPrice(0.125), v("0.12"));
    COMPARE_VALUE(linecalc::roundCurrencyPrice(0.375), v("0.38"));
    COMPARE_VALUE(linecalc::roundCurrencyPrice(std::nullopt), v(""));

    // "FWDT" at 4.5, currency price typed 10.125: handed back as 10.12 and PLN 45.54.
    LineState fwdt;
    fwdt.ilosc = 1;
    fwdt.stawka = 0;
    fwdt.cenawal = 10.125;
    // The first call derives the net price 45.5625 from the unrounded 10.125.
    linecalc::CenawalZmiana(fwdt, net, 4.5, true);
    fwdt.cenawal = linecalc::roundCurrencyPrice(fwdt.cenawal);
    // The net price has to be recomputed after the rounding; otherwise it would stay 45.5625
    // rather than 10.12 × 4.5 = 45.54.
    linecalc::CenawalZmiana(fwdt, net, 4.5, true);
    COMPARE_VALUE(fwdt.cenawal, v("10.12"));
    COMPARE_VALUE(fwdt.cenanet, v("45.54"));

    // "FVAT" in EUR at 4.30, gross basis: a typed gross price of 100.00 stays 100.00 when the
    // hidden currency price is rounded (rewriting it would give 4.30 x 23.26 = 100.02).
    const Register gross = Register::from(QStringLiteral("BRUTTO"), QStringLiteral("POZYCJA"));
    LineState fvat;
    fvat.ilosc = 1;
    fvat.stawka = 23;
    fvat.cenabr = 100;
    // Dividing the typed gross price by the rate gives the currency price 100 / 4.30 = 23.2558…,
    // held at four decimals.
    QVERIFY(linecalc::CenabrZmiana(fvat, gross, 4.30));
    COMPARE_VALUE(fvat.cenawal, v("23.2558"));
    fvat.cenawal = linecalc::roundCurrencyPrice(fvat.cenawal);
    // With false the typed cenabr and the gross value stay 100, and only the currency gross value
    // follows the rounded 23.26.
    linecalc::CenawalZmiana(fvat, gross, 4.30, false);
    COMPARE_VALUE(fvat.cenabr, v("100"));
    COMPARE_VALUE(fvat.wartBrutto, v("100"));
    COMPARE_VALUE(fvat.wartBruttoWal, v("23.26"));
    LineState rewritten = fvat;
    linecalc::CenawalZmiana(rewritten, gross, 4.30, true);
    // With true the gross price is rewritten as 4.30 × 23.26 = 100.018, which is why the
    // gross-basis hand-back passes false.
    COMPARE_VALUE(rewritten.cenabr, v("100.018"));
}

// base, level1 and level2 are net prices of the product. buyerLevel picks the starting price, a
// typed price can then replace it, and the last two columns give the line price and the level name
// UstawPoziom should report.
void TestLineCalc::levels_data()
{
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("level1");
    QTest::addColumn<double>("level2");
    QTest::addColumn<int>("buyerLevel");
    QTest::addColumn<Value>("typed"); // a price typed afterwards ("" : none)
    QTest::addColumn<Value>("price");
    QTest::addColumn<QString>("shown");

    QTest::newRow("buyer level 2: its price 8.50, shown as level 2")
        << 10.0 << 9.0 << 8.5 << 2 << v("") << v("8.5") << "Rabat poz.2";
    // When two levels share a price, UstawPoziom reports the lower one, so base wins over level 2.
    QTest::newRow("level 2 price equal to the base price shows the base level")
        << 8.5 << 9.0 << 8.5 << 2 << v("") << v("8.5") << "Bazowy";
    QTest::newRow("base and level 1 equal: the lower level")
        << 10.0 << 10.0 << 8.5 << 1 << v("") << v("10") << "Bazowy";
    QTest::newRow("a typed price matching no level")
        << 10.0 << 9.0 << 8.5 << 0 << v("9.99") << v("9.99") << "(brak)";
    // 0 matches no level, so it is shown as "(brak)" like any other unmatched price.
    QTest::newRow("a typed 0") << 10.0 << 9.0 << 8.5 << 0 << v("0") << v("0") << "(brak)";
    QTest::newRow("typing a level's price shows it")
        << 10.0 << 9.0 << 8.5 << 0 << v("9") << v("9") << "Rabat poz.1";
}

// The product's gross price is base × 1.23, and level 3 is fixed at 7, so no row ever matches it.
void TestLineCalc::levels()
{
    QFETCH(double, base);
    QFETCH(double, level1);
    QFETCH(double, level2);
    QFETCH(int, buyerLevel);
    QFETCH(Value, typed);
    QFETCH(Value, price);
    QFETCH(QString, shown);

    const Register net = Register::from(QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
    linecalc::ProductPrices prices;
    prices.cenanet = cur(base);
    prices.cenabr = cur(base * 1.23);
    prices.cenanet1 = cur(level1);
    prices.cenanet2 = cur(level2);
    prices.cenanet3 = cur(7.0);

    LineState line;
    line.ilosc = 1;
    line.stawka = 23;
    // PoziomCena returns the net price for the buyer's level under the net basis.
    line.cenanet = linecalc::PoziomCena(buyerLevel, prices, net, line.stawka);
    if (typed)
        line.cenanet = typed;
    // The price is put through the net-price handler with no exchange rate, as a typed price would
    // be, before the level is looked up.
    linecalc::CenanetZmiana(line, net, 0.0);
    COMPARE_VALUE(line.cenanet, price);
    const linecalc::Level level = linecalc::UstawPoziom(line, prices, net);
    // UstawPoziom gives an empty Level when the price matches none; that case is shown here as
    // "(brak)".
    QCOMPARE(level ? linecalc::levelName(*level) : QStringLiteral("(brak)"), shown);
}

// 10.01 × 1.23 = 12.3123 is kept whole, so 12.3123 / 1.23 gives back 10.01 and UstawPoziom finds
// level 1. A gross price rounded to 12.31 would give 10.0081 back and match nothing.
void TestLineCalc::grossLevelOne()
{
    // Gross basis, rate 23, level 1 at 10.01: the gross price 12.3123 is not rounded to the
    // grosz, and the net price derived back from it matches level 1 at four decimals.
    const Register gross = Register::from(QStringLiteral("BRUTTO"), QStringLiteral("POZYCJA"));
    linecalc::ProductPrices prices;
    prices.cenanet = cur(11);
    prices.cenabr = cur(13.53);
    prices.cenanet1 = cur(10.01);
    LineState line;
    line.ilosc = 1;
    line.stawka = 23;
    line.cenabr = linecalc::PoziomCena(1, prices, gross, line.stawka);
    COMPARE_VALUE(line.cenabr, v("12.3123"));
    QVERIFY(linecalc::CenabrZmiana(line, gross, 0.0));
    COMPARE_VALUE(line.cenanet, v("10.01"));
    QCOMPARE(linecalc::UstawPoziom(line, prices, gross), linecalc::Level(1));
    // Without a rate a level's gross price cannot be derived.
    COMPARE_VALUE(linecalc::PoziomCena(1, prices, gross, std::nullopt), v(""));
    // Level 0 takes the stored gross price 13.53 directly, so it needs no rate.
    COMPARE_VALUE(linecalc::PoziomCena(0, prices, gross, std::nullopt), v("13.53"));
}

// Each refused row trips one check, and refused gives the number SprawdzPozycje returns for it; 0
// with an empty message means the line is accepted.
void TestLineCalc::checks_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<QString>("shownValue");
    QTest::addColumn<int>("indpro");
    QTest::addColumn<Value>("ilosc");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Value>("price");
    QTest::addColumn<QString>("stawka");
    QTest::addColumn<bool>("wymksp");
    QTest::addColumn<QString>("symksp");
    QTest::addColumn<int>("refused"); // 0: accepted
    QTest::addColumn<QString>("message");

    const QString ok;
    QTest::newRow("a complete line passes")
        << 20 << "12,30" << 1 << v("1") << "FVAT" << v("10") << "23" << false << "" << 0 << ok;
    QTest::newRow("a name of exactly 255 passes")
        << 255 << "1,00" << 1 << v("1") << "FVAT" << v("10") << "23" << false << "" << 0 << ok;
    // The message carries the excess, 256 - 255 = 1.
    QTest::newRow("a name of 256 is refused naming an excess of 1")
        << 256 << "1,00" << 1 << v("1") << "FVAT" << v("10") << "23" << false << "" << 1
        << "Nazwa towaru nie może być większa niż 255 znaków. Zmniejsz długość nazwy o 1 i "
           "spróbuj ponownie.";
    // A cell shown as "#" marks a value too wide for its column; it is refused as check 2.
    QTest::newRow("a value shown \"#\" is refused")
        << 20 << "########" << 1 << v("1") << "FVAT" << v("10") << "23" << false << "" << 2
        << "Przekroczony został zakres maksymalnej wielkości pola. Zmniejsz wartość pola Ilość "
           "lub Cena i spróbuj ponownie.";
    QTest::newRow("no product, whatever else is filled")
        << 20 << "1,00" << 0 << v("1") << "FVAT" << v("10") << "23" << false << "" << 3
        << "Wprowadź produkt ze słownika produktów i spróbuj ponownie.";
    QTest::newRow("an empty quantity")
        << 20 << "" << 1 << v("") << "FVAT" << v("10") << "23" << false << "" << 4
        << "Wprowadź ilość produktu i spróbuj ponownie.";
    // A negative quantity is refused as check 5, while 0 is accepted.
    QTest::newRow("quantity -1") << 20 << "" << 1 << v("-1") << "FVAT" << v("10") << "23" << false
                                 << "" << 5
                                 << "Wartość pola Ilość nie może być liczbą ujemną. Popraw "
                                    "wartość i spróbuj ponownie.";
    QTest::newRow("quantity 0 passes")
        << 20 << "0,00" << 1 << v("0") << "FVAT" << v("10") << "23" << false << "" << 0 << ok;
    QTest::newRow("FVAT without a price")
        << 20 << "" << 1 << v("1") << "FVAT" << v("") << "23" << false << "" << 6
        << "Wprowadź cenę produktu i spróbuj ponownie.";
    QTest::newRow("FPRO without a price passes")
        << 20 << "0,00" << 1 << v("1") << "FPRO" << v("") << "23" << false << "" << 0 << ok;
    QTest::newRow("an empty name") << 0 << "" << 1 << v("1") << "FVAT" << v("10") << "23" << false
                                   << "" << 7 << "Wprowadź nazwę produktu i spróbuj ponownie.";
    QTest::newRow("no rate") << 20 << "" << 1 << v("1") << "FVAT" << v("10") << "" << false << ""
                             << 8
                             << "Zdefiniuj stawki podatku VAT w słowniku, określ stawkę VAT dla "
                                "produktu.";
    // The flag from wymagaKlasyfikacji requires a classification for ZW, and no symbol is given,
    // so FVAT is refused as check 9.
    QTest::newRow("FVAT, a rate needing a classification, no symbol")
        << 20 << "" << 1 << v("1") << "FVAT" << v("10") << "ZW" << true << "" << 9
        << "Dla stawki: ZW wymagane jest podanie nazwy i symbolu klasyfikacji. Uzupełnij dane i "
           "spróbuj ponownie.";
    // The same line on FVNP is accepted, so the classification check depends on the kind.
    QTest::newRow("the same line on FVNP passes")
        << 20 << "" << 1 << v("1") << "FVNP" << v("10") << "ZW" << true << "" << 0 << ok;
    // With a symbol given, checks() also sets the classification name, and the line passes.
    QTest::newRow("FVAT with kind and symbol passes")
        << 20 << "" << 1 << v("1") << "KFVAT" << v("10") << "ZW" << true << "01.11" << 0 << ok;
}

// Builds a LineCheck from the row. Both prices are set to the same value so the price check sees
// it whatever the basis, and the callback records which rate codes were asked about.
void TestLineCalc::checks()
{
    QFETCH(int, nameLength);
    QFETCH(QString, shownValue);
    QFETCH(int, indpro);
    QFETCH(Value, ilosc);
    QFETCH(QString, kind);
    QFETCH(Value, price);
    QFETCH(QString, stawka);
    QFETCH(bool, wymksp);
    QFETCH(QString, symksp);
    QFETCH(int, refused);
    QFETCH(QString, message);

    linecalc::LineCheck line;
    line.nazwa = QString(nameLength, QLatin1Char('a'));
    // Of the six shown cells only the third carries the row's text; the first is a fixed "1,00"
    // and the rest are empty.
    line.shownValues
        = { QStringLiteral("1,00"), QString(), shownValue, QString(), QString(), QString() };
    line.indpro = indpro;
    line.ilosc = ilosc;
    line.kind = kind;
    line.cenanet = price;
    line.cenabr = price;
    line.stawkaKod = stawka;
    // The classification name is filled only when a symbol is given, so an empty symbol leaves
    // both empty.
    line.klasyfikacja = symksp.isEmpty() ? QString() : QStringLiteral("PKWiU");
    line.symksp = symksp;
    QStringList asked;
    // The lambda captures asked and wymksp by reference; both live until the end of checks(),
    // which is after SprawdzPozycje returns.
    line.wymagaKlasyfikacji = [&](const QString &code) {
        asked << code;
        return wymksp;
    };
    const std::optional<linecalc::Refusal> r = linecalc::SprawdzPozycje(line);
    // An empty result counts as refusal 0. The message is compared only when a refusal was
    // returned.
    QCOMPARE(r ? r->number : 0, refused);
    if (r)
        QCOMPARE(r->message, message);
    // The rate's flag is read only for the kinds that need a classification.
    if (!linecalc::wymagaCeny(kind))
        QVERIFY(asked.isEmpty());
}

QTEST_GUILESS_MAIN(TestLineCalc)
#include "test_linecalc.moc"
