/*
 * Qt Test cases for compiling and evaluating report formulas and for turning values into printed
 * text. A small context class supplies fixed field values and one page-number variable. Each
 * data-driven row compiles a formula once with Expression::compile, evaluates it against that
 * context, and checks both the type and the value of the result. Other rows expect compilation to
 * fail with err::InvalidFormula, or check the text that formatValue produces for a value and a
 * format.
 */
#include "platform/report/error.h"
#include "platform/report/expression.h"
#include "platform/report/values.h"
#include "reportfixture.h"

#include <QtTest>

using namespace report;
using reportfixture::money;

namespace {

// Unknown names yield an invalid QVariant, which the rows treat as Null, as with {Brak}.
class Fields : public EvalContext {
public:
    QVariant field(const QString &name) const override
    {
        // Only Kwota is matched case-insensitively; every other name must match exactly.
        if (name.compare(u"Kwota", Qt::CaseInsensitive) == 0)
            return money("1234.5678");
        if (name == u"Cena")
            return money("0.10");
        if (name == u"Ilosc")
            return qint64(3);
        if (name == u"Data")
            return QDate(2024, 3, 7);
        if (name == u"Nazwa")
            return QStringLiteral("Łódź");
        // The row Left(fadok.Numer, 2) expects "FV", so the whole dotted name, written without
        // braces, must arrive here as one string.
        if (name == u"fadok.Numer")
            return QStringLiteral("FV 1/2024");
        return QVariant();
    }
    QVariant variable(Variable v) const override
    {
        // Only PageNumber has a value, 2; TotalPageCount and any other variable stay invalid.
        return v == Variable::PageNumber ? QVariant(qint64(2)) : QVariant();
    }
};

} // namespace

class TestExpression : public QObject {
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void moneyStaysExact();
    void rejects_data();
    void rejects();
    void formats_data();
    void formats();
};

void TestExpression::evaluates_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QVariant>("expected");
    // 2 * 3 = 6 and 4 / 2 = 2, so 1 + 6 - 2 = 5; the expected value is a double because division
    // is involved.
    QTest::newRow("precedence") << "1 + 2 * 3 - 4 / 2" << QVariant(5.0);
    // 7 Mod 3 = 1, and adding 1 gives 2, which stays an integer.
    QTest::newRow("whole numbers stay whole") << "7 Mod 3 + 1" << QVariant(qint64(2));
    QTest::newRow("concatenation with Null") << "\"a\" & {Brak} & 1" << QVariant(u"a1"_qs);
    QTest::newRow("Null in arithmetic") << "{Brak} + 1" << QVariant();
    QTest::newRow("division by zero prints nothing") << "1 / 0" << QVariant();
    // Kwota is 1234.5678, which is above 1000.
    QTest::newRow("IIf") << "IIf({Kwota} > 1000, \"duża\", \"mała\")" << QVariant(u"duża"_qs);
    QTest::newRow("IIf on Null is false") << "IIf({Brak}, 1, 2)" << QVariant(qint64(2));
    QTest::newRow("Polish case-insensitive comparison") << "\"żółw\" = \"ŻÓŁW\"" << QVariant(true);
    QTest::newRow("Polish order") << "\"ą\" < \"b\" And \"z\" < \"ż\"" << QVariant(true);
    QTest::newRow("Not and Or") << "Not (1 > 2) Or False" << QVariant(true);
    QTest::newRow("bare qualified field") << "Left(fadok.Numer, 2)" << QVariant(u"FV"_qs);
    // Mid("Łódź", 2, 2) is "ód", which becomes "ÓD"; Len("x") is 1 and is appended as text.
    QTest::newRow("text functions")
        << "UCase(Mid({Nazwa}, 2, 2)) & Len(Trim(\"  x \"))" << QVariant(u"ÓD1"_qs);
    // 2024 * 100 + 3 = 202403.
    QTest::newRow("dates") << "Year({Data}) * 100 + Month({Data})" << QVariant(qint64(202403));
    // Adding 30 days to 7 March runs past March's 31 days and lands on 6 April.
    QTest::newRow("date arithmetic") << "{Data} + 30" << QVariant(QDate(2024, 4, 6));
    // The expected text uses a no-break space to group thousands and a comma for decimals;
    // 1234.5678 rounds to 1234,57.
    QTest::newRow("Format") << "Format({Kwota}, \"#,##0.00\")" << QVariant(u"1\u00A0234,57"_qs);
    // Round(2.5) is 2 and Round(3.5) is 4, which sum to 6.
    QTest::newRow("Round to even") << "Round(2.5) + Round(3.5)" << QVariant(6.0);
    QTest::newRow("Nz") << "Nz({Brak}, \"-\")" << QVariant(u"-"_qs);
    QTest::newRow("variable") << "\"Strona \" & PageNumber" << QVariant(u"Strona 2"_qs);
    QTest::newRow("doubled quotes") << "\"a\"\"b\"" << QVariant(u"a\"b"_qs);
}

void TestExpression::evaluates()
{
    QFETCH(QString, formula);
    QFETCH(QVariant, expected);
    const QVariant v = Expression::compile(formula)->evaluate(Fields());
    // An invalid expected value means Null, so either an invalid result or a null result passes.
    if (!expected.isValid()) {
        QVERIFY2(!v.isValid() || v.isNull(), qPrintable(v.toString()));
        return;
    }
    // The type is compared first, so a result of 5 cannot pass where 5.0 is expected.
    QCOMPARE(v.typeId(), expected.typeId());
    QCOMPARE(v, expected);
}

void TestExpression::moneyStaysExact()
{
    // ten times 0,10 is 1,00 exactly, also multiplied by a whole number
    QString sum = QStringLiteral("{Cena}");
    for (int i = 1; i < 10; ++i)
        sum += QStringLiteral(" + {Cena}");
    const QVariant v = Expression::compile(sum)->evaluate(Fields());
    QVERIFY(isCurrency(v));
    // Ten times 0.10 is raw 10000, so one unit equals raw 10000 and 0.10 equals raw 1000; the next
    // check expects 0.10 × 3 to be raw 3000.
    QCOMPARE(v.value<vtext::Currency>().raw(), qint64(10000));
    const QVariant w
        = Expression::compile(QStringLiteral("{Cena} * {Ilosc} - 0"))->evaluate(Fields());
    QVERIFY(isCurrency(w));
    QCOMPARE(w.value<vtext::Currency>().raw(), qint64(3000));
    QVERIFY(Expression::compile(QStringLiteral("PageNumber + 1"))->uses(Variable::PageNumber));
    QVERIFY(!Expression::compile(QStringLiteral("PageNumber"))->uses(Variable::TotalPageCount));
}

void TestExpression::rejects_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("incomplete") << "1 +";
    QTest::newRow("unknown function") << "Foo(1)";
    QTest::newRow("open text") << "\"abc";
    QTest::newRow("open bracket") << "(1";
    QTest::newRow("wrong argument count") << "IIf(1, 2)";
    QTest::newRow("stray character") << "1 # 2";
    // The braces hold only whitespace, so no field is named.
    QTest::newRow("empty field") << "{ }";
    QTest::newRow("empty") << "";
}

void TestExpression::rejects()
{
    QFETCH(QString, formula);
    QCOMPARE(reportfixture::errorOf([&] { Expression::compile(formula); }), err::InvalidFormula);
}

void TestExpression::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    const QDate d(2024, 3, 7);
    QTest::newRow("currency by default")
        << money("-1234567.005") << "" << u"-1\u00A0234\u00A0567,01"_qs;
    // 0.5 is expected to print as 1 under the "0" pattern.
    QTest::newRow("currency, no decimals") << money("0.5") << "0" << u"1"_qs;
    QTest::newRow("double pattern") << QVariant(2.675) << "0.00" << u"2,68"_qs;
    QTest::newRow("whole number") << QVariant(qint64(1234)) << "#,##0" << u"1\u00A0234"_qs;
    QTest::newRow("short date") << QVariant(d) << "shortDate" << u"07.03.2024"_qs;
    QTest::newRow("month and year")
        << QVariant(QDateTime(d, QTime(13, 5))) << "monthYear" << u"03.2024"_qs;
    QTest::newRow("ISO text as date") << QVariant(u"2024-03-07"_qs) << "monthYear" << u"03.2024"_qs;
    QTest::newRow("Polish month name") << QVariant(d) << "date:d MMMM yyyy" << u"7 marca 2024"_qs;
    QTest::newRow("yes/no") << QVariant(true) << "yesNo" << u"Tak"_qs;
    QTest::newRow("yes/no by default") << QVariant(false) << "" << u"Nie"_qs;
    // A plain int 0 formats as false.
    QTest::newRow("number 0 as yes/no") << QVariant(0) << "yesNo" << u"Nie"_qs;
    QTest::newRow("Null") << QVariant() << "#,##0.00" << QString();
    QTest::newRow("text ignores pattern") << QVariant(u"abc"_qs) << "#,##0.00" << u"abc"_qs;
    QTest::newRow("RTF memo as plain text")
        << QVariant(u"{\\rtf1 Zap\\'b3ata\\par}"_qs) << "" << u"Zapłata"_qs;
}

void TestExpression::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(formatValue(value, format), text);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestExpression)
#include "test_expression.moc"
