// The grid's amount texts and the VAT of an amount: the "#,##0.00" text written into a cell and
// read back, quantities, and the VAT rounded half up to the grosz on the exact decimal values.

#include "sales_document/amounts.h"
#include "support/testsupport.h"

using salesdoc::formatAmount;
using vtext::Currency;

namespace {

// Dereferences the parse result without a check, so it is used only with literals known to parse.
Currency cur(const char *text)
{
    return *Currency::parse(QString::fromUtf8(text));
}

// A no-break space, the group separator that formatAmount writes and parseAmount accepts.
const QString nb = QString(QChar(0x00A0));

} // namespace

class TestSalesdocAmounts : public QObject {
    Q_OBJECT

private slots:
    void cellTexts_data();
    void cellTexts();
    void cellsReadBack_data();
    void cellsReadBack();
    void quantities_data();
    void quantities();
    void vat_data();
    void vat();
    void ratesFromSinglePrecision();
    void columnsByCaption();
};

// Expected cell texts for doubles.
void TestSalesdocAmounts::cellTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("groups with U+00A0") << 1234567.891 << QString("1" + nb + "234" + nb + "567,89");
    QTest::newRow("below a thousand") << 999.5 << QString("999,50");
    QTest::newRow("a display tie rounds away from zero") << 0.125 << QString("0,13");
    // As a double 2.675 lies just under the half, yet the text must round the decimal value up to
    // 2,68.
    QTest::newRow("a decimal tie, not the double") << 2.675 << QString("2,68");
    QTest::newRow("negative") << -1234.5 << QString("-1" + nb + "234,50");
    // -0.001 rounds to zero and is written without a sign.
    QTest::newRow("no minus on zero") << -0.001 << QString("0,00");
}

void TestSalesdocAmounts::cellTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // Both the double and the Currency overload are checked against the same text.
    QCOMPARE(formatAmount(value), text);
    // The exact form writes the same text as the double form.
    QCOMPARE(formatAmount(Currency::fromDouble(value)), text);
}

// raw counts ten-thousandths, so 1 234,56 is 12345600. parseAmount reads an empty or blank cell as
// 0, while parseAmountStrict rejects it; "#" and text fail both.
void TestSalesdocAmounts::cellsReadBack_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<bool>("strictOk");
    QTest::newRow("\"1 234,56\" with U+00A0")
        << QString("1" + nb + "234,56") << true << qint64(12345600) << true;
    QTest::newRow("\"1 234,56\" with a blank") << "1 234,56" << true << qint64(12345600) << true;
    QTest::newRow("plain") << "-0,5" << true << qint64(-5000) << true;
    QTest::newRow("point") << "12.30" << true << qint64(123000) << true;
    QTest::newRow("empty cell is 0") << "" << true << qint64(0) << false;
    QTest::newRow("blank cell is 0") << "  " << true << qint64(0) << false;
    QTest::newRow("a value that did not fit") << "#" << false << qint64(0) << false;
    QTest::newRow("text") << "abc" << false << qint64(0) << false;
}

void TestSalesdocAmounts::cellsReadBack()
{
    QFETCH(QString, cell);
    QFETCH(bool, ok);
    QFETCH(qint64, raw);
    QFETCH(bool, strictOk);
    // The blank and no-break-space rows must give the same raw, so parseAmount takes either as a
    // group separator.
    const auto v = salesdoc::parseAmount(cell);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(v->raw(), raw);
    QCOMPARE(salesdoc::parseAmountStrict(cell).has_value(), strictOk);
}

// parseQuantity returns a double and keeps more than four decimals. A blank is accepted only
// between digits, and a second comma makes the text invalid.
void TestSalesdocAmounts::quantities_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "2" << true << 2.0;
    QTest::newRow("decimal comma") << "1,5" << true << 1.5;
    QTest::newRow("groups and more than four decimals")
        << QString("1" + nb + "000,12345") << true << 1000.12345;
    QTest::newRow("empty is 0") << "" << true << 0.0;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("blank not between digits") << "1 ,5" << false << 0.0;
    QTest::newRow("two commas") << "1,5,0" << false << 0.0;
    QTest::newRow("text") << "dwa" << false << 0.0;
}

void TestSalesdocAmounts::quantities()
{
    QFETCH(QString, cell);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto q = salesdoc::parseQuantity(cell);
    QCOMPARE(q.has_value(), ok);
    if (ok)
        QCOMPARE(*q, value);
}

// VAT to the grosz, halves away from zero, judged on the decimal amounts.
void TestSalesdocAmounts::vat_data()
{
    QTest::addColumn<bool>("fromGross");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("expected");
    // 0.50 × 5 % is exactly 0.025 and goes up to 0.03.
    QTest::newRow("0.50 at 5: 0.025 up to 0.03") << false << "0,50"
                                                 << "5"
                                                 << "0,03";
    QTest::newRow("1.50 at 5: 0.075 up to 0.08") << false << "1,50"
                                                 << "5"
                                                 << "0,08";
    // 23 % of 1.15 is 0.2645, below the half, so it rounds down to 0.26.
    QTest::newRow("1.15 at 23: 0.2645 down") << false << "1,15"
                                             << "23"
                                             << "0,26";
    QTest::newRow("1.15 at 5: 0.0575 up") << false << "1,15"
                                          << "5"
                                          << "0,06";
    QTest::newRow("0.20 at 23: 0.046") << false << "0,20"
                                       << "23"
                                       << "0,05";
    // -0.005 rounds away from zero to -0.01.
    QTest::newRow("negated line -0.10 at 5: -0.005 to -0.01") << false << "-0,10"
                                                              << "5"
                                                              << "-0,01";
    QTest::newRow("rate 0") << false << "100,00"
                            << "0"
                            << "0,00";
    QTest::newRow("fractional rate 5.5") << false << "10,00"
                                         << "5,5"
                                         << "0,55";
    // The VAT inside gross 10.00 at 8 % is 10 × 8 / 108 = 0.7407…, which gives 0.74.
    QTest::newRow("gross 10.00 at 8: 0.7407 down") << true << "10,00"
                                                   << "8"
                                                   << "0,74";
    QTest::newRow("gross 123.00 at 23") << true << "123,00"
                                        << "23"
                                        << "23,00";
    // 0.21 × 5 / 105 is exactly 0.01, so no rounding takes place.
    QTest::newRow("gross 0.21 at 5: 0.01 exactly") << true << "0,21"
                                                   << "5"
                                                   << "0,01";
    QTest::newRow("gross negative is symmetric") << true << "-10,00"
                                                 << "8"
                                                 << "-0,74";
    // A rate of -100 must yield 0,00 for a gross amount.
    QTest::newRow("gross at -100 has no VAT") << true << "10,00"
                                              << "-100"
                                              << "0,00";
}

void TestSalesdocAmounts::vat()
{
    QFETCH(bool, fromGross);
    QFETCH(QString, amount);
    QFETCH(QString, rate);
    QFETCH(QString, expected);
    const Currency a = *Currency::parse(amount);
    const Currency r = *Currency::parse(rate);
    // fromGross chooses between vatFromGross and vatFromNet; the amount, the rate and the result
    // are all Currency, so the comparison is exact.
    const Currency v = fromGross ? salesdoc::vatFromGross(a, r) : salesdoc::vatFromNet(a, r);
    QCOMPARE(v, *Currency::parse(expected));
}

void TestSalesdocAmounts::ratesFromSinglePrecision()
{
    // swvat keeps the rate as a single-precision number; its noise must not reach the VAT.
    QCOMPARE(salesdoc::rateFromDouble(double(0.1f)), cur("0,1"));
    QCOMPARE(salesdoc::rateFromDouble(double(5.5f)), cur("5,5"));
    QCOMPARE(salesdoc::rateFromDouble(23.0), cur("23"));
    QCOMPARE(salesdoc::rateFromDouble(8.25), cur("8,25"));
}

// lineColumns pairs each caption with a pointer to a LineRow member. Writing every caption into
// its own member shows that the entries neither repeat nor share a member.
void TestSalesdocAmounts::columnsByCaption()
{
    // Every caption is listed once and writes its own member.
    const auto &columns = salesdoc::lineColumns();
    QSet<QString> captions;
    salesdoc::LineRow row;
    for (const auto &c : columns) {
        captions.insert(*c.caption);
        // A pointer-to-member write; if two entries pointed at one member, the later caption would
        // overwrite it and a name check below could fail.
        row.*c.cell = *c.caption;
    }
    // 19 distinct captions, since the QSet drops any repeat.
    QCOMPARE(captions.size(), 19);
    QCOMPARE(row.nazwa, QStringLiteral("Nazwa towaru, usługi"));
    QCOMPARE(row.bruttoWaluta, QStringLiteral("Brutto waluta"));
    // An empty list and a list holding one default row both count as having no lines; a row with
    // text in its cells does not.
    QVERIFY(salesdoc::hasNoLines({}));
    QVERIFY(salesdoc::hasNoLines({ salesdoc::LineRow {} }));
    QVERIFY(!salesdoc::hasNoLines({ row }));
}

QTEST_GUILESS_MAIN(TestSalesdocAmounts)
#include "test_salesdoc_amounts.moc"
