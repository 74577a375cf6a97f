// The product editor's price logic without its window: each row plays a short script of what the
// user does (focus, typing, the VAT and rebate-group combos) and checks the boxes afterwards.
// Script steps, separated by "|":
//   "vat 22"          the VAT combo changes to the code "22"
//   "group 5 10 15"   a rebate group with these percentages is chosen; "group -" is "(brak)"
//   "in netto"        the box gains the focus; "out netto" runs its leave action
//   "netto=100"       the user types 100 into the box ("netto=" empties it)
//   "read ..."        a product is read: "read vat=22 zak=80 net=100 br=122 l1=95 l2= l3="
// Boxes: netto, brutto, zak, sp, sp1..sp3, r1..r3, m, m1..m3. Expected values: "box=value" pairs
// separated by ";", an empty value meaning an empty box.

#include "master_data/prices.h"

#include <QtTest>

#include <cmath>

using prices::Box;
using prices::PriceCalc;
using prices::Value;

namespace {

// Maps a box name used in scripts and expectations to its Box. An unknown name stops the whole run
// through qFatal instead of failing one row, so a typo in a table cannot pass silently.
Box boxOf(const QString &name)
{
    // Built once, on the first call, as a function-local static.
    static const QHash<QString, Box> boxes {
        { QStringLiteral("netto"), Box::Cenaspnet },
        { QStringLiteral("brutto"), Box::Cenabr },
        { QStringLiteral("zak"), Box::Cenazak },
        { QStringLiteral("sp"), Box::Cenasp },
        { QStringLiteral("sp1"), Box::Cenasp1 },
        { QStringLiteral("sp2"), Box::Cenasp2 },
        { QStringLiteral("sp3"), Box::Cenasp3 },
        { QStringLiteral("r1"), Box::Upust1 },
        { QStringLiteral("r2"), Box::Upust2 },
        { QStringLiteral("r3"), Box::Upust3 },
        { QStringLiteral("m"), Box::Narzut },
        { QStringLiteral("m1"), Box::Narzut1 },
        { QStringLiteral("m2"), Box::Narzut2 },
        { QStringLiteral("m3"), Box::Narzut3 },
    };
    if (!boxes.contains(name))
        qFatal("unknown box %s", qPrintable(name));
    return boxes.value(name);
}

// Turns a typed or expected text into a Value. Blank or whitespace-only text is an empty box
// (std::nullopt), and anything else must parse as a double. So "netto=" empties a box and
// "netto=100" gives 100.
Value valueOf(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        qFatal("not a number: %s", qPrintable(text));
    return v;
}

QString show(const Value &v)
{
    // Prints 17 significant digits so that a mismatch in the last bits shows in the failure
    // message; an empty box prints as "(puste)".
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("(puste)");
}

// Holds the single calculator one row works on, plus the counters the row compares after its
// script.
struct Run {
    PriceCalc calc;
    // Counts calls of the calculator's onGroupDropped callback; reaction rows expect 1 where a
    // typed rebate replaces the chosen group.
    int groupDrops = 0;
    int refusals = 0; // changes refused as beyond the range of a price
    // Registers the counter before any step runs; the lambda captures this, so a copied Run would
    // still count into the original.
    Run()
    {
        calc.onGroupDropped = [this] { ++groupDrops; };
    }

    // Runs each "|"-separated step in order against the same calculator, so later steps see the
    // state earlier ones left. vatChanged, groupChanged and edited return false when they refuse a
    // change, and each false adds one to refusals.
    void play(const QString &script)
    {
        for (const QString &raw : script.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QString step = raw.trimmed();
            const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.first() == QLatin1String("vat")) {
                // step.mid(4) drops "vat " and passes the rest as the code, so "vat 22" passes
                // "22" and a bare "vat" passes an empty code.
                refusals += !calc.vatChanged(words.size() > 1 ? step.mid(4) : QString());
            } else if (words.first() == QLatin1String("group")) {
                if (words.value(1) == QLatin1String("-")) {
                    refusals += !calc.groupChanged(std::nullopt);
                } else {
                    refusals += !calc.groupChanged(std::array<double, 3> { words.value(1).toDouble(),
                        words.value(2).toDouble(), words.value(3).toDouble() });
                }
            } else if (words.first() == QLatin1String("in")) {
                // Focus steps return nothing, so they never count as refusals.
                calc.focusGained(boxOf(words.value(1)));
            } else if (words.first() == QLatin1String("out")) {
                calc.focusLost(boxOf(words.value(1)));
            } else if (words.first() == QLatin1String("read")) {
                // Starts from a default StoredPrices and fills only the keys given; an empty value
                // such as "l2=" stores an empty price.
                prices::StoredPrices stored;
                QString vat;
                for (const QString &pair : words.mid(1)) {
                    const QString key = pair.section(QLatin1Char('='), 0, 0);
                    const QString value = pair.section(QLatin1Char('='), 1);
                    // Keys other than vat, zak, net and br are taken as levels: "l1" maps to index
                    // 0 of cenanetLevels and "l3" to index 2.
                    if (key == QLatin1String("vat"))
                        vat = value;
                    else if (key == QLatin1String("zak"))
                        stored.cenazak = valueOf(value);
                    else if (key == QLatin1String("net"))
                        stored.cenanet = valueOf(value);
                    else if (key == QLatin1String("br"))
                        stored.cenabr = valueOf(value);
                    else
                        stored.cenanetLevels[size_t(key.mid(1).toInt() - 1)] = valueOf(value);
                }
                calc.read(vat, stored);
            } else {
                // Any other step is "box=value" typed into a box; the value is everything after
                // the first "=", so "netto=" types an empty value.
                refusals += !calc.edited(boxOf(step.section(QLatin1Char('='), 0, 0)),
                    valueOf(step.section(QLatin1Char('='), 1)));
            }
        }
    }
};

// Checks the boxes named in expected ("box=value;..."; an empty value: an empty box).
void expect(Run &run, const QString &expected)
{
    // Only the boxes named here are checked; every other box may hold anything.
    for (const QString &pair : expected.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        const Value want = valueOf(pair.section(QLatin1Char('='), 1));
        const Value got = run.calc.value(boxOf(name));
        // Two values match when both are empty, or both hold numbers within 1e-9, which absorbs
        // floating-point noise between the written expectation and the computed value.
        const bool same
            = want.has_value() == got.has_value() && (!want || std::fabs(*want - *got) < 1e-9);
        if (!same) {
            // QFAIL returns from expect, so only the first mismatching box of a row is reported.
            QFAIL(qPrintable(
                QStringLiteral("%1: oczekiwano %2, jest %3").arg(name, show(want), show(got))));
        }
    }
}

} // namespace

// Each private slot is a test, and a slot named X_data supplies the rows that the slot X runs once
// each.
class TestPrices : public QObject {
    Q_OBJECT

private slots:
    void reactions_data();
    void reactions();
    void beyondTheRange_data();
    void beyondTheRange();
    void vatRate_data();
    void vatRate();
    void comesToRest();
};

// Columns: the script, the expected boxes, and how many times the group must be dropped.
void TestPrices::reactions_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("groupDrops");

    // 100 at 22 % gives 100 + 22 = 122.
    QTest::newRow("VAT 22: a net price of 100 gives a gross price of 122 and the base 100")
        << "vat 22|in netto|netto=100|out netto"
        << "netto=100;sp=100;brutto=122" << 0;
    QTest::newRow("VAT 22: a gross price of 122 gives the net price and the base 100")
        << "vat 22|in brutto|brutto=122|out brutto"
        << "netto=100;sp=100;brutto=122" << 0;
    // 100 / 1.22 = 81.96721…, expected as 81.9672 with four decimals.
    QTest::newRow("a typed gross price stays as typed while its net price is computed")
        << "vat 22|in brutto|brutto=100"
        << "netto=81.9672;brutto=100" << 0;
    QTest::newRow("a VAT code without a number: the gross price equals the net price")
        << "vat zw|in netto|netto=50|out netto|in brutto|brutto=60"
        << "netto=60;brutto=60;sp=60" << 0;
    QTest::newRow("no VAT code: the gross price equals the net price")
        << "in brutto|brutto=19.99"
        << "netto=19.99;brutto=19.99" << 0;
    QTest::newRow("emptying the net price empties the gross price")
        << "vat 22|in netto|netto=100|netto=|out netto"
        << "netto=;sp=;brutto=" << 0;
    QTest::newRow("emptying the gross price empties the net price and the base")
        << "vat 22|in brutto|brutto=122|brutto=|out brutto"
        << "netto=;sp=;brutto=" << 0;
    // At 7 % the kept net 100 gives gross 107, and the levels still follow the 5, 10 and 15
    // rebates taken from 100.
    QTest::newRow("a change of the VAT rate keeps the net price and the levels")
        << "vat 22|group 5 10 15|in netto|netto=100|out netto|vat 7"
        << "netto=100;brutto=107;sp1=95;sp2=90;sp3=85" << 0;
    // Markup is (sale − purchase) / purchase × 100: (100 − 80) / 80 × 100 = 25.
    QTest::newRow("purchase 80, sale 100: markup 25") << "zak=80|sp=100"
                                                      << "m=25;netto=100" << 0;
    // With no sale price the sale counts as 0: (0 − 80) / 80 × 100 = −100.
    QTest::newRow("purchase 80 and no sale price: markup -100") << "zak=80"
                                                                << "m=-100;m1=-100" << 0;
    QTest::newRow("purchase 0: every markup empty") << "sp=100|group 5 10 15|zak=0"
                                                    << "m=;m1=;m2=;m3=" << 0;
    QTest::newRow("negative purchase: every markup empty") << "sp=100|zak=-3"
                                                           << "m=;m1=" << 0;
    // Level 1 is 100 × (1 − 5/100) = 95, and its markup over 80 is (95 − 80) / 80 × 100 = 18.75.
    QTest::newRow("sale 100 with a group of 5, 10, 15: levels 95, 90, 85, markups by purchase 80")
        << "sp=100|zak=80|group 5 10 15"
        << "sp1=95;sp2=90;sp3=85;r1=5;r2=10;r3=15;m1=18.75;m2=12.5;m3=6.25" << 0;
    QTest::newRow("\"(brak)\": rebates and level markups empty, every level at the sale price")
        << "sp=100|zak=80|group 5 10 15|group -"
        << "r1=;r2=;r3=;m1=;m2=;m3=;sp1=100;sp2=100;sp3=100;m=25" << 0;
    QTest::newRow("a group whose percentages are 0: the levels equal the sale price")
        << "sp=100|group 0 0 0"
        << "sp1=100;sp2=100;sp3=100;r1=0" << 0;
    QTest::newRow("rebate 1 typed as 20: level 1 at 80, no group, the other levels stay")
        << "sp=100|group 5 10 15|r1=20"
        << "sp1=80;r1=20;sp2=90;r2=10;sp3=85;r3=15" << 1;
    QTest::newRow("level 2 typed as 70: rebate 2 at 30, the group stays")
        << "sp=100|group 5 10 15|sp2=70"
        << "r2=30;r1=5;r3=15" << 0;
    // Markup 50 over 80 gives 80 × 1.5 = 120 and gross 120 × 1.22 = 146.4. Level 1 stays at 95, so
    // its rebate becomes (120 − 95) / 120 × 100 = 20.8333.
    QTest::newRow("markup 50 over 80: sale and net price 120, levels stay, rebate 20.8333")
        << "vat 22|sp=100|zak=80|group 5 10 15|m=50"
        << "sp=120;netto=120;brutto=146.4;sp1=95;r1=20.8333;sp2=90;r2=25;m=50" << 0;
    // 80 × 1.1 = 88, and the rebate from 100 becomes (100 − 88) / 100 × 100 = 12.
    QTest::newRow("markup 1 typed as 10 over 80: level 1 at 88")
        << "sp=100|zak=80|group 5 10 15|m1=10"
        << "sp1=88;m1=10;r1=12" << 0;
    QTest::newRow("a markup without a purchase price: price 0, the rebates empty")
        << "sp=100|group 5 10 15|m=30"
        << "sp=0;netto=0;r1=;r2=;r3=;sp1=95" << 0;
    QTest::newRow("a sale price of 0: the levels and rebates are emptied")
        << "sp=100|group 5 10 15|sp=0"
        << "sp1=;sp2=;sp3=;r1=5;netto=0" << 0;
    QTest::newRow("a net price typed on the first page recomputes the levels from their rebates")
        << "vat 22|sp=100|group 5 10 15|in netto|netto=200|out netto"
        << "sp=200;sp1=190;sp2=180;sp3=170;brutto=244" << 0;
    QTest::newRow("a sale price typed on the calculation page moves the net and gross prices")
        << "vat 23|sp=10.01"
        << "netto=10.01;brutto=12.3123" << 0;
    // The stored prices replace what the script set before. Level 1 at 95 gives rebate 5, the
    // empty level 2 gives rebate 100 and markup −100, and level 3 at 100 gives rebate 0.
    QTest::newRow("reading shows rebates and markups from the stored prices, gross as stored")
        << "sp=500|group 50 50 50|read vat=22 zak=80 net=100 br=150 l1=95 l2= l3=100"
        << "netto=100;sp=100;brutto=150;r1=5;r2=100;r3=0;m=25;m2=-100;m1=18.75" << 0;
    // Level 1 at 1 against a sale price of 3 gives (3 − 1) / 3 × 100 = 66.666…, shown as 66.6667.
    QTest::newRow("computed percentages are rounded to four decimals")
        << "sp=3|sp1=1"
        << "r1=66.6667;r2=0;sp2=3" << 0;
}

// Every reaction row must pass without refusals; the boxes are checked before the count of dropped
// groups.
void TestPrices::reactions()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QFETCH(int, groupDrops);
    Run run;
    run.play(script);
    QCOMPARE(run.refusals, 0);
    expect(run, expected);
    QCOMPARE(run.groupDrops, groupDrops);
}

// A price column holds less than 922 337 203 685 477,58: a change that would put any price beyond
// it (the typed one, the gross price at the rate, a level) is refused whole, and every box keeps
// its value; before, the prices that overflowed were emptied and the save stored no price.
void TestPrices::beyondTheRange_data()
{
    // The third column is the number of refused changes the row expects.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("refusals");
    // 9e14 × 1.22 = 1.098e15 lies beyond the column, so the net 10 and gross 12.2 from the earlier
    // step stay.
    QTest::newRow("net 9e14 at 22 %: its gross price does not fit, 10 and 12,20 kept")
        << "vat 22|in netto|netto=10|netto=900000000000000|out netto"
        << "netto=10;sp=10;brutto=12.2;sp1=10" << 1;
    QTest::newRow("net 7e14 at 22 %: the gross price 8,54e14 fits")
        << "vat 22|netto=700000000000000" << "netto=700000000000000;brutto=854000000000000" << 0;
    QTest::newRow("net 9e14 exempt: fits, no gross price above it")
        << "vat zw|netto=900000000000000" << "netto=900000000000000;brutto=900000000000000" << 0;
    QTest::newRow("a typed gross price beyond the column")
        << "vat 22|netto=10|in brutto|brutto=1000000000000000" << "brutto=12.2;netto=10" << 1;
    QTest::newRow("a VAT rate that would push the gross price over: net and gross kept")
        << "vat zw|netto=800000000000000|vat 22"
        << "netto=800000000000000;brutto=800000000000000" << 1;
    // The markup box keeps −99, the markup of sale 10 over purchase 1000: (10 − 1000) / 1000 ×
    // 100.
    QTest::newRow("a markup that would push the sale price over")
        << "zak=1000|sp=10|m=100000000000000" << "sp=10;netto=10;m=-99" << 1;
    // A −90 % rebate would put level 1 at 5e14 × 1.9 = 9.5e14, so the whole group is refused; r1
    // stays empty and level 1 stays at the sale price.
    QTest::newRow("a group with a negative rebate that would push a level over")
        << "sp=500000000000000|group -90 0 0" << "sp1=500000000000000;r1=" << 1;
    QTest::newRow("a percentage typed beyond the range: refused, no group dropped")
        << "sp=100|group 5 10 15|r1=1e16" << "r1=5;sp1=95" << 1;
}

// Refusals are counted here, and no row may drop the group, not even when a typed rebate is
// refused.
void TestPrices::beyondTheRange()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QFETCH(int, refusals);
    Run run;
    run.play(script);
    expect(run, expected);
    QCOMPARE(run.refusals, refusals);
    QCOMPARE(run.groupDrops, 0);
}


// Each row pairs a VAT code with the rate that prices::vatRate must read from it. A code that is
// not a number, or an empty code, gives 0, as does one that begins with a point.
void TestPrices::vatRate_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("rate");
    QTest::newRow("22") << "22" << 22.0;
    QTest::newRow("a decimal rate with a percent sign") << "7.5%" << 7.5;
    QTest::newRow("exempt") << "zw" << 0.0;
    QTest::newRow("no code") << "" << 0.0;
    QTest::newRow("a point before any digit") << ".5" << 0.0;
}

void TestPrices::vatRate()
{
    QFETCH(QString, code);
    QFETCH(double, rate);
    // QCOMPARE compares doubles fuzzily, so 7.5 need not match bit for bit.
    QCOMPARE(prices::vatRate(code), rate);
}

// Net prices whose gross price does not compute back exactly in floating point: the chain net ->
// gross -> net stops on the net price the user typed, the levels untouched.
void TestPrices::comesToRest()
{
    const double rates[] = { 5, 7, 8, 22, 23 };
    int inexact = 0;
    for (double rate : rates) {
        for (int cents = 1; cents < 3000; cents += 7) {
            // Adds 0.0003 so that each net has four decimals; for example, cents 8 gives 0.0803.
            // The cents run 1, 8, 15 and so on, up to 2997.
            const double net = *prices::round4(cents / 100.0 + 0.0003);
            const double gross = net + rate * net / 100.0;
            // Counts nets for which taking the VAT part back out of the gross does not give the
            // net exactly in doubles.
            if (gross - rate * gross / (rate + 100.0) != net)
                ++inexact;
            PriceCalc calc;
            calc.vatChanged(QString::number(rate));
            calc.edited(Box::Cenasp, net);
            // A 3 % group gives level 1 a value that must survive the rate changes below.
            calc.groupChanged(std::array<double, 3> { 3, 0, 0 });
            const Value level = calc.value(Box::Cenasp1);
            // Switching the rate to 0 and back drives the net → gross → net chain twice. The net
            // must come back exactly as typed, the gross as round4 of the plain product, and level
            // 1 unchanged.
            calc.vatChanged(QStringLiteral("0"));
            calc.vatChanged(QString::number(rate));
            QCOMPARE(calc.value(Box::Cenaspnet), Value(net));
            QCOMPARE(calc.value(Box::Cenabr), prices::round4(gross));
            QCOMPARE(calc.value(Box::Cenasp1), level);
        }
    }
    // Makes sure the rows above hit at least one net that does not round-trip exactly, since
    // otherwise the loop would prove nothing.
    QVERIFY(inexact > 0);
}

QTEST_GUILESS_MAIN(TestPrices)
#include "test_prices.moc"
