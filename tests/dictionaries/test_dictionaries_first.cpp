// The particulars of the periods, product groups, VAT rates and classifications windows: the next
// period and the month names, Null for no kind and no marker, this program's markers only, the
// goods-only opening, rates by percentage, two groups of one name; and the in-use rule of the
// frame, one refusal per guarded dictionary beside the free deletes.

#include "dictfixture.h"
#include "dictionaries/dictionaries.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"

#include <QCheckBox>
#include <QtTest>

using namespace dictfixture;

namespace {

vui::KelNumber *num(QWidget *w, const char *name)
{
    return UiHarness::find<vui::KelNumber>(w, QString::fromLatin1(name));
}

vui::KelCombo *cmb(QWidget *w, const char *name)
{
    return UiHarness::find<vui::KelCombo>(w, QString::fromLatin1(name));
}

QStringList listValues(vui::KelList *list)
{
    QStringList values;
    for (int i = 0; i < list->entryCount(); ++i)
        values << list->entry(i).value.toString();
    return values;
}

// A window of another part bound to a dictionary, as the main window's month selector is.
vui::KelList *boundList(World &w, const QString &slownik, const QString &sql)
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("frmBound") + slownik);
    auto *list = new vui::KelList(window);
    list->setObjectName(QStringLiteral("lstBound"));
    list->setDatabase(BaseDatabase);
    list->setSql(sql);
    list->setSlownik(slownik);
    list->Refresh();
    vui::showOwned(window, &w.h.host());
    return list;
}

} // namespace

class TestDictionariesFirst : public QObject {
    Q_OBJECT

private slots:
    void nextPeriod_data();
    void nextPeriod();
    void periodNamedOnLeavingMonthAndOfferedAtOnce();
    void productGroups();
    void goodsOnlyOpening();
    void ratesByPercentage();
    void deleteInUse_data();
    void deleteInUse();
};

void TestDictionariesFirst::nextPeriod_data()
{
    QTest::addColumn<QStringList>("periods"); // "month.year"
    QTest::addColumn<int>("month"); // 0: nothing proposed
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("name");
    QTest::newRow("after December the next year's January")
        << QStringList { "11.2024", "12.2024" } << 1 << 2025 << "Styczeń";
    QTest::newRow("within a year the next month")
        << QStringList { "3.2025" } << 4 << 2025 << "Kwiecień";
    QTest::newRow("year first: 1.2025 comes after 12.2024")
        << QStringList { "12.2024", "1.2025" } << 2 << 2025 << "Luty";
    QTest::newRow("an empty table proposes nothing") << QStringList {} << 0 << 0 << "";
}

void TestDictionariesFirst::nextPeriod()
{
    QFETCH(QStringList, periods);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, name);
    World w;
    BaseDatabase.execute(QStringLiteral("DELETE FROM fadok"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM dboko"));
    for (const QString &p : periods)
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (?, ?, 'x')"),
            { p.section('.', 0, 0).toInt(), p.section('.', 1).toInt() });
    auto win = w.open<slo::SloDBOKO>(QStringLiteral("sloDBOKO"));
    UiHarness::click(win, "cmdNowy");
    QCOMPARE(int(num(win, "txtMiesiac")->number()), month);
    QCOMPARE(int(num(win, "txtRok")->number()), year);
    QCOMPARE(box(win, "txtNazwa")->text(), name);
    QCOMPARE(win->cmdZapisz()->isEnabled(), month != 0);
    if (month != 0) {
        UiHarness::click(win, "cmdZapisz");
        QCOMPARE(win->list()->Value(), QVariant(QStringLiteral("%1.%2").arg(month).arg(year)));
        QVERIFY(!num(win, "txtMiesiac")->isEnabled());
    }
}

void TestDictionariesFirst::periodNamedOnLeavingMonthAndOfferedAtOnce()
{
    QCOMPARE(slo::SloDBOKO::NazwaMiesiaca(0), QString());
    QCOMPARE(slo::SloDBOKO::NazwaMiesiaca(13), QString());
    QCOMPARE(slo::SloDBOKO::NazwaMiesiaca(10), QStringLiteral("Październik"));
    World w;
    BaseDatabase.execute(QStringLiteral("DELETE FROM fadok"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM dboko"));
    vui::KelList *selector = boundList(w, QStringLiteral("DBOKO"),
        QStringLiteral("SELECT CONCAT(Miesiac, '.', Rok), nazwa FROM dboko"));
    auto win = w.open<slo::SloDBOKO>(QStringLiteral("sloDBOKO"));
    UiHarness::click(win, "cmdNowy");
    num(win, "txtMiesiac")->setValue(7);
    emit num(win, "txtMiesiac")->focusLost();
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("Lipiec"));
    // A name already there is not replaced.
    num(win, "txtMiesiac")->setValue(8);
    emit num(win, "txtMiesiac")->focusLost();
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("Lipiec"));
    num(win, "txtRok")->setValue(2025);
    UiHarness::click(win, "cmdZapisz");
    QCOMPARE(BaseDatabase.scalar(
                 QStringLiteral("SELECT nazwa FROM dboko WHERE Miesiac = 8 AND Rok = 2025")),
        QVariant(QStringLiteral("Lipiec")));
    QCOMPARE(listValues(selector), QStringList { QStringLiteral("8.2025") });
}

void TestDictionariesFirst::productGroups()
{
    World w;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swpro"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM swgpr"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM swwks"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES "
                                        "('FA', 'S1', 'sprzedaż'), ('MG', 'M1', 'magazyn')"));
    BaseDatabase.execute(QStringLiteral(
        "INSERT INTO swgpr (nazwa, EdycjaNazwy, EdycjaJm) VALUES ('Stara', NULL, NULL)"));
    vui::KelCombo *products = nullptr;
    {
        auto *editor = new QWidget;
        editor->setObjectName(QStringLiteral("dokTest"));
        products = new vui::KelCombo(editor);
        products->setDatabase(BaseDatabase);
        products->setSql(QStringLiteral("SELECT Indgpr, nazwa FROM swgpr"));
        products->setSlownik(QStringLiteral("SWGPR"));
        products->Refresh();
        vui::showOwned(editor, &w.h.host());
    }
    auto win = w.open<slo::SloSWGPR>(QStringLiteral("sloSWGPR"));
    vui::KelCombo *marker = cmb(win, "cmbIndwks");
    QVERIFY(marker->Exists(QStringLiteral("S1")));
    QVERIFY(!marker->Exists(QStringLiteral("M1")));
    QVERIFY(!box(win, "txtIndgpr")->isEnabled());
    // Null flags are saved as False.
    box(win, "txtNazwa")->setText(QStringLiteral("Starsza"));
    UiHarness::click(win, "cmdZapisz");
    QCOMPARE(BaseDatabase
                 .scalar(QStringLiteral("SELECT count(*) FROM swgpr WHERE nazwa = 'Starsza' "
                                        "AND EdycjaNazwy = 0 AND EdycjaJm = 0"))
                 .toInt(),
        1);

    // Two new groups of the same name, with no kind and the marker "(brak)": each is shown after
    // its save as the row it is, with Null kind and marker and False flags.
    for (int i = 0; i < 2; ++i) {
        UiHarness::click(win, "cmdNowy");
        QVERIFY(!box(win, "txtIndgpr")->isEnabled());
        box(win, "txtNazwa")->setText(QStringLiteral("Grupa"));
        QCOMPARE(marker->Text(), QStringLiteral("(brak)"));
        UiHarness::click(win, "cmdZapisz");
        const QVariant newest
            = BaseDatabase.scalar(QStringLiteral("SELECT max(Indgpr) FROM swgpr"));
        QCOMPARE(win->list()->Value().toLongLong(), newest.toLongLong());
        QCOMPARE(box(win, "txtIndgpr")->text(), newest.toString());
    }
    QCOMPARE(BaseDatabase
                 .scalar(QStringLiteral("SELECT count(*) FROM swgpr WHERE nazwa = 'Grupa' "
                                        "AND Rodzaj IS NULL AND Indwks IS NULL "
                                        "AND EdycjaNazwy = 0 AND EdycjaJm = 0"))
                 .toInt(),
        2);
    QCOMPARE(products->count() - (products->emptyText().isEmpty() ? 0 : 1), 3);

    // A kind, a marker and a flag are stored and read back.
    cmb(win, "cmbRodzaj")->setValue(QStringLiteral("Usługi"));
    marker->setValue(QStringLiteral("S1"));
    UiHarness::find<QCheckBox>(win, QStringLiteral("cbEdycjaNazwy"))->setChecked(true);
    UiHarness::click(win, "cmdZapisz");
    win->BaseChange();
    QCOMPARE(cmb(win, "cmbRodzaj")->Value(), QVariant(QStringLiteral("Usługi")));
    QCOMPARE(marker->Value(), QVariant(QStringLiteral("S1")));
    QVERIFY(UiHarness::find<QCheckBox>(win, QStringLiteral("cbEdycjaNazwy"))->isChecked());
    QVERIFY(cmb(win, "cmbRodzaj")->Exists(QStringLiteral("Towary")));
}

void TestDictionariesFirst::goodsOnlyOpening()
{
    World w;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swpro"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM swgpr"));
    BaseDatabase.execute(QStringLiteral(
        "INSERT INTO swgpr (nazwa, Rodzaj) VALUES ('Usługi IT', 'Usługi'), ('Meble', 'Towary')"));
    auto win = w.open<slo::SloSWGPR>(QStringLiteral("sloSWGPR"));
    QCOMPARE(win->list()->entryCount(), 2);
    win->UstawMagazyn();
    QCOMPARE(win->list()->entryCount(), 1);
    QCOMPARE(win->list()->entry(0).text, QStringLiteral("Meble"));
    QVERIFY(cmb(win, "cmbRodzaj")->Exists(QStringLiteral("Towary")));
    QVERIFY(!cmb(win, "cmbRodzaj")->Exists(QStringLiteral("Usługi")));
    QVERIFY(!UiHarness::find<QCheckBox>(win, QStringLiteral("cbEdycjaJm"))->isEnabled());
    UiHarness::click(win, "cmdNowy");
    QVERIFY(!UiHarness::find<QCheckBox>(win, QStringLiteral("cbEdycjaNazwy"))->isEnabled());
    UiHarness::click(win, "cmdUsun");
}

void TestDictionariesFirst::ratesByPercentage()
{
    World w;
    BaseDatabase.execute(QStringLiteral("DELETE FROM fapoz"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM swpro"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM swvat"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES "
                                        "('23', 'a', 23, 0), ('5', 'b', 5, 0), ('8', 'c', 8, 1)"));
    auto win = w.open<slo::SloSWVAT>(QStringLiteral("sloSWVAT"));
    QCOMPARE(listValues(win->list()), (QStringList { "5", "8", "23" }));
    QVERIFY(num(win, "txtWartosc")->maximum() == 100.0);

    UiHarness::click(win, "cmdNowy");
    box(win, "txtIndvat")->setText(QStringLiteral("100"));
    num(win, "txtWartosc")->setValue(100);
    UiHarness::find<QCheckBox>(win, QStringLiteral("cbWymksp"))->setChecked(true);
    UiHarness::click(win, "cmdZapisz");
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT wartosc FROM swvat WHERE Indvat = '100'"))
                 .toDouble(),
        100.0);
    QCOMPARE(listValues(win->list()).last(), QStringLiteral("100"));
    // Typing above the limit is brought back to it when the box is left.
    num(win, "txtWartosc")->setFocus();
    num(win, "txtWartosc")->selectAll();
    QTest::keyClicks(num(win, "txtWartosc"), QStringLiteral("101"));
    box(win, "txtNazwa")->setFocus();
    QVERIFY(num(win, "txtWartosc")->number() <= 100.0);
    win->Odczyt();
}

void TestDictionariesFirst::deleteInUse_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("keySql"); // the key to delete, from the sample data
    QTest::addColumn<QString>("setup"); // makes the row used (or not)
    QTest::addColumn<bool>("refused");
    QTest::newRow("a VAT rate on document lines")
        << "sloSWVAT"
        << "SELECT Indvat FROM fapoz WHERE Indvat IS NOT NULL LIMIT 1"
        << "" << true;
    QTest::newRow("a VAT rate only a product carries")
        << "sloSWVAT"
        << "SELECT 'T9'"
        << "INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES ('T9', 't', 9);"
           "UPDATE swpro SET Indvat = 'T9' WHERE Indpro = (SELECT min(Indpro) FROM swpro)"
        << true;
    QTest::newRow("a product group with products") << "sloSWGPR"
                                                   << "SELECT Indgpr FROM swpro LIMIT 1"
                                                   << "" << true;
    QTest::newRow("a period with documents")
        << "sloDBOKO"
        << "SELECT CONCAT(Miesiac, '.', Rok) FROM fadok LIMIT 1"
        << "" << true;
    QTest::newRow("an unused VAT rate is deleted")
        << "sloSWVAT"
        << "SELECT 'T9'"
        << "INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES ('T9', 't', 9)" << false;
    QTest::newRow("a unit that products carry is deleted")
        << "sloSWJED"
        << "SELECT 'xx'"
        << "INSERT INTO swjed (Indjed, nazwa) VALUES ('xx', 'x');"
           "UPDATE swpro SET Indjed = 'xx' WHERE Indpro = (SELECT min(Indpro) FROM swpro)"
        << false;
    QTest::newRow("a classification products carry is deleted")
        << "sloSWKSP"
        << "SELECT 'KK'"
        << "INSERT INTO swksp (Indksp, nazwa) VALUES ('KK', 'k');"
           "UPDATE swpro SET Indksp = 'KK' WHERE Indpro = (SELECT min(Indpro) FROM swpro)"
        << false;
}

void TestDictionariesFirst::deleteInUse()
{
    QFETCH(QString, window);
    QFETCH(QString, keySql);
    QFETCH(QString, setup);
    QFETCH(bool, refused);
    World w(uitest::sampleData());
    if (!setup.isEmpty())
        BaseDatabase.executeScript(setup);
    const QVariant key = BaseDatabase.scalar(keySql);
    QVERIFY(!key.isNull());

    const QMap<QString, std::function<slo::DictionaryFrame *()>> factories {
        { QStringLiteral("sloSWVAT"), [] { return new slo::SloSWVAT; } },
        { QStringLiteral("sloSWGPR"), [] { return new slo::SloSWGPR; } },
        { QStringLiteral("sloDBOKO"), [] { return new slo::SloDBOKO; } },
        { QStringLiteral("sloSWJED"), [] { return new slo::SloSWJED; } },
        { QStringLiteral("sloSWKSP"), [] { return new slo::SloSWKSP; } },
    };
    auto *win = vui::windows().load<slo::DictionaryFrame>(window, factories.value(window));
    vui::showOwned(win, &w.h.host());
    choose(win->list(), key.toString());
    QCOMPARE(win->list()->Value().toString(), key.toString());
    const QString shown = win->list()->Text().replace(QLatin1Char('\t'), QLatin1Char(' '));
    const slo::Description &d = win->description();
    const QString countSql
        = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(d.table, d.keyFields.value(0));
    const QVariant firstKey = window == QLatin1String("sloDBOKO")
        ? QVariant(key.toString().section('.', 0, 0).toInt())
        : key;
    const int before = BaseDatabase.scalar(countSql, { firstKey }).toInt();
    if (refused)
        w.h.prompts().answer(vui::Answer::Ok,
            QStringLiteral("Wpis: ") + shown
                + QStringLiteral(" jest używany i nie może zostać usunięty."));
    UiHarness::click(win, "cmdUsun");
    const int after = BaseDatabase.scalar(countSql, { firstKey }).toInt();
    QCOMPARE(after, refused ? before : before - 1);
    if (refused) {
        QCOMPARE(w.h.prompts().asked().last().title, d.caption);
        QCOMPARE(w.h.prompts().asked().last().icon, vui::Icon::Information);
        QVERIFY(w.h.prompts().inTransaction().isEmpty());
    }
}

QTEST_MAIN(TestDictionariesFirst)
#include "test_dictionaries_first.moc"
