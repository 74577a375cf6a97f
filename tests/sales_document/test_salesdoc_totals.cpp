// The document's totals over its line rows: the per-line sums with the gross rebuilt when it does
// not add up, the footer VAT per rate on both bases (rounded half up once per rate), corrections as
// the lines after minus the lines before in both methods, currency totals, and the failures that
// show "Błąd oblicznia wartości netto w stopce dokumentu". The swvat lookup reads a real file.

#include "platform/db/database.h"
#include "sales_document/totals.h"
#include "support/testsupport.h"

#include <QMap>

#include <stdexcept>

using salesdoc::FooterMessage;
using salesdoc::LineRow;
using vtext::Currency;

namespace {

// Parses a test amount in the Currency text form (comma decimals). An unparsable literal stops the
// whole run with qFatal, so a typo in the table can never turn into a silent comparison against an
// empty value.
Currency cur(const QString &text)
{
    const auto c = Currency::parse(text);
    if (!c)
        qFatal("bad amount in the test: %s", qPrintable(text));
    return *c;
}

// The six sums of the footer against their expected texts: net, VAT, gross, then the same in the
// document's currency.
void compareSums(const salesdoc::DocumentTotals &t, const QStringList &expected)
{
    // Each sum is parsed with cur and compared as a Currency value, not as text, so "0" and "0,00"
    // are equal. QCOMPARE returns from this helper on the first mismatch, which is why the callers
    // test currentTestFailed before going on.
    QCOMPARE(t.razNetto, cur(expected[0]));
    QCOMPARE(t.razVAT, cur(expected[1]));
    QCOMPARE(t.razBrutto, cur(expected[2]));
    QCOMPARE(t.razNettoWal, cur(expected[3]));
    QCOMPARE(t.razVATWal, cur(expected[4]));
    QCOMPARE(t.razBruttoWal, cur(expected[5]));
}

// Rates of the test: 23, 8, 5, 0; any other code has no swvat row.
salesdoc::VatRateLookup rates()
{
    // The table is static inside the lambda, so it is built once however many lookups run. "0"
    // maps to a found rate of 0, which differs from a missing code (nullopt): only the second
    // counts as a code without a rate and adds a message.
    return [](const QString &code) -> std::optional<double> {
        static const QMap<QString, double> table { { "23", 23 }, { "8", 8 }, { "5", 5 },
            { "0", 0 } };
        if (!table.contains(code))
            return std::nullopt;
        return table.value(code);
    };
}

// Footer-method rows: "23=0,10; 23=0,10" puts each amount into the basis column (net or gross)
// and its currency amount (after a '/') into the currency column of that basis.
QList<LineRow> footerRows(const QString &spec, bool gross)
{
    QList<LineRow> rows;
    // An empty spec gives one blank row, not an empty list, matching a grid that always keeps one
    // empty line; the totals must treat that row as zero.
    if (spec.isEmpty())
        return { LineRow {} };
    // Rows are numbered from 1 in spec order, so lp of "23=1; 8=2" runs "1", "2".
    int lp = 0;
    for (const QString &part : spec.split(QLatin1Char(';'))) {
        // Only the whole part is trimmed, so the space before '=' stays in the code: " 23 =1,00"
        // gives the code "23 ", which footerFailures relies on. "=12,30" gives an empty code.
        const QStringList codeAmount = part.trimmed().split(QLatin1Char('='));
        // value() yields an empty string for a missing index, so a spec without '/' leaves the
        // currency cell empty and one without '=' leaves the amount empty.
        const QStringList amounts = codeAmount.value(1).split(QLatin1Char('/'));
        LineRow r;
        r.lp = QString::number(++lp);
        r.stVat = codeAmount.value(0);
        (gross ? r.wartoscBrutto : r.wartoscNetto) = amounts.value(0);
        (gross ? r.bruttoWaluta : r.nettoWaluta) = amounts.value(1);
        rows.append(r);
    }
    return rows;
}

// A per-line row: net, VAT, gross and the currency three, as cells.
LineRow lineRow(const QString &n, const QString &v, const QString &b, const QString &nw = {},
    const QString &vw = {}, const QString &bw = {})
{
    // Rate code and lp are fixed because the per-line method sums the columns as they are and
    // never groups or looks up rates.
    LineRow r;
    r.lp = QStringLiteral("1");
    r.stVat = QStringLiteral("23");
    r.wartoscNetto = n;
    r.kwotaVat = v;
    r.wartoscBrutto = b;
    r.nettoWaluta = nw;
    r.vatWaluta = vw;
    r.bruttoWaluta = bw;
    return r;
}

} // namespace

// Registers LineRow with the meta-type system so QList<LineRow> can be a QTest data column in
// perLine_data.
Q_DECLARE_METATYPE(salesdoc::LineRow)

class TestSalesdocTotals : public QObject {
    Q_OBJECT

private slots:
    void footer_data();
    void footer();
    void perLine_data();
    void perLine();
    void footerFailures();
    void swvatLookup();
};

// Footer method, worked: 0,10 + 0,10 at 23 is one group of 0,20, and 0,20 × 23% = 0,046 gives
// 0,05, while rounding each line gives 0,02 + 0,02. On the gross basis VAT is gross × rate / (100
// + rate), so 10,00 × 8 / 108 = 0,7407 gives 0,74, and net is 10,00 − 0,74.
void TestSalesdocTotals::footer_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("expected"); // net, VAT, gross, and the currency three
    QTest::addColumn<int>("messages");
    const QStringList zeros { "0", "0", "0", "0", "0", "0" };
    QTest::newRow("net: two lines of 0.10 at 23 form one group, VAT 0.05 not 0.02 + 0.02")
        << "STOPKA"
        << "NETTO"
        << "23=0,10; 23=0,10"
        << "" << QStringList { "0,20", "0,05", "0,25", "0", "0", "0" } << 0;
    QTest::newRow("net: 0.50 at 5 gives 0.025, half up to 0.03")
        << "STOPKA"
        << "NETTO"
        << "5=0,50"
        << "" << QStringList { "0,50", "0,03", "0,53", "0", "0", "0" } << 0;
    QTest::newRow("net: 1.50 at 5 gives 0.075, half up to 0.08")
        << "STOPKA"
        << "NETTO"
        << "5=1,50"
        << "" << QStringList { "1,50", "0,08", "1,58", "0", "0", "0" } << 0;
    QTest::newRow("gross: 10.00 at 8 gives VAT 0.74 and net 9.26")
        << "STOPKA"
        << "BRUTTO"
        << "8=10,00"
        << "" << QStringList { "9,26", "0,74", "10,00", "0", "0", "0" } << 0;
    QTest::newRow("gross: 123.00 at 23 gives VAT 23.00 and net 100.00")
        << "STOPKA"
        << "BRUTTO"
        << "23=123,00"
        << "" << QStringList { "100,00", "23,00", "123,00", "0", "0", "0" } << 0;
    // 100,00 + 0,01 at 23 is 100,01 × 23% = 23,0023, giving 23,00; 50,00 at 8 is 4,00; 23,00 +
    // 4,00 = 27,00.
    QTest::newRow("two rates, in any order of the lines")
        << "STOPKA"
        << "NETTO"
        << "23=100,00; 8=50,00; 23=0,01"
        << "" << QStringList { "150,01", "27,00", "177,01", "0", "0", "0" } << 0;
    QTest::newRow("correction: 200 after, 100 before at 23")
        << "STOPKA"
        << "NETTO"
        << "23=200,00"
        << "23=100,00" << QStringList { "100,00", "23,00", "123,00", "0", "0", "0" } << 0;
    // After: 1,50 × 5% = 0,075 gives 0,08. Before: 0,50 gives 0,03. VAT is 0,08 − 0,03 = 0,05,
    // taken from the two rounded grids.
    QTest::newRow("correction: each grid rounded on its own, the difference not again")
        << "STOPKA"
        << "NETTO"
        << "5=1,50"
        << "5=0,50" << QStringList { "1,00", "0,05", "1,05", "0", "0", "0" } << 0;
    // PLN: 49,50 × 23% = 11,385, half up to 11,39. Currency: 11,00 × 23% = 2,53. Both columns are
    // grouped and rounded per rate the same way.
    QTest::newRow("FWDT: currency totals per rate like the PLN ones")
        << "STOPKA"
        << "NETTO"
        << "23=45,00/10,00; 23=4,50/1,00"
        << "" << QStringList { "49,50", "11,39", "60,89", "11,00", "2,53", "13,53" } << 0;
    QTest::newRow("FWDT gross: currency VAT from the currency gross")
        << "STOPKA"
        << "BRUTTO"
        << "8=43,20/10,00"
        << "" << QStringList { "40,00", "3,20", "43,20", "9,26", "0,74", "10,00" } << 0;
    QTest::newRow("a method neither POZYCJA nor STOPKA is the footer method")
        << "INNY"
        << "NETTO"
        << "23=0,10; 23=0,10"
        << "" << QStringList { "0,20", "0,05", "0,25", "0", "0", "0" } << 0;
    QTest::newRow("an empty document gives zeros") << "STOPKA"
                                                   << "NETTO"
                                                   << ""
                                                   << "" << zeros << 0;
    // The XX line still adds its 10,00 to net and gross but no VAT, and produces the one Plain
    // message.
    QTest::newRow("a code without a rate: VAT 0, the gross follows the net, one message")
        << "STOPKA"
        << "NETTO"
        << "23=100,00; XX=10,00"
        << "" << QStringList { "110,00", "23,00", "133,00", "0", "0", "0" } << 1;
    QTest::newRow("an empty code has no rate either")
        << "STOPKA"
        << "BRUTTO"
        << "=12,30"
        << "" << QStringList { "12,30", "0", "12,30", "0", "0", "0" } << 1;
    // 10,00 after minus 5,00 before gives 5,00; each grid reports its own missing rate, so there
    // are two messages.
    QTest::newRow("both grids without a rate: a message for each")
        << "STOPKA"
        << "NETTO"
        << "XX=10,00"
        << "XX=5,00" << QStringList { "5,00", "0", "5,00", "0", "0", "0" } << 2;
}

void TestSalesdocTotals::footer()
{
    QFETCH(QString, method);
    QFETCH(QString, basis);
    QFETCH(QString, after);
    QFETCH(QString, before);
    QFETCH(QStringList, expected);
    QFETCH(int, messages);
    // Any basis text other than "BRUTTO" fills the net columns, the same choice footerRows makes
    // from this flag.
    const bool gross = basis == QLatin1String("BRUTTO");
    const salesdoc::DocumentTotals t = salesdoc::SumujWartosc(
        footerRows(after, gross), footerRows(before, gross), method, basis, rates());
    compareSums(t, expected);
    // Stops here after a wrong sum, so the message count does not add a second failure for the
    // same row.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(t.messages.size(), messages);
    // A rate missing from the lookup is always reported in the Plain form; the Exclamation form
    // belongs to the failures in footerFailures.
    for (const FooterMessage m : t.messages)
        QCOMPARE(m, FooterMessage::Plain);
}

// Rows here go through the per-line method: every column is summed as it stands, after minus
// before, with no rates involved.
void TestSalesdocTotals::perLine_data()
{
    QTest::addColumn<QList<LineRow>>("after");
    QTest::addColumn<QList<LineRow>>("before");
    QTest::addColumn<QStringList>("expected");
    // PLN gross 123,01 + 10,80 = 133,81 differs from net + VAT 110,00 + 23,80 = 133,80, so the
    // expected gross is 133,80. The currency gross follows the same rebuild: 27,50 + 5,95 = 33,45,
    // not the column's 32,70.
    QTest::newRow("133.81 does not add up: 133.80, currency gross rebuilt from net + VAT")
        << QList<LineRow> { lineRow("100,00", "23,00", "123,01", "25,00", "5,75", "30,00"),
               lineRow("10,00", "0,80", "10,80", "2,50", "0,20", "2,70") }
        << QList<LineRow> {}
        << QStringList { "110,00", "23,80", "133,80", "27,50", "5,95", "33,45" };
    // PLN 100 + 23 = 123 adds up, so the currency gross stays the column's 30,00 even though 25,00
    // + 5,75 is 30,75.
    QTest::newRow("adding up: the currency gross is the column's sum")
        << QList<LineRow> { lineRow("100,00", "23,00", "123,00", "25,00", "5,75", "30,00") }
        << QList<LineRow> {}
        << QStringList { "100,00", "23,00", "123,00", "25,00", "5,75", "30,00" };
    QTest::newRow("correction: after minus before")
        << QList<LineRow> { lineRow("200,00", "46,00", "246,00") }
        << QList<LineRow> { lineRow("100,00", "23,00", "123,00") }
        << QStringList { "100,00", "23,00", "123,00", "0", "0", "0" };
    // The thousands separator is a no-break space (U+00A0), so "1 000,00" must parse as 1000,00;
    // "#" and empty cells add 0.
    QTest::newRow("empty cells and a cell that is no amount count as 0") << QList<LineRow> {
        lineRow("1" + QString(QChar(0xA0)) + "000,00", "#", ""), lineRow("", "", "")
    } << QList<LineRow> { LineRow {} } << QStringList { "1000,00", "0", "1000,00", "0", "0", "0" };
    QTest::newRow("an empty document gives zeros")
        << QList<LineRow> { LineRow {} } << QList<LineRow> { LineRow {} }
        << QStringList { "0", "0", "0", "0", "0", "0" };
}

void TestSalesdocTotals::perLine()
{
    QFETCH(QList<LineRow>, after);
    QFETCH(QList<LineRow>, before);
    QFETCH(QStringList, expected);
    // The lookup throws if it is called, so the per-line method passes only if it never reads a
    // rate and still leaves no messages.
    const salesdoc::DocumentTotals t
        = salesdoc::SumujWartosc(after, before, QStringLiteral("POZYCJA"), QStringLiteral("NETTO"),
            [](const QString &) -> std::optional<double> {
                throw std::logic_error("the per-line method reads no rate");
            });
    compareSums(t, expected);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(t.messages.isEmpty());
}

void TestSalesdocTotals::footerFailures()
{
    // The message text is pinned character for character, because it is shown to the user as
    // written.
    QCOMPARE(
        salesdoc::kStopkaBlad, QStringLiteral("Błąd oblicznia wartości netto w stopce dokumentu"));

    // A cell that is no amount: the exclamation form, totals as reached (nothing yet).
    QList<LineRow> rows = footerRows("23=100,00; 23=#", false);
    salesdoc::FooterTotals f = salesdoc::ObliczStopkeVAT(rows, "NETTO", rates());
    // ok is false when a cell is no amount, and the totals keep what was reached before the
    // failing cell.
    QVERIFY(!f.ok);
    QCOMPARE(f.message, FooterMessage::Exclamation);
    QCOMPARE(f.netto, Currency());

    // A failing rate lookup (a database error) is the exclamation form too.
    f = salesdoc::ObliczStopkeVAT(footerRows("23=100,00", false), "NETTO",
        [](const QString &) -> std::optional<double> { throw std::runtime_error("disk I/O"); });
    QCOMPARE(f.message, FooterMessage::Exclamation);

    // Codes compare exactly: "23 " is its own group, and has no rate.
    f = salesdoc::ObliczStopkeVAT(footerRows("23=1,00; 23 =1,00", false), "NETTO", rates());
    // Grouping is by exact code, so "23" and "23 " make two groups. Only the first has a rate, and
    // a missing rate stays Plain.
    QCOMPARE(f.groups.size(), 2);
    QVERIFY(f.groups[0].rateFound);
    QVERIFY(!f.groups[1].rateFound);
    QCOMPARE(f.message, FooterMessage::Plain);
}

void TestSalesdocTotals::swvatLookup()
{
    // The scratch directory gives the database a fresh file, so the test reads a real swvat table
    // instead of the in-memory map.
    testsupport::ScratchDir dir;
    dao::OpenOptions create;
    create.create = true;
    dao::Database db = dao::Database::open(dir.file("t.db"), create);
    // Indvat is NOCASE, and the row 'x' has a NULL rate, so it is found but has no number.
    db.executeScript(QStringLiteral(
        "CREATE TABLE swvat (Indvat VARCHAR(5) COLLATE NOCASE PRIMARY KEY, nazwa VARCHAR(30),"
        " wartosc FLOAT);"
        "INSERT INTO swvat VALUES ('23', 'Stawka 23%', 23);"
        "INSERT INTO swvat VALUES ('zw', 'Zwolniona', 0);"
        "INSERT INTO swvat VALUES ('x', 'Bez wartości', NULL);"));
    const salesdoc::VatRateLookup lookup = salesdoc::swvatRates(db);
    QCOMPARE(lookup(QStringLiteral("23")), std::optional<double>(23.0));
    QCOMPARE(lookup(QStringLiteral("zw")), std::optional<double>(0.0));
    // A stored NULL rate reads as a found rate of 0.0, not as a missing code.
    QCOMPARE(lookup(QStringLiteral("x")), std::optional<double>(0.0));
    QCOMPARE(lookup(QStringLiteral("8")), std::optional<double>());
    // A code is a value, never SQL.
    QCOMPARE(lookup(QStringLiteral("23' OR '1'='1")), std::optional<double>());

    // 10,00 at 23 gives 2,30. Code 8 has no swvat row here, so it adds no VAT and exactly one
    // Plain message.
    const salesdoc::DocumentTotals t = salesdoc::SumujWartosc(footerRows("23=10,00; 8=5,00", false),
        {}, QStringLiteral("STOPKA"), QStringLiteral("NETTO"), lookup);
    QCOMPARE(t.razVAT, cur("2,30"));
    QCOMPARE(t.messages, QList<FooterMessage> { FooterMessage::Plain });
    // No record set may stay open after the lookups and the sum.
    QCOMPARE(db.openRecordsetCount(), 0);
}

// The tests show no windows, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestSalesdocTotals)
#include "test_salesdoc_totals.moc"
