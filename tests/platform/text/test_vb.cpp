/*
 * Data-driven QtTest checks of the vtext helpers: parsing with val and valVariant, the rounding
 * and scaled rounding functions, pattern formatting, date formatting and cstr. Each *_data slot
 * builds a table of named rows, and QtTest then runs the slot of the same name without the suffix
 * once per row, fetching the columns by name and type with QFETCH. Double results are compared
 * through their 17-digit text. A signbit check then rejects a negative zero wherever the expected
 * value is not negative. Expected texts use a comma as decimal point, the kGroupSeparator
 * character between thousands, and Polish words for booleans.
 */
#include "platform/text/currency.h"
#include "platform/text/vb.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace vtext;

namespace {

// Exact text of a double, so that comparisons are exact and failures readable.
QString exact(double v)
{
    // Seventeen significant digits are enough to round-trip any finite double, so equal text means
    // equal values, and a failing row prints both numbers in full.
    return QString::number(v, 'g', 17);
}

// The group separator as a string, so expected texts can be built by concatenation: 1234.5 with
// "#,##0.00" is "1" + nb + "234,50".
const QString nb = QString(kGroupSeparator);

} // namespace

class TestVb : public QObject {
    Q_OBJECT

private slots:
    void val_data();
    void val();
    void valVariant_data();
    void valVariant();
    void roundHalfEven_data();
    void roundHalfEven();
    void roundHalfEvenScaled_data();
    void roundHalfEvenScaled();
    void roundHalfAwayFromZero_data();
    void roundHalfAwayFromZero();
    void formatNumber_data();
    void formatNumber();
    void formatNumberExact_data();
    void formatNumberExact();
    void dates();
    void cstr_data();
    void cstr();
};

void TestVb::val_data()
{
    // Column names and types must match the QFETCH calls in val(), or the fetch fails at run time.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("trailing text") << " 12.5abc" << 12.5;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("negative") << "-3" << -3.0;
    // Blanks, tabs, CR and LF are skipped anywhere in the number, so "1 2 3" reads as 123 and
    // "\t\n\r4\t2" as 42.
    QTest::newRow("blanks inside") << "1 2 3" << 123.0;
    QTest::newRow("tab LF CR") << "\t\n\r4\t2" << 42.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("D exponent, sign") << "1.5D-1" << 0.15;
    // An exponent marker with no digits after it adds nothing, so only the mantissa 1 remains.
    QTest::newRow("exponent without digits") << "1e+" << 1.0;
    QTest::newRow("blank in exponent") << "3 e 2" << 300.0;
    QTest::newRow("hex") << "&H1F" << 31.0;
    // &HFFFF fits 16 bits and reads as signed -1. &H10000 needs more than 16 bits, is taken as
    // 32-bit and stays 65536. &hFFFFFFFF is -1 as 32-bit, and the prefix is case-insensitive.
    QTest::newRow("hex 16-bit signed") << "&HFFFF" << -1.0;
    QTest::newRow("hex 32-bit") << "&H10000" << 65536.0;
    QTest::newRow("hex 32-bit signed") << "&hFFFFFFFF" << -1.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("prefix without digits") << "&H" << 0.0;
    QTest::newRow("not a prefix") << "&X12" << 0.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("negative point") << "-.5" << -0.5;
    // A comma stops the scan, so "12,5" gives 12 even though the formatting functions write a
    // comma as decimal point.
    QTest::newRow("comma is not a point") << "12,5" << 12.0;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("plus") << "  +7" << 7.0;
    // After one sign, a second sign ends the number before any digit is seen, giving 0.
    QTest::newRow("two signs") << "--3" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("date text") << "7/03/2024" << 7.0;
    QTest::newRow("document number") << "12A" << 12.0;
    QTest::newRow("C hex is not hex") << "0x1F" << 0.0;
    // Overflow gives a signed infinity rather than 0; exact() prints both sides the same way, so
    // the comparison holds.
    QTest::newRow("overflow") << "1e400" << std::numeric_limits<double>::infinity();
    QTest::newRow("negative overflow") << "-1e400" << -std::numeric_limits<double>::infinity();
    QTest::newRow("underflow") << "1e-400" << 0.0;
    // Together with the signbit check in val(), this requires +0 and not -0.
    QTest::newRow("negative zero is zero") << "-0" << 0.0;
}

void TestVb::val()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double v = vtext::val(text);
    QCOMPARE(exact(v), exact(expected));
    // This fails only when the result carries a minus sign while the expected value is not
    // negative, for example -0.0 returned for "-0".
    QVERIFY(!std::signbit(v) || expected < 0);
}

void TestVb::valVariant_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("integer") << "12" << QVariant(qint64(12));
    // An integral result keeps an integer type even when written with decimal zeros or an
    // exponent.
    QTest::newRow("integral decimal") << "12.000x" << QVariant(qint64(12));
    QTest::newRow("integral exponent") << "1e3" << QVariant(qint64(1000));
    // 2^53 + 1 has no exact double, so this row passes only if the digits are turned into qint64
    // without going through a double.
    QTest::newRow("beyond 2^53 exact") << "9007199254740993" << QVariant(qint64(9007199254740993));
    QTest::newRow("qint64 min") << "-9223372036854775808"
                                << QVariant(std::numeric_limits<qint64>::min());
    // One past the qint64 maximum no longer fits, and the result becomes a double.
    QTest::newRow("past qint64") << "9223372036854775808" << QVariant(9223372036854775808.0);
    QTest::newRow("fraction") << "1.5" << QVariant(1.5);
    QTest::newRow("no number") << "abc" << QVariant(qint64(0));
    QTest::newRow("hex") << "&HFFFF" << QVariant(qint64(-1));
}

void TestVb::valVariant()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const QVariant v = vtext::valVariant(text);
    // The type is compared on its own, so a double result with the right value cannot pass where
    // qint64 is expected.
    QCOMPARE(v.metaType(), expected.metaType());
    QCOMPARE(v, expected);
}

void TestVb::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.125") << 0.125 << 2 << 0.12;
    QTest::newRow("0.135") << 0.135 << 2 << 0.14;
    // The double nearest 2.675 lies a hair below it, yet the expected 2.68 shows the tie is judged
    // on the decimal digits. 2.665 goes to the even 2.66.
    QTest::newRow("2.675 decimal tie") << 2.675 << 2 << 2.68;
    QTest::newRow("2.665") << 2.665 << 2 << 2.66;
    // 1.005 is a decimal tie between 1.00 and 1.01, and the even last digit 0 wins; 1.015 goes up
    // to the even 1.02.
    QTest::newRow("1.005") << 1.005 << 2 << 1.0;
    QTest::newRow("1.015") << 1.015 << 2 << 1.02;
    QTest::newRow("-0.125") << -0.125 << 2 << -0.12;
    QTest::newRow("-0.135") << -0.135 << 2 << -0.14;
    QTest::newRow("1.5") << 1.5 << 0 << 2.0;
    QTest::newRow("2.5") << 2.5 << 0 << 2.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("-3.5") << -3.5 << 0 << -4.0;
    // 0.5 lies halfway between 0 and 1, and the even neighbour 0 is chosen.
    QTest::newRow("0.5 to zero") << 0.5 << 0 << 0.0;
    // -0.001 rounds to zero, and the signbit check requires that zero to be positive.
    QTest::newRow("-0.001 to plus zero") << -0.001 << 2 << 0.0;
    QTest::newRow("above tie") << 0.12500001 << 2 << 0.13;
    QTest::newRow("0.1+0.2") << (0.1 + 0.2) << 2 << 0.3;
    QTest::newRow("carry") << 9.995 << 2 << 10.0;
    // At 1e15 a .5 fraction is still exact; the even 1000000000000000 stays, and the odd ...001.5
    // goes up to ...002.
    QTest::newRow("large tie even") << 1000000000000000.5 << 0 << 1000000000000000.0;
    QTest::newRow("large tie odd") << 1000000000000001.5 << 0 << 1000000000000002.0;
    QTest::newRow("amount") << 1234567.125 << 2 << 1234567.12;
    QTest::newRow("four decimals") << 0.00015 << 4 << 0.0002;
    QTest::newRow("four decimals even") << 0.00025 << 4 << 0.0002;
    QTest::newRow("tie to zero") << 0.00005 << 4 << 0.0;
    // Negative decimals round to tens: 125 becomes 120 because 2 is even, and 135 becomes 140.
    QTest::newRow("tens") << 125.0 << -1 << 120.0;
    QTest::newRow("tens odd") << 135.0 << -1 << 140.0;
    // 1e300 has no digits below the hundredths, so it must come back unchanged.
    QTest::newRow("nothing to drop") << 1e300 << 2 << 1e300;
    QTest::newRow("tiny") << 1e-300 << 2 << 0.0;
}

void TestVb::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double r = vtext::roundHalfEven(value, decimals);
    QCOMPARE(exact(r), exact(expected));
    QVERIFY(!std::signbit(r) || expected < 0);
}

void TestVb::roundHalfEvenScaled_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("expected");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // The scaled form returns value times 10^decimals as an integer, so 2.675 at 2 decimals
    // becomes 268 hundredths.
    QTest::newRow("2.675") << 2.675 << 2 << qint64(268);
    QTest::newRow("0.125") << 0.125 << 2 << qint64(12);
    QTest::newRow("-0.125") << -0.125 << 2 << qint64(-12);
    QTest::newRow("odd tie") << 123.45675 << 4 << qint64(1234568);
    QTest::newRow("even tie") << 123.45665 << 4 << qint64(1234566);
    QTest::newRow("large") << 123456789.1234 << 4 << qint64(1234567891234);
    // Results outside qint64 clamp to its maximum or minimum, infinity gives the maximum, and NaN
    // gives 0.
    QTest::newRow("saturate") << 1e30 << 4 << max;
    QTest::newRow("saturate negative") << -1e30 << 4 << min;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 4 << max;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 4 << qint64(0);
}

void TestVb::roundHalfEvenScaled()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(qint64, expected);
    QCOMPARE(vtext::roundHalfEvenScaled(value, decimals), expected);
}

// The tax rounding: a tie goes away from zero on either side, and a tie is judged on the decimal
// value (0.075 and 1.5 * 5 / 100 are a hair below the tie as doubles).
void TestVb::roundHalfAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::addColumn<qint64>("scaled");
    // 0.025 lies exactly between 0.02 and 0.03 in decimal and goes up to 0.03, which is 3 in the
    // scaled column.
    QTest::newRow("0.50 at 5 %: 0.025 up") << 0.025 << 2 << 0.03 << qint64(3);
    QTest::newRow("0.075 up") << 0.075 << 2 << 0.08 << qint64(8);
    QTest::newRow("1.50 * 5 / 100 up") << (1.50 * 5 / 100) << 2 << 0.08 << qint64(8);
    QTest::newRow("0.125 up where half-even keeps 0.12") << 0.125 << 2 << 0.13 << qint64(13);
    QTest::newRow("2.675 decimal tie") << 2.675 << 2 << 2.68 << qint64(268);
    QTest::newRow("1.005 decimal tie") << 1.005 << 2 << 1.01 << qint64(101);
    QTest::newRow("-0.005 symmetric") << -0.005 << 2 << -0.01 << qint64(-1);
    QTest::newRow("-0.125 symmetric") << -0.125 << 2 << -0.13 << qint64(-13);
    QTest::newRow("below the tie") << 0.12499999 << 2 << 0.12 << qint64(12);
    // -0.004 rounds to zero, which must come out as +0.
    QTest::newRow("-0.004 to plus zero") << -0.004 << 2 << 0.0 << qint64(0);
    // 10 * 8 / 108 is 0.740740..., far from a tie, so it goes down to 0.74 (74 scaled).
    QTest::newRow("0.7407... rounds down") << (10.0 * 8 / 108) << 2 << 0.74 << qint64(74);
    QTest::newRow("carry") << 9.995 << 2 << 10.0 << qint64(1000);
    QTest::newRow("2.5 to 3") << 2.5 << 0 << 3.0 << qint64(3);
    QTest::newRow("nothing to drop") << 12.3 << 2 << 12.3 << qint64(1230);
}

void TestVb::roundHalfAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    QFETCH(qint64, scaled);
    const double r = vtext::roundHalfAwayFromZero(value, decimals);
    QCOMPARE(exact(r), exact(expected));
    QVERIFY(!std::signbit(r) || expected < 0);
    // The same rows also check the scaled variant; for example 9.995 carries to 10.00, which is
    // 1000 hundredths.
    QCOMPARE(vtext::roundHalfAwayFromZeroScaled(value, decimals), scaled);
}

void TestVb::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // In the pattern "." and "," are placeholders, but the output uses a comma as decimal point
    // and nb between groups.
    QTest::newRow("grouped") << 1234.5 << "#,##0.00"
                             << "1" + nb + "234,50";
    QTest::newRow("millions") << -1234567.5 << "#,##0.00"
                              << "-1" + nb + "234" + nb + "567,50";
    QTest::newRow("zero") << 0.0 << "#,##0.00"
                          << "0,00";
    // formatNumber rounds ties away from zero: 2.675 gives 2,68 and 0.125 gives 0,13, where
    // roundHalfEven keeps 0.12.
    QTest::newRow("decimal tie away") << 2.675 << "0.00"
                                      << "2,68";
    QTest::newRow("0.125 away") << 0.125 << "0.00"
                                << "0,13";
    QTest::newRow("-0.125 away") << -0.125 << "0.00"
                                 << "-0,13";
    // -0.001 rounds to zero and is written without a minus sign.
    QTest::newRow("no negative zero") << -0.001 << "0.00"
                                      << "0,00";
    // Rounding 999.995 carries to 1000.00, which now needs a group separator.
    QTest::newRow("carry into group") << 999.995 << "#,##0.00"
                                      << "1" + nb + "000,00";
    QTest::newRow("integer grouped") << 1234567.891 << "#,##0"
                                     << "1" + nb + "234" + nb + "568";
    QTest::newRow("under a thousand") << 999.0 << "#,##0"
                                      << "999";
    QTest::newRow("large exact") << 1e15 << "#,##0"
                                 << "1" + nb + "000" + nb + "000" + nb + "000" + nb + "000" + nb
            + "000";
    // With pattern "0" the ties go away from zero: 0.5 gives 1, 2.5 gives 3 and -0.5 gives -1.
    QTest::newRow("0 half") << 0.5 << "0"
                            << "1";
    QTest::newRow("0 2.5") << 2.5 << "0"
                           << "3";
    QTest::newRow("0 negative half") << -0.5 << "0"
                                     << "-1";
    QTest::newRow("four decimals") << 3.14159 << "0.0000"
                                   << "3,1416";
    QTest::newRow("grouped four") << 1234.56789 << "#,##0.0000"
                                  << "1" + nb + "234,5679";
    QTest::newRow("#0") << 42.7 << "#0"
                        << "43";
    QTest::newRow("#0 zero") << 0.0 << "#0"
                             << "0";
    QTest::newRow("#0.0000") << 1.2345 << "#0.0000"
                             << "1,2345";
    QTest::newRow("padded") << 7.0 << "00000"
                            << "00007";
    // 0.2 rounds to 0, and a lone "#" writes no digit for zero, which leaves the result empty.
    QTest::newRow("# only, zero") << 0.2 << "#"
                                  << "";
    // "#" decimals are written only when they are not zero, so 1.5 gives "1,5" and not "1,50".
    QTest::newRow("optional decimals") << 1.5 << "0.##"
                                       << "1,5";
    QTest::newRow("literal suffix") << 123.0 << "#,##0.00 zł"
                                    << "123,00 zł";
    // Text in double quotes is copied as it stands, in front of the digits.
    QTest::newRow("quoted prefix") << 5.0 << "\"Nr \"0"
                                   << "Nr 5";
    // A comma after the last placeholder divides by a thousand: 1234567 becomes 1234.567, which
    // rounds to 1235 and is then grouped.
    QTest::newRow("thousands scaling") << 1234567.0 << "#,##0,"
                                       << "1" + nb + "235";
    // A blank between the placeholders is written before the last three digits only, and only
    // when a digit stands left of it.
    QTest::newRow("blank group: millions keep one blank") << 1234567.89 << "# ##0.00"
                                                          << "1234 567,89";
    QTest::newRow("blank group: thousands") << 1234.5 << "# ##0.00"
                                            << "1 234,50";
    QTest::newRow("blank group: below a thousand") << 123.45 << "# ##0.00"
                                                   << "123,45";
    QTest::newRow("blank group: negative") << -1234.5 << "# ##0.00"
                                           << "-1 234,50";
}

void TestVb::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(vtext::formatNumber(value, pattern), expected);
}

void TestVb::formatNumberExact_data()
{
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // The scaled input has four decimals: 12345678 is 1234.5678, which rounds to 1234,57.
    QTest::newRow("currency") << qint64(12345678) << 4 << "#,##0.00"
                              << "1" + nb + "234,57";
    QTest::newRow("negative") << qint64(-5000) << 4 << "0.00"
                              << "-0,50";
    QTest::newRow("tie away") << qint64(125) << 4 << "0.00"
                              << "0,01";
    // The qint64 minimum at scale 4 is -922337203685477.5808, which rounds away from zero to
    // -922337203685478.
    QTest::newRow("qint64 min") << std::numeric_limits<qint64>::min() << 4 << "0"
                                << "-922337203685478";
    // An empty pattern writes the plain value without groups or trailing zeros: -12345000 at scale
    // 4 gives -1234,5.
    QTest::newRow("plain") << qint64(-12345000) << 4 << ""
                           << "-1234,5";
}

void TestVb::formatNumberExact()
{
    QFETCH(qint64, scaled);
    QFETCH(int, scale);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(vtext::formatNumberExact(scaled, scale, pattern), expected);
}

void TestVb::dates()
{
    // Dates are written as day.month.year with two-digit padding, and an invalid QDate gives an
    // empty string.
    QCOMPARE(formatShortDate(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    QCOMPARE(formatShortDate(QDate()), QString());
    QCOMPARE(formatDateTime(QDateTime(QDate(2024, 12, 31), QTime(7, 5, 9))),
        QStringLiteral("31.12.2024 07:05:09"));
    QCOMPARE(formatMonthYear(3, 2024), QStringLiteral("03.2024"));
    // The year is padded to four digits, so 999 is written as 0999.
    QCOMPARE(formatMonthYear(12, 999), QStringLiteral("12.0999"));
}

void TestVb::cstr_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("int") << QVariant(42) << "42";
    QTest::newRow("qint64") << QVariant(qint64(-9000000000)) << "-9000000000";
    QTest::newRow("double") << QVariant(1.5) << "1,5";
    QTest::newRow("negative double") << QVariant(-2.25) << "-2,25";
    // A double is written with at most 15 significant digits, which turns 0.1 + 0.2 into 0,3.
    QTest::newRow("15 digits") << QVariant(0.1 + 0.2) << "0,3";
    // Fifteen integer digits still print in plain form, while 1e15 switches to the E+15 form.
    QTest::newRow("integral double") << QVariant(123456789012345.0) << "123456789012345";
    QTest::newRow("1E+15") << QVariant(1e15) << "1E+15";
    QTest::newRow("1,5E+20") << QVariant(1.5e20) << "1,5E+20";
    QTest::newRow("0,0001") << QVariant(0.0001) << "0,0001";
    // 0.0001 stays plain, but 0.000015 uses a two-digit exponent, E-05.
    QTest::newRow("1,5E-05") << QVariant(0.000015) << "1,5E-05";
    // The float 0.1f is written as 0,1, not as the longer value of its double widening.
    QTest::newRow("float") << QVariant(0.1f) << "0,1";
    QTest::newRow("true") << QVariant(true) << "Prawda";
    QTest::newRow("false") << QVariant(false) << "Fałsz";
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "05.03.2024";
    // A date-time at midnight prints the date alone; any other time adds hh:mm:ss.
    QTest::newRow("midnight") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))
                              << "05.03.2024";
    QTest::newRow("date and time")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 5, 0))) << "05.03.2024 14:05:00";
    QTest::newRow("time") << QVariant(QTime(9, 8, 7)) << "09:08:07";
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("null") << QVariant() << "";
    // A Currency with raw value 12345000 prints as 1234,5, the same text formatNumberExact gives
    // for that number at scale 4.
    QTest::newRow("currency") << QVariant::fromValue(Currency::fromRaw(12345000)) << "1234,5";
}

void TestVb::cstr()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(vtext::cstr(value), expected);
}

// The tests need no widgets, so a main without a GUI application is enough. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestVb)
#include "test_vb.moc"
