#include "platform/text/currency.h"
#include "platform/text/vb.h"

#include <QtTest>

#include <limits>

using namespace vtext;

namespace vtext {
// Readable QCOMPARE failures.
char *toString(const Currency &c)
{
    return qstrdup(QByteArray::number(c.raw()).constData());
}
} // namespace vtext

namespace {
const QString nb = QString(kGroupSeparator);
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
} // namespace

class TestCurrency : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void toString_data();
    void toString();
    void fromDouble_data();
    void fromDouble();
    void round_data();
    void round();
    void roundHalfAwayFromZero_data();
    void roundHalfAwayFromZero();
    void sumsAreExact();
    void arithmetic();
    void variant();
};

void TestCurrency::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("comma") << "1234,56" << true << qint64(12345600);
    QTest::newRow("grouped blank") << "1 234,56" << true << qint64(12345600);
    QTest::newRow("grouped nbsp") << "1" + nb + "234" + nb + "567,5" << true << qint64(12345675000);
    QTest::newRow("point") << "1234.56" << true << qint64(12345600);
    QTest::newRow("negative") << "-0,5" << true << qint64(-5000);
    QTest::newRow("plus, no integer part") << "+,5" << true << qint64(5000);
    QTest::newRow("surrounding blanks") << "  12  " << true << qint64(120000);
    QTest::newRow("four decimals") << "0,0001" << true << qint64(1);
    QTest::newRow("tie to even zero") << "0,00005" << true << qint64(0);
    QTest::newRow("tie to even up") << "0,00015" << true << qint64(2);
    QTest::newRow("above tie") << "-1,234551" << true << qint64(-12346);
    QTest::newRow("maximum") << "922337203685477,5807" << true << kMax;
    QTest::newRow("too large") << "922337203685477,5808" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("two separators") << "1.234,56" << false << qint64(0);
    QTest::newRow("blank in decimals") << "1,2 3" << false << qint64(0);
    QTest::newRow("double blank") << "1  234" << false << qint64(0);
    QTest::newRow("blank after sign") << "- 5" << false << qint64(0);
}

void TestCurrency::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    const auto c = Currency::parse(text);
    QCOMPARE(c.has_value(), valid);
    if (valid)
        QCOMPARE(c->raw(), raw);
}

void TestCurrency::toString_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped") << qint64(12345600) << 2 << "1" + nb + "234,56";
    QTest::newRow("negative") << qint64(-5000) << 2 << "-0,50";
    QTest::newRow("zero") << qint64(0) << 2 << "0,00";
    QTest::newRow("half away") << qint64(1250) << 2 << "0,13";
    QTest::newRow("negative half away") << qint64(-50) << 2 << "-0,01";
    QTest::newRow("no negative zero") << qint64(-49) << 2 << "0,00";
    QTest::newRow("four") << qint64(12345678) << 4 << "1" + nb + "234,5678";
    QTest::newRow("none") << qint64(12345678) << 0 << "1" + nb + "235";
    QTest::newRow("minimum") << kMin << 2
                             << "-922" + nb + "337" + nb + "203" + nb + "685" + nb + "477,58";
}

void TestCurrency::toString()
{
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(Currency::fromRaw(raw).toString(decimals), expected);
    if (decimals == 2)
        QCOMPARE(Currency::fromRaw(raw).toString(), expected);
}

void TestCurrency::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("2.675") << 2.675 << qint64(26750);
    QTest::newRow("0.00005 tie to zero") << 0.00005 << qint64(0);
    QTest::newRow("0.00015 tie up") << 0.00015 << qint64(2);
    QTest::newRow("0.00025 tie down") << 0.00025 << qint64(2);
    QTest::newRow("negative tie") << -0.00015 << qint64(-2);
    QTest::newRow("more digits") << 1.23456789 << qint64(12346);
    QTest::newRow("binary noise") << (0.1 + 0.2) << qint64(3000);
    QTest::newRow("price times quantity") << (1.15 * 3) << qint64(34500);
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    QTest::newRow("saturates") << 1e30 << kMax;
}

void TestCurrency::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, raw);
    QCOMPARE(Currency::fromDouble(value).raw(), raw);
}

void TestCurrency::round_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("0.125") << qint64(1250) << 2 << qint64(1200);
    QTest::newRow("0.135") << qint64(1350) << 2 << qint64(1400);
    QTest::newRow("-0.125") << qint64(-1250) << 2 << qint64(-1200);
    QTest::newRow("-0.135") << qint64(-1350) << 2 << qint64(-1400);
    QTest::newRow("above tie") << qint64(1251) << 2 << qint64(1300);
    QTest::newRow("2.5 to 2") << qint64(25000) << 0 << qint64(20000);
    QTest::newRow("3.5 to 4") << qint64(35000) << 0 << qint64(40000);
    QTest::newRow("three decimals") << qint64(12355) << 3 << qint64(12360);
    QTest::newRow("four is identity") << qint64(12345) << 4 << qint64(12345);
    QTest::newRow("saturates at the end") << kMax << 0 << kMax;
}

void TestCurrency::round()
{
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(qint64, expected);
    QCOMPARE(Currency::fromRaw(raw).round(decimals).raw(), expected);
}

void TestCurrency::roundHalfAwayFromZero_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("0.025 up") << qint64(250) << 2 << qint64(300);
    QTest::newRow("0.125 up") << qint64(1250) << 2 << qint64(1300);
    QTest::newRow("-0.005 down") << qint64(-50) << 2 << qint64(-100);
    QTest::newRow("-0.0049 to zero") << qint64(-49) << 2 << qint64(0);
    QTest::newRow("below the tie") << qint64(1249) << 2 << qint64(1200);
    QTest::newRow("2.5 to 3") << qint64(25000) << 0 << qint64(30000);
    QTest::newRow("four is identity") << qint64(12345) << 4 << qint64(12345);
    QTest::newRow("saturates at the end") << kMax << 0 << kMax;
}

void TestCurrency::roundHalfAwayFromZero()
{
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(qint64, expected);
    QCOMPARE(Currency::fromRaw(raw).roundHalfAwayFromZero(decimals).raw(), expected);
}

void TestCurrency::sumsAreExact()
{
    Currency sum;
    double doubleSum = 0;
    for (int i = 0; i < 10; ++i) {
        sum += Currency::fromDouble(0.1);
        doubleSum += 0.1;
    }
    QCOMPARE(sum, Currency::fromRaw(10000));
    QCOMPARE(sum.toDouble(), 1.0);
    QVERIFY(doubleSum != 1.0); // what the integer representation avoids

    Currency cents;
    for (int i = 0; i < 100000; ++i)
        cents += Currency::fromRaw(100);
    QCOMPARE(cents.toString(), "1" + nb + "000,00");
}

void TestCurrency::arithmetic()
{
    const Currency a = *Currency::parse(u"10,00");
    const Currency b = *Currency::parse(u"0,01");
    QCOMPARE(a + b, Currency::fromRaw(100100));
    QCOMPARE(b - a, Currency::fromRaw(-99900));
    QCOMPARE(-a, Currency::fromRaw(-100000));
    QCOMPARE(a * 0.23, Currency::fromRaw(23000));
    QCOMPARE(3.0 * Currency::fromDouble(1.15), Currency::fromRaw(34500));
    QCOMPARE(a / 3.0, Currency::fromRaw(33333));
    QCOMPARE(Currency::fromRaw(1) / 2.0, Currency::fromRaw(0)); // tie to even
    QVERIFY(b < a && a > b && a >= a && b <= a && a != b);
    QVERIFY((a - a).isZero() && !b.isZero());
    QCOMPARE(Currency::fromRaw(12345600).toDouble(), 1234.56);
    // Sums saturate rather than wrap.
    QCOMPARE(Currency::fromRaw(kMax) + Currency::fromRaw(1), Currency::fromRaw(kMax));
    QCOMPARE(Currency::fromRaw(kMin) - Currency::fromRaw(1), Currency::fromRaw(kMin));
    QCOMPARE(-Currency::fromRaw(kMin), Currency::fromRaw(kMax));
}

void TestCurrency::variant()
{
    registerCurrencyMetaType();
    const Currency c = Currency::fromRaw(12345600);
    const QVariant v = QVariant::fromValue(c);
    QCOMPARE(v.value<Currency>(), c);
    QCOMPARE(v.toDouble(), 1234.56);
    QCOMPARE(v.toString(), QStringLiteral("1234,56"));
    QCOMPARE(cstr(v), QStringLiteral("1234,56"));
    QVERIFY(v == QVariant::fromValue(Currency::fromRaw(12345600)));
}

QTEST_GUILESS_MAIN(TestCurrency)
#include "test_currency.moc"
