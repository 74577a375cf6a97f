// The fadok and fapoz rows built from the editor's state: which fields a kind stores and which it
// leaves Null, the correction's before-lines negated beside their after-lines, the register's
// footer method storing one value, the zero-VAT rule, the sale date moved to the month's end, the
// paid amount, the attachments count and the rate exactly as the rate box shows it.

#include "dravik/structure.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "sales_document/records.h"
#include "support/testsupport.h"

using salesdoc::DocumentSnapshot;
using salesdoc::LineRow;
using salesdoc::Record;
using salesdoc::recordHas;
using salesdoc::recordValue;
using vtext::Currency;

namespace {

// Parses a comma-decimal amount literal such as "23,14" into the Currency the records hold, so
// that expected values read as the editor shows them.
Currency cur(const char *text)
{
    return *Currency::parse(QString::fromUtf8(text));
}

// Builds the editor state each test starts from: register 2, net basis with VAT worked out per
// line, a euro document at rate 4.3215, a correction reference to FVAT 3/02/2024, 14 days' payment
// term, and footer totals 100,00 / 23,00 / 123,00 with their euro counterparts. Each test changes
// only the fields it checks.
DocumentSnapshot document(const QString &kind)
{
    DocumentSnapshot d;
    d.indrsp = 2;
    d.podstawaVat = QStringLiteral("NETTO");
    d.sposobVat = QStringLiteral("POZYCJA");
    d.inddok = kind;
    d.numer = QStringLiteral("7/02/2024");
    d.datawyst = QDate(2024, 2, 12);
    d.datasprz = QDate(2024, 2, 12);
    d.popKorIndrsp = 2;
    d.korInddok = QStringLiteral("FVAT");
    d.korNumer = QStringLiteral("3/02/2024");
    d.korDatawyst = QDate(2024, 2, 1);
    d.indfpl = 1;
    d.dni = QStringLiteral("14");
    d.terminData = QDate(2024, 2, 26);
    d.konIndkon = 5;
    d.konNazwa = QStringLiteral("Hurtownia Sp. z o.o.");
    d.konIdentyfikator = QStringLiteral("NIP 123-456-32-18");
    d.indwal = QStringLiteral("EUR");
    // A double with four decimals, as the rate box holds it; plainInvoice compares the stored rate
    // with exactly this value.
    d.kurs = 4.3215;
    d.razNetto = cur("100,00");
    d.razVAT = cur("23,00");
    d.razBrutto = cur("123,00");
    // The euro totals only show up in a row for a currency kind: currencyKind finds WartNettoWal
    // for KFWDT, and plainInvoice finds none for FVAT.
    d.razNettoWal = cur("23,14");
    d.razVATWal = cur("5,32");
    d.razBruttoWal = cur("28,46");
    d.userCode = QStringLiteral("AD");
    d.now = QDateTime(QDate(2024, 2, 12), QTime(10, 30, 0));
    return d;
}

// One grid row as the text cells the grid holds. Quantity and the three values vary per test,
// while prices and euro values stay fixed. The VAT code defaults to "23", so zeroVatWithoutCode
// can pass an empty or blank one.
LineRow line(int lp, const QString &qty, const QString &net, const QString &vat,
    const QString &gross, const QString &code = QStringLiteral("23"))
{
    LineRow r;
    r.lp = QString::number(lp);
    r.indpro = QStringLiteral("11");
    r.symbol = QStringLiteral("TOW1");
    r.nazwa = QStringLiteral("Towar");
    r.ilosc = qty;
    r.jm = QStringLiteral("szt");
    r.cenaNetto = QStringLiteral("10,00");
    r.cenaBrutto = QStringLiteral("12,30");
    r.cenaEuro = QStringLiteral("2,31");
    r.stVat = code;
    r.wartoscNetto = net;
    r.kwotaVat = vat;
    r.wartoscBrutto = gross;
    r.nettoWaluta = QStringLiteral("4,63");
    r.vatWaluta = QStringLiteral("1,06");
    r.bruttoWaluta = QStringLiteral("5,69");
    return r;
}

// A Null field gives an invalid QVariant, and value<Currency>() then returns a default-constructed
// Currency; paidAmount compares against that.
Currency amountOf(const Record &r, const QString &name)
{
    return recordValue(r, name).value<Currency>();
}

} // namespace

class TestSalesdocRecords : public QObject {
    Q_OBJECT

private slots:
    void plainInvoice();
    void correctionPairs();
    void currencyKind();
    void footerMethodStoresOneValue_data();
    void footerMethodStoresOneValue();
    void zeroVatWithoutCode_data();
    void zeroVatWithoutCode();
    void saleDateAndDays_data();
    void saleDateAndDays();
    void paidAmount();
    void refusesACellThatIsNoNumber();
    void storedInTheSuitesTables();
};

void TestSalesdocRecords::plainInvoice()
{
    DocumentSnapshot d = document(QStringLiteral("FVAT"));
    d.attachments = 3;
    // 60 characters typed; the check below expects the stored Odebral cut to 50.
    d.odebral = QString(60, QLatin1Char('o'));
    const Record h = salesdoc::fadokRecord(d);

    // Set in this order; a field of another kind is not set at all (Null in the new row).
    QStringList names;
    for (const auto &f : h)
        names << f.name;
    // The first six names are checked in order, so a change to the order in which fadokRecord sets
    // fields fails here.
    QCOMPARE(names.mid(0, 6),
        QStringList({ "Indrsp", "Inddok", "Numer", "Datawyst", "Datasprz", "Indfpl" }));
    QCOMPARE(names.last(), QStringLiteral("Zalacznik"));
    // An FVAT leaves the correction reference, the euro totals and the payment date out of the
    // record altogether.
    for (const char *absent : { "KorIndrsp", "KorInddok", "KorNumer", "KorDatawyst", "WartNettoWal",
             "WartVATWal", "WartBruttoWal", "Datazaplaty" }) {
        QVERIFY2(!recordHas(h, absent), absent);
    }
    QCOMPARE(recordValue(h, "Zalacznik"), QVariant(3));
    QCOMPARE(recordValue(h, "Odebral").toString().size(), 50);
    // Miesiac and Rok come from the issue date 12.02.2024, giving 2 and 2024.
    QCOMPARE(recordValue(h, "Miesiac"), QVariant(2));
    QCOMPARE(recordValue(h, "Rok"), QVariant(2024));
    QCOMPARE(amountOf(h, "WartBrutto"), cur("123,00"));
    // The rate is the box's four-decimal value, not its 32-bit neighbour 4.32149982...
    QCOMPARE(recordValue(h, "Kurs").metaType(), QMetaType::fromType<double>());
    QCOMPARE(recordValue(h, "Kurs").toDouble(), 4.3215);
    // A rate that passed through a 32-bit float would widen to a slightly different double; this
    // assert catches that.
    QVERIFY(recordValue(h, "Kurs").toDouble() != double(4.3215f));
    // Empty optional texts and choices are Null; the buyer's texts are stored as held.
    QVERIFY(!recordValue(h, "Podstawa").isValid());
    QVERIFY(!recordValue(h, "Indrch").isValid());
    QVERIFY(!recordValue(h, "Indsds").isValid());
    QCOMPARE(recordValue(h, "Adrkon"), QVariant(QString()));

    // No attachments and no rate: Zalacznik stays in the record but holds Null, and Kurs is Null
    // too.
    d.attachments = 0;
    d.kurs.reset();
    const Record bare = salesdoc::fadokRecord(d);
    QVERIFY(recordHas(bare, "Zalacznik"));
    QVERIFY(!recordValue(bare, "Zalacznik").isValid());
    QVERIFY(!recordValue(bare, "Kurs").isValid());

    // An FVAT has no before-lines, so the list of before-lines is empty.
    const QList<Record> lines
        = salesdoc::fapozRecords(d, { line(1, "3", "30,00", "6,90", "36,90") }, {});
    QCOMPARE(lines.size(), 1);
    const Record &l = lines[0];
    // A non-currency kind leaves every euro field of the line out.
    for (const char *absent : { "Cenawal", "NettoWal", "VATWal", "BruttoWal" })
        QVERIFY2(!recordHas(l, absent), absent);
    QCOMPARE(recordValue(l, "Pozycja"), QVariant(1));
    // After-lines carry WskKor false; only before-lines of a correction carry true.
    QCOMPARE(recordValue(l, "WskKor"), QVariant(false));
    QCOMPARE(recordValue(l, "Indpro"), QVariant(11));
    // The quantity text "3" is stored as the double 3.0, and the number "11" as the integer 11.
    QCOMPARE(recordValue(l, "Ilosc"), QVariant(3.0));
    QCOMPARE(amountOf(l, "Cenanet"), cur("10,00"));
    QCOMPARE(amountOf(l, "WartVAT"), cur("6,90"));
    QCOMPARE(recordValue(l, "Rok"), QVariant(2024));

    // No lines: the grid's one blank row stores nothing.
    QVERIFY(salesdoc::fapozRecords(d, { LineRow {} }, {}).isEmpty());
}

// For a correction kind the reference fields are filled from popKorIndrsp, korInddok, korNumer and
// korDatawyst. The lines come out as pairs per position.
void TestSalesdocRecords::correctionPairs()
{
    const DocumentSnapshot d = document(QStringLiteral("KFVAT"));
    const Record h = salesdoc::fadokRecord(d);
    QCOMPARE(recordValue(h, "KorIndrsp"), QVariant(2));
    QCOMPARE(recordValue(h, "KorInddok"), QVariant(QStringLiteral("FVAT")));
    QCOMPARE(recordValue(h, "KorNumer"), QVariant(QStringLiteral("3/02/2024")));
    QCOMPARE(recordValue(h, "KorDatawyst"), QVariant(QDate(2024, 2, 1)));
    QVERIFY(!recordHas(h, "WartNettoWal"));

    const QList<LineRow> after { line(1, "3", "30,00", "6,90", "36,90"),
        line(2, "1,5", "15,00", "3,45", "18,45") };
    const QList<LineRow> before { line(1, "5", "50,00", "11,50", "61,50"),
        line(2, "2", "20,00", "4,60", "24,60") };
    const QList<Record> lines = salesdoc::fapozRecords(d, after, before);
    QCOMPARE(lines.size(), 4);
    const bool wsk[] = { false, true, false, true };
    const int pozycja[] = { 1, 1, 2, 2 };
    // "1,5" becomes 1.5. Before-line quantities are negated: 5 gives -5 and 2 gives -2.
    const double qty[] = { 3, -5, 1.5, -2 };
    const char *net[] = { "30,00", "-50,00", "15,00", "-20,00" };
    const char *vat[] = { "6,90", "-11,50", "3,45", "-4,60" };
    const char *gross[] = { "36,90", "-61,50", "18,45", "-24,60" };
    for (int i = 0; i < 4; ++i) {
        const Record &l = lines[i];
        QCOMPARE(recordValue(l, "WskKor"), QVariant(wsk[i]));
        QCOMPARE(recordValue(l, "Pozycja"), QVariant(pozycja[i]));
        QCOMPARE(recordValue(l, "Ilosc").toDouble(), qty[i]);
        QCOMPARE(amountOf(l, "WartNetto"), cur(net[i]));
        QCOMPARE(amountOf(l, "WartVAT"), cur(vat[i]));
        QCOMPARE(amountOf(l, "WartBrutto"), cur(gross[i]));
        // Prices are not negated.
        QCOMPARE(amountOf(l, "Cenanet"), cur("10,00"));
        // Each row, before or after, carries the correction's own kind, not the corrected
        // invoice's.
        QCOMPARE(recordValue(l, "Inddok"), QVariant(QStringLiteral("KFVAT")));
    }
}

void TestSalesdocRecords::currencyKind()
{
    // KFWDT is a correction in a currency: the header stores the euro totals, and each after-line
    // stores its euro values.
    const DocumentSnapshot d = document(QStringLiteral("KFWDT"));
    const Record h = salesdoc::fadokRecord(d);
    QCOMPARE(amountOf(h, "WartNettoWal"), cur("23,14"));
    QCOMPARE(amountOf(h, "WartBruttoWal"), cur("28,46"));
    const QList<Record> lines = salesdoc::fapozRecords(
        d, { line(1, "2", "20,00", "4,60", "24,60") }, { line(1, "1", "10,00", "2,30", "12,30") });
    QCOMPARE(lines.size(), 2);
    // The euro price and values come straight from the line's cells "2,31", "4,63", "1,06" and
    // "5,69".
    QCOMPARE(amountOf(lines[0], "Cenawal"), cur("2,31"));
    QCOMPARE(amountOf(lines[0], "NettoWal"), cur("4,63"));
    QCOMPARE(amountOf(lines[0], "VATWal"), cur("1,06"));
    QCOMPARE(amountOf(lines[0], "BruttoWal"), cur("5,69"));
    // The before-line keeps its currency price but stores no currency values.
    QCOMPARE(amountOf(lines[1], "Cenawal"), cur("2,31"));
    // The negated before-line keeps Cenawal but has no NettoWal, VATWal or BruttoWal fields.
    for (const char *absent : { "NettoWal", "VATWal", "BruttoWal" })
        QVERIFY2(!recordHas(lines[1], absent), absent);
}

// Under STOPKA, with VAT worked out from the footer, a line stores only the value its basis names:
// net for NETTO, gross for BRUTTO. Under POZYCJA all three are stored whatever the basis.
void TestSalesdocRecords::footerMethodStoresOneValue_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("STOPKA, NETTO: net only") << "STOPKA"
                                             << "NETTO" << QStringList { "WartNetto" };
    QTest::newRow("STOPKA, BRUTTO: gross only") << "STOPKA"
                                                << "BRUTTO" << QStringList { "WartBrutto" };
    QTest::newRow("POZYCJA: all three")
        << "POZYCJA"
        << "BRUTTO" << QStringList { "WartNetto", "WartBrutto", "WartVAT" };
}

void TestSalesdocRecords::footerMethodStoresOneValue()
{
    QFETCH(QString, method);
    QFETCH(QString, basis);
    QFETCH(QStringList, stored);
    DocumentSnapshot d = document(QStringLiteral("KFVAT"));
    d.sposobVat = method;
    d.podstawaVat = basis;
    const QList<Record> lines = salesdoc::fapozRecords(
        d, { line(1, "1", "10,00", "", "") }, { line(1, "2", "20,00", "", "24,60") });
    QCOMPARE(lines.size(), 2);
    for (const Record &l : lines) {
        for (const char *name : { "WartNetto", "WartBrutto", "WartVAT" })
            QCOMPARE(recordHas(l, name), stored.contains(QLatin1String(name)));
    }
}

// An empty or whitespace-only VAT code makes the after-line's VAT and gross Null. The code "0" is
// a real zero rate and keeps its values.
void TestSalesdocRecords::zeroVatWithoutCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("nulls");
    QTest::newRow("empty code") << "" << true;
    QTest::newRow("blank code") << "  " << true;
    QTest::newRow("code 0 keeps its zero VAT") << "0" << false;
}

void TestSalesdocRecords::zeroVatWithoutCode()
{
    QFETCH(QString, code);
    QFETCH(bool, nulls);
    const DocumentSnapshot d = document(QStringLiteral("KFVAT"));
    const QList<Record> lines
        = salesdoc::fapozRecords(d, { line(1, "1", "10,00", "0,00", "10,00", code) },
            { line(1, "1", "10,00", "0,00", "10,00", code) });
    // nulls true expects invalid (Null) VAT and gross, while the net stays 10,00 either way.
    QCOMPARE(recordValue(lines[0], "WartVAT").isValid(), !nulls);
    QCOMPARE(recordValue(lines[0], "WartBrutto").isValid(), !nulls);
    QCOMPARE(amountOf(lines[0], "WartNetto"), cur("10,00"));
    // The before-line keeps its values whatever its code.
    QCOMPARE(amountOf(lines[1], "WartBrutto"), cur("-10,00"));
    QVERIFY(recordValue(lines[1], "WartVAT").isValid());
}

// With miesiacVat on, the sale date moves to the last day of its month: 29 in February 2024 (a
// leap year), 28 in February 2023, and 31 in December. A date already on the last day stays put.
// With it off, the date is kept as typed.
void TestSalesdocRecords::saleDateAndDays_data()
{
    QTest::addColumn<QDate>("typed");
    QTest::addColumn<bool>("miesiacVat");
    QTest::addColumn<QDate>("stored");
    QTest::newRow("12.02.2024 to 29.02.2024 in a leap year")
        << QDate(2024, 2, 12) << true << QDate(2024, 2, 29);
    QTest::newRow("12.02.2023 to 28.02.2023") << QDate(2023, 2, 12) << true << QDate(2023, 2, 28);
    QTest::newRow("31.01 stays") << QDate(2024, 1, 31) << true << QDate(2024, 1, 31);
    QTest::newRow("December to 31.12") << QDate(2024, 12, 1) << true << QDate(2024, 12, 31);
    QTest::newRow("setting off: as typed") << QDate(2024, 2, 12) << false << QDate(2024, 2, 12);
}

void TestSalesdocRecords::saleDateAndDays()
{
    QFETCH(QDate, typed);
    QFETCH(bool, miesiacVat);
    QFETCH(QDate, stored);
    DocumentSnapshot d = document(QStringLiteral("FVAT"));
    d.datasprz = typed;
    d.miesiacVat = miesiacVat;
    // Only Datasprz is checked; Datawyst keeps the snapshot's 12.02.2024 in every row.
    QCOMPARE(recordValue(salesdoc::fadokRecord(d), "Datasprz"), QVariant(stored));

    // TerDni only for a number above 0.
    QCOMPARE(salesdoc::storedDays("14"), std::optional<qint32>(14));
    // storedDays gives a value only for text that is a positive integer. "0", empty, non-digit and
    // negative text all give an empty optional. This does not depend on the row, so it runs once
    // per data row.
    for (const char *none : { "0", "", "abc", "-3" })
        QCOMPARE(salesdoc::storedDays(none), std::optional<qint32>());
}

void TestSalesdocRecords::paidAmount()
{
    // New, days 14: nothing paid, no payment date.
    DocumentSnapshot d = document(QStringLiteral("FVAT"));
    Record h = salesdoc::fadokRecord(d);
    // With days 14 and no immediate settlement, Zaplacono reads as a default Currency and there is
    // no Datazaplaty field at all.
    QCOMPARE(amountOf(h, "Zaplacono"), Currency());
    QVERIFY(!recordHas(h, "Datazaplaty"));
    QCOMPARE(recordValue(h, "TerDni"), QVariant(14));

    // New, settling at once: the gross total, paid on the issue date.
    d.dni = QStringLiteral("0");
    d.settlesAtOnce = true;
    h = salesdoc::fadokRecord(d);
    QCOMPARE(amountOf(h, "Zaplacono"), cur("123,00"));
    QCOMPARE(recordValue(h, "Datazaplaty"), QVariant(QDate(2024, 2, 12)));
    QVERIFY(!recordValue(h, "TerDni").isValid());

    // Edited: what it had when opened, its payment date kept.
    d.edited = true;
    d.popZaplacono = cur("50,00");
    d.popDatazaplaty = QDate(2024, 2, 20);
    h = salesdoc::fadokRecord(d);
    QCOMPARE(amountOf(h, "Zaplacono"), cur("50,00"));
    QCOMPARE(recordValue(h, "Datazaplaty"), QVariant(QDate(2024, 2, 20)));
}

void TestSalesdocRecords::refusesACellThatIsNoNumber()
{
    const DocumentSnapshot d = document(QStringLiteral("FVAT"));
    // A net cell "#" and a quantity "jeden" both fail to convert. The error must be a dao::Error
    // of kind ConversionError whose description names the row by its lp, "Pozycja 1".
    for (const LineRow &bad :
        { line(1, "1", "#", "0,00", "10,00"), line(1, "jeden", "1,00", "", "") }) {
        try {
            salesdoc::fapozRecords(d, { bad }, {});
            QFAIL("a cell that is no number was stored");
        } catch (const dao::Error &e) {
            QCOMPARE(e.number(), dao::err::ConversionError);
            QVERIFY(e.description().contains(QStringLiteral("Pozycja 1")));
        }
    }
}

// The rows go into the tables as the structure tool makes them: every field name exists, every
// value converts, and the rate and the negated lines read back as built.
void TestSalesdocRecords::storedInTheSuitesTables()
{
    // A scratch database file where createOrUpgrade makes the real fadok and fapoz tables, so a
    // field name the tables lack, or a value they reject, fails here.
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("r.db"));
    dravik::createOrUpgrade(path);
    dao::Database db = dao::Database::open(path);

    DocumentSnapshot d = document(QStringLiteral("KFWDT"));
    d.attachments = 3;
    // Sets each record field by name on a new row; fields the record leaves out keep the table's
    // defaults (Wskzam below).
    const auto write = [&db](const QString &table, const Record &record) {
        dao::Recordset rs = db.openTable(table);
        rs.addNew();
        for (const auto &f : record)
            rs.setValue(f.name, f.value);
        rs.update();
    };
    write(QStringLiteral("fadok"), salesdoc::fadokRecord(d));
    for (const Record &l : salesdoc::fapozRecords(d, { line(1, "2", "20,00", "4,60", "24,60") },
             { line(1, "1", "10,00", "2,30", "12,30") }))
        write(QStringLiteral("fapoz"), l);

    dao::Recordset h = db.openRecordset(
        QStringLiteral("SELECT Kurs, Zalacznik, KorInddok, WartBruttoWal, Wskzam FROM fadok"));
    // The rate reads back as exactly 4.3215 after a round trip through the table.
    QCOMPARE(h.value(0).toDouble(), 4.3215);
    QCOMPARE(h.value(1).toInt(), 3);
    QCOMPARE(h.value(2).toString(), QStringLiteral("FVAT"));
    QCOMPARE(h.value(3).value<Currency>(), cur("28,46"));
    QCOMPARE(h.value(4).toBool(), false); // the table's default
    // After-line gross 24,60 plus the negated before-line gross -12,30 sums to 12,30.
    QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(WartBrutto) FROM fapoz")).toDouble(), 12.3);
    // Only the before-row has WskKor set, and its quantity 1 was stored as -1.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT Ilosc FROM fapoz WHERE WskKor <> 0")).toDouble(), -1.0);
}

// Runs the tests without a GUI application; these records need no widgets.
QTEST_GUILESS_MAIN(TestSalesdocRecords)
#include "test_salesdoc_records.moc"
