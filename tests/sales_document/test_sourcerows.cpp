// The rows a sales document takes from its sources, computed by hand: one rule for every line
// (a loaded line has the line editor's values and keeps a price's four decimals), another
// document's line (stored values shown without sign, recomputed after the VAT question, currency
// values by the basis), an order's line (the unit-price conversion and its worked examples, zero
// prices, a product without rate, the footer method), a warehouse line (card prices only for a
// priced line), the transport order's service rows, places text and term split, and the payment
// dialog's amount still to pay, term text and delay.

#include "sales_document/linecalc.h"
#include "sales_document/sourcerows.h"

#include <QtTest>

using namespace salesdoc;
using vtext::Currency;

Q_DECLARE_METATYPE(salesdoc::FapozSource)
Q_DECLARE_METATYPE(salesdoc::TrPlace)

namespace {

Currency c(double v)
{
    return Currency::fromDouble(v);
}

QVariant m(double v)
{
    return QVariant::fromValue(c(v));
}

// The seven cells the tables compare: quantity, the two unit prices, the three values, and the
// VAT code.
QStringList cells(const LineRow &r)
{
    return { r.ilosc, r.cenaNetto, r.cenaBrutto, r.wartoscNetto, r.kwotaVat, r.wartoscBrutto,
        r.stVat };
}

QStringList waluta(const LineRow &r)
{
    return { r.cenaEuro, r.nettoWaluta, r.vatWaluta, r.bruttoWaluta };
}

ProductInfo product(double net, double gross, const QString &code, double rate)
{
    ProductInfo p;
    p.nazwa = QStringLiteral("Śruba");
    p.symbol = QStringLiteral("SR");
    p.indjed = QStringLiteral("szt");
    p.cenanet = c(net);
    p.cenabr = c(gross);
    p.indvat = code;
    p.stawka = rate;
    p.indksp = QStringLiteral("PKWiU");
    p.symksp = QStringLiteral("25.94");
    p.indwks = QStringLiteral("T");
    return p;
}

const LoadRegister kNettoPoz
    = LoadRegister::from(QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
const LoadRegister kBruttoPoz
    = LoadRegister::from(QStringLiteral("BRUTTO"), QStringLiteral("POZYCJA"));
const LoadRegister kNettoStopka
    = LoadRegister::from(QStringLiteral("NETTO"), QStringLiteral("STOPKA"));
const LoadRegister kBruttoStopka
    = LoadRegister::from(QStringLiteral("BRUTTO"), QStringLiteral("STOPKA"));

} // namespace

class TestSourceRows : public QObject {
    Q_OBJECT

private slots:
    void oneRuleForEveryLine_data();
    void oneRuleForEveryLine();
    void fapoz_data();
    void fapoz();
    void zmUnitPrices_data();
    void zmUnitPrices();
    void zmpoz_data();
    void zmpoz();
    void mgpoz_data();
    void mgpoz();
    void trdokRows();
    void miejsca_data();
    void miejsca();
    void podzialTerminu_data();
    void podzialTerminu();
    void zaplata();
};

void TestSourceRows::oneRuleForEveryLine_data()
{
    QTest::addColumn<double>("price"); // the unit price of the register's basis
    QTest::addColumn<double>("ilosc");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("brutto");
    QTest::addColumn<QStringList>("expected"); // price, net, VAT, gross

    const QString nb(QChar(0x00A0));
    // The VAT comes from the value rounded to the grosz (6,19), not from 6,185.
    QTest::newRow("12,37 × 0,5 at 8 %, net basis")
        << 12.37 << 0.5 << 8.0 << false << QStringList { "12,37", "6,19", "0,50", "6,69" };
    QTest::newRow("1,05 × 1,5 at 23 %, gross basis")
        << 1.05 << 1.5 << 23.0 << true << QStringList { "1,05", "1,28", "0,30", "1,58" };
    // A price level kept at four decimals: the price shown is the one the value came from.
    QTest::newRow("8,7413 × 100 at 23 %")
        << 8.7413 << 100.0 << 23.0 << false
        << QStringList { "8,7413", "874,13", "201,05", "1" + nb + "075,18" };
}

void TestSourceRows::oneRuleForEveryLine()
{
    QFETCH(double, price);
    QFETCH(double, ilosc);
    QFETCH(double, rate);
    QFETCH(bool, brutto);
    QFETCH(QStringList, expected);
    const LoadRegister reg = brutto ? kBruttoPoz : kNettoPoz;
    const auto shown = [&](const LineRow &r) {
        return QStringList { brutto ? r.cenaBrutto : r.cenaNetto, r.wartoscNetto, r.kwotaVat,
            r.wartoscBrutto };
    };

    // The line editor's own computation.
    linecalc::LineState line;
    line.ilosc = ilosc;
    (brutto ? line.cenabr : line.cenanet) = price;
    line.stawka = rate;
    linecalc::ObliczWartosc(line, linecalc::Register { brutto, true });
    QCOMPARE((QStringList { formatPrice(price), formatAmount(*line.wartNetto),
                 formatAmount(*line.wartVAT), formatAmount(*line.wartBrutto) }),
        expected);

    // Another document's line recomputed, an order's line and a warehouse line: the same.
    FapozSource f;
    f.ilosc = ilosc;
    f.cenanet = m(price);
    f.cenabr = m(price);
    QCOMPARE(shown(FapozRow(f, rate, true, reg)), expected);
    ZmpozSource z;
    z.ilosc = ilosc;
    z.cena = m(price);
    const ProductInfo card = product(price, price, QStringLiteral("r"), rate);
    QCOMPARE(
        shown(ZmpozRow(z, card, brutto ? QStringLiteral("BRUTTO") : QStringLiteral("NETTO"), reg)),
        expected);
    MgpozSource g;
    g.ilosc = ilosc;
    g.cenazak = m(1);
    QCOMPARE(shown(MgpozRow(g, card, reg)), expected);
}

void TestSourceRows::fapoz_data()
{
    QTest::addColumn<FapozSource>("source");
    QTest::addColumn<bool>("przelicz");
    QTest::addColumn<int>("reg"); // 0 NETTO/POZYCJA, 1 BRUTTO/POZYCJA, 2 NETTO/STOPKA
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("currency");

    FapozSource s;
    s.pozycja = 1;
    s.ilosc = 3.0;
    s.cenanet = m(10);
    s.cenabr = m(12.30);
    s.indvat = QStringLiteral("23");
    s.wartNetto = m(30);
    s.wartBrutto = m(36.90);
    const QStringList zero { QString(), QStringLiteral("0,00"), QStringLiteral("0,00"),
        QStringLiteral("0,00") };

    FapozSource before = s;
    before.ilosc = -2.0;
    before.wartNetto = m(-20);
    before.wartBrutto = m(-24.60);
    before.przed = true;
    QTest::newRow("stored before-line negated: shown negated back, quantity without sign")
        << before << false << 0
        << QStringList { "2", "10,00", "12,30", "20,00", "4,60", "24,60", "23" } << zero;
    // A discount line: a negative price and values, stored as they are; the line before a
    // correction of it is stored negated (so positive) and is a discount all the same.
    FapozSource rabat = s;
    rabat.ilosc = 1.0;
    rabat.cenanet = m(-10);
    rabat.cenabr = m(-12.30);
    rabat.wartNetto = m(-10);
    rabat.wartBrutto = m(-12.30);
    QTest::newRow("stored discount line keeps its minus")
        << rabat << false << 0
        << QStringList { "1", "-10,00", "-12,30", "-10,00", "-2,30", "-12,30", "23" } << zero;
    FapozSource rabatPrzed = rabat;
    rabatPrzed.ilosc = -1.0;
    rabatPrzed.wartNetto = m(10);
    rabatPrzed.wartBrutto = m(12.30);
    rabatPrzed.przed = true;
    QTest::newRow("discount line before a correction, stored negated: shown as a discount")
        << rabatPrzed << false << 0
        << QStringList { "1", "-10,00", "-12,30", "-10,00", "-2,30", "-12,30", "23" } << zero;
    QTest::newRow("discount line recomputed from its price keeps its minus")
        << rabat << true << 1
        << QStringList { "1", "-10,00", "-12,30", "-10,00", "-2,30", "-12,30", "23" } << zero;
    FapozSource dodatnia = s;
    dodatnia.przed = true;
    dodatnia.ilosc = -3.0;
    dodatnia.wartNetto = m(-30);
    dodatnia.wartBrutto = m(-36.90);
    QTest::newRow("ordinary line before a correction recomputed: its price's sign")
        << dodatnia << true << 0
        << QStringList { "3", "10,00", "12,30", "30,00", "6,90", "36,90", "23" } << zero;
    FapozSource odd = s;
    odd.wartNetto = m(30.01);
    QTest::newRow("stored: VAT is gross − net, not recomputed")
        << odd << false << 1
        << QStringList { "3", "10,00", "12,30", "30,01", "6,89", "36,90", "23" } << zero;
    QTest::newRow("recomputed, net basis: 10,00 × 3")
        << s << true << 0 << QStringList { "3", "10,00", "12,30", "30,00", "6,90", "36,90", "23" }
        << zero;
    FapozSource gross = s;
    gross.cenabr = m(1.22);
    gross.ilosc = 7.0;
    QTest::newRow("recomputed, gross basis: 1,22 × 7 from the gross price")
        << gross << true << 1 << QStringList { "7", "10,00", "1,22", "6,94", "1,60", "8,54", "23" }
        << zero;
    QTest::newRow("recomputed, footer method: net only")
        << s << true << 2 << QStringList { "3", "10,00", "12,30", "30,00", "", "", "23" } << zero;
    FapozSource wal = s;
    wal.cenawal = m(2.50);
    wal.ilosc = 2.0;
    QTest::newRow("currency values, net basis")
        << wal << false << 0
        << QStringList { "2", "10,00", "12,30", "30,00", "6,90", "36,90", "23" }
        << QStringList { "2,50", "5,00", "1,15", "6,15" };
    QTest::newRow("currency values, gross basis: VAT inside the gross value")
        << wal << false << 1
        << QStringList { "2", "10,00", "12,30", "30,00", "6,90", "36,90", "23" }
        << QStringList { "2,50", "4,07", "0,93", "5,00" };
}

void TestSourceRows::fapoz()
{
    QFETCH(FapozSource, source);
    QFETCH(bool, przelicz);
    QFETCH(int, reg);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, currency);
    const LoadRegister regs[] = { kNettoPoz, kBruttoPoz, kNettoStopka };
    const LineRow r = FapozRow(source, 23, przelicz, regs[reg]);
    QCOMPARE(cells(r), expected);
    QCOMPARE(waluta(r), currency);
    QCOMPARE(r.lp, QStringLiteral("1"));
    QCOMPARE(r.nazwa, QString()); // Null stays empty
}

void TestSourceRows::zmUnitPrices_data()
{
    QTest::addColumn<QVariant>("cena");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("gross");

    QTest::newRow("net 10,00 at 23 %") << m(10) << 23.0 << "NETTO"
                                       << "10,00"
                                       << "12,30";
    QTest::newRow("gross 12,30 at 23 %: 12,30 − 2,30") << m(12.30) << 23.0 << "BRUTTO"
                                                       << "10,00"
                                                       << "12,30";
    QTest::newRow("unknown basis counts as gross") << m(12.30) << 23.0 << ""
                                                   << "10,00"
                                                   << "12,30";
    QTest::newRow("unit VAT rounds half up: 0,50 at 5 % gives 0,53") << m(0.50) << 5.0 << "NETTO"
                                                                     << "0,50"
                                                                     << "0,53";
    QTest::newRow("net 0,99 at 23 %: 0,2277 → 0,23") << m(0.99) << 23.0 << "NETTO"
                                                     << "0,99"
                                                     << "1,22";
    QTest::newRow("price 0: zeros") << m(0) << 23.0 << "NETTO"
                                    << "0,00"
                                    << "0,00";
    QTest::newRow("price below 0: zeros") << m(-5) << 23.0 << "BRUTTO"
                                          << "0,00"
                                          << "0,00";
    QTest::newRow("Null price: zeros") << QVariant() << 23.0 << "NETTO"
                                       << "0,00"
                                       << "0,00";
    QTest::newRow("no rate: net equals gross") << m(7.77) << 0.0 << "NETTO"
                                               << "7,77"
                                               << "7,77";
}

void TestSourceRows::zmUnitPrices()
{
    QFETCH(QVariant, cena);
    QFETCH(double, rate);
    QFETCH(QString, basis);
    QFETCH(QString, net);
    QFETCH(QString, gross);
    const UnitPrices p = ZmUnitPrices(AmountOf(cena), rate, basis);
    QCOMPARE(formatAmount(p.netto), net);
    QCOMPARE(formatAmount(p.brutto), gross);
}

void TestSourceRows::zmpoz_data()
{
    QTest::addColumn<QVariant>("cena");
    QTest::addColumn<double>("ilosc");
    QTest::addColumn<QString>("orderBasis");
    QTest::addColumn<int>(
        "reg"); // 0 NETTO/POZYCJA, 1 BRUTTO/POZYCJA, 2 NETTO/STOPKA, 3 BRUTTO/STOPKA
    QTest::addColumn<bool>("rated");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("10,00 × 3, net order into a net register")
        << m(10) << 3.0 << "NETTO" << 0 << true
        << QStringList { "3", "10,00", "12,30", "30,00", "6,90", "36,90", "23" };
    QTest::newRow("0,99 × 7 net order into a gross register: 6,94 / 1,60 / 8,54")
        << m(0.99) << 7.0 << "NETTO" << 1 << true
        << QStringList { "7", "0,99", "1,22", "6,94", "1,60", "8,54", "23" };
    QTest::newRow("negative quantity valued as positive")
        << m(10) << -3.0 << "NETTO" << 0 << true
        << QStringList { "3", "10,00", "12,30", "30,00", "6,90", "36,90", "23" };
    QTest::newRow("price 0: zero prices and values, quantity shown")
        << m(0) << 4.0 << "NETTO" << 0 << true
        << QStringList { "4", "0,00", "0,00", "0,00", "0,00", "0,00", "23" };
    QTest::newRow("product without rate: r 0, empty code")
        << m(10) << 2.0 << "BRUTTO" << 0 << false
        << QStringList { "2", "10,00", "10,00", "20,00", "0,00", "20,00", "" };
    QTest::newRow("footer method, net basis: net value only")
        << m(10) << 3.0 << "NETTO" << 2 << true
        << QStringList { "3", "10,00", "12,30", "30,00", "", "", "23" };
    QTest::newRow("footer method, gross basis: gross value only")
        << m(10) << 3.0 << "NETTO" << 3 << true
        << QStringList { "3", "10,00", "12,30", "", "", "36,90", "23" };
}

void TestSourceRows::zmpoz()
{
    QFETCH(QVariant, cena);
    QFETCH(double, ilosc);
    QFETCH(QString, orderBasis);
    QFETCH(int, reg);
    QFETCH(bool, rated);
    QFETCH(QStringList, expected);
    const LoadRegister regs[] = { kNettoPoz, kBruttoPoz, kNettoStopka, kBruttoStopka };
    ZmpozSource s;
    s.pozycja = 4;
    s.indpro = 12;
    s.nazwa = QStringLiteral("Wkręt");
    s.ilosc = ilosc;
    s.indjed = QStringLiteral("szt");
    s.cena = cena;
    const ProductInfo p
        = rated ? product(1, 1, QStringLiteral("23"), 23) : product(1, 1, QString(), 0);
    const LineRow r = ZmpozRow(s, p, orderBasis, regs[reg]);
    QCOMPARE(cells(r), expected);
    QCOMPARE(r.nazwa, QStringLiteral("Wkręt"));
    QCOMPARE(r.symbol, QString()); // a Null symbol leaves its cell empty
    QCOMPARE(r.klasyfikacja, QStringLiteral("PKWiU"));
    QCOMPARE(waluta(r), QStringList({ "", "", "", "" }));
}

void TestSourceRows::mgpoz_data()
{
    QTest::addColumn<QVariant>("cenazak");
    QTest::addColumn<int>("reg");
    QTest::addColumn<QStringList>("expected");

    const QStringList priced { "2", "10,00", "12,30", "20,00", "4,60", "24,60", "23" };
    QTest::newRow("−2 × 10,00, net register") << m(3) << 0 << priced;
    QTest::newRow("−2 × 12,30, gross register") << m(3) << 1 << priced;
    const QStringList zeros { "2", "0,00", "0,00", "0,00", "0,00", "0,00", "23" };
    QTest::newRow("Null Cenazak: zeros") << QVariant() << 0 << zeros;
    QTest::newRow("Cenazak 0: zeros") << m(0) << 1 << zeros;
    QTest::newRow("footer method, gross basis: gross value only")
        << m(3) << 3 << QStringList { "2", "10,00", "12,30", "", "", "24,60", "23" };
}

void TestSourceRows::mgpoz()
{
    QFETCH(QVariant, cenazak);
    QFETCH(int, reg);
    QFETCH(QStringList, expected);
    const LoadRegister regs[] = { kNettoPoz, kBruttoPoz, kNettoStopka, kBruttoStopka };
    MgpozSource s;
    s.pozycja = 1;
    s.indpro = 5;
    s.ilosc = -2.0;
    s.cenazak = cenazak;
    const LineRow r = MgpozRow(s, product(10, 12.30, QStringLiteral("23"), 23), regs[reg]);
    QCOMPARE(cells(r), expected);
    QCOMPARE(r.nazwa, QStringLiteral("Śruba"));
    QCOMPARE(r.jm, QStringLiteral("szt"));
    QCOMPARE(r.wyroznik, QStringLiteral("T"));
}

void TestSourceRows::trdokRows()
{
    const ProductInfo p = product(0, 0, QString(), 0);
    TrService first { m(100), QStringLiteral("23"), TrUslugaTransportowa, 3 };
    TrService second { m(200), QStringLiteral("XX"), TrUslugaTransportowa, 4 };

    // Both priced: the first completed with the places, the second never; the footer method of
    // the register plays no part (the function takes none): three values always.
    QList<LineRow> rows = TrdokRows(first, p, 23, second, p, 0, QStringLiteral(" Kraków PL"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].lp, QStringLiteral("1"));
    QCOMPARE(rows[0].nazwa, QStringLiteral("Usługa transportowa: Kraków PL"));
    QCOMPARE(cells(rows[0]),
        QStringList({ "1", "100,00", "123,00", "100,00", "23,00", "123,00", "23" }));
    QCOMPARE(rows[0].symbol, QStringLiteral("SR"));
    QCOMPARE(rows[0].jm, QStringLiteral("szt"));
    QCOMPARE(rows[1].lp, QStringLiteral("2"));
    QCOMPARE(rows[1].nazwa, TrUslugaTransportowa);
    // An unknown VAT code: rate 0, gross equals net.
    QCOMPARE(
        cells(rows[1]), QStringList({ "1", "200,00", "200,00", "200,00", "0,00", "200,00", "XX" }));

    // Only the second priced: one row "2"; a first text other than the exact one is kept.
    first.netto = QVariant();
    rows = TrdokRows(first, p, 23, second, p, 0, QStringLiteral(" X"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].lp, QStringLiteral("2"));
    first.netto = m(0);
    second.netto = m(-1);
    QVERIFY(TrdokRows(first, p, 23, second, p, 0, QString()).isEmpty());
    first.netto = m(5);
    first.usluga = QStringLiteral("Usługa transportowa: ");
    QCOMPARE(TrdokRows(first, p, 23, second, p, 0, QStringLiteral(" X"))[0].nazwa,
        QStringLiteral("Usługa transportowa: "));

    // Renumbered after the lines a document keeps.
    rows = TrdokRows(first, p, 23, TrService { m(1), {}, {}, {} }, p, 0, QString());
    NumerujOd(rows, 4);
    QCOMPARE(rows[0].lp, QStringLiteral("4"));
    QCOMPARE(rows[1].lp, QStringLiteral("5"));
}

void TestSourceRows::miejsca_data()
{
    QTest::addColumn<QList<TrPlace>>("rows");
    QTest::addColumn<QString>("expected");

    const QDate d1(2016, 4, 22), d2(2016, 4, 24);
    QTest::newRow("loading and unloading, Polish dates")
        << QList<TrPlace> { { "Warszawa", "PL", "Z", d1 }, { "Berlin", "DE", "R", d2 } }
        << QStringLiteral(" Warszawa PL, Berlin DE, Załadunek: 22.04.2016, Rozładunek: 24.04.2016");
    QTest::newRow("two loadings") << QList<TrPlace> {
        { "A", "PL", "Z", d1 }, { "B", "PL", "Z", d2 }
    } << QStringLiteral(" A PL, B PL, Załadunek: 22.04.2016, 24.04.2016");
    QTest::newRow("places without dates: places only") << QList<TrPlace> {
        { "Warszawa", "PL", "Z", QVariant() }, { "Berlin", "DE", "R", QVariant() }
    } << QStringLiteral(" Warszawa PL, Berlin DE");
    QTest::newRow("dates without place texts")
        << QList<TrPlace> { { QVariant(), QVariant(), "Z", d1 } }
        << QStringLiteral("  , Załadunek: 22.04.2016");
    QTest::newRow("no stops: empty") << QList<TrPlace> {} << QString();
}

void TestSourceRows::miejsca()
{
    QFETCH(QList<TrPlace>, rows);
    QFETCH(QString, expected);
    QCOMPARE(MiejscaTekst(rows), expected);
}

void TestSourceRows::podzialTerminu_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("terplat");

    QTest::newRow("days and wording") << "14 dni od daty otrzymania faktury"
                                      << "14 "
                                      << "dni od daty otrzymania faktury";
    QTest::newRow("days only") << "7 dni"
                               << "7 "
                               << "dni";
    QTest::newRow("no \" dni\": all into the term box") << "przedpłata"
                                                        << ""
                                                        << "przedpłata";
    QTest::newRow("case-sensitive") << "14 DNI"
                                    << ""
                                    << "14 DNI";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestSourceRows::podzialTerminu()
{
    QFETCH(QString, term);
    QFETCH(QString, dni);
    QFETCH(QString, terplat);
    const TerminPodzial p = PodzialTerminu(term);
    QCOMPARE(p.dni, dni);
    QCOMPARE(p.terplat, terplat);
}

void TestSourceRows::zaplata()
{
    QCOMPARE(DoZaplaty(c(123), std::nullopt), c(123));
    QCOMPARE(DoZaplaty(c(123), c(23.01)), c(99.99));
    QCOMPARE(DoZaplaty(std::nullopt, std::nullopt), Currency());

    QCOMPARE(ZapTerminTekst(QStringLiteral("03.05.2024"), 14), QStringLiteral("03.05.2024"));
    QCOMPARE(ZapTerminTekst(QStringLiteral("od daty otrzymania faktury"), 14),
        QStringLiteral("14 dni od daty otrzymania faktury"));
    QCOMPARE(ZapTerminTekst(QVariant(), QVariant()), QString());

    const QDate paid(2024, 5, 10);
    Zwloka z = ZapZwloka(QStringLiteral("03.05.2024"), paid);
    QCOMPARE(z.rodzaj, Zwloka::Rodzaj::Dni);
    QCOMPARE(z.dni, 7);
    QCOMPARE(ZapZwloka(QStringLiteral("12.05.2024"), paid).dni, -2); // paid early
    QCOMPARE(ZapZwloka(QStringLiteral("14 dni od daty otrzymania faktury"), paid).rodzaj,
        Zwloka::Rodzaj::BezZmian);
    QCOMPARE(ZapZwloka(QString(), paid).rodzaj, Zwloka::Rodzaj::Pusta);
    QCOMPARE(ZapZwloka(QStringLiteral("03.05.2024"), QDate()).rodzaj, Zwloka::Rodzaj::Pusta);
}

QTEST_GUILESS_MAIN(TestSourceRows)
#include "test_sourcerows.moc"
