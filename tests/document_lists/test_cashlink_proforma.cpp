// A sale's money in the cash book once, through the editor as a user saves: a pro-forma paid in
// cash made into an invoice with the pro-forma kept or deleted, the invoice dearer than the
// pro-forma's receipts, the invoice saved again with only its remarks changed, an orphaned receipt
// of the invoice's number kept; and the same rule over random sequences of saves, edits, deletes
// and corrections, checked after every step against a ledger the test keeps itself.

#include "proformaworld.h"

#include "dravik/structure.h"

#include <QRandomGenerator>

using namespace proforma;

namespace {

using Linia = World::Linia;

Currency zl(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// The pro-forma saved in register 2 with Gotówka ("Auto KP" ticks itself); its number.
QString proForma(World &w, const QDate &data, const QList<Linia> &l)
{
    DokFadok *e = w.nowy(2, data, 1, l);
    if (!e->cbAutoKP()->isChecked())
        return QString();
    return World::zapisz(e) ? World::ostatni(2) : QString();
}

// An invoice of register 1 made from the pro-forma (the picker's Wpisz), more lines added; saved
// with the pro-forma deleted (usunac) or kept.
bool zProFormy(World &w, const QString &pf, const QDate &data, bool usunac,
    const QList<Linia> &dodatkowe = {}, std::optional<bool> autoKP = std::nullopt)
{
    DokFadok *e = nullptr;
    if (!w.zProFormy(e, pf, data))
        return false;
    World::linie(e, dodatkowe);
    if (autoKP)
        e->cbAutoKP()->setChecked(*autoKP);
    w.r.rule(kUsunacProForme, usunac ? vui::Answer::Yes : vui::Answer::No);
    return World::zapisz(e);
}

} // namespace

Q_DECLARE_METATYPE(Linia)

class TestCashLinkProForma : public QObject {
    Q_OBJECT

private slots:
    void keptProFormaMoneyOnce_data();
    void keptProFormaMoneyOnce();
    void dearerInvoiceGetsTheRest();
    void resaveMovesNoReceipt_data();
    void resaveMovesNoReceipt();
    void keptOrphanCountsFromItsSave();
    void deletedInvoiceGivesTheReceiptBack();
    void secondInvoiceOfAnInvoicedProForma();
    void deletedPaidProFormaTakesItsReceipt();
    void freedNumberIsAnotherSale();
    void proFormaOfAnotherRegisterIsAnotherSale();
    void reDatedProFormaKeepsItsReceipt();
    void invoiceEditedBackDown_data();
    void invoiceEditedBackDown();
    void editSwitchedToCashBooksTheReceipt_data();
    void editSwitchedToCashBooksTheReceipt();
    void olderFileAfterTheUpgrade();
    void fileWithoutTheRecordsRefuses();
};

void TestCashLinkProForma::keptProFormaMoneyOnce_data()
{
    QTest::addColumn<bool>("usunac");
    QTest::newRow("the pro-forma kept (Nie, the default)") << false;
    QTest::newRow("the pro-forma deleted (Tak)") << true;
}

// Gotówka pro-forma of 2 lines, 403,05 paid by KP 1; the invoice made from it: no second receipt,
// the cash balance raised once, the kept pro-forma keeps its paid amount and writes nothing more.
void TestCashLinkProForma::keptProFormaMoneyOnce()
{
    QFETCH(bool, usunac);
    World w;
    const QString pf = proForma(w, QDate(2024, 11, 20), { { 20000 }, { 12768 } });
    QCOMPARE(pf, QStringLiteral("1/2024"));
    QCOMPARE(World::kasa(), QStringList { "1 2024/11 2024-11-20 KP 403,05| 0>403,05 2:1/2024" });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 4), usunac));
    QCOMPARE(World::kasa(), QStringList { "1 2024/11 2024-11-20 KP 403,05| 0>403,05 1:1/2024" });
    QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), zl("403.05"));
    QCOMPARE(World::value(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = 2")).toInt(),
        usunac ? 0 : 1);
    if (usunac)
        return;
    QCOMPARE(World::zaplacono(2, pf), zl("403.05"));
    // The kept pro-forma opened and saved again, unchanged and then dearer: no cash document, its
    // paid amount as it was.
    for (const qint64 netto : { 20000, 30000 }) {
        DokFadok *e = w.popraw(2, pf);
        QVERIFY(e->cbAutoKP()->isChecked());
        World::pierwsza(e, { netto });
        QVERIFY(World::zapisz(e));
        QCOMPARE(World::kasa(),
            QStringList { "1 2024/11 2024-11-20 KP 403,05| 0>403,05 1:1/2024" });
        QCOMPARE(World::zaplacono(2, pf), zl("403.05"));
    }
    QVERIFY(w.r.faults().isEmpty());
}

// The pro-forma paid 957,23; the invoice gets one more line, 1 128,17: a receipt of the rest,
// 170,94, on the invoice's date, no question; paid 1 128,17 as the cash book says.
void TestCashLinkProForma::dearerInvoiceGetsTheRest()
{
    World w;
    const QString pf = proForma(w, QDate(2024, 11, 20), { { 95723, 0 } });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 4), true, { { 17094, 0 } }));
    QCOMPARE(World::kasa(),
        (QStringList { "1 2024/11 2024-11-20 KP 957,23| 0>957,23 1:1/2024",
            "2 2024/12 2024-12-04 KP 170,94| 957,23>1128,17 1:1/2024" }));
    QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), zl("1128.17"));
    QVERIFY(!w.r.asked().join(QLatin1Char('\n')).contains(kRozne));
    QVERIFY(w.r.faults().isEmpty());
}

void TestCashLinkProForma::resaveMovesNoReceipt_data()
{
    QTest::addColumn<QList<Linia>>("dodatkowe"); // lines added to the invoice
    QTest::addColumn<bool>("autoKP"); // at the hand-over
    QTest::addColumn<QStringList>("kasa"); // after the hand-over
    QTest::addColumn<QStringList>("kasaPo"); // after every re-save
    QTest::addColumn<QString>("zaplacono");

    const QString kp1 = QStringLiteral("1 2024/11 2024-11-05 KP 150| 0>150 :");
    const QString kp2 = QStringLiteral("2 2024/11 2024-11-20 KP 36,9| 150>186,9 1:1/2024");
    const QString kp3 = QStringLiteral("3 2024/12 2024-12-04 KP 36,9| 186,9>223,8 1:1/2024");
    QTest::newRow("the invoice equal to the receipt")
        << QList<Linia> {} << true << QStringList { kp1, kp2 } << QStringList { kp1, kp2 }
        << "36.90";
    QTest::newRow("dearer: its own receipt of the rest in December")
        << QList<Linia> { { 3000 } } << true << QStringList { kp1, kp2, kp3 }
        << QStringList { kp1, kp2, kp3 } << "73.80";
    // Gotówka settles at once: paid the whole gross. Saved again with Auto KP ticked, the rest
    // is written then, once.
    QTest::newRow("dearer, without Auto KP at the hand-over, the re-save writes the rest")
        << QList<Linia> { { 3000 } } << false << QStringList { kp1, kp2 }
        << QStringList { kp1, kp2, kp3 } << "73.80";
}

// KP 1 of 150,00 and the pro-forma's KP 2 of 36,90 in November; the invoice of 4.12 takes KP 2
// over (the pro-forma deleted). Popraw on the invoice and Zapisz with only the remarks changed,
// twice, automatic changes off: KP 2 stays in November, November closes at 186,90, and the
// invoice's own receipt holds the rest once.
void TestCashLinkProForma::resaveMovesNoReceipt()
{
    QFETCH(QList<Linia>, dodatkowe);
    QFETCH(bool, autoKP);
    QFETCH(QStringList, kasa);
    QFETCH(QStringList, kasaPo);
    QFETCH(QString, zaplacono);
    World w;
    World::exec("INSERT INTO kadok (indrka, numer, data, Inddok, Dotyczy, Ma, SaldoPocz, SaldoKonc, "
                "miesiac, rok, Wskzam) VALUES (1, '1', '2024-11-05', 'KP', 'wpłata', 150, 0, 150, "
                "11, 2024, 0)");
    const QString pf = proForma(w, QDate(2024, 11, 20), { { 3000 } });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 4), true, dodatkowe, autoKP));
    QCOMPARE(World::kasa(), kasa);
    const Currency paid = zl(zaplacono.toLatin1().constData());
    QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), paid);
    for (int i = 0; i < 2; ++i) {
        DokFadok *e = w.popraw(1, QStringLiteral("1/2024"));
        QVERIFY(e->cbAutoKP()->isChecked()); // Gotówka ticks it again
        e->txtUwagi()->setPlainText(QStringLiteral("uwagi %1").arg(i));
        QVERIFY(World::zapisz(e));
        QCOMPARE(World::kasa(), kasaPo);
        QCOMPARE(World::saldoMiesiaca(2024, 11), zl("186.90"));
        QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), paid);
    }
    QVERIFY(w.r.asked().isEmpty() || !w.r.asked().join(QLatin1Char('\n')).contains(kRozne));
    QVERIFY(w.r.faults().isEmpty());
}

// A KP of 200,00 left linked to 2/2024 by a deleted invoice; invoice 2/2024 made from a pro-forma
// paid 123,00; the orphan kept (Nie): it settles the invoice from that save on, 323,00, asked
// about. Saved again unchanged with Auto KP: the pro-forma's receipt covers the gross, so the
// adopted KP, not the cash register's last, is offered to be zeroed; Nie keeps it, 323,00.
void TestCashLinkProForma::keptOrphanCountsFromItsSave()
{
    World w;
    World::exec("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, Indfpl, "
                "Zaplacono) VALUES (1, 'FVAT', '1/2024', '2024-11-02', 11, 2024, 8, 2, 0)");
    World::exec("INSERT INTO kadok (indrka, numer, data, Inddok, Dotyczy, Ma, SaldoPocz, SaldoKonc, "
                "miesiac, rok, ZRodzaj, ZRejestr, ZNumer, Wskzam) VALUES (1, '1', '2024-11-03', "
                "'KP', 'FVAT 2/2024 z 03.11.2024', 200, 0, 200, 11, 2024, 'SPR', 1, '2/2024', 0)");
    const QString pf = proForma(w, QDate(2024, 11, 20), { { 10000 } });
    w.r.rule(kSierota, vui::Answer::No);
    w.r.rule(QStringLiteral("(323,00) różnią się od wartości faktury (123,00)"), vui::Answer::Yes);
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 4), true));
    QCOMPARE(World::ostatni(1), QStringLiteral("2/2024"));
    QCOMPARE(World::zaplacono(1, QStringLiteral("2/2024")), zl("323"));
    QCOMPARE(World::kasa(),
        (QStringList { "1 2024/11 2024-11-03 KP 200| 0>200 1:2/2024",
            "2 2024/11 2024-11-20 KP 123| 200>323 1:2/2024" }));
    w.r.clearRules();
    w.r.clearAsked();
    const QStringList kasa = World::kasa();
    w.r.rule(QStringLiteral("Dokument sprzedazy jest powiązany z dokumentem kasowym: KP Nr 1, który "
                            "nie jest ostatnim dokumentem rejestru kasowego."),
        vui::Answer::No);
    DokFadok *e = w.popraw(1, QStringLiteral("2/2024"));
    QVERIFY(World::zapisz(e));
    QCOMPARE(World::zaplacono(1, QStringLiteral("2/2024")), zl("323"));
    QCOMPARE(World::kasa(), kasa);
    QVERIFY(w.r.asked().join(QLatin1Char('\n')).contains(kWyzerowac));
    QVERIFY(!w.r.asked().join(QLatin1Char('\n')).contains(kRozne));
    QVERIFY(w.r.faults().isEmpty());
}

// The invoice deleted: the receipt it took over goes back to its kept pro-forma (whose paid
// amount stays); with the pro-forma gone it stays in the cash book after a question, linked to
// the deleted number.
void TestCashLinkProForma::deletedInvoiceGivesTheReceiptBack()
{
    World w;
    const QString pf = proForma(w, QDate(2024, 11, 20), { { 10000 } });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 4), false, { { 1000 } }));
    QCOMPARE(World::kasa(),
        (QStringList { "1 2024/11 2024-11-20 KP 123| 0>123 1:1/2024",
            "2 2024/12 2024-12-04 KP 12,3| 123>135,3 1:1/2024" }));
    w.r.rule(kZostanie, vui::Answer::Yes);
    w.r.rule(kEdycjaNumeru, vui::Answer::Yes);
    QCOMPARE(w.usun(1, QStringLiteral("1/2024")), FadokUsunKoniec::Usunieto);
    // Its own receipt, the register's last, is deleted; the pro-forma's goes back to it.
    QCOMPARE(World::kasa(), QStringList { "1 2024/11 2024-11-20 KP 123| 0>123 2:1/2024" });
    QCOMPARE(World::zaplacono(2, pf), zl("123"));

    // Invoiced again with the pro-forma deleted, then the invoice deleted: the receipt stays.
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 5), true));
    QCOMPARE(World::kasa(), QStringList { "1 2024/11 2024-11-20 KP 123| 0>123 1:1/2024" });
    w.r.rule(QStringLiteral("Wpłata KP Nr 1 do Faktury Pro Forma Nr 1/2024 pozostanie w rejestrze "
                            "kasowym. Usunąć dokument?"),
        vui::Answer::No);
    QCOMPARE(w.usun(1, QStringLiteral("1/2024")), FadokUsunKoniec::Zaniechano);
    w.r.rule(kPozostanie, vui::Answer::Yes);
    QCOMPARE(w.usun(1, QStringLiteral("1/2024")), FadokUsunKoniec::Usunieto);
    QCOMPARE(World::kasa(), QStringList { "1 2024/11 2024-11-20 KP 123| 0>123 1:1/2024" });
    QVERIFY(w.r.faults().isEmpty());
}

// A kept pro-forma invoiced a second time: asked first (Nie: back to the editor; Tak: an ordinary
// invoice with its own receipt of the whole gross); the same when another station takes the
// receipts over while the pro-forma question is open.
void TestCashLinkProForma::secondInvoiceOfAnInvoicedProForma()
{
    World w;
    const QString pf = proForma(w, QDate(2024, 11, 20), { { 10000 } });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 4), false));
    const QString pytanie = salesdoc::ProFormaPrzeniesionaTekst(pf, QStringLiteral("FVAT 1/2024"));
    w.r.rule(pytanie, vui::Answer::No);
    QVERIFY(!zProFormy(w, pf, QDate(2024, 12, 5), false));
    QCOMPARE(World::value(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = 1")).toInt(), 1);
    w.r.rule(pytanie, vui::Answer::Yes);
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 5), false));
    QCOMPARE(World::kasa(),
        (QStringList { "1 2024/11 2024-11-20 KP 123| 0>123 1:1/2024",
            "2 2024/12 2024-12-05 KP 123| 123>246 1:2/2024" }));

    // Another pro-forma; while its question is open another station makes an invoice of it and
    // takes its receipt over: asked under the lock, Tak saves an ordinary invoice.
    const QString pf2 = proForma(w, QDate(2024, 12, 6), { { 5000 } });
    const auto inna = [&] {
        dao::Database other = dao::Database::open(w.h.databasePath());
        other.execute(QStringLiteral(
            "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, Indfpl, "
            "WartBrutto, Zaplacono) VALUES (1, 'FVAT', '9/2024', '2024-12-06', 12, 2024, 8, 1, "
            "61.5, 61.5)"));
        // The other station's save records what it took over, as every save does.
        other.execute(QStringLiteral("INSERT INTO fadokpf (Indrsp, Numer, ProIndrsp, ProNumer, "
                                     "Odlaczony, Indrka, Rok, Miesiac, KaNumer) SELECT 1, "
                                     "'9/2024', 2, ZNumer, 0, indrka, rok, miesiac, numer FROM "
                                     "kadok WHERE ZRejestr = 2 AND ZNumer = ?"),
            { pf2 });
        other.execute(QStringLiteral("UPDATE kadok SET ZRejestr = 1, ZNumer = '9/2024' WHERE "
                                     "ZRejestr = 2 AND ZNumer = ?"),
            { pf2 });
        other.close();
    };
    w.r.rule(kUsunacProForme + pf2, vui::Answer::No, inna);
    w.r.rule(salesdoc::ProFormaPrzeniesionaTekst(pf2, QStringLiteral("FVAT 9/2024")),
        vui::Answer::Yes);
    DokFadok *e = nullptr;
    QVERIFY(w.zProFormy(e, pf2, QDate(2024, 12, 7)));
    QVERIFY(World::zapisz(e));
    const QString numer = World::ostatni(1); // after the other station's 9/2024
    QCOMPARE(World::wplaty(1, numer), zl("61.50"));
    QCOMPARE(World::wplaty(1, QStringLiteral("9/2024")), zl("61.50"));
    QVERIFY(w.r.asked().contains(salesdoc::ProFormaPrzeniesionaTekst(pf2, QStringLiteral("FVAT 9/2024"))));
    QVERIFY(w.r.faults().isEmpty());
}

// Item: a paid pro-forma deleted from the list takes its own receipt along (the cash register's
// last is deleted); the next pro-forma of the day under the freed number, another buyer paying by
// transfer, is invoiced with nothing paid.
void TestCashLinkProForma::deletedPaidProFormaTakesItsReceipt()
{
    World w;
    const QString pf = proForma(w, QDate(2024, 12, 16), { { 2440 } });
    QCOMPARE(World::kasa(), QStringList { "1 2024/12 2024-12-16 KP 30,01| 0>30,01 2:1/2024" });
    w.r.rule(kZostanie, vui::Answer::Yes);
    w.r.rule(kEdycjaNumeru, vui::Answer::Yes);
    QCOMPARE(w.usun(2, pf), FadokUsunKoniec::Usunieto);
    QCOMPARE(World::kasa(), QStringList());
    QVERIFY(World::zapisz(w.nowy(2, QDate(2024, 12, 16), 2, { { 5000 } }, 9)));
    QCOMPARE(World::ostatni(2), pf);
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 16), false));
    QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), Currency());
    QCOMPARE(World::kasa(), QStringList());
    QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
}

// Item: pro-forma 1/2024 paid 30,01 becomes invoice 1/2024 and is deleted (Tak); the next cash
// pro-forma of the day, another buyer, gets 1/2024 again and pays 61,50: its invoice is asked
// nothing about receipts taken over elsewhere and takes only its own pro-forma's KP; deleting the
// first invoice keeps its KP with the deleted number after the question, never with the second
// buyer's pro-forma.
void TestCashLinkProForma::freedNumberIsAnotherSale()
{
    World w;
    const QString pf = proForma(w, QDate(2024, 12, 16), { { 2440 } });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 16), true));
    DokFadok *e = w.nowy(2, QDate(2024, 12, 16), 1, { { 5000 } }, 9);
    QVERIFY(World::zapisz(e));
    QCOMPARE(World::ostatni(2), pf);
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 16), false));
    QVERIFY(!w.r.asked().join(QLatin1Char('\n')).contains(kPrzeniesione));
    QCOMPARE(World::ostatni(1), QStringLiteral("2/2024"));
    QCOMPARE(World::kasa(),
        (QStringList { "1 2024/12 2024-12-16 KP 30,01| 0>30,01 1:1/2024",
            "2 2024/12 2024-12-16 KP 61,5| 30,01>91,51 1:2/2024" }));
    QCOMPARE(World::zaplacono(1, QStringLiteral("2/2024")), zl("61.50"));
    // The second invoice deleted: its KP goes back to the kept pro-forma of its own sale.
    w.r.rule(kZostanie, vui::Answer::Yes);
    w.r.rule(kEdycjaNumeru, vui::Answer::Yes);
    QCOMPARE(w.usun(1, QStringLiteral("2/2024")), FadokUsunKoniec::Usunieto);
    QCOMPARE(World::kasa(),
        (QStringList { "1 2024/12 2024-12-16 KP 30,01| 0>30,01 1:1/2024",
            "2 2024/12 2024-12-16 KP 61,5| 30,01>91,51 2:1/2024" }));
    // The first one: its pro-forma is gone, the KP stays with the deleted number after a
    // question naming it.
    w.r.rule(QStringLiteral("Wpłata KP Nr 1 do Faktury Pro Forma Nr 1/2024 pozostanie w rejestrze "
                            "kasowym. Usunąć dokument?"),
        vui::Answer::Yes);
    QCOMPARE(w.usun(1, QStringLiteral("1/2024")), FadokUsunKoniec::Usunieto);
    QCOMPARE(World::kasa(),
        (QStringList { "1 2024/12 2024-12-16 KP 30,01| 0>30,01 1:1/2024",
            "2 2024/12 2024-12-16 KP 61,5| 30,01>91,51 2:1/2024" }));
    QCOMPARE(World::zaplacono(2, pf), zl("61.50"));
    QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
}

// Item: two pro-forma registers both issue 1/2024 on one day; the first is invoiced (kept); the
// second register's is another sale: its invoice is asked nothing and takes its own KP.
void TestCashLinkProForma::proFormaOfAnotherRegisterIsAnotherSale()
{
    World w;
    World::exec("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
                "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok, Startblok, KasaIndrka, "
                "KasaKPIndopk, KasaKWIndopk, KasaAutoMod) VALUES (3, 'Pro-forma eksport', 'FPRO;', "
                "'NETTO', 'POZYCJA', 0, -1, -1, 'Numer/Rok[4]', 0, 'FPRO', 0, 1, 1, 2, 0)");
    const QString pf = proForma(w, QDate(2024, 12, 16), { { 2440 } });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 16), false));
    QVERIFY(World::zapisz(w.nowy(3, QDate(2024, 12, 16), 1, { { 5000 } }, 9)));
    QCOMPARE(World::ostatni(3), pf);
    DokFadok *e = nullptr;
    QVERIFY(w.zProFormy(e, pf, QDate(2024, 12, 16), 3));
    w.r.rule(kUsunacProForme, vui::Answer::No);
    QVERIFY(World::zapisz(e));
    QVERIFY(!w.r.asked().join(QLatin1Char('\n')).contains(kPrzeniesione));
    QCOMPARE(World::kasa(),
        (QStringList { "1 2024/12 2024-12-16 KP 30,01| 0>30,01 1:1/2024",
            "2 2024/12 2024-12-16 KP 61,5| 30,01>91,51 1:2/2024" }));
    QCOMPARE(World::zaplacono(3, pf), zl("61.50"));
    QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
}

// Item: a paid pro-forma re-dated into the next month (its KP follows it there), then invoiced
// and kept: a second invoice from it is asked about first, and deleting the first invoice gives
// the KP back without a question.
void TestCashLinkProForma::reDatedProFormaKeepsItsReceipt()
{
    World w;
    const QString pf = proForma(w, QDate(2024, 11, 28), { { 2440 } });
    DokFadok *e = w.popraw(2, pf);
    e->txtDatawyst()->setValue(QDate(2024, 12, 2));
    e->txtDatasprz()->setValue(QDate(2024, 12, 2));
    QVERIFY(World::zapisz(e));
    QCOMPARE(World::kasa(), QStringList { "1 2024/12 2024-12-02 KP 30,01| 0>30,01 2:1/2024" });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 4), false));
    QCOMPARE(World::kasa(), QStringList { "1 2024/12 2024-12-02 KP 30,01| 0>30,01 1:1/2024" });
    const QString pytanie = salesdoc::ProFormaPrzeniesionaTekst(pf, QStringLiteral("FVAT 1/2024"));
    w.r.rule(pytanie, vui::Answer::No);
    QVERIFY(!zProFormy(w, pf, QDate(2024, 12, 5), false));
    QVERIFY(w.r.asked().contains(pytanie));
    w.r.rule(kZostanie, vui::Answer::Yes);
    w.r.rule(kEdycjaNumeru, vui::Answer::Yes);
    w.r.clearAsked();
    QCOMPARE(w.usun(1, QStringLiteral("1/2024")), FadokUsunKoniec::Usunieto);
    QVERIFY(!w.r.asked().join(QLatin1Char('\n')).contains(kPozostanie));
    QCOMPARE(World::kasa(), QStringList { "1 2024/12 2024-12-02 KP 30,01| 0>30,01 2:1/2024" });
    QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
}

void TestCashLinkProForma::invoiceEditedBackDown_data()
{
    QTest::addColumn<bool>("usunac");
    QTest::newRow("the pro-forma kept") << false;
    QTest::newRow("the pro-forma deleted") << true;
}

// Item: the invoice of a cash pro-forma of 5 143,74; Popraw ×10: its own KP of 46 293,63; Popraw
// back: that KP goes (the register's last), paid 5 143,74, nothing due; below the pro-forma's
// money: asked, and Tak leaves no own KP either.
void TestCashLinkProForma::invoiceEditedBackDown()
{
    QFETCH(bool, usunac);
    World w;
    const QString pf = proForma(w, QDate(2024, 12, 2), { { 418190 } });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 16), usunac));
    const QString kp = QStringLiteral("1 2024/12 2024-12-02 KP 5143,74| 0>5143,74 1:1/2024");
    QCOMPARE(World::kasa(), QStringList { kp });
    const auto popraw = [&](qint64 netto) {
        DokFadok *e = w.popraw(1, QStringLiteral("1/2024"));
        World::pierwsza(e, { netto });
        return World::zapisz(e);
    };
    QVERIFY(popraw(4181900));
    QCOMPARE(World::kasa(),
        (QStringList { kp, "2 2024/12 2024-12-16 KP 46293,63| 5143,74>51437,37 1:1/2024" }));
    QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), zl("51437.37"));
    w.r.clearAsked();
    QVERIFY(popraw(418190));
    QCOMPARE(w.r.asked(), QStringList());
    QCOMPARE(World::kasa(), QStringList { kp });
    QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), zl("5143.74"));
    // Below the receipts: Nie goes back to the editor, Tak keeps them as paid.
    const QString rozne = QStringLiteral("Wpłaty do Faktury Pro Forma Nr 1/2024 (")
        + World::kwota(514374) + QStringLiteral(") różnią się od wartości faktury (")
        + World::kwota(123000) + QLatin1Char(')');
    w.r.rule(rozne, vui::Answer::No);
    QVERIFY(!popraw(100000));
    w.r.rule(rozne, vui::Answer::Yes);
    QVERIFY(popraw(100000));
    QCOMPARE(World::kasa(), QStringList { kp });
    QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), zl("5143.74"));
    QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
}

void TestCashLinkProForma::editSwitchedToCashBooksTheReceipt_data()
{
    QTest::addColumn<int>("forma"); // at the first save
    QTest::newRow("Przelew, then Gotówka (Auto KP ticks itself)") << 2;
    QTest::newRow("Gotówka with Auto KP unticked, then ticked") << 1;
}

// Item: an invoice saved without a KP, opened with Popraw and saved with Gotówka and Auto KP:
// its KP of the whole gross is written and it is paid.
void TestCashLinkProForma::editSwitchedToCashBooksTheReceipt()
{
    QFETCH(int, forma);
    World w;
    DokFadok *e = w.nowy(1, QDate(2024, 12, 16), forma, { { 2440 } });
    e->cbAutoKP()->setChecked(false);
    QVERIFY(World::zapisz(e));
    QCOMPARE(World::kasa(), QStringList());
    e = w.popraw(1, QStringLiteral("1/2024"));
    if (forma == 2) {
        e->cmbIndfpl()->setValue(1);
        QVERIFY(e->cbAutoKP()->isChecked());
    } else {
        e->cbAutoKP()->setChecked(true);
    }
    QVERIFY(World::zapisz(e));
    QCOMPARE(World::kasa(), QStringList { "1 2024/12 2024-12-16 KP 30,01| 0>30,01 1:1/2024" });
    QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), zl("30.01"));
    // Saved once more: nothing moves.
    QVERIFY(World::zapisz(w.popraw(1, QStringLiteral("1/2024"))));
    QCOMPARE(World::kasa(), QStringList { "1 2024/12 2024-12-16 KP 30,01| 0>30,01 1:1/2024" });
    QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
}

// A file written before the hand-over records: an invoice holds its kept pro-forma's KP by the
// link alone ("FPRO 1/2024 z 20.11.2024"). The upgrade records it; the invoice saved again writes
// nothing, and deleting it gives the KP back to the pro-forma without a question. A receipt whose
// pro-forma is gone becomes a detached record.
void TestCashLinkProForma::olderFileAfterTheUpgrade()
{
    World w;
    const QString pf = proForma(w, QDate(2024, 11, 20), { { 10000 } });
    QVERIFY(zProFormy(w, pf, QDate(2024, 12, 4), false));
    // An older invoice of a pro-forma deleted long ago.
    World::exec("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, Indfpl, "
                "WartBrutto, Zaplacono) VALUES (1, 'FVAT', '7/2024', '2024-11-10', 11, 2024, 8, 1, "
                "12.3, 12.3)");
    World::exec("INSERT INTO kadok (indrka, numer, data, Inddok, Dotyczy, Ma, SaldoPocz, SaldoKonc, "
                "miesiac, rok, ZRodzaj, ZRejestr, ZNumer, Wskzam) VALUES (1, '9', '2024-11-09', "
                "'KP', 'FPRO 5/2024 z 09.11.2024', 12.3, 0, 12.3, 11, 2024, 'SPR', 1, '7/2024', 0)");
    // As the earlier version left it: no record table.
    World::exec("DROP TABLE fadokpf");
    World::exec("UPDATE dbprg SET VerMinor = 16 WHERE indprg = 'FA'");
    dravik::upgradeDatabase(BaseDatabase);
    dravik::upgradeDatabase(BaseDatabase); // a second run writes nothing twice
    QCOMPARE(World::value(QStringLiteral("SELECT group_concat(Numer || '>' || ProIndrsp || ':' || "
                                         "ProNumer || ':' || Odlaczony || ':' || KaNumer, ' ') "
                                         "FROM fadokpf"))
                 .toString(),
        QStringLiteral("1/2024>2:1/2024:0:1 7/2024>0:5/2024:-1:9"));
    const QStringList kasa = World::kasa();
    w.r.clearAsked();
    QVERIFY(World::zapisz(w.popraw(1, QStringLiteral("1/2024"))));
    QCOMPARE(World::kasa(), kasa);
    QCOMPARE(w.r.asked(), QStringList());
    w.r.rule(kZostanie, vui::Answer::Yes);
    w.r.rule(kEdycjaNumeru, vui::Answer::Yes);
    QCOMPARE(w.usun(1, QStringLiteral("1/2024")), FadokUsunKoniec::Usunieto);
    QVERIFY(!w.r.asked().join(QLatin1Char('\n')).contains(kPozostanie));
    QCOMPARE(World::wplaty(2, pf), zl("123"));
    QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
}

// A file not yet upgraded refuses a save and a delete that touch cash, naming the upgrade.
void TestCashLinkProForma::fileWithoutTheRecordsRefuses()
{
    World w;
    const QString pf = proForma(w, QDate(2024, 11, 20), { { 10000 } });
    World::exec("DROP TABLE fadokpf");
    w.r.rule(QStringLiteral("Uruchom aktualizację struktury bazy"), vui::Answer::Ok);
    QVERIFY(!World::zapisz(w.nowy(1, QDate(2024, 12, 4), 1, { { 1000 } })));
    QCOMPARE(World::value(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = 1")).toInt(), 0);
    w.r.rule(kZostanie, vui::Answer::Yes);
    w.r.rule(kEdycjaNumeru, vui::Answer::Yes);
    QCOMPARE(w.usun(2, pf), FadokUsunKoniec::Zaniechano);
    QCOMPARE(World::kasa(), QStringList { "1 2024/11 2024-11-20 KP 123| 0>123 2:1/2024" });
    QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCashLinkProForma)
#include "test_cashlink_proforma.moc"
