// The payment dialog dokFAZAP opened through the main window's payment opener and driven through
// its named controls: an unpaid, a fully and a partly paid document, a term held as text, ticking
// and unticking, the paid box's own action and leaving rule, a kind change listing the unpaid
// numbers newest first, a number that does not exist, a view-only user refused at "OK", saving
// with and without the document list open, and a paid amount typed with a fraction of a grosz
// stored as shown.

#include "core/connection.h"
#include "core/usersfixture.h"
#include "main_window/documentkinds.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/text/vb.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfazap.h"
#include "support/stublist.h"
#include "support/uiharness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using uitest::UiHarness;

namespace {

// The sales document list as the dialog sees it: records the row refreshes.
class ProbeList : public uitest::StubList<vui::ListWindow> {
public:
    ProbeList() { setObjectName(QStringLiteral("karFADOK")); }
    void KarRefreshRow(const QString &opcja, const QVariant &key, const QDate &date) override
    {
        refreshed << opcja + QLatin1Char('|') + key.toString() + QLatin1Char('|')
                + date.toString(Qt::ISODate);
    }
    QStringList refreshed;
};

const QDate kToday = QDate::currentDate();

struct World {
    UiHarness h;
    World()
    {
        usersfixture::openAsEditor(h.databasePath());
        exec("INSERT INTO swfpl (Indfpl, nazwa) VALUES (1, 'przelew')");
        exec("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, NumSzablon) "
             "VALUES (1, 'Rejestr 1', 'FVAT;KFVAT;', 'NETTO', 'POZYCJA', 'Numer')");
        const QString due = vtext::formatShortDate(kToday.addDays(-5));
        doc("FVAT", "1/2024", 3, 123, QVariant(), QVariant(), due, 5);
        doc("FVAT", "2/2024", 5, 200, 200, QDate(2024, 5, 10), "03.05.2024", 0);
        doc("FVAT", "3/2024", 4, 300, 100, QDate(2024, 5, 1), "03.05.2024", 0);
        doc("FVAT", "4/2024", 4, 50, QVariant(), QVariant(), "od daty otrzymania faktury", 14);
        doc("KFVAT", "K1/2024", 2, 10, QVariant(), QVariant(), due, 0);
        doc("KFVAT", "K2/2024", 6, 10, 4, QVariant(), due, 0);
        doc("KFVAT", "K3/2024", 7, 10, 10, QVariant(), due, 0);
        SpRejestrBiezacy.Indrsp = 1;
        RozliczPokazUstaw(DokFazapPokaz);
    }
    ~World()
    {
        h.verify();
        RozliczPokazUstaw(nullptr);
        WindowCatalogClear();
        SpRejestrBiezacy = SpRejestr();
    }
    static void exec(const char *sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(QString::fromUtf8(sql), params);
    }
    static void doc(const char *kind, const char *numer, int month, double gross,
        const QVariant &paid, const QVariant &paidOn, const QString &term, int days)
    {
        exec("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Indfpl, WartBrutto, Zaplacono, "
             "Datazaplaty, TerPlat, TerDni, Miesiac, Rok) VALUES (1, ?, ?, '2024-03-07', 1, ?, ?, "
             "?, ?, ?, ?, 2024)",
            { QString::fromLatin1(kind), QString::fromLatin1(numer), gross, paid, paidOn, term,
                days, month });
    }
    // Opens the dialog as the document list does and runs check on it while it is shown.
    void open(const QString &kind, const QString &numer, std::function<void(DokFazap &)> check)
    {
        h.onModal(QStringLiteral("dokFAZAP"),
            [check](QDialog &d) { check(*dynamic_cast<DokFazap *>(&d)); });
        RozliczPokaz(QStringLiteral("Zapłacono"), kind, numer);
        QCOMPARE(h.pendingModals(), 0);
    }
};

// The boxes as the user reads them: paid, payment date, ticked, still to pay, delay, term.
QStringList shown(DokFazap &d)
{
    return { d.txtZaplacono()->text(), d.txtDatazaplaty()->text(),
        d.cbZaplacono()->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked"),
        d.txtDoZaplaty()->text(), d.txtZwloka()->text(), d.txtTerplat()->text() };
}

QVariant stored(const char *field, const char *numer)
{
    return BaseDatabase.scalar(
        QStringLiteral("SELECT %1 FROM fadok WHERE Numer = ?").arg(QString::fromLatin1(field)),
        { QString::fromLatin1(numer) });
}

} // namespace

class TestDokFazap : public QObject {
    Q_OBJECT

private slots:
    void opening_data();
    void opening();
    void tickAndUntick();
    void kindChange();
    void missingDocument();
    void viewOnlyUser();
    void saving();
    void paidAmountToTheGrosz_data();
    void paidAmountToTheGrosz();
    void changedElsewhereWhileShown_data();
    void changedElsewhereWhileShown();
};

void TestDokFazap::opening_data()
{
    QTest::addColumn<QString>("numer");
    QTest::addColumn<QStringList>("expected");
    const QString today = vtext::formatShortDate(kToday);
    QTest::newRow("unpaid: 0, today, the delay since the due date")
        << "1/2024"
        << QStringList { "0,00", today, "unticked", "123,00", "5",
               vtext::formatShortDate(kToday.addDays(-5)) };
    QTest::newRow("paid on 10 May, due 3 May: 7 days")
        << "2/2024" << QStringList { "200,00", "10.05.2024", "ticked", "0,00", "7", "03.05.2024" };
    QTest::newRow("partly paid before the due date")
        << "3/2024"
        << QStringList { "100,00", "01.05.2024", "unticked", "200,00", "-2", "03.05.2024" };
    QTest::newRow("a term held as text: no delay")
        << "4/2024"
        << QStringList { "0,00", today, "unticked", "50,00", "",
               "14 dni od daty otrzymania faktury" };
}

void TestDokFazap::opening()
{
    QFETCH(QString, numer);
    QFETCH(QStringList, expected);
    World world;
    world.open(QStringLiteral("FVAT"), numer, [&](DokFazap &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Zapłata za fakturę"));
        QCOMPARE(d.property("Tag").toString(), QStringLiteral("Rozlicz"));
        QCOMPARE(d.cmbDokum()->Value().toString(), QStringLiteral("FVAT"));
        QCOMPARE(d.cmbDokum()->entryCount() >= 2, true); // the register's kinds for a change
        QCOMPARE(d.txtDatawyst()->text(), QStringLiteral("07.03.2024"));
        QCOMPARE(d.txtSposob()->text(), QStringLiteral("przelew"));
        QVERIFY(!d.txtWartBrutto()->isEnabled() && !d.txtZwloka()->isEnabled());
        QCOMPARE(shown(d), expected);
        d.cmdAnuluj_Click();
    });
}

void TestDokFazap::tickAndUntick()
{
    World world;
    const QString today = vtext::formatShortDate(kToday);
    world.open(QStringLiteral("FVAT"), QStringLiteral("1/2024"), [&](DokFazap &d) {
        d.cbZaplacono()->click();
        QCOMPARE(shown(d).mid(0, 4), QStringList({ "123,00", today, "ticked", "0,00" }));
        d.cbZaplacono()->click();
        QCOMPARE(shown(d).mid(0, 4), QStringList({ "0,00", "", "unticked", "123,00" }));
        QCOMPARE(d.txtZwloka()->text(), QString()); // no payment date, no delay

        // The paid box's own action pays the whole gross; the dialog ticks only on reading.
        d.txtZaplacono_Akcja();
        QCOMPARE(d.txtZaplacono()->text(), QStringLiteral("123,00"));
        QCOMPARE(d.txtDoZaplaty()->text(), QStringLiteral("0,00"));
        // Cleared and left: 0, unticked.
        d.txtZaplacono()->setTextValue(QString());
        d.txtZaplacono_LostFocus();
        QCOMPARE(shown(d).mid(0, 4), QStringList({ "0,00", "", "unticked", "123,00" }));
        d.cmdAnuluj_Click();
    });
    // Cancel writes nothing.
    QVERIFY(stored("Zaplacono", "1/2024").isNull());
}

void TestDokFazap::kindChange()
{
    World world;
    world.open(QStringLiteral("FVAT"), QStringLiteral("1/2024"), [&](DokFazap &d) {
        d.cmbDokum()->setValue(QStringLiteral("KFVAT"));
        QStringList numbers;
        for (int i = 0; i < d.cmbNumer()->count(); ++i)
            numbers << d.cmbNumer()->itemText(i);
        QCOMPARE(numbers, QStringList({ "K2/2024", "K1/2024" })); // K3 is paid
        QCOMPARE(d.cmbNumer()->currentText(), QStringLiteral("K2/2024"));
        QCOMPARE(d.txtZaplacono()->text(), QStringLiteral("4,00"));
        QCOMPARE(d.txtDoZaplaty()->text(), QStringLiteral("6,00"));
        d.cmdAnuluj_Click();
    });
}

void TestDokFazap::missingDocument()
{
    World world;
    world.open(QStringLiteral("FVAT"), QStringLiteral("1/2024"), [&](DokFazap &d) {
        d.cmbNumer()->setEditText(QStringLiteral("99/2024"));
        QCOMPARE(d.txtDatawyst()->text(), QString());
        QVERIFY(d.txtWartBrutto()->isNull());
        world.h.prompts().answer(vui::Answer::Ok,
            QStringLiteral("Brak dokumentu nr 99/2024 w kartotece dokumentów. Sprawdź numer "
                           "dokumentu i spróbuj ponownie."));
        d.cmdZapisz_Click();
        QCOMPARE(world.h.prompts().asked().last().icon, vui::Icon::Information);
        QVERIFY(d.isVisible()); // stays open
        d.cmdAnuluj_Click();
    });
}

void TestDokFazap::viewOnlyUser()
{
    World world;
    UserRights = QStringLiteral("P");
    world.open(QStringLiteral("FVAT"), QStringLiteral("1/2024"), [&](DokFazap &d) {
        d.cbZaplacono()->click();
        world.h.prompts().answer(
            vui::Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
        d.cmdZapisz_Click();
        QVERIFY(d.isVisible());
        d.cmdAnuluj_Click();
    });
    QVERIFY(stored("Zaplacono", "1/2024").isNull());
    QVERIFY(stored("Datazap", "1/2024").isNull());
}

void TestDokFazap::saving()
{
    World world;
    // The document list closed: the row is written, nothing refreshed.
    world.open(QStringLiteral("FVAT"), QStringLiteral("1/2024"), [&](DokFazap &d) {
        d.cbZaplacono()->click();
        d.cmdZapisz_Click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    QCOMPARE(stored("Zaplacono", "1/2024").toDouble(), 123.0);
    QCOMPARE(stored("Datazaplaty", "1/2024").toDate(), kToday);
    QVERIFY(!stored("Datazap", "1/2024").isNull());

    // With the list open: its row is refreshed by number and issue date.
    auto *list
        = vui::windows().load<ProbeList>(QStringLiteral("karFADOK"), [] { return new ProbeList; });
    world.open(QStringLiteral("FVAT"), QStringLiteral("3/2024"), [&](DokFazap &d) {
        d.txtZaplacono()->setValue(250);
        d.cmdZapisz_Click();
    });
    QCOMPARE(list->refreshed, QStringList { "popraw|3/2024|2024-03-07" });
    QCOMPARE(stored("Zaplacono", "3/2024").toDouble(), 250.0);
    QCOMPARE(stored("Datazaplaty", "3/2024").toDate(), QDate(2024, 5, 1));
    delete list;
}

void TestDokFazap::paidAmountToTheGrosz_data()
{
    // Typed into "Kwota zapłacona" for an invoice of 12,31: shown, left to pay and stored as the
    // box shows it, to the grosz with halves away from zero.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("doZaplaty");
    QTest::addColumn<double>("stored");
    QTest::newRow("12,305: half a grosz up, nothing left") << "12,305" << "0,00" << 12.31;
    QTest::newRow("12,3049: below the half, a grosz left") << "12,3049" << "0,01" << 12.30;
    QTest::newRow("12,31 as it is") << "12,31" << "0,00" << 12.31;
    QTest::newRow("12,3 as it is") << "12,3" << "0,01" << 12.30;
    QTest::newRow("0,005: half a grosz becomes one") << "0,005" << "12,30" << 0.01;
    QTest::newRow("0,004: below the half becomes nothing") << "0,004" << "12,31" << 0.0;
    QTest::newRow("13,0051 over the gross") << "13,0051" << "-0,70" << 13.01;
}

void TestDokFazap::paidAmountToTheGrosz()
{
    QFETCH(QString, typed);
    QFETCH(QString, doZaplaty);
    QFETCH(double, stored);
    World world;
    World::doc("FVAT", "5/2024", 3, 12.31, QVariant(), QVariant(), QStringLiteral("[data]"), 0);
    world.open(QStringLiteral("FVAT"), QStringLiteral("5/2024"), [&](DokFazap &d) {
        d.txtZaplacono()->setFocus();
        d.txtZaplacono()->selectAll();
        QTest::keyClicks(d.txtZaplacono(), typed);
        d.txtDatazaplaty()->setFocus();
        QCOMPARE(d.txtDoZaplaty()->text(), doZaplaty);
        d.cmdZapisz_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    QCOMPARE(::stored("Zaplacono", "5/2024").toDouble(), stored);
    // The list's condition for "still to pay" agrees with what the dialog showed.
    QCOMPARE(BaseDatabase
                 .scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Numer = '5/2024' AND "
                                        "WartBrutto - Zaplacono > 0"))
                 .toInt(),
        doZaplaty.startsWith(QLatin1String("0,00")) || doZaplaty.startsWith(QLatin1Char('-')) ? 0
                                                                                             : 1);
}

void TestDokFazap::changedElsewhereWhileShown_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<double>("paid"); // the stored paid amount afterwards
    QTest::newRow("a payment recorded at another station")
        << QStringLiteral("UPDATE fadok SET Zaplacono = 23 WHERE Numer = '1/2024'") << 23.0;
    QTest::newRow("the invoice under the number replaced by a bigger one")
        << QStringLiteral("UPDATE fadok SET WartBrutto = 5000, Indkon = 9 WHERE Numer = "
                          "'1/2024'")
        << 0.0;
}

void TestDokFazap::changedElsewhereWhileShown()
{
    QFETCH(QString, other);
    QFETCH(double, paid);
    World world;
    dao::Database station = dao::Database::open(world.h.databasePath());
    world.open(QStringLiteral("FVAT"), QStringLiteral("1/2024"), [&](DokFazap &d) {
        d.cbZaplacono()->click(); // paid in full: 123 as shown
        station.execute(other);
        world.h.prompts().answer(vui::Answer::Ok, DokFazapZmienionyTekst(QStringLiteral("1/2024")));
        d.cmdZapisz_Click();
        // Nothing written; the dialog shows the document as it is now, and saves that.
        QVERIFY(d.isVisible());
        QCOMPARE(stored("Zaplacono", "1/2024").toDouble(), paid);
        QCOMPARE(d.txtZaplacono()->number(), paid);
        d.cbZaplacono()->click();
        d.cmdZapisz_Click();
        QVERIFY(!d.isVisible());
    });
    station.close();
    QCOMPARE(stored("Zaplacono", "1/2024").toDouble(), stored("WartBrutto", "1/2024").toDouble());
}

QTEST_MAIN(TestDokFazap)
#include "test_dokfazap.moc"
