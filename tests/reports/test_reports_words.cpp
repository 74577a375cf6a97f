// The amount in words at every boundary that changes a word: units, teens, tens, hundreds, the
// group words and their forms, groups of zeros, the sign, the rounding to the grosz and the
// limit beyond which the result is "***".

#include "reports/words.h"

#include <QtTest>

// amounts_data lists the amount text, the currency and the expected words. amounts parses each
// amount into a vtext::Currency and compares KwotaSlownie's result exactly, so the double spaces
// between words count. The expected strings show the shape: the whole part in words, then the
// grosze as n/100, then the currency code when one is given. tables calls the digit helpers
// directly, covering a digit with no word and an empty digit.
class TestReportsWords : public QObject {
    Q_OBJECT

private slots:
    void amounts_data();
    void amounts();
    void tables();
};

namespace {
// This dereferences the parse result, so every row's amount must be text that parses.
vtext::Currency amount(const char *text)
{
    return *vtext::Currency::parse(QString::fromLatin1(text));
}
} // namespace

void TestReportsWords::amounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("words");

    // The amount and currency are read as Latin-1, but the words need UTF-8 for the Polish
    // letters.
    const auto row = [](const char *name, const char *a, const char *cur, const char *w) {
        QTest::newRow(name) << QString::fromLatin1(a) << QString::fromUtf8(cur)
                            << QString::fromUtf8(w);
    };
    row("one grosz", "0.01", "", "zero 1/100");
    row("below one złoty", "0.99", "", "zero 99/100");
    row("nothing at all", "0", "", "zero 0/100");
    // The sign becomes "minus" before the words, followed by two spaces like any other word.
    row("minus half a złoty", "-0.50", "", "minus  zero 50/100");
    row("one", "1", "", "jeden 0/100");
    row("eleven", "11", "", "jedenaście 0/100");
    row("nineteen", "19", "", "dziewiętnaście 0/100");
    row("twenty-one", "21", "", "dwadzieścia  jeden 0/100");
    row("twenty-two", "22", "", "dwadzieścia  dwa 0/100");
    row("a hundred and one", "101", "", "sto  jeden 0/100");
    row("highest below a thousand", "999.99", "", "dziewięćset  dziewięćdziesiąt  dziewięć 99/100");
    row("a thousand", "1000", "", "jeden  tysiąc 0/100");
    row("a thousand and one", "1001", "", "jeden  tysiąc  jeden 0/100");
    row("two thousand", "2000", "", "dwa  tysiące 0/100");
    row("five thousand", "5000", "", "pięć  tysięcy 0/100");
    row("twelve thousand", "12000", "", "dwanaście  tysięcy 0/100");
    row("twenty-one thousand", "21000", "", "dwadzieścia  jeden  tysięcy 0/100");
    row("twenty-two thousand, five grosze", "22000.05", "", "dwadzieścia  dwa  tysiące 5/100");
    // As with 21000, a group ending in 1 but above one takes "tysięcy"; only a group of exactly
    // one takes "tysiąc".
    row("a hundred and one thousand: plural", "101000", "", "sto  jeden  tysięcy 0/100");
    row("highest below a million", "999999.99", "",
        "dziewięćset  dziewięćdziesiąt  dziewięć  tysięcy  dziewięćset  dziewięćdziesiąt  "
        "dziewięć 99/100");
    row("a million: the empty thousands get no word", "1000000", "", "jeden  milion 0/100");
    row("a million and a thousand", "1001000", "", "jeden  milion  jeden  tysiąc 0/100");
    row("two million", "2000000", "", "dwa  miliony 0/100");
    row("five million", "5000000", "", "pięć  milionów 0/100");
    row("the example of nine digits", "987654321.09", "",
        "dziewięćset  osiemdziesiąt  siedem  milionów  sześćset  pięćdziesiąt  cztery  tysiące  "
        "trzysta  dwadzieścia  jeden 9/100");
    row("highest below a billion", "999999999.99", "",
        "dziewięćset  dziewięćdziesiąt  dziewięć  milionów  dziewięćset  dziewięćdziesiąt  "
        "dziewięć  tysięcy  dziewięćset  dziewięćdziesiąt  dziewięć 99/100");
    row("a billion", "1000000000", "", "jeden  miliard 0/100");
    row("five billion", "5000000000", "", "pięć  miliardów 0/100");
    row("the highest amount", "999999999999.99", "",
        "dziewięćset  dziewięćdziesiąt  dziewięć  miliardów  dziewięćset  dziewięćdziesiąt  "
        "dziewięć  milionów  dziewięćset  dziewięćdziesiąt  dziewięć  tysięcy  dziewięćset  "
        "dziewięćdziesiąt  dziewięć 99/100");
    // 10^12 is one past the highest amount, 999999999999.99, and gives "***" instead of words.
    row("a trillion is beyond", "1000000000000", "", "***");
    row("with a currency", "1234.56", "PLN",
        "jeden  tysiąc  dwieście  trzydzieści  cztery 56/100 PLN");
    row("euro", "40.10", "EUR", "czterdzieści 10/100 EUR");
    row("negative with a currency", "-15", "PLN", "minus  piętnaście 0/100 PLN");
    // Rounding happens before the split into złote and grosze: 2.995 becomes 3.00, not 2 with
    // 100/100.
    row("rounded before splitting: 2.995 is three", "2.995", "", "trzy 0/100");
    row("half a grosz rounds away from zero", "-0.005", "", "minus  zero 1/100");
}

void TestReportsWords::amounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(QString, words);
    // The scope operator reaches the helper amount, because the local QString has the same name.
    QCOMPARE(KwotaSlownie(::amount(amount.toLatin1().constData()), currency), words);
}

void TestReportsWords::tables()
{
    // A digit without a word, and no digit at all, give only the following text.
    QCOMPARE(SlownieDziesiatki(QStringLiteral("1"), QStringLiteral("x")), QStringLiteral("x"));
    QCOMPARE(SlownieJednosci(QString(), QStringLiteral("x")), QStringLiteral("x"));
    // In the teens table, digit 0 stands for ten.
    QCOMPARE(SlownieNascie(QStringLiteral("0"), QString()), QStringLiteral(" dziesięć "));
    // SlownieTrojka takes the units, tens and hundreds digits in that order, then the text to
    // follow, so 5, 1, 3 read as 315.
    QCOMPARE(SlownieTrojka(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("3"),
                 QStringLiteral("!")),
        QStringLiteral(" trzysta  piętnaście !"));
}

QTEST_GUILESS_MAIN(TestReportsWords)
#include "test_reports_words.moc"
