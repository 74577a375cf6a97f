// The cash link when an edited or new document meets cash documents written earlier: a receipt
// in a cash register the sales register no longer names (edit and delete), a receipt in a month
// the cash program closed, the paid amount after a corrected exchange rate whatever the cash
// link decides, and the receipts of a pro-forma that becomes an invoice (only their link
// changes, whether the pro-forma is deleted or kept, and the invoice's own receipt holds only the
// rest; an orphan of the invoice's number is asked about and, kept, settles the invoice; a payment
// form that settles at once keeps its settlement).

#include "cashlinkworld.h"
#include "kasalisting.h"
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
    void proFormaReceiptsUnequalToTheInvoice_data();
    void proFormaReceiptsUnequalToTheInvoice();
    void otherReceiptOfTheNumberIsAskedAbout_data();
    void otherReceiptOfTheNumberIsAskedAbout();
    void settledAtOnceKeepsItsSettlement_data();
    void settledAtOnceKeepsItsSettlement();
    void editedCashInvoiceStaysPaidToItsReceipt();
    void euroInvoiceOfAZlotyProForma();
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
    // The payment dialog says 50,00; the invoice is saved again unchanged twice without "Auto
    // KP" and once with it (a re-save leaves the paid amount as stored), then with a new gross.
    World::exec(QStringLiteral("UPDATE fadok SET Zaplacono = 50"));
    for (const auto &[autoKP, brutto] : { std::pair { false, "123" }, { false, "123" },
             { true, "123" }, { true, "150" } }) {
        salesdoc::SaveRequest req
            = World::zadanie(1, QStringLiteral("PLN"), QStringLiteral("PLN"), QDate(2024, 5, 10));
        req.tag = QStringLiteral("Popraw");
        req.doc.numer = req.popNumer = QStringLiteral("1/2024");
        req.popWersja = salesdoc::WersjaDokumentu(BaseDatabase, 1, req.popNumer);
        const bool zmiana = QLatin1String(brutto) != QLatin1String("123");
        req.autoKP = autoKP;
        req.doc.razBrutto = cur(brutto);
        QVERIFY(salesdoc::ZapiszDokumentSerwis(req).saved());
        QCOMPARE(zaplacono("1/2024"), zmiana ? QStringLiteral("150") : QStringLiteral("50"));
        if (!zmiana)
            QCOMPARE(World::kadok(), QStringList { "1/1/KP/123/ /0/123/1/2024" });
    }
    QCOMPARE(World::kadok(), QStringList { "1/1/KP/150/ /0/150/1/2024" });
}

namespace {

// Pro-forma PF1 of register 2, issued on data with the gross given.
void proForma(const QDate &data, const char *brutto)
{
    World::exec(QStringLiteral(
        "INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
        "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok) VALUES (2, 'Pro forma', "
        "'FPRO;', 'NETTO', 'POZYCJA', 0, -1, 0, 'Numer/Rok[4]', 0, 'FPRO')"));
    World::exec(QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                               "Indkon, Indfpl, WartBrutto, Zaplacono, Wskzam) VALUES (2, 'FPRO', "
                               "'PF1', ?, ?, ?, 5, 1, ?, 0, 0)"),
        { data, data.month(), data.year(), QVariant::fromValue(cur(brutto)) });
}

// A cash document of cash register 1 linked to a sales document (register, number) or to none.
void wplata(const QString &numer, const QDate &data, const char *inddok, double kwota, double pocz,
    int zRejestr = 0, const QString &zNumer = QString())
{
    const bool kp = QLatin1String(inddok) == QLatin1String("KP");
    World::exec(
        QStringLiteral("INSERT INTO kadok (indrka, numer, data, Inddok, Dotyczy, Ma, Wn, "
                       "SaldoPocz, SaldoKonc, miesiac, rok, ZRodzaj, ZRejestr, ZNumer, Wskzam) "
                       "VALUES (1, ?, ?, ?, 'x', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        { numer, data, QString::fromLatin1(inddok), kp ? QVariant(kwota) : QVariant(),
            kp ? QVariant() : QVariant(kwota), pocz, kp ? pocz + kwota : pocz - kwota, data.month(),
            data.year(), zRejestr ? QVariant(QStringLiteral("SPR")) : QVariant(),
            zRejestr ? QVariant(zRejestr) : QVariant(), zRejestr ? QVariant(zNumer) : QVariant() });
}

QStringList kasa()
{
    return KasaWiersze();
}

// Every column of every cash document but its link, in balance order.
QStringList bezPowiazania()
{
    QStringList out;
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT * FROM kadok ORDER BY indrka, rok, miesiac, Val(numer)"));
    for (; !rs.eof(); rs.moveNext()) {
        QStringList f;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QString name = rs.fieldInfo(i).name.toLower();
            if (name != QLatin1String("zrejestr") && name != QLatin1String("znumer"))
                f << name + QLatin1Char('=') + vtext::cstr(rs.value(i));
        }
        out << f.join(QLatin1Char(' '));
    }
    return out;
}

// An invoice of 100,00 net and 123,00 (or brutto) gross made from PF1.
struct Z {
    QDate data = QDate(2024, 5, 10);
    bool autoKP = true;
    bool usunac = true; // the pro-forma deleted with the save (Tak)
    const char *brutto = nullptr;
    bool odRazu = false; // its payment form (2) settles at once
    bool autoMod = false; // the register's cash documents change automatically
    bool euro = false; // in euros at 4,30, into the euro cash register 2
    QList<std::pair<vui::Answer, QString>> pytania; // answers after the pro-forma's question
};
salesdoc::SaveOutcome zFormy(World &w, const Z &z)
{
    salesdoc::SaveRequest req = z.euro
        ? World::zadanie(2, QStringLiteral("EUR"), QStringLiteral("EUR"), z.data)
        : World::zadanie(1, QStringLiteral("PLN"), QStringLiteral("PLN"), z.data);
    SpRejestrBiezacy.KasaAutoMod = z.autoMod;
    req.zrodloIndrsp = 2;
    req.zrodloInddok = QStringLiteral("FPRO");
    req.zrodloNumer = QStringLiteral("PF1");
    req.autoKP = z.autoKP;
    if (z.brutto) {
        req.doc.razBrutto = cur(z.brutto);
        req.doc.razVAT = cur(z.brutto) - cur("100");
    }
    if (z.odRazu) {
        req.doc.indfpl = 2;
        req.doc.settlesAtOnce = true;
    }
    w.h.prompts().answer(
        z.usunac ? vui::Answer::Yes : vui::Answer::No, "Usunąć Fakturę Pro Forma Nr: PF1 ?");
    for (const auto &[answer, text] : z.pytania)
        w.h.prompts().answer(answer, text);
    return salesdoc::ZapiszDokumentSerwis(req);
}

const QString kRozne = QStringLiteral(
    "Wpłaty do Faktury Pro Forma Nr PF1 (%1) różnią się od wartości faktury (%2). Zapisać "
    "fakturę z tymi wpłatami?");

} // namespace

void TestCashLinkEdits::proFormaReceiptBecomesTheInvoices_data()
{
    QTest::addColumn<QDate>("faktura"); // the invoice's issue date
    QTest::addColumn<bool>("autoMod");
    QTest::addColumn<bool>("autoKP");
    QTest::addColumn<bool>("ostatni"); // the pro-forma's KP 2 is its cash register's last
    QTest::addColumn<QString>("zamkniety"); // SQL closing the receipt's month; empty: open

    const QDate grudzien(2024, 12, 4);
    const QDate listopad(2024, 11, 25);
    QTest::newRow("December's invoice, automatic changes on")
        << grudzien << true << true << false << QString();
    QTest::newRow("December's invoice, automatic changes off, the register's last receipt")
        << grudzien << false << true << true << QString();
    QTest::newRow("December's invoice without Auto KP")
        << grudzien << true << false << false << QString();
    QTest::newRow("November's invoice, automatic changes on")
        << listopad << true << true << false << QString();
    QTest::newRow("the receipt's month closed by the cash program")
        << grudzien << true << true << false
        << QStringLiteral("UPDATE kadok SET Wskzam = -1 WHERE miesiac = 11");
}

// A pro-forma paid in cash becomes an invoice and is deleted with the save: its receipt now
// settles the invoice and is otherwise the receipt it was, where the money came in.
void TestCashLinkEdits::proFormaReceiptBecomesTheInvoices()
{
    QFETCH(QDate, faktura);
    QFETCH(bool, autoMod);
    QFETCH(bool, autoKP);
    QFETCH(bool, ostatni);
    QFETCH(QString, zamkniety);
    World w;
    World::sprzedaz();
    okresy({ 11, 12 });
    proForma(QDate(2024, 11, 18), "123");
    // KP 1 (5.11) 100,00, KP 2 (20.11) 123,00 for the pro-forma, KP 3 (28.11) 50,00 and
    // KW 4 (3.12) 10,00; November closes at 273,00.
    wplata(QStringLiteral("1"), QDate(2024, 11, 5), "KP", 100, 0);
    wplata(QStringLiteral("2"), QDate(2024, 11, 20), "KP", 123, 100, 2, QStringLiteral("PF1"));
    if (!ostatni) {
        wplata(QStringLiteral("3"), QDate(2024, 11, 28), "KP", 50, 223);
        wplata(QStringLiteral("4"), QDate(2024, 12, 3), "KW", 10, 273);
    }
    if (!zamkniety.isEmpty())
        World::exec(zamkniety);
    const QStringList before = kasa();
    const QStringList columns = bezPowiazania();
    Z z;
    z.data = faktura;
    z.autoKP = autoKP;
    z.autoMod = autoMod;
    const salesdoc::SaveOutcome out = zFormy(w, z);
    QVERIFY(out.saved());
    QCOMPARE(out.numer, QStringLiteral("1/2024"));
    QCOMPARE(World::value("SELECT count(*) FROM fadok WHERE Numer = 'PF1'"), "0");
    // Only KP 2's link changed: its month, year, date, number, amount and every balance stand.
    QStringList expected = before;
    expected[1].replace(QStringLiteral(" 2:PF1"), QStringLiteral(" 1:1/2024"));
    QCOMPARE(kasa(), expected);
    QCOMPARE(bezPowiazania(), columns);
    QCOMPARE(World::value("SELECT SaldoKonc FROM kadok WHERE miesiac = 11 ORDER BY Val(numer) "
                          "DESC LIMIT 1"),
        ostatni ? QStringLiteral("223") : QStringLiteral("273"));
    QCOMPARE(World::zaplacono(QStringLiteral("1/2024")), QStringLiteral("123"));
    QCOMPARE(World::value("SELECT count(*) FROM kadok WHERE ZRejestr = 2"), "0");
    // The next cash invoice of the day gets its own receipt in its month, and every balance
    // still follows from the one before it.
    QVERIFY(World::zapisz(1, QStringLiteral("PLN"), QStringLiteral("PLN"), faktura).saved());
    QCOMPARE(World::value("SELECT count(*) FROM kadok WHERE ZNumer = '2/2024' AND Ma = 123"), "1");
    QCOMPARE(World::value("SELECT miesiac FROM kadok WHERE ZNumer = '2/2024'"),
        QString::number(faktura.month()));
    dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral(
        "SELECT numer, SaldoPocz, SaldoKonc FROM kadok ORDER BY rok, miesiac, Val(numer)"));
    Currency saldo;
    for (; !rs.eof(); rs.moveNext()) {
        QVERIFY2(Currency::fromDouble(rs.value(1).toDouble()) == saldo,
            qPrintable(rs.value(0).toString()));
        saldo = Currency::fromDouble(rs.value(2).toDouble());
    }
}

void TestCashLinkEdits::proFormaReceiptsUnequalToTheInvoice_data()
{
    QTest::addColumn<QString>("brutto"); // the invoice's gross
    QTest::addColumn<bool>("usunac"); // the pro-forma deleted with the save
    QTest::addColumn<bool>("autoKP");
    QTest::addColumn<int>("answer"); // to the question about unequal receipts; 0: not asked
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("after"); // the cash documents after the save
    QTest::addColumn<QString>("zaplacono");

    // The pro-forma was paid 100,00 by KP 1.
    const QString kp1 = QStringLiteral("1 2024/4 2024-04-02 KP 100| 0>100 ");
    const QStringList reszta { kp1 + "1:1/2024", "2 2024/5 2024-05-10 KP 23| 100>123 1:1/2024" };
    QTest::newRow("123,00, deleted, Auto KP: a receipt of the rest, no question")
        << "123" << true << true << 0 << true << reszta << "123";
    QTest::newRow("123,00, kept, Auto KP: the same, the receipt taken over all the same")
        << "123" << false << true << 0 << true << reszta << "123";
    QTest::newRow("123,00 without Auto KP: no question, the paid amount is the receipt")
        << "123" << true << false << 0 << true << QStringList { kp1 + "1:1/2024" } << "100";
    QTest::newRow("80,00, Auto KP, Tak: saved with the receipt as it stands")
        << "80" << true << true << int(vui::Answer::Yes) << true
        << QStringList { kp1 + "1:1/2024" } << "100";
    QTest::newRow("80,00, kept, Auto KP, Nie: back to the editor, nothing stored")
        << "80" << false << true << int(vui::Answer::No) << false
        << QStringList { kp1 + "2:PF1" } << QString();
}

// The pro-forma's receipts add up to less or more than the invoice.
void TestCashLinkEdits::proFormaReceiptsUnequalToTheInvoice()
{
    QFETCH(QString, brutto);
    QFETCH(bool, usunac);
    QFETCH(bool, autoKP);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(QStringList, after);
    QFETCH(QString, zaplacono);
    World w;
    World::sprzedaz();
    okresy({ 4 });
    proForma(QDate(2024, 4, 2), "100");
    World::exec(QStringLiteral("UPDATE fadok SET Zaplacono = 100 WHERE Numer = 'PF1'"));
    wplata(QStringLiteral("1"), QDate(2024, 4, 2), "KP", 100, 0, 2, QStringLiteral("PF1"));
    const QByteArray b = brutto.toLatin1();
    Z z;
    z.brutto = b.constData();
    z.autoKP = autoKP;
    z.usunac = usunac;
    if (answer != 0)
        z.pytania << std::pair { vui::Answer(answer), kRozne.arg("100,00", "80,00") };
    const salesdoc::SaveOutcome out = zFormy(w, z);
    QCOMPARE(out.saved(), saved);
    if (answer != 0) {
        const uitest::PromptRecord &asked = w.h.prompts().asked().last();
        QCOMPARE(asked.icon, vui::Icon::Question);
        QCOMPARE(asked.buttons, vui::Buttons::YesNo);
        QCOMPARE(asked.defaultButton, vui::Answer::No);
    }
    QCOMPARE(World::value("SELECT count(*) FROM fadok WHERE Numer = 'PF1'"),
        usunac && saved ? QStringLiteral("0") : QStringLiteral("1"));
    // A kept pro-forma keeps the paid amount it had.
    if (!usunac)
        QCOMPARE(World::value("SELECT Zaplacono FROM fadok WHERE Numer = 'PF1'"), "100");
    QCOMPARE(kasa(), after);
    QCOMPARE(World::zaplacono(QStringLiteral("1/2024")), zaplacono);
}

void TestCashLinkEdits::otherReceiptOfTheNumberIsAskedAbout_data()
{
    QTest::addColumn<bool>("autoKP");
    QTest::addColumn<int>("answer"); // to the question about the other receipt; 0: not asked
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("inny"); // the other receipt's link afterwards
    QTest::addColumn<QString>("proformy"); // the pro-forma's receipt's link afterwards
    QTest::addColumn<QString>("zaplacono");

    QTest::newRow("Tak: its link cleared, no new receipt")
        << true << int(vui::Answer::Yes) << true << ":"
        << "1:1/2024"
        << "123";
    QTest::newRow("Nie: its link stays and it settles the invoice (asked about the sum)")
        << true << int(vui::Answer::No) << true << "1:1/2024"
        << "1:1/2024"
        << "323";
    QTest::newRow("Anuluj: nothing saved, the pro-forma stays")
        << true << int(vui::Answer::Cancel) << false << "1:1/2024"
        << "2:PF1" << QString();
    QTest::newRow("without Auto KP: asked as well, Nie keeps it settling the invoice")
        << false << int(vui::Answer::No) << true << "1:1/2024"
        << "1:1/2024"
        << "323";
}

// A KP of 200,00 was left linked to 1/2024 when its invoice was deleted; the pro-forma paid by a
// KP of 123,00 becomes the invoice 1/2024 of 123,00.
void TestCashLinkEdits::otherReceiptOfTheNumberIsAskedAbout()
{
    QFETCH(bool, autoKP);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(QString, inny);
    QFETCH(QString, proformy);
    QFETCH(QString, zaplacono);
    World w;
    World::sprzedaz();
    okresy({ 4 });
    proForma(QDate(2024, 4, 2), "123");
    wplata(QStringLiteral("1"), QDate(2024, 4, 1), "KP", 200, 0, 1, QStringLiteral("1/2024"));
    wplata(QStringLiteral("2"), QDate(2024, 4, 2), "KP", 123, 200, 2, QStringLiteral("PF1"));
    Z z;
    z.autoKP = autoKP;
    if (answer != 0)
        z.pytania << std::pair { vui::Answer(answer), QStringLiteral("Program znalazł dokument") };
    if (answer == int(vui::Answer::No))
        z.pytania << std::pair { vui::Answer::Yes, kRozne.arg("323,00", "123,00") };
    const salesdoc::SaveOutcome out = zFormy(w, z);
    QCOMPARE(out.saved(), saved);
    QCOMPARE(World::value("SELECT count(*) FROM fadok WHERE Numer = 'PF1'"),
        saved ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(kasa(),
        (QStringList { "1 2024/4 2024-04-01 KP 200| 0>200 " + inny,
            "2 2024/4 2024-04-02 KP 123| 200>323 " + proformy }));
    QCOMPARE(World::zaplacono(QStringLiteral("1/2024")), zaplacono);
}

void TestCashLinkEdits::settledAtOnceKeepsItsSettlement_data()
{
    QTest::addColumn<bool>("autoKP");
    QTest::addColumn<bool>("odRazu"); // the payment form settles at once
    QTest::addColumn<QString>("brutto"); // the invoice's gross
    QTest::addColumn<QString>("zaplacono");
    QTest::addColumn<QString>("reszta"); // the invoice's own receipt; empty: none

    // The pro-forma was paid by a KP of 123,00.
    QTest::newRow("card: the whole gross") << false << true << "246"
                                           << "246" << QString();
    QTest::newRow("card, Auto KP: a receipt of the rest")
        << true << true << "246"
        << "246" << "2 2024/5 2024-05-10 KP 123| 123>246 1:1/2024";
    QTest::newRow("card, the receipt larger than the gross: the receipt")
        << false << true << "110"
        << "123" << QString();
    QTest::newRow("cash on a term: the receipt") << false << false << "246"
                                                 << "123" << QString();
}

// A pro-forma's receipt handed to an invoice whose payment form settles at once.
void TestCashLinkEdits::settledAtOnceKeepsItsSettlement()
{
    QFETCH(bool, autoKP);
    QFETCH(bool, odRazu);
    QFETCH(QString, brutto);
    QFETCH(QString, zaplacono);
    QFETCH(QString, reszta);
    World w;
    World::sprzedaz();
    World::exec(QStringLiteral("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES "
                               "(2, 'karta', 0, -1)"));
    okresy({ 4 });
    proForma(QDate(2024, 4, 2), "123");
    wplata(QStringLiteral("1"), QDate(2024, 4, 2), "KP", 123, 0, 2, QStringLiteral("PF1"));
    const QByteArray b = brutto.toLatin1();
    Z z;
    z.autoKP = autoKP;
    z.brutto = b.constData();
    z.odRazu = odRazu;
    QVERIFY(zFormy(w, z).saved());
    QCOMPARE(World::zaplacono(QStringLiteral("1/2024")), zaplacono);
    QStringList expected { "1 2024/4 2024-04-02 KP 123| 0>123 1:1/2024" };
    if (!reszta.isEmpty())
        expected << reszta;
    QCOMPARE(kasa(), expected);
}

// An edited cash invoice whose form settles at once and whose receipt is not its cash register's
// last: the receipt cannot follow the new gross, and the invoice stays paid to its receipt.
void TestCashLinkEdits::editedCashInvoiceStaysPaidToItsReceipt()
{
    World w;
    World::sprzedaz();
    salesdoc::SaveRequest req
        = World::zadanie(1, QStringLiteral("PLN"), QStringLiteral("PLN"), QDate(2024, 5, 10));
    req.doc.settlesAtOnce = true;
    QVERIFY(salesdoc::ZapiszDokumentSerwis(req).saved());
    QCOMPARE(zaplacono("1/2024"), QStringLiteral("123"));
    wplata(QStringLiteral("2"), QDate(2024, 5, 11), "KP", 10, 123);
    req = World::zadanie(1, QStringLiteral("PLN"), QStringLiteral("PLN"), QDate(2024, 5, 10));
    req.tag = QStringLiteral("Popraw");
    req.doc.numer = req.popNumer = QStringLiteral("1/2024");
    req.popWersja = salesdoc::WersjaDokumentu(BaseDatabase, 1, req.popNumer);
    req.doc.settlesAtOnce = true;
    req.doc.razBrutto = cur("246");
    req.doc.razVAT = cur("146");
    w.h.prompts().answer(vui::Answer::Yes, "Nr powiązanego dokumentu kasowego: 1, wartość: 123,00");
    QVERIFY(salesdoc::ZapiszDokumentSerwis(req).saved());
    QCOMPARE(World::value("SELECT WartBrutto FROM fadok"), "246");
    QCOMPARE(zaplacono("1/2024"), QStringLiteral("123"));
}

// A pro-forma paid 123,00 zł becomes an invoice of 123,00 EUR at 4,30 whose register pays into
// the euro cash register: the złoty receipt counts at the invoice's rate (28,60 EUR), the euro
// receipt holds the rest, 94,40 EUR, and the invoice is paid in full.
void TestCashLinkEdits::euroInvoiceOfAZlotyProForma()
{
    World w;
    World::sprzedaz();
    okresy({ 4 });
    proForma(QDate(2024, 4, 2), "123");
    wplata(QStringLiteral("1"), QDate(2024, 4, 2), "KP", 123, 0, 2, QStringLiteral("PF1"));
    Z z;
    z.euro = true;
    QVERIFY(zFormy(w, z).saved());
    QCOMPARE(World::kadok(),
        (QStringList { "1/1/KP/123/ /0/123/1/2024", "2/1/KP/94,4/ /0/94,4/1/2024" }));
    QCOMPARE(World::zaplacono(QStringLiteral("1/2024")), QStringLiteral("123"));
}

QTEST_MAIN(TestCashLinkEdits)
#include "test_cashlink_edits.moc"
