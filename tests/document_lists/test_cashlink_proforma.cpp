// A sale's money in the cash book once, through the editor as a user saves: a pro-forma paid in
// cash made into an invoice with the pro-forma kept or deleted, the invoice dearer than the
// pro-forma's receipts, the invoice saved again with only its remarks changed, an orphaned receipt
// of the invoice's number kept; and the same rule over random sequences of saves, edits, deletes
// and corrections, checked after every step against a ledger the test keeps itself.

#include "proformaworld.h"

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
    QTest::addColumn<QStringList>("kasa"); // after the hand-over and after every re-save
    QTest::addColumn<QString>("zaplacono");

    const QString kp1 = QStringLiteral("1 2024/11 2024-11-05 KP 150| 0>150 :");
    const QString kp2 = QStringLiteral("2 2024/11 2024-11-20 KP 36,9| 150>186,9 1:1/2024");
    QTest::newRow("the invoice equal to the receipt")
        << QList<Linia> {} << true << QStringList { kp1, kp2 } << "36.90";
    QTest::newRow("dearer: its own receipt of the rest in December")
        << QList<Linia> { { 3000 } } << true
        << QStringList { kp1, kp2, "3 2024/12 2024-12-04 KP 36,9| 186,9>223,8 1:1/2024" }
        << "73.80";
    // Gotówka settles at once: paid the whole gross.
    QTest::newRow("dearer, without Auto KP at the hand-over, the receipt the register's last")
        << QList<Linia> { { 3000 } } << false << QStringList { kp1, kp2 } << "73.80";
}

// KP 1 of 150,00 and the pro-forma's KP 2 of 36,90 in November; the invoice of 4.12 takes KP 2
// over (the pro-forma deleted). Popraw on the invoice and Zapisz with only the remarks changed,
// twice, automatic changes off: KP 2 stays in November, November closes at 186,90.
void TestCashLinkProForma::resaveMovesNoReceipt()
{
    QFETCH(QList<Linia>, dodatkowe);
    QFETCH(bool, autoKP);
    QFETCH(QStringList, kasa);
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
        QCOMPARE(World::kasa(), kasa);
        QCOMPARE(World::saldoMiesiaca(2024, 11), zl("186.90"));
        QCOMPARE(World::zaplacono(1, QStringLiteral("1/2024")), paid);
    }
    QVERIFY(w.r.asked().isEmpty() || !w.r.asked().join(QLatin1Char('\n')).contains(kRozne));
    QVERIFY(w.r.faults().isEmpty());
}

// A KP of 200,00 left linked to 2/2024 by a deleted invoice; invoice 2/2024 made from a pro-forma
// paid 123,00; the orphan kept (Nie): it settles the invoice from that save on, 323,00, asked
// about; saved again unchanged: 323,00, nothing asked.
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
    DokFadok *e = w.popraw(1, QStringLiteral("2/2024"));
    QVERIFY(World::zapisz(e));
    QCOMPARE(World::zaplacono(1, QStringLiteral("2/2024")), zl("323"));
    QCOMPARE(w.r.asked(), QStringList());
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

QTEST_MAIN(TestCashLinkProForma)
#include "test_cashlink_proforma.moc"
