// The maker's list controls over the open database: KelCombo, KelList and KelListCheck.

#include "platform/db/error.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "support/uiharness.h"

#include <QSignalSpy>

using uitest::UiHarness;
using vui::KelCombo;

namespace {

const QString kForms = QStringLiteral("SELECT Indfpl, nazwa FROM swfpl ORDER BY nazwa");

void addForms(dao::Database &db, const QStringList &names)
{
    for (const QString &n : names)
        db.execute(QStringLiteral("INSERT INTO swfpl (nazwa) VALUES (?)"), { n });
}

int formKey(dao::Database &db, const QString &name)
{
    return db.scalar(QStringLiteral("SELECT Indfpl FROM swfpl WHERE nazwa = ?"), { name }).toInt();
}

} // namespace

class TestKelLists : public QObject {
    Q_OBJECT

private slots:
    void comboFromSqlKeepsValueOnRefresh();
    void comboEventsByUserAndCode();
    void comboFilledByCode();
    void comboFindsStoredKeysInAnyCase();
    void fixedLists_data();
    void fixedLists();
    void listValueTextAndActivation();
    void checkListJoinsTickedValues();
    void checkListReadsEverySeparator_data();
    void checkListReadsEverySeparator();
};

void TestKelLists::comboFromSqlKeepsValueOnRefresh()
{
    UiHarness h;
    addForms(
        h.db(), { QStringLiteral("Przelew"), QStringLiteral("Gotówka"), QStringLiteral("Karta") });
    KelCombo combo;
    combo.setDatabase(h.db());
    combo.setSql(kForms);
    combo.setEmptyText(QStringLiteral("(brak)"));
    combo.setSlownik(QStringLiteral("SWFPL"));
    combo.Refresh();
    QCOMPARE(combo.entryCount(), 4);
    QVERIFY(combo.Value().isNull());
    QCOMPARE(combo.Text(), QStringLiteral("(brak)"));
    QVERIFY(combo.matchesSlownik(QStringLiteral("swfpl")));

    QSignalSpy changed(&combo, &KelCombo::valueChanged);
    const int przelew = formKey(h.db(), QStringLiteral("Przelew"));
    combo.setValue(QString::number(przelew)); // a number as text finds the numeric value
    QCOMPARE(combo.Text(), QStringLiteral("Przelew"));
    QCOMPARE(combo.Value().toInt(), przelew);
    QCOMPARE(changed.size(), 1);
    combo.setValue(przelew);
    QCOMPARE(changed.size(), 1); // the same value again: no event

    // A refill that still lists the value keeps it without an event.
    addForms(h.db(), { QStringLiteral("Barter") });
    combo.Refresh();
    QCOMPARE(combo.entryCount(), 5);
    QCOMPARE(combo.Value().toInt(), przelew);
    QCOMPARE(changed.size(), 1);
    // A refill that lost it leaves no value, and says so.
    h.db().execute(QStringLiteral("DELETE FROM swfpl WHERE Indfpl = ?"), { przelew });
    combo.Refresh();
    QVERIFY(combo.Value().isNull());
    QCOMPARE(changed.size(), 2);

    QVERIFY(combo.setText(QStringLiteral("Karta")));
    QCOMPARE(combo.Value().toInt(), formKey(h.db(), QStringLiteral("Karta")));
    QVERIFY(!combo.setText(QStringLiteral("karta")));
    QVERIFY(combo.Exists(formKey(h.db(), QStringLiteral("Barter"))));
    QVERIFY(!combo.Exists(przelew));

    // A failing list source throws to the caller and leaves the combo empty.
    combo.setSql(QStringLiteral("SELECT nic FROM brak"));
    QVERIFY_THROWS_EXCEPTION(dao::Error, combo.Refresh());
    QCOMPARE(combo.entryCount(), 1);
}

void TestKelLists::comboEventsByUserAndCode()
{
    KelCombo combo;
    combo.setSql(QStringLiteral("LIST 1;Styczeń|2;Luty|3;Marzec"));
    combo.Refresh();
    QSignalSpy changed(&combo, &KelCombo::valueChanged);
    QSignalSpy user(&combo, &KelCombo::userChanged);
    QSignalSpy keys(&combo, &KelCombo::keyDown);

    combo.setBlockClick(true);
    combo.setValue(2);
    combo.setBlockClick(false);
    QCOMPARE(combo.Text(), QStringLiteral("Luty"));
    QCOMPARE(changed.size(), 0);
    QVERIFY(!combo.dataChanged());

    combo.setValue(1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(user.size(), 0);

    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(combo.Text(), QStringLiteral("Luty"));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(user.size(), 1);
    QVERIFY(combo.dataChanged());

    QTest::keyClick(&combo, Qt::Key_Insert);
    QVERIFY(!keys.isEmpty());
    QCOMPARE(keys.last().at(0).toInt(), int(Qt::Key_Insert));
}

void TestKelLists::comboFilledByCode()
{
    // The database selector: entries added by code, found by value or by shown text.
    KelCombo combo;
    QSignalSpy refill(&combo, &KelCombo::refillRequested);
    combo.AddEntry(QStringLiteral("/dane/firma.db"), QStringLiteral("firma.db"));
    combo.AddEntry(QStringLiteral("/kopie/firma.db"), QStringLiteral("Replika firma.db"));
    QCOMPARE(combo.listIndex(), -1);
    QVERIFY(combo.Value().isNull());
    QVERIFY(combo.Exists(QStringLiteral("/kopie/firma.db")));
    // Paths added by code are found exactly.
    QVERIFY(!combo.Exists(QStringLiteral("/KOPIE/firma.db")));
    combo.setValue(QStringLiteral("/kopie/firma.db"));
    QCOMPARE(combo.listIndex(), 1);
    QCOMPARE(combo.Text(), QStringLiteral("Replika firma.db"));
    // Without a list source a refresh asks the window to refill the combo.
    combo.Refresh();
    QCOMPARE(refill.size(), 1);
    QCOMPARE(combo.entryCount(), 2);
    combo.Clear();
    QCOMPARE(combo.entryCount(), 0);
    QVERIFY(combo.Value().isNull());
}

void TestKelLists::comboFindsStoredKeysInAnyCase()
{
    // Values read from the database are compared as the database compares text: a kind stored
    // as "Regon" by another program chooses the list's "REGON" (which a save then writes); an
    // exact entry wins over a folded one.
    KelCombo kind;
    kind.setEmptyText(QStringLiteral("(brak)"));
    kind.setSql(QStringLiteral("LIST NIP;NIP|REGON;REGON|Ąb;małe|ĄB;wielkie"));
    kind.Refresh();
    kind.setValue(QStringLiteral("Regon"));
    QCOMPARE(kind.Value().toString(), QStringLiteral("REGON"));
    QVERIFY(kind.Exists(QStringLiteral("nip")));
    kind.setValue(QStringLiteral("ąb"));
    QCOMPARE(kind.Text(), QStringLiteral("małe"));
    kind.setValue(QStringLiteral("ĄB"));
    QCOMPARE(kind.Text(), QStringLiteral("wielkie"));
    kind.setValue(QStringLiteral("PESEL"));
    QCOMPARE(kind.listIndex(), -1);
    kind.setValue(QVariant());
    QCOMPARE(kind.Text(), QStringLiteral("(brak)"));
}

void TestKelLists::fixedLists_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("access") << "LIST p;Podgląd|e;Edycja|x;Brak" << QStringList { "p", "e", "x" }
                            << QStringList { "Podgląd", "Edycja", "Brak" };
    QTest::newRow("entry without text") << "LIST ASC|DESC;malejąco" << QStringList { "ASC", "DESC" }
                                        << QStringList { "ASC", "malejąco" };
    QTest::newRow("text with semicolon")
        << "LIST 6,5;Kol. 6; potem 5" << QStringList { "6,5" } << QStringList { "Kol. 6; potem 5" };
    QTest::newRow("empty") << "LIST " << QStringList() << QStringList();
}

void TestKelLists::fixedLists()
{
    QFETCH(QString, source);
    QFETCH(QStringList, values);
    QFETCH(QStringList, texts);
    QVERIFY(vui::isFixedList(source));
    QStringList v, t;
    for (const vui::KelEntry &e : vui::parseFixedList(source)) {
        v << e.value.toString();
        t << e.text;
    }
    QCOMPARE(v, values);
    QCOMPARE(t, texts);
}

void TestKelLists::listValueTextAndActivation()
{
    UiHarness h;
    addForms(h.db(), { QStringLiteral("Przelew"), QStringLiteral("Gotówka") });
    vui::KelList list;
    list.setDatabase(h.db());
    list.setSql(QStringLiteral("SELECT Indfpl, nazwa, 'x' FROM swfpl ORDER BY nazwa"));
    list.Refresh();
    QCOMPARE(list.entryCount(), 2);
    QCOMPARE(list.entry(0).text, QStringLiteral("Gotówka\tx"));
    QVERIFY(!list.hasCurrent());

    QSignalSpy changed(&list, &vui::KelList::valueChanged);
    QVERIFY(list.setText(QStringLiteral("Przelew\tx")));
    QCOMPARE(list.Value().toInt(), formKey(h.db(), QStringLiteral("Przelew")));
    QCOMPARE(changed.size(), 1);
    list.Refresh();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(list.Text(), QStringLiteral("Przelew\tx"));
    list.setBlockClick(true);
    list.setListIndex(0);
    list.setBlockClick(false);
    QCOMPARE(changed.size(), 1);

    QSignalSpy activated(&list, &vui::KelList::activatedEntry);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(activated.size(), 1);

    // The print dialog's template list: entries by code, cleared and counted.
    list.Clear();
    list.setSql(QString());
    list.AddEntry(QStringLiteral("rapFADOK"), QStringLiteral("A4\tFaktura VAT"));
    QCOMPARE(list.entryCount(), 1);
    list.setValue(QStringLiteral("rapFADOK"));
    QCOMPARE(list.listIndex(), 0);
}

void TestKelLists::checkListJoinsTickedValues()
{
    vui::KelListCheck list;
    const QStringList kinds { "FVAT", "KFVAT", "FWDT", "KFWDT", "FVNP", "KFVNP", "FPRO", "NOTA" };
    for (const QString &k : kinds)
        list.AddEntry(k, QStringLiteral("Nazwa ") + k);
    QCOMPARE(list.Value(), QString());
    QSignalSpy checks(&list, &vui::KelListCheck::checkChanged);
    list.setValue(QStringLiteral("KFVAT;FVAT;"));
    QCOMPARE(list.Value(), QStringLiteral("FVAT;KFVAT;"));
    QVERIFY(!list.isChecked(4)); // "FVAT" inside "KFVAT" ticks nothing else
    QCOMPARE(checks.size(), 2);
    // All eight codes fit the register's 43 characters.
    list.setBlockClick(true);
    for (int i = 0; i < list.entryCount(); ++i)
        list.setChecked(i, true);
    list.setBlockClick(false);
    QCOMPARE(checks.size(), 2);
    QVERIFY(list.Value().size() <= 43);
    list.setListIndex(6);
    QCOMPARE(list.currentValue().toString(), QStringLiteral("FPRO"));
    QCOMPARE(list.currentText(), QStringLiteral("Nazwa FPRO"));
}

void TestKelLists::checkListReadsEverySeparator_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("value");
    QTest::newRow("as the sample database keeps it") << "FVAT;KFVAT;" << "FVAT;KFVAT;";
    QTest::newRow("as an earlier version wrote it") << "FVAT,KFVAT," << "FVAT;KFVAT;";
    QTest::newRow("without the last separator") << "NOTA;FVAT" << "FVAT;NOTA;";
    QTest::newRow("both separators and blanks") << "FVAT, KFVAT;NOTA" << "FVAT;KFVAT;NOTA;";
    QTest::newRow("a code inside another ticks nothing") << "KFWDT;" << "KFWDT;";
    QTest::newRow("empty") << "" << "";
}

// Whatever separator a stored list was joined with, the same entries are ticked; the value is
// always joined with the list's own.
void TestKelLists::checkListReadsEverySeparator()
{
    QFETCH(QString, stored);
    QFETCH(QString, value);
    vui::KelListCheck list;
    for (const char *k : { "FVAT", "KFVAT", "FWDT", "KFWDT", "NOTA" })
        list.AddEntry(QString::fromLatin1(k), QString::fromLatin1(k));
    list.setValue(QStringLiteral("FWDT;"));
    list.setValue(stored);
    QCOMPARE(list.Value(), value);
}

QTEST_MAIN(TestKelLists)
#include "test_kel_lists.moc"
