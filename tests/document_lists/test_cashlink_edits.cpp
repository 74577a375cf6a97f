// The cash link when an edited or new document meets cash documents written earlier: a receipt
// in a cash register the sales register no longer names (edit and delete), a receipt in a month
// the cash program closed, the paid amount after a corrected exchange rate whatever the cash
// link decides, and the receipt of a pro-forma that becomes an invoice.

#include "cashlinkworld.h"
#include "sales_document/documentversion.h"

namespace {

// Cash register 4 keeps złoty too: the register's cash register after a switch.
void kasaCztery()
{
    World::exec(QStringLiteral("INSERT INTO swrka (indrka, nazwa, Waluta, NumSzablon, NumAuto, "
                               "NumEdycja, NumMiesieczna) VALUES (4, 'Kasa 2', 'PLN', 'Numer', -1, "
                               "0, 0)"));
}

void zamknij(int indrka, int miesiac)
{
    World::exec(QStringLiteral("UPDATE kadok SET Wskzam = -1 WHERE indrka = ? AND miesiac = ?"),
        { indrka, miesiac });
}

void okresy(std::initializer_list<int> miesiace)
{
    for (int m : miesiace)
        World::exec(
            QStringLiteral("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (?, 2024, 'x')"), { m });
}

QString zaplacono(const char *numer)
{
    return World::zaplacono(QString::fromLatin1(numer));
}

FadokUsunWynik usun(const QString &numer)
{
    const FadokUsunArgs a { 1, numer, false, false, true, false };
    const CashDecision d = UsunDokumentKasowySpCheck(1, numer);
    if (!d.zapisz)
        return FadokUsunWynik::Odmowa;
    DeferredNotices unnumbered, n; // the fixture has no numbering: no last number to find
    FadokUsunStan teraz;
    return FadokUsun(a, FadokUsunSprawdz(1, numer, unnumbered), true, d, teraz, n);
}

} // namespace

class TestCashLinkEdits : public QObject {
    Q_OBJECT

private slots:
    void receiptInItsOwnCashRegister_data();
    void receiptInItsOwnCashRegister();
    void deleteFindsEveryReceipt_data();
    void deleteFindsEveryReceipt();
    void receiptInAClosedMonthStays();
    void correctedRateRecountsThePaidAmount_data();
    void correctedRateRecountsThePaidAmount();
    void typedPaidAmountStaysWithoutTheCashLink();
    void proFormaReceiptBecomesTheInvoices_data();
    void proFormaReceiptBecomesTheInvoices();
};

void TestCashLinkEdits::receiptInItsOwnCashRegister_data()
{
    QTest::addColumn<int>("kasa"); // the register's cash register when the invoice is edited
    QTest::newRow("the cash register it was paid into") << 1;
    QTest::newRow("the register switched to another cash register") << 4;
}

void TestCashLinkEdits::receiptInItsOwnCashRegister()
{
    QFETCH(int, kasa);
    World w;
    kasaCztery();
    World::faktura(QStringLiteral("9/2024"));
    // FVAT 9/2024 paid by KP 1 in cash register 1; one more document follows it there, and
    // cash register 4 has a document of its own.
    World::kasa(1, QStringLiteral("1"), QDate(2024, 5, 2), 36.90, 0, 0, QStringLiteral("9/2024"));
    World::kasa(1, QStringLiteral("2"), QDate(2024, 5, 3), 10, 0, 36.90);
    World::kasa(4, QStringLiteral("1"), QDate(2024, 5, 1), 100, 0, 0);
    QVERIFY(ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("9/2024"), false, QDate(2024, 6, 1)));
    const auto edit = [&](const char *brutto) {
        CashDocumentArgs a = World::args(
            QStringLiteral("9/2024"), brutto, QDate(2024, 5, 10), QStringLiteral("Popraw"));
        a.indrka = kasa;
        return w.save(a);
    };
    const QStringList before = World::kadok();
    // Opened and saved unchanged (twice): no second receipt, paid once.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(edit("36.90"), World::Wynik::Written);
        QCOMPARE(World::kadok(), before);
        QCOMPARE(zaplacono("9/2024"), QStringLiteral("36,9"));
    }
    // A new gross: KP 1 is not its cash register's last, so only a question...
    w.h.prompts().answer(vui::Answer::Yes, "Nr powiązanego dokumentu kasowego: 1, wartość: 36,90");
    QCOMPARE(edit("40"), World::Wynik::Written);
    QCOMPARE(World::kadok(), before);
    // ... and with automatic changes it is rewritten where it stands, the balances of its own
    // cash register following.
    w.reg.autoMod = true;
    QCOMPARE(edit("40"), World::Wynik::Written);
    QCOMPARE(World::kadok(),
        (QStringList { "1/1/KP/40/ /0/40/9/2024", "1/2/KP/10/ /40/50/ ", "4/1/KP/100/ /0/100/ " }));
    QCOMPARE(zaplacono("9/2024"), QStringLiteral("40"));
}

void TestCashLinkEdits::deleteFindsEveryReceipt_data()
{
    QTest::addColumn<int>("druga"); // the cash register of the second receipt
    QTest::newRow("both receipts in one cash register") << 1;
    QTest::newRow("in two cash registers") << 4;
}

void TestCashLinkEdits::deleteFindsEveryReceipt()
{
    QFETCH(int, druga);
    World w;
    kasaCztery();
    World::faktura(QStringLiteral("9/2024"));
    World::faktura(QStringLiteral("F2"));
    // 9/2024 paid in two parts: 20,00 by the last document of cash register 1, 16,90 by one
    // that another document follows.
    World::kasa(
        druga, QStringLiteral("5"), QDate(2024, 5, 2), 16.90, 0, 0, QStringLiteral("9/2024"));
    World::kasa(druga, QStringLiteral("6"), QDate(2024, 5, 3), 5, 0, 16.90);
    World::kasa(1, QStringLiteral("7"), QDate(2024, 5, 4), 20, 0, druga == 1 ? 21.90 : 0,
        QStringLiteral("9/2024"));
    // A question names the one it can only zero; Cancel keeps everything.
    w.h.prompts().answer(vui::Answer::Cancel, "KP Nr 5, który nie jest ostatnim dokumentem");
    const QStringList before = World::kadok();
    QCOMPARE(usun(QStringLiteral("9/2024")), FadokUsunWynik::Odmowa);
    QCOMPARE(World::kadok(), before);
    // Yes: the last one goes, the other is zeroed and the document after it follows.
    w.h.prompts().answer(vui::Answer::Yes, "KP Nr 5, który nie jest ostatnim dokumentem");
    QCOMPARE(usun(QStringLiteral("9/2024")), FadokUsunWynik::Usunieto);
    const QString zero = QString::number(druga) + QStringLiteral("/5/KP/0/0/0/0/9/2024");
    const QString next = QString::number(druga) + QStringLiteral("/6/KP/5/ /0/5/ ");
    QCOMPARE(World::kadok(), (QStringList { zero, next }));
    // The next document under that number is not counted paid by what was left.
    World::faktura(QStringLiteral("9/2024"));
    QVERIFY(ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("9/2024"), false, QDate(2024, 6, 1)));
    QCOMPARE(zaplacono("9/2024"), QStringLiteral("0"));

    // Two at their cash register's end: both go without a question.
    World::kasa(1, QStringLiteral("8"), QDate(2024, 5, 5), 1, 0, 0, QStringLiteral("F2"));
    World::kasa(1, QStringLiteral("9"), QDate(2024, 5, 6), 2, 0, 1, QStringLiteral("F2"));
    QCOMPARE(usun(QStringLiteral("F2")), FadokUsunWynik::Usunieto);
    QCOMPARE(World::kadok(), (QStringList { zero, next }));
}

void TestCashLinkEdits::receiptInAClosedMonthStays()
{
    World w;
    w.reg.autoMod = true; // the receipt could otherwise follow its invoice anywhere
    okresy({ 11, 12 });
    World::faktura(QStringLiteral("F1"));
    World::faktura(QStringLiteral("F2"));
    // November is closed: 100,00, then the invoice's KP 23,00; December is open.
    World::kasa(1, QStringLiteral("1"), QDate(2024, 11, 5), 100, 0, 0);
    World::kasa(1, QStringLiteral("2"), QDate(2024, 11, 20), 23, 0, 100, QStringLiteral("F1"));
    zamknij(1, 11);
    World::kasa(1, QStringLiteral("3"), QDate(2024, 12, 2), 10, 0, 123);
    const QStringList before = World::kadok();
    // The invoice's date corrected to 1.12 and a new gross: saved, the receipt stays in
    // November as it was, the paid amount is what it paid.
    QCOMPARE(w.save(World::args(
                 QStringLiteral("F1"), "30", QDate(2024, 12, 1), QStringLiteral("Popraw"))),
        World::Wynik::Written);
    QCOMPARE(World::kadok(), before);
    QCOMPARE(World::value("SELECT count(*) FROM kadok WHERE miesiac = 11 AND Wskzam <> 0"), "2");
    QCOMPARE(zaplacono("F1"), QStringLiteral("23"));
    // December is still open: the next cash invoice of 5.12 gets its receipt.
    QCOMPARE(
        w.save(World::args(QStringLiteral("F2"), "7", QDate(2024, 12, 5))), World::Wynik::Written);
    QCOMPARE(World::kadok().last(), QStringLiteral("1/4/KP/7/ /133/140/F2"));
}

void TestCashLinkEdits::correctedRateRecountsThePaidAmount_data()
{
    QTest::addColumn<QStringList>("receipts"); // "register:amount" in the order written
    QTest::addColumn<bool>("autoMod");
    QTest::addColumn<QString>("asked"); // empty: nothing
    QTest::addColumn<QString>("zaplacono");

    // FWDT 435,00 PLN / 100 EUR at the corrected 4,35 (it was 430,00 at 4,30); each receipt is
    // followed by another document of its cash register, so none may be rewritten.
    QTest::newRow("unchanged: 100 of 100 EUR pay the whole gross")
        << QStringList { "2:100" } << false << QString() << "435";
    QTest::newRow("warning: two receipts, 90 EUR at 4,35")
        << QStringList { "2:60", "2:30" } << true << "wynosi: 2"
        << "391,5";
    QTest::newRow("only the last: 50 EUR at 4,35")
        << QStringList { "2:50" } << false << "Zapisać dokument sprzedaży?"
        << "217,5";
    QTest::newRow("a receipt in dollars: the paid amount cannot be told and stays")
        << QStringList { "2:100", "3:5" } << false << QString() << "430";
}

void TestCashLinkEdits::correctedRateRecountsThePaidAmount()
{
    QFETCH(QStringList, receipts);
    QFETCH(bool, autoMod);
    QFETCH(QString, asked);
    QFETCH(QString, zaplacono);
    World w;
    World::faktura(QStringLiteral("F1"));
    World::exec(QStringLiteral("UPDATE fadok SET Zaplacono = 430"));
    int numer = 0;
    for (const QString &r : receipts) {
        const int indrka = r.section(QLatin1Char(':'), 0, 0).toInt();
        World::kasa(indrka, QString::number(++numer), QDate(2024, 5, 2),
            r.section(QLatin1Char(':'), 1).toDouble(), 0, 0, QStringLiteral("F1"));
    }
    World::kasa(2, QString::number(++numer), QDate(2024, 5, 3), 1, 0, 0);
    // The save has stored the corrected rate and gross before the cash link runs.
    World::waluta(
        QStringLiteral("F1"), QStringLiteral("FWDT"), QStringLiteral("EUR"), 4.35, "435", "100");
    CashDocumentArgs a
        = World::args(QStringLiteral("F1"), "435", QDate(2024, 5, 10), QStringLiteral("Popraw"));
    a.inddok = QStringLiteral("FWDT");
    a.indrka = 2;
    a.bruttoWal = cur("100");
    a.walutaDokumentu = QStringLiteral("EUR");
    a.kurs = 4.35;
    w.reg.waluta = QStringLiteral("EUR");
    w.reg.autoMod = autoMod;
    if (!asked.isEmpty())
        w.h.prompts().answer(autoMod ? vui::Answer::Ok : vui::Answer::Yes, asked);
    const QStringList before = World::kadok();
    QCOMPARE(w.save(a), World::Wynik::Written);
    QCOMPARE(World::kadok(), before);
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), zaplacono);
}

void TestCashLinkEdits::typedPaidAmountStaysWithoutTheCashLink()
{
    World w;
    World::sprzedaz();
    QVERIFY(
        World::zapisz(1, QStringLiteral("PLN"), QStringLiteral("PLN"), QDate(2024, 5, 10)).saved());
    QCOMPARE(zaplacono("1/2024"), QStringLiteral("123"));
    // The payment dialog says 50,00; the invoice is edited twice without "Auto KP", then once
    // with it.
    World::exec(QStringLiteral("UPDATE fadok SET Zaplacono = 50"));
    for (const bool autoKP : { false, false, true }) {
        salesdoc::SaveRequest req
            = World::zadanie(1, QStringLiteral("PLN"), QStringLiteral("PLN"), QDate(2024, 5, 10));
        req.tag = QStringLiteral("Popraw");
        req.doc.numer = req.popNumer = QStringLiteral("1/2024");
        req.popWersja = salesdoc::WersjaDokumentu(BaseDatabase, 1, req.popNumer);
        req.autoKP = autoKP;
        QVERIFY(salesdoc::ZapiszDokumentSerwis(req).saved());
        QCOMPARE(zaplacono("1/2024"), autoKP ? QStringLiteral("123") : QStringLiteral("50"));
    }
    QCOMPARE(World::kadok(), QStringList { "1/1/KP/123/ /0/123/1/2024" });
}

void TestCashLinkEdits::proFormaReceiptBecomesTheInvoices_data()
{
    QTest::addColumn<bool>("usunac"); // the pro-forma deleted with the save
    QTest::addColumn<bool>("autoKP");
    QTest::addColumn<QString>("setup"); // SQL run on the stored receipt before the save
    QTest::addColumn<QString>("asked"); // a question answered Yes after the pro-forma's; or none
    QTest::addColumn<QStringList>("kadok");
    QTest::addColumn<QString>("zaplacono");

    const QString fpro = QStringLiteral("FPRO PF1 z 02.04.2024");
    // The pro-forma of 100,00 was paid by KP 1 in April; the invoice is 123,00 of 10 May.
    QTest::newRow("deleted: its receipt, the last one, rewritten to the invoice")
        << true << true << QString() << QString()
        << QStringList { "1/1/KP/123/ /0/123/1/2024|FVAT 1/2024 z 10.05.2024" } << "123";
    QTest::newRow("deleted: a receipt another one follows stays, relinked")
        << true << true
        << QStringLiteral("INSERT INTO kadok (indrka, numer, data, Inddok, Ma, SaldoPocz, "
                          "SaldoKonc, miesiac, rok, Wskzam) VALUES (1, '2', '2024-04-03', 'KP', "
                          "5, 100, 105, 4, 2024, 0)")
        << QStringLiteral("Nr powiązanego dokumentu kasowego: 1, wartość: 100,00")
        << QStringList { "1/1/KP/100/ /0/100/1/2024|" + fpro, "1/2/KP/5/ /100/105/ |" } << "100";
    QTest::newRow("deleted: a receipt in a closed month stays, relinked")
        << true << true << QStringLiteral("UPDATE kadok SET Wskzam = -1") << QString()
        << QStringList { "1/1/KP/100/ /0/100/1/2024|" + fpro } << "100";
    QTest::newRow("deleted without Auto KP: relinked, the paid amount follows")
        << true << false << QString() << QString()
        << QStringList { "1/1/KP/100/ /0/100/1/2024|" + fpro } << "100";
    QTest::newRow("kept: it keeps its receipt, the invoice gets its own")
        << false << true << QString() << QString()
        << QStringList { "1/1/KP/100/ /0/100/PF1|" + fpro,
               "1/2/KP/123/ /100/223/1/2024|FVAT 1/2024 z 10.05.2024" }
        << "123";
}

void TestCashLinkEdits::proFormaReceiptBecomesTheInvoices()
{
    QFETCH(bool, usunac);
    QFETCH(bool, autoKP);
    QFETCH(QString, setup);
    QFETCH(QString, asked);
    QFETCH(QStringList, kadok);
    QFETCH(QString, zaplacono);
    World w;
    World::sprzedaz();
    okresy({ 4 });
    // Pro-forma PF1 of register 2, paid in cash when it was saved.
    World::exec(QStringLiteral(
        "INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
        "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok) VALUES (2, 'Pro forma', "
        "'FPRO;', 'NETTO', 'POZYCJA', 0, -1, 0, 'Numer/Rok[4]', 0, 'FPRO')"));
    World::exec(QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                               "Indkon, Indfpl, WartBrutto, Zaplacono, Wskzam) VALUES (2, 'FPRO', "
                               "'PF1', '2024-04-02', 4, 2024, 5, 1, 100, 100, 0)"));
    World::exec(QStringLiteral(
        "INSERT INTO kadok (indrka, numer, data, Inddok, Dotyczy, Ma, SaldoPocz, SaldoKonc, "
        "miesiac, rok, ZRodzaj, ZRejestr, ZNumer, Wskzam) VALUES (1, '1', '2024-04-02', 'KP', "
        "'FPRO PF1 z 02.04.2024', 100, 0, 100, 4, 2024, 'SPR', 2, 'PF1', 0)"));
    if (!setup.isEmpty())
        World::exec(setup);
    salesdoc::SaveRequest req
        = World::zadanie(1, QStringLiteral("PLN"), QStringLiteral("PLN"), QDate(2024, 5, 10));
    req.zrodloIndrsp = 2;
    req.zrodloInddok = QStringLiteral("FPRO");
    req.zrodloNumer = QStringLiteral("PF1");
    req.autoKP = autoKP;
    w.h.prompts().answer(
        usunac ? vui::Answer::Yes : vui::Answer::No, "Usunąć Fakturę Pro Forma Nr: PF1 ?");
    if (!asked.isEmpty())
        w.h.prompts().answer(vui::Answer::Yes, asked);
    // Never asked about an orphan: the unexpected question would fail the test.
    const salesdoc::SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QVERIFY(out.saved());
    QCOMPARE(out.numer, QStringLiteral("1/2024"));
    QCOMPARE(World::value("SELECT count(*) FROM fadok WHERE Numer = 'PF1'"),
        usunac ? QStringLiteral("0") : QStringLiteral("1"));
    QStringList rows;
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT rowid, Dotyczy FROM kadok ORDER BY indrka, rok, miesiac, "
                       "Val(numer)"));
    const QStringList bare = World::kadok();
    for (int i = 0; !rs.eof(); rs.moveNext(), ++i)
        rows << bare.value(i) + QLatin1Char('|') + rs.value(1).toString();
    rs.close();
    QCOMPARE(rows, kadok);
    // Every receipt settles the invoice in its register, none the deleted pro-forma.
    if (usunac)
        QCOMPARE(World::value("SELECT count(*) FROM kadok WHERE ZRejestr = 2"), "0");
    QCOMPARE(World::zaplacono(QStringLiteral("1/2024")), zaplacono);
}

QTEST_MAIN(TestCashLinkEdits)
#include "test_cashlink_edits.moc"
