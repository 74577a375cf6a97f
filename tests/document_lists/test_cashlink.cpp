// The cash link on a database: the refusals of a save's cash document, the receipt and the
// payment it writes with their balances (an empty cash register, a new year, a back-dated
// document), the linked documents it leaves alone or asks about, the currencies (a document in
// a foreign currency into a cash register in złoty, in its currency or in another, the paid
// amount in złoty from receipts in the currency), a renumbered edit taking its links along, a
// state changed between the question and the write, the rollback of everything it wrote, the
// paid amount's rounding, and the cash document of a deleted sales document.

#include "core/connection.h"
#include "core/usersfixture.h"
#include "document_lists/cashlink.h"
#include "document_lists/fadokusun.h"
#include "forms_common/records.h"
#include "platform/text/vb.h"
#include "support/uiharness.h"

#include <QtTest>

using salesdoc::CashDecision;
using salesdoc::CashDocumentArgs;
using salesdoc::CashWrite;
using uitest::UiHarness;
using vtext::Currency;

namespace {

Currency cur(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

struct World {
    UiHarness h;
    KasaRejestr reg { 1, 2, QStringLiteral("PLN"), false, false };
    World()
    {
        usersfixture::resetCore();
        usersfixture::openAsCurrent(h.databasePath());
        UserCode = QStringLiteral("AD");
        for (const auto &[m, y] : { std::pair { 12, 2023 }, { 1, 2024 }, { 5, 2024 } })
            exec(QStringLiteral("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (?, ?, 'x')"),
                { m, y });
        // Yearly numbering "1", "2", ...
        exec(QStringLiteral(
            "INSERT INTO swrka (indrka, nazwa, Waluta, NumSzablon, NumAuto, "
            "NumEdycja, NumMiesieczna) VALUES (1, 'Kasa', 'PLN', 'Numer', -1, 0, "
            "0), (2, 'Euro', 'EUR', 'Numer', -1, 0, 0), (3, 'Dolar', 'USD', 'Numer', "
            "-1, 0, 0)"));
    }
    ~World()
    {
        h.verify();
        usersfixture::resetCore();
    }
    static void exec(const QString &sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(sql, params);
    }
    static void faktura(const QString &numer)
    {
        exec(QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                            "Indkon, Indfpl, Zaplacono) VALUES (1, 'FVAT', ?, '2024-05-10', 5, "
                            "2024, 1, 1, 0)"),
            { numer });
    }
    // The document's kind, currency, rate and gross (in złoty and, for WDT kinds, in the
    // currency) as the save stores them before the cash link runs.
    static void waluta(const QString &numer, const QString &kind, const QString &indwal,
        double kurs, const char *brutto, const char *bruttoWal = nullptr)
    {
        exec(QStringLiteral("UPDATE fadok SET Inddok = ?, Indwal = ?, Kurs = ?, WartBrutto = ?, "
                            "WartBruttoWal = ? WHERE Indrsp = 1 AND Numer = ?"),
            { kind, indwal, kurs > 0 ? QVariant(kurs) : QVariant(),
                QVariant::fromValue(cur(brutto)),
                bruttoWal ? QVariant::fromValue(cur(bruttoWal)) : QVariant(), numer });
    }
    // A stored cash document: register, number, date, Ma / Wn, opening and closing balance.
    static void kasa(int indrka, const QString &numer, const QDate &data, double ma, double wn,
        double pocz, const QString &zNumer = QString(), const QString &numrap = QString())
    {
        exec(QStringLiteral("INSERT INTO kadok (indrka, numer, data, Inddok, Ma, Wn, SaldoPocz, "
                            "SaldoKonc, miesiac, rok, ZRodzaj, ZRejestr, ZNumer, Numrap, Wskzam) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            { indrka, numer, data, ma > 0 ? QStringLiteral("KP") : QStringLiteral("KW"),
                ma > 0 ? QVariant(ma) : QVariant(), wn > 0 ? QVariant(wn) : QVariant(), pocz,
                pocz + ma - wn, data.month(), data.year(),
                zNumer.isEmpty() ? QVariant() : QVariant(QStringLiteral("SPR")),
                zNumer.isEmpty() ? QVariant() : QVariant(1),
                zNumer.isEmpty() ? QVariant() : QVariant(zNumer),
                numrap.isEmpty() ? QVariant() : QVariant(numrap) });
    }
    static CashDocumentArgs args(const QString &numer, const char *brutto,
        const QDate &data = QDate(2024, 5, 10), const QString &mode = QStringLiteral("Nowy"))
    {
        CashDocumentArgs a;
        a.mode = mode;
        a.indrka = 1;
        a.indrsp = 1;
        a.inddok = QStringLiteral("FVAT");
        a.numer = numer;
        a.datawyst = data;
        a.brutto = cur(brutto);
        a.waluta = QStringLiteral("PLN");
        a.indkon = 1;
        a.kontrahent = QStringLiteral("Kowal, Długa 1");
        a.uwagi = QStringLiteral("uwaga");
        return a;
    }
    // The save's two steps: the check with no transaction, the write inside one, committed when
    // written. Declined: nothing was written.
    enum class Wynik { Declined, Written, Changed, Refused };
    Wynik save(const CashDocumentArgs &a)
    {
        const CashDecision d = ZapiszDokumentKasowySpCheck(a, reg);
        if (!d.zapisz)
            return Wynik::Declined;
        DeferredNotices n;
        dao::Transaction t(BaseDatabase);
        const CashWrite w = ZapiszDokumentKasowySpWrite(a, d, n, reg);
        if (w == CashWrite::Written)
            t.commit();
        return w == CashWrite::Written ? Wynik::Written
            : w == CashWrite::Changed  ? Wynik::Changed
                                       : Wynik::Refused;
    }
    // indrka/numer/Inddok/Ma/Wn/SaldoPocz/SaldoKonc/ZNumer of every cash document, in order.
    static QStringList kadok()
    {
        QStringList out;
        dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral(
            "SELECT indrka, numer, Inddok, Ma, Wn, SaldoPocz, SaldoKonc, ZNumer FROM kadok "
            "ORDER BY indrka, rok, miesiac, Val(numer)"));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList f;
            for (int i = 0; i < 8; ++i)
                f << (rs.value(i).isNull() ? QStringLiteral(" ") : vtext::cstr(rs.value(i)));
            out << f.join(QLatin1Char('/'));
        }
        return out;
    }
    static QString zaplacono(const QString &numer)
    {
        return vtext::cstr(BaseDatabase.scalar(
            QStringLiteral("SELECT Zaplacono FROM fadok WHERE Indrsp = 1 AND Numer = ?"),
            { numer }));
    }
};

} // namespace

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

    // An orphan under a new document's number: No saves without a cash document...
    World::exec(QStringLiteral("DELETE FROM kadok WHERE numer = '3'"));
    w.h.prompts().answer(vui::Answer::No, "[Anuluj] - Rezygnacja z zapisu dokumentów");
    QCOMPARE(w.save(World::args(QStringLiteral("F2"), "40")), World::Wynik::Written);
    QCOMPARE(World::kadok().size(), 2);
    // ... Yes unlinks it and writes a new one; Cancel stops.
    w.h.prompts().answer(vui::Answer::Cancel, "Program znalazł dokument kasowy");
    QCOMPARE(w.save(World::args(QStringLiteral("F2"), "40")), World::Wynik::Declined);
    w.h.prompts().answer(vui::Answer::Yes, "Program znalazł dokument kasowy");
    QCOMPARE(w.save(World::args(QStringLiteral("F2"), "40")), World::Wynik::Written);
    QCOMPARE(World::kadok(),
        (QStringList { "1/1/KP/50/ /0/50/F1", "1/2/KP/20/ /50/70/ ", "1/3/KP/40/ /70/110/F2" }));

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

    // The cash document carries the document's amount in the cash register's own currency; the
    // paid amount is in złoty, as the list compares it with the gross.
    QTest::newRow("FVAT 123,00 PLN in EUR at 4,30 into a EUR register: 28,60 EUR, paid 123,00")
        << "FVAT"
        << "EUR" << 4.30 << "123"
        << "" << 2 << "2/1/KP/28,6/ /0/28,6/F1"
        << "123";
    QTest::newRow("FVAT in EUR into a złoty register: the gross in złoty")
        << "FVAT"
        << "EUR" << 4.30 << "123"
        << "" << 1 << "1/1/KP/123/ /0/123/F1"
        << "123";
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
    QTest::newRow("FVAT in EUR without a rate into a EUR register: refused")
        << "FVAT"
        << "EUR" << 0.0 << "123"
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
    // 123,00 PLN in EUR at 4,30 (28,60 EUR).
    World::waluta(QStringLiteral("F1"), QStringLiteral("FVAT"), QStringLiteral("EUR"), 4.30, "123");
    // Paid in part in euros by the cash program: 10 EUR at the rate is 43,00.
    World::kasa(2, QStringLiteral("1"), QDate(2024, 5, 2), 10, 0, 0, QStringLiteral("F1"));
    QVERIFY(ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("F1"), false, QDate(2024, 6, 1)));
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("43"));
    // The rest in two receipts: euros adding up to the document's 28,60 pay its whole gross (the
    // rate alone would leave 0,02 unpaid).
    World::kasa(2, QStringLiteral("2"), QDate(2024, 5, 3), 18.60, 0, 10, QStringLiteral("F1"));
    QVERIFY(ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("F1"), false, QDate(2024, 6, 1)));
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("123"));

    // A receipt in dollars cannot be told in złoty at the euro rate: the paid amount is left as
    // it is, and a save with "Auto KP" is refused before anything is written.
    World::kasa(3, QStringLiteral("1"), QDate(2024, 5, 4), 5, 0, 0, QStringLiteral("F1"));
    QVERIFY(!ZaplataAktualizuj(BaseDatabase, 1, QStringLiteral("F1"), false, QDate(2024, 6, 2)));
    QCOMPARE(World::zaplacono(QStringLiteral("F1")), QStringLiteral("123"));
    const QStringList before = World::kadok();
    CashDocumentArgs a
        = World::args(QStringLiteral("F1"), "123", QDate(2024, 5, 10), QStringLiteral("Popraw"));
    a.walutaDokumentu = QStringLiteral("EUR");
    a.kurs = 4.30;
    w.h.prompts().answer(vui::Answer::Ok, "nie można ustalić zapłaconej kwoty");
    QCOMPARE(w.save(a), World::Wynik::Declined);
    QCOMPARE(World::kadok(), before);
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
    FadokUsunArgs a { 1, QStringLiteral("F1"), false, false, true, false, 1 };
    // Zeroed with its remark; the later documents rebalanced; 2024's "1" untouched otherwise.
    w.h.prompts().answer(vui::Answer::Yes, "nie jest ostatnim dokumentem rejestru kasowego");
    CashDecision d = UsunDokumentKasowySpCheck(1, 1, a.numer);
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
    d = UsunDokumentKasowySpCheck(1, 1, a.numer);
    QCOMPARE(FadokUsun(a, zgoda(), true, d, teraz, n), FadokUsunWynik::Usunieto);
    QCOMPARE(World::kadok().size(), 2);
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt(), 0);
    QVERIFY(n.isEmpty());
}

QTEST_MAIN(TestCashLink)
#include "test_cashlink.moc"
