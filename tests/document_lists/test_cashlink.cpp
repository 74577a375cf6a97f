// The cash link on a database: the refusals of a save's cash document, the receipt and the
// payment it writes with their balances (an empty cash register, a new year, a back-dated
// document), the linked documents it leaves alone or asks about, the currencies (a document in
// a foreign currency into a cash register in złoty, in its currency or in another, the paid
// amount in złoty from receipts in the currency), a renumbered edit taking its links along, a
// state changed between the question and the write, the rollback of everything it wrote, the
// paid amount's rounding, and the cash document of a deleted sales document.

#include "cashlinkworld.h"

#include <QtTest>

class TestCashLink : public QObject {
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void receiptPaymentAndBalances();
    void linkedDocuments();
    void currencies_data();
    void currencies();
    void receiptsInOtherCurrencies();
    void euroInvoiceSavedWithAutoKp();
    void anotherStationTakesTheProposedNumber();
    void editMovingTheReceiptToAnotherMonth();
    void renumberedEditTakesItsLinks();
    void changedBetweenQuestionAndWrite();
    void rollbackLeavesEverythingAsBefore();
    void paidAmount_data();
    void paidAmount();
    void deleteCashDocument();
};

void TestCashLink::refusals_data()
{
    QTest::addColumn<QString>("brutto");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<int>("indrka");
    QTest::addColumn<int>("kwIndopk");
    QTest::addColumn<QString>("message");
    const QDate may(2024, 5, 10);
    QTest::newRow("gross 0 names KP") << "0" << may << 1 << 2 << "zerowego dokumentu KP";
    QTest::newRow("a date in no period")
        << "10" << QDate(2024, 3, 1) << 1 << 2 << "nie należy do zdefiniowanych okresów";
    QTest::newRow("closed cash month")
        << "10" << QDate(2024, 1, 5) << 1 << 2 << "należy do zamkniętego miesiąca";
    QTest::newRow("a correction without a KW operation")
        << "-10" << may << 1 << 0 << "Brak definicji operacji dokumentu kasowego";
    QTest::newRow("PLN into a EUR cash register")
        << "10" << may << 2 << 2 << "Waluta rejestru sprzedaży nie odpowiada";
}

void TestCashLink::refusals()
{
    QFETCH(QString, brutto);
    QFETCH(QDate, data);
    QFETCH(int, indrka);
    QFETCH(int, kwIndopk);
    QFETCH(QString, message);
    World w;
    w.reg.kwIndopk = kwIndopk;
    World::exec(QStringLiteral("INSERT INTO kadok (indrka, numer, data, miesiac, rok, Wskzam) "
                               "VALUES (1, '9', '2024-01-02', 1, 2024, -1)"));
    World::faktura(QStringLiteral("1/05"));
    CashDocumentArgs a = World::args(QStringLiteral("1/05"), brutto.toLatin1().constData(), data);
    a.indrka = indrka;
    if (indrka == 2)
        w.reg.waluta = QStringLiteral("EUR");
    w.h.prompts().answer(vui::Answer::Ok, message);
    const QStringList before = World::kadok();
    QCOMPARE(w.save(a), World::Wynik::Declined);
    QCOMPARE(World::kadok(), before);
}

void TestCashLink::receiptPaymentAndBalances()
{
    World w;
    for (const char *n : { "F1", "F2", "F3", "F4" })
        World::faktura(QString::fromLatin1(n));
    // An empty cash register opens at 0.
    QCOMPARE(w.save(World::args(QStringLiteral("F1"), "100", QDate(2023, 12, 20))),
        World::Wynik::Written);
    QCOMPARE(World::kadok(), QStringList { "1/1/KP/100/ /0/100/F1" });
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("100"));
    // January's first document carries December's balance; a correction pays out (KW, Wn > 0).
    QCOMPARE(
        w.save(World::args(QStringLiteral("F2"), "-30", QDate(2024, 1, 3))), World::Wynik::Written);
    QCOMPARE(World::kadok().last(), QStringLiteral("1/2/KW/ /30/100/70/F2"));
    QCOMPARE(World::zaplacono(QStringLiteral("F2")), QStringLiteral("0"));
    QCOMPARE(
        w.save(World::args(QStringLiteral("F3"), "5", QDate(2024, 5, 3))), World::Wynik::Written);
    // A back-dated document takes the balance before it; the later ones follow.
    QCOMPARE(
        w.save(World::args(QStringLiteral("F4"), "1.5", QDate(2024, 1, 2))), World::Wynik::Written);
    QCOMPARE(World::kadok(),
        (QStringList { "1/1/KP/100/ /0/100/F1", "1/2/KW/ /30/100/70/F2", "1/4/KP/1,5/ /70/71,5/F4",
            "1/3/KP/5/ /71,5/76,5/F3" }));
}

void TestCashLink::linkedDocuments()
{
    World w;
    World::faktura(QStringLiteral("F1"));
    World::faktura(QStringLiteral("F2"));
    // In a cash report: an edit changes nothing.
    World::kasa(1, QStringLiteral("1"), QDate(2024, 5, 2), 50, 0, 0, QStringLiteral("F1"),
        QStringLiteral("R1"));
    QCOMPARE(w.save(World::args(
                 QStringLiteral("F1"), "80", QDate(2024, 5, 10), QStringLiteral("Popraw"))),
        World::Wynik::Written);
    QCOMPARE(World::kadok().size(), 1);
    QCOMPARE(World::kadok().first(), QStringLiteral("1/1/KP/50/ /0/50/F1"));

    // Several linked, automatic changes allowed: a warning and nothing changed.
    World::kasa(1, QStringLiteral("2"), QDate(2024, 5, 3), 20, 0, 50, QStringLiteral("F2"));
    World::kasa(1, QStringLiteral("3"), QDate(2024, 5, 4), 20, 0, 70, QStringLiteral("F2"));
    w.reg.autoMod = true;
    w.h.prompts().answer(vui::Answer::Ok, "wynosi: 2. Dokument kasowy nie może");
    const QStringList before = World::kadok();
    QCOMPARE(w.save(World::args(
                 QStringLiteral("F2"), "99", QDate(2024, 5, 10), QStringLiteral("Popraw"))),
        World::Wynik::Written);
    QCOMPARE(World::kadok(), before);
    w.reg.autoMod = false;

    // An orphan under a new document's number (no sales document stored under it): No saves
    // without a cash document...
    World::exec(QStringLiteral("DELETE FROM kadok WHERE numer = '3'"));
    World::exec(QStringLiteral("DELETE FROM fadok WHERE Numer = 'F2'"));
    w.h.prompts().answer(vui::Answer::No, "[Anuluj] - Rezygnacja z zapisu dokumentów");
    w.h.prompts().answer(vui::Answer::Yes, "Wpłaty (20,00) różnią się od wartości faktury (40,00)");
    QCOMPARE(w.save(World::args(QStringLiteral("F2"), "40")), World::Wynik::Written);
    QCOMPARE(World::kadok().size(), 2);
    // ... Yes unlinks it and writes a new one; Cancel stops.
    w.h.prompts().answer(vui::Answer::Cancel, "Program znalazł dokument kasowy");
    QCOMPARE(w.save(World::args(QStringLiteral("F2"), "40")), World::Wynik::Declined);
    w.h.prompts().answer(vui::Answer::Yes, "Program znalazł dokument kasowy");
    QCOMPARE(w.save(World::args(QStringLiteral("F2"), "40")), World::Wynik::Written);
    QCOMPARE(World::kadok(),
        (QStringList { "1/1/KP/50/ /0/50/F1", "1/2/KP/20/ /50/70/ ", "1/3/KP/40/ /70/110/F2" }));
    World::faktura(QStringLiteral("F2"));

    // Only the last may change: an unchanged amount asks nothing, another one asks.
    World::exec(QStringLiteral("UPDATE kadok SET Numrap = Null"));
    QCOMPARE(w.save(World::args(
                 QStringLiteral("F1"), "50", QDate(2024, 5, 10), QStringLiteral("Popraw"))),
        World::Wynik::Written);
    w.h.prompts().answer(vui::Answer::No, "Nr powiązanego dokumentu kasowego: 1, wartość: 50,00");
    QCOMPARE(w.save(World::args(
                 QStringLiteral("F1"), "60", QDate(2024, 5, 10), QStringLiteral("Popraw"))),
        World::Wynik::Declined);
    // The last one is rewritten in place with the new amount.
    QCOMPARE(w.save(World::args(
                 QStringLiteral("F2"), "45", QDate(2024, 5, 10), QStringLiteral("Popraw"))),
        World::Wynik::Written);
    QCOMPARE(World::kadok().last(), QStringLiteral("1/3/KP/45/ /70/115/F2"));
    QCOMPARE(World::zaplacono(QStringLiteral("F2")), QStringLiteral("45"));
}

void TestCashLink::currencies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("indwal");
    QTest::addColumn<double>("kurs");
    QTest::addColumn<QString>("brutto");
    QTest::addColumn<QString>("bruttoWal"); // empty: none (kinds other than WDT)
    QTest::addColumn<int>("indrka");
    QTest::addColumn<QString>("written"); // the cash document, or the refusal's words
    QTest::addColumn<QString>("zaplacono"); // empty: refused

    // A kind other than WDT keeps its amounts in its own currency: the cash document carries its
    // gross into a cash register in that currency, and the paid amount is in it too.
    QTest::newRow("FVAT 123,00 EUR at 4,30 into a EUR register: 123,00 EUR, paid 123,00")
        << "FVAT"
        << "EUR" << 4.30 << "123"
        << "" << 2 << "2/1/KP/123/ /0/123/F1"
        << "123";
    QTest::newRow("FVAT in EUR into a złoty register: refused")
        << "FVAT"
        << "EUR" << 4.30 << "123"
        << "" << 1 << "Waluta rejestru sprzedaży nie odpowiada"
        << "";
    QTest::newRow("FVAT in EUR without a rate into a EUR register: no rate needed")
        << "FVAT"
        << "EUR" << 0.0 << "123"
        << "" << 2 << "2/1/KP/123/ /0/123/F1"
        << "123";
    QTest::newRow("KFVAT in EUR lowering by 50 EUR: a payment of 50 EUR")
        << "KFVAT"
        << "EUR" << 4.30 << "-50"
        << "" << 2 << "2/1/KW/ /50/0/-50/F1"
        << "0";
    // An intra-Community supply keeps złoty with its currency amounts beside them.
    QTest::newRow("FWDT of 430 PLN / 100 EUR into a EUR register: 100 EUR pay 430,00")
        << "FWDT"
        << "EUR" << 4.30 << "430"
        << "100" << 2 << "2/1/KP/100/ /0/100/F1"
        << "430";
    QTest::newRow("KFWDT lowering by 100 EUR: a payment of 100 EUR")
        << "KFWDT"
        << "EUR" << 4.30 << "-430"
        << "-100" << 2 << "2/1/KW/ /100/0/-100/F1"
        << "0";
    QTest::newRow("FWDT without its currency amount or a rate into a EUR register: refused")
        << "FWDT"
        << "EUR" << 0.0 << "430"
        << "" << 2 << "Dokument nie ma kursu waluty"
        << "";
    QTest::newRow("FVAT in EUR into a USD register: refused")
        << "FVAT"
        << "EUR" << 4.30 << "123"
        << "" << 3 << "Waluta rejestru sprzedaży nie odpowiada"
        << "";
}

void TestCashLink::currencies()
{
    QFETCH(QString, kind);
    QFETCH(QString, indwal);
    QFETCH(double, kurs);
    QFETCH(QString, brutto);
    QFETCH(QString, bruttoWal);
    QFETCH(int, indrka);
    QFETCH(QString, written);
    QFETCH(QString, zaplacono);
    World w;
    World::faktura(QStringLiteral("F1"));
    const QByteArray b = brutto.toLatin1();
    const QByteArray bw = bruttoWal.toLatin1();
    World::waluta(QStringLiteral("F1"), kind, indwal, kurs, b.constData(),
        bruttoWal.isEmpty() ? nullptr : bw.constData());
    CashDocumentArgs a = World::args(QStringLiteral("F1"), b.constData());
    a.inddok = kind;
    a.indrka = indrka;
    a.walutaDokumentu = indwal;
    a.kurs = kurs;
    if (!bruttoWal.isEmpty())
        a.bruttoWal = cur(bw.constData());
    w.reg.waluta = indrka == 1 ? QStringLiteral("PLN")
        : indrka == 2          ? QStringLiteral("EUR")
                               : QStringLiteral("USD");
    if (zaplacono.isEmpty()) {
        w.h.prompts().answer(vui::Answer::Ok, written);
        QCOMPARE(w.save(a), World::Wynik::Declined);
        QVERIFY(World::kadok().isEmpty());
        return;
    }
    QCOMPARE(w.save(a), World::Wynik::Written);
    QCOMPARE(World::kadok(), QStringList { written });
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), zaplacono);
    // Saved again unchanged, the same cash document and the same paid amount.
    CashDocumentArgs again = a;
    again.mode = QStringLiteral("Popraw");
    QCOMPARE(w.save(again), World::Wynik::Written);
    QCOMPARE(World::kadok(), QStringList { written });
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), zaplacono);
}

void TestCashLink::receiptsInOtherCurrencies()
{
    World w;
    World::faktura(QStringLiteral("F1"));
    World::faktura(QStringLiteral("F2"));
    // F1: FVAT of 123,00 EUR at 4,30; its paid amount is in euros.
    World::waluta(QStringLiteral("F1"), QStringLiteral("FVAT"), QStringLiteral("EUR"), 4.30, "123");
    // Paid in part in euros by the cash program: 10 EUR.
    World::kasa(2, QStringLiteral("1"), QDate(2024, 5, 2), 10, 0, 0, QStringLiteral("F1"));
    QVERIFY(ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("F1"), false, QDate(2024, 6, 1)));
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("10"));
    // And in złoty, 43,00 + 4,31 = 47,31 at 4,30: 11,0023... -> 11,00 EUR more.
    World::kasa(1, QStringLiteral("1"), QDate(2024, 5, 3), 43, 0, 0, QStringLiteral("F1"));
    World::kasa(1, QStringLiteral("2"), QDate(2024, 5, 3), 4.31, 0, 43, QStringLiteral("F1"));
    QVERIFY(ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("F1"), false, QDate(2024, 6, 1)));
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("21"));

    // F2: FWDT of 123,00 PLN / 28,60 EUR: its paid amount is in złoty. Euros adding up to its
    // 28,60 pay its whole gross (the rate alone would leave 0,02 unpaid).
    World::waluta(
        QStringLiteral("F2"), QStringLiteral("FWDT"), QStringLiteral("EUR"), 4.30, "123", "28.6");
    World::kasa(2, QStringLiteral("2"), QDate(2024, 5, 3), 10, 0, 10, QStringLiteral("F2"));
    QVERIFY(ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("F2"), false, QDate(2024, 6, 1)));
    QCOMPARE(World::zaplacono(QStringLiteral("F2")), QStringLiteral("43"));
    World::kasa(2, QStringLiteral("3"), QDate(2024, 5, 4), 18.60, 0, 20, QStringLiteral("F2"));
    QVERIFY(ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("F2"), false, QDate(2024, 6, 1)));
    QCOMPARE(World::zaplacono(QStringLiteral("F2")), QStringLiteral("123"));

    // A receipt in dollars cannot be told in euros at the euro rate: the paid amount is left as
    // it is. An edit leaves its four receipts as they are and is saved...
    World::kasa(3, QStringLiteral("1"), QDate(2024, 5, 4), 5, 0, 0, QStringLiteral("F1"));
    QVERIFY(!ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("F1"), false, QDate(2024, 6, 2)));
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("21"));
    const QStringList before = World::kadok();
    CashDocumentArgs a
        = World::args(QStringLiteral("F1"), "123", QDate(2024, 5, 10), QStringLiteral("Popraw"));
    a.indrka = 2;
    a.walutaDokumentu = QStringLiteral("EUR");
    a.kurs = 4.30;
    w.reg.waluta = QStringLiteral("EUR");
    w.reg.autoMod = true;
    w.h.prompts().answer(vui::Answer::Ok, "wynosi: 4");
    QCOMPARE(w.save(a), World::Wynik::Written);
    QCOMPARE(World::kadok(), before);
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("21"));
    // ... while a new document would take over a receipt in dollars left under its number: it is
    // refused before anything is written.
    World::kasa(3, QStringLiteral("2"), QDate(2024, 5, 5), 5, 0, 5, QStringLiteral("F3"));
    const QStringList withOrphan = World::kadok();
    a.numer = QStringLiteral("F3");
    a.mode = QStringLiteral("Nowy");
    w.h.prompts().answer(vui::Answer::Ok, "nie można ustalić zapłaconej kwoty");
    QCOMPARE(w.save(a), World::Wynik::Declined);
    QCOMPARE(World::kadok(), withOrphan);
}

void TestCashLink::euroInvoiceSavedWithAutoKp()
{
    // An FVAT of 100,00 EUR net, 23,00 VAT, 123,00 EUR gross at 4,30, saved as the editor saves
    // it with "Auto KP" ticked, once with a euro cash register and once with a złoty one.
    World w;
    World::sprzedaz();
    // Into the euro register: a receipt of the gross itself, 123,00 EUR (not 123,00 / 4,30),
    // and the invoice counted paid in its own currency.
    const salesdoc::SaveOutcome euro
        = World::zapisz(2, QStringLiteral("EUR"), QStringLiteral("EUR"), QDate(2024, 5, 10));
    QVERIFY(euro.saved());
    QCOMPARE(euro.numer, QStringLiteral("1/2024"));
    QCOMPARE(World::kadok(), QStringList { "2/1/KP/123/ /0/123/1/2024" });
    QCOMPARE(World::zaplacono(QStringLiteral("1/2024")), QStringLiteral("123"));
    QCOMPARE(World::value("SELECT WartBrutto FROM fadok WHERE Numer = '1/2024'"), "123");

    // Into the złoty register: refused before anything is written, invoice and receipt alike.
    w.h.prompts().answer(vui::Answer::Ok,
        "Waluta rejestru sprzedaży nie odpowiada walucie rejestru kasowego. Zmień walutę "
        "rejestru lub wybierz inny rejestr kasowy i spróbuj ponownie.");
    const salesdoc::SaveOutcome zloty
        = World::zapisz(1, QStringLiteral("PLN"), QStringLiteral("EUR"), QDate(2024, 5, 10));
    QVERIFY(!zloty.saved());
    QCOMPARE(World::kadok(), QStringList { "2/1/KP/123/ /0/123/1/2024" });
    QCOMPARE(World::value("SELECT count(*) FROM fadok"), "1");
}

void TestCashLink::anotherStationTakesTheProposedNumber()
{
    World w;
    World::sprzedaz();
    // A later invoice makes the save ask about the earlier date: while A is asked, station B
    // saves invoice 2/2024, the number A was proposed, with its receipt.
    World::exec(QStringLiteral(
        "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, Indfpl, "
        "Zaplacono) VALUES (1, 'FVAT', '1/2024', '2024-05-20', 5, 2024, 1, 1, 0)"));
    const auto stationB = [&] {
        dao::Database b = dao::Database::open(w.h.databasePath());
        dao::Transaction t(b);
        b.execute(QStringLiteral(
            "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, Indfpl, "
            "Zaplacono) VALUES (1, 'FVAT', '2/2024', '2024-05-10', 5, 2024, 1, 1, 50)"));
        b.execute(QStringLiteral(
            "INSERT INTO kadok (indrka, numer, data, Inddok, Ma, SaldoPocz, SaldoKonc, miesiac, "
            "rok, ZRodzaj, ZRejestr, ZNumer, Wskzam) VALUES (1, '1', '2024-05-10', 'KP', 50, 0, "
            "50, 5, 2024, 'SPR', 1, '2/2024', 0)"));
        t.commit();
        b.close();
    };
    const QString earlier = QStringLiteral("Data dokumentu jest wcześniejsza");
    w.h.prompts().answer(vui::Answer::Yes, earlier, stationB);
    // A takes 3/2024 under the lock and writes its own receipt; B's receipt is no orphan of A's,
    // so nothing asks about unlinking it.
    const salesdoc::SaveOutcome a
        = World::zapisz(1, QStringLiteral("PLN"), QStringLiteral("PLN"), QDate(2024, 5, 10));
    QVERIFY(a.saved());
    QCOMPARE(a.numer, QStringLiteral("3/2024"));
    QCOMPARE(
        World::kadok(), (QStringList { "1/1/KP/50/ /0/50/2/2024", "1/2/KP/123/ /50/173/3/2024" }));
    QCOMPARE(World::zaplacono(QStringLiteral("2/2024")), QStringLiteral("50"));
    QCOMPARE(World::zaplacono(QStringLiteral("3/2024")), QStringLiteral("123"));
    for (const QString &asked : w.h.prompts().texts())
        QVERIFY2(asked.startsWith(earlier), qPrintable(asked));
}

void TestCashLink::editMovingTheReceiptToAnotherMonth()
{
    World w;
    w.reg.autoMod = true; // a receipt that is no longer the last may still follow its invoice
    for (int m : { 10, 11, 12 })
        World::exec(
            QStringLiteral("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (?, 2024, 'x')"), { m });
    World::faktura(QStringLiteral("F1"));
    World::kasa(1, QStringLiteral("1"), QDate(2024, 11, 5), 100, 0, 0);
    World::kasa(1, QStringLiteral("2"), QDate(2024, 12, 1), 50, 0, 100);
    World::kasa(1, QStringLiteral("3"), QDate(2024, 12, 2), 123, 0, 150, QStringLiteral("F1"));
    const auto edit = [&](const char *brutto, const QDate &data) {
        QCOMPARE(w.save(World::args(QStringLiteral("F1"), brutto, data, QStringLiteral("Popraw"))),
            World::Wynik::Written);
    };
    // Each row opens at the closing balance of the one before it in (rok, miesiac, number).
    // The invoice moves to 20.11: its receipt (no. 3) follows into November, before no. 2.
    edit("123", QDate(2024, 11, 20));
    QCOMPARE(World::kadok(),
        (QStringList {
            "1/1/KP/100/ /0/100/ ", "1/3/KP/123/ /100/223/F1", "1/2/KP/50/ /223/273/ " }));
    // Back to December, a later month: no. 2 closes the gap it left.
    edit("123", QDate(2024, 12, 20));
    QCOMPARE(World::kadok(),
        (QStringList {
            "1/1/KP/100/ /0/100/ ", "1/2/KP/50/ /100/150/ ", "1/3/KP/123/ /150/273/F1" }));
    // To October with a new amount: it opens the register at its opening balance, 0.
    edit("200", QDate(2024, 10, 31));
    QCOMPARE(World::kadok(),
        (QStringList {
            "1/3/KP/200/ /0/200/F1", "1/1/KP/100/ /200/300/ ", "1/2/KP/50/ /300/350/ " }));
    // And away from the start again: no. 1 opens the register as it did.
    edit("200", QDate(2024, 12, 3));
    QCOMPARE(World::kadok(),
        (QStringList {
            "1/1/KP/100/ /0/100/ ", "1/2/KP/50/ /100/150/ ", "1/3/KP/200/ /150/350/F1" }));
}

void TestCashLink::renumberedEditTakesItsLinks()
{
    World w;
    World::faktura(QStringLiteral("F9"));
    World::kasa(1, QStringLiteral("1"), QDate(2024, 5, 2), 50, 0, 0, QStringLiteral("F1"));
    World::exec(QStringLiteral("INSERT INTO bapoz (Ma, ZRodzaj, ZRejestr, ZNumer) VALUES (7, "
                               "'SPR', 1, 'F1')"));
    CashDocumentArgs a
        = World::args(QStringLiteral("F9"), "60", QDate(2024, 5, 10), QStringLiteral("Popraw"));
    a.staryNumer = QStringLiteral("F1");
    // The old number's receipt is rewritten, not doubled by a second one.
    QCOMPARE(w.save(a), World::Wynik::Written);
    QCOMPARE(World::kadok(), QStringList { "1/1/KP/60/ /0/60/F9" });
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT ZNumer FROM bapoz")).toString(),
        QStringLiteral("F9"));
}

void TestCashLink::changedBetweenQuestionAndWrite()
{
    World w;
    World::faktura(QStringLiteral("F1"));
    const CashDocumentArgs a = World::args(QStringLiteral("F1"), "10");
    const CashDecision d = ZapiszDokumentKasowySpCheck(a, w.reg);
    QVERIFY(d.zapisz);
    // Another station links a cash document meanwhile.
    World::kasa(1, QStringLiteral("1"), QDate(2024, 5, 2), 10, 0, 0, QStringLiteral("F1"));
    DeferredNotices n;
    {
        dao::Transaction t(BaseDatabase);
        QCOMPARE(ZapiszDokumentKasowySpWrite(a, d, n, w.reg), CashWrite::Changed);
    }
    // Without a transaction the write writes nothing.
    QCOMPARE(ZapiszDokumentKasowySpWrite(a, d, n, w.reg), CashWrite::Refused);
    QCOMPARE(World::kadok().size(), 1);
}

void TestCashLink::rollbackLeavesEverythingAsBefore()
{
    World w;
    World::faktura(QStringLiteral("F1"));
    World::kasa(1, QStringLiteral("1"), QDate(2024, 5, 2), 10, 0, 0);
    const QStringList before = World::kadok();
    const CashDocumentArgs a = World::args(QStringLiteral("F1"), "25");
    const CashDecision d = ZapiszDokumentKasowySpCheck(a, w.reg);
    DeferredNotices n;
    try {
        dao::Transaction t(BaseDatabase);
        QCOMPARE(ZapiszDokumentKasowySpWrite(a, d, n, w.reg), CashWrite::Written);
        QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("25"));
        throw std::runtime_error("a later step of the save failed");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(World::kadok(), before);
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("0"));
}

void TestCashLink::paidAmount_data()
{
    QTest::addColumn<bool>("programKB");
    QTest::addColumn<QString>("expected");
    QTest::newRow("100.125 rounds to even 100.12, bank not counted") << false << "100,12";
    QTest::newRow("with the bank program its 0.01 counts: 100.135 -> 100.14") << true << "100,14";
}

void TestCashLink::paidAmount()
{
    QFETCH(bool, programKB);
    QFETCH(QString, expected);
    World w;
    World::faktura(QStringLiteral("F1"));
    World::kasa(1, QStringLiteral("1"), QDate(2024, 5, 2), 100.1, 0, 0, QStringLiteral("F1"));
    World::kasa(1, QStringLiteral("2"), QDate(2024, 5, 3), 0.025, 0, 0, QStringLiteral("F1"));
    // A payment out does not count.
    World::kasa(1, QStringLiteral("3"), QDate(2024, 5, 4), 0, 9, 0, QStringLiteral("F1"));
    World::exec(QStringLiteral(
        "INSERT INTO bapoz (Ma, ZRodzaj, ZRejestr, ZNumer) VALUES (0.01, 'SPR', 1, 'F1')"));
    ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("F1"), programKB, QDate(2024, 6, 1));
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), expected);
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT datazap FROM fadok")).toDate(),
        QDate(2024, 6, 1));
}

void TestCashLink::deleteCashDocument()
{
    World w;
    World::faktura(QStringLiteral("F1"));
    World::faktura(QStringLiteral("F2"));
    // F1's receipt (in May 2023: the same number "1" recurs in 2024) is not the last one.
    World::kasa(1, QStringLiteral("1"), QDate(2023, 12, 2), 50, 0, 0, QStringLiteral("F1"));
    World::kasa(1, QStringLiteral("1"), QDate(2024, 1, 2), 20, 0, 50);
    World::kasa(1, QStringLiteral("2"), QDate(2024, 1, 3), 30, 0, 70, QStringLiteral("F2"));
    FadokUsunArgs a { 1, QStringLiteral("F1"), false, false, true, false };
    // Zeroed with its remark; the later documents rebalanced; 2024's "1" untouched otherwise.
    w.h.prompts().answer(vui::Answer::Yes, "nie jest ostatnim dokumentem rejestru kasowego");
    CashDecision d = UsunDokumentKasowySpCheck(1, a.numer);
    DeferredNotices n;
    // The delete as agreed to (the list's questions are not this test's).
    FadokUsunStan teraz;
    const auto zgoda = [&] {
        DeferredNotices unnumbered; // the fixture has no numbering: no last number to find
        return FadokUsunSprawdz(1, a.numer, unnumbered);
    };
    QCOMPARE(FadokUsun(a, zgoda(), true, d, teraz, n), FadokUsunWynik::Usunieto);
    QCOMPARE(World::kadok(),
        (QStringList { "1/1/KP/0/0/0/0/F1", "1/1/KP/20/ /0/20/ ", "1/2/KP/30/ /20/50/F2" }));
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT Uwagi FROM kadok WHERE rok = 2023")).toString(),
        KasaWyzerowany);
    // The last one is deleted without a question.
    a.numer = QStringLiteral("F2");
    d = UsunDokumentKasowySpCheck(1, a.numer);
    QCOMPARE(FadokUsun(a, zgoda(), true, d, teraz, n), FadokUsunWynik::Usunieto);
    QCOMPARE(World::kadok().size(), 2);
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt(), 0);
    QVERIFY(n.isEmpty());
}

QTEST_MAIN(TestCashLink)
#include "test_cashlink.moc"
