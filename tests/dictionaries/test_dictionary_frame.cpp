// The dictionary window frame, driven offscreen on the units-of-measure window (and on the
// product groups for the counter-key form): the empty table, new entries and their key forms, the
// question on a row change and on closing, Esc, errors under the caption, BaseChange, and the
// rights at the write however the window was opened, and that a save of a stored row writes only
// the fields the user changed.

#include "core/user.h"
#include "dictfixture.h"
#include "dictionaries/dictionaries.h"
#include "forms_common/formwindows.h"
#include "main_window/workingstate.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelcombo.h"

#include <QtTest>

using uitest::UiHarness;

using namespace dictfixture;

class TestDictionaryFrame : public QObject {
    Q_OBJECT

private slots:
    void emptyTableFirstEntryApostropheAndLastRow();
    void nowyWithInvalidChangesStaysAndUsunDropsNewEntry();
    void escDropsChangesThenCloses();
    void rowChangeQuestion();
    void duplicateKeyReportedUnderZapisz();
    void failedSaveOnClosingKeepsWindowOpen();
    void closingQuestionCancelThenYes();
    void baseChangeDropsEdits();
    void rightsAtTheWrite_data();
    void rightsAtTheWrite();
    void refreshReachesBoundCombo();
    void untouchedFieldsStayAsStored();
};

void TestDictionaryFrame::emptyTableFirstEntryApostropheAndLastRow()
{
    World w;
    auto win = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
    QVERIFY(!btn(win, "cmdUsun")->isEnabled());
    QVERIFY(!btn(win, "cmdZapisz")->isEnabled());
    QVERIFY(!box(win, "txtNazwa")->isEnabled());
    QVERIFY(!box(win, "txtIndjed")->isEnabled());

    UiHarness::click(win, "cmdNowy");
    QCOMPARE(win->frame()->title(), QStringLiteral("Nowy wpis"));
    QVERIFY(box(win, "txtIndjed")->isEnabled());
    box(win, "txtIndjed")->setText(QStringLiteral("m'2"));
    box(win, "txtNazwa")->setText(QStringLiteral("metr kw. 'duży'"));
    QVERIFY(btn(win, "cmdZapisz")->isEnabled());
    UiHarness::click(win, "cmdZapisz");

    QCOMPARE(w.scalar(QStringLiteral("SELECT nazwa FROM swjed WHERE Indjed = ?"), { "m'2" }),
        QVariant(QStringLiteral("metr kw. 'duży'")));
    QCOMPARE(lst(win, "lstSWJED")->Value(), QVariant(QStringLiteral("m'2")));
    QCOMPARE(win->frame()->title(), QStringLiteral("Właściwości"));
    QVERIFY(!box(win, "txtIndjed")->isEnabled());
    QVERIFY(btn(win, "cmdUsun")->isEnabled());
    QVERIFY(!btn(win, "cmdZapisz")->isEnabled());

    UiHarness::click(win, "cmdUsun");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swjed")), 0);
    QVERIFY(!btn(win, "cmdUsun")->isEnabled());
    QVERIFY(box(win, "txtNazwa")->text().isEmpty());
    QVERIFY(!box(win, "txtNazwa")->isEnabled());
}

void TestDictionaryFrame::nowyWithInvalidChangesStaysAndUsunDropsNewEntry()
{
    World w;
    w.unit(QStringLiteral("szt"), QStringLiteral("sztuka"));
    auto win = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
    UiHarness::click(win, "cmdNowy");
    box(win, "txtNazwa")->setText(QStringLiteral("bez symbolu"));
    // The pending entry is saved without a question and fails on its empty key.
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("INDJED"));
    UiHarness::click(win, "cmdNowy");
    QCOMPARE(win->frame()->title(), QStringLiteral("Nowy wpis"));
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("bez symbolu"));
    QVERIFY(btn(win, "cmdZapisz")->isEnabled());

    UiHarness::click(win, "cmdUsun");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swjed")), 1);
    QCOMPARE(win->frame()->title(), QStringLiteral("Właściwości"));
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("sztuka"));
    QVERIFY(!btn(win, "cmdZapisz")->isEnabled());
}

void TestDictionaryFrame::escDropsChangesThenCloses()
{
    World w;
    w.unit(QStringLiteral("szt"), QStringLiteral("sztuka"));
    auto win = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
    box(win, "txtNazwa")->setText(QStringLiteral("zmiana"));
    QTest::keyClick(win, Qt::Key_Escape);
    QVERIFY(win && win->isVisible());
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("sztuka"));
    QVERIFY(!btn(win, "cmdZapisz")->isEnabled());
    QTest::keyClick(win, Qt::Key_Escape);
    QVERIFY(!win || !win->isVisible());
    QCOMPARE(
        w.scalar(QStringLiteral("SELECT nazwa FROM swjed")), QVariant(QStringLiteral("sztuka")));
}

void TestDictionaryFrame::rowChangeQuestion()
{
    World w;
    w.unit(QStringLiteral("kg"), QStringLiteral("kilogram"));
    w.unit(QStringLiteral("szt"), QStringLiteral("sztuka"));
    auto win = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
    vui::KelList *list = lst(win, "lstSWJED");
    choose(list, QStringLiteral("kg"));
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("kilogram"));

    // Cancel: the list goes back to the edited row, so Usuń deletes that row and not the other.
    box(win, "txtNazwa")->setText(QStringLiteral("kilo"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    choose(list, QStringLiteral("szt"));
    QCOMPARE(list->Value(), QVariant(QStringLiteral("kg")));
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("kilo"));
    QVERIFY(btn(win, "cmdZapisz")->isEnabled());

    // Yes: the edit is stored and the chosen row shown.
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    choose(list, QStringLiteral("szt"));
    QCOMPARE(w.scalar(QStringLiteral("SELECT nazwa FROM swjed WHERE Indjed = 'kg'")),
        QVariant(QStringLiteral("kilo")));
    QCOMPARE(list->Value(), QVariant(QStringLiteral("szt")));
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("sztuka"));

    // No: the edit is dropped.
    box(win, "txtNazwa")->setText(QStringLiteral("sztuki"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    choose(list, QStringLiteral("kg"));
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("kilo"));
    QCOMPARE(w.scalar(QStringLiteral("SELECT nazwa FROM swjed WHERE Indjed = 'szt'")),
        QVariant(QStringLiteral("sztuka")));

    box(win, "txtNazwa")->setText(QStringLiteral("x"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    choose(list, QStringLiteral("szt"));
    UiHarness::click(win, "cmdUsun");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swjed WHERE Indjed = 'kg'")), 0);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swjed WHERE Indjed = 'szt'")), 1);
}

void TestDictionaryFrame::duplicateKeyReportedUnderZapisz()
{
    World w;
    w.unit(QStringLiteral("kg"), QStringLiteral("kilogram"));
    auto win = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
    UiHarness::click(win, "cmdNowy");
    box(win, "txtIndjed")->setText(QStringLiteral("kg"));
    box(win, "txtNazwa")->setText(QStringLiteral("drugi"));
    verrors::Recorder errors;
    UiHarness::click(win, "cmdZapisz");
    QCOMPARE(errors.procedures(), QStringList { QStringLiteral("Jednostki miary:Zapisz") });
    QCOMPARE(errors.reports().value(0).number, 3022);
    QCOMPARE(win->frame()->title(), QStringLiteral("Nowy wpis"));
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("drugi"));
    QVERIFY(btn(win, "cmdZapisz")->isEnabled());
    QCOMPARE(
        w.scalar(QStringLiteral("SELECT nazwa FROM swjed")), QVariant(QStringLiteral("kilogram")));
    UiHarness::click(win, "cmdUsun"); // drop the entry before the harness closes the window
}

void TestDictionaryFrame::failedSaveOnClosingKeepsWindowOpen()
{
    World w;
    // Typed key: the new entry fails its check.
    auto jed = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
    UiHarness::click(jed, "cmdNowy");
    box(jed, "txtNazwa")->setText(QStringLiteral("bez symbolu"));
    w.h.prompts()
        .answer(vui::Answer::Yes, kQuestion)
        .answer(vui::Answer::Ok, QStringLiteral("INDJED"));
    UiHarness::click(jed, "cmdZamknij");
    QVERIFY(jed && jed->isVisible());
    QCOMPARE(box(jed, "txtNazwa")->text(), QStringLiteral("bez symbolu"));
    UiHarness::click(jed, "cmdUsun");

    // Counter key: the group was deleted by another station meanwhile.
    BaseDatabase.execute(QStringLiteral("DELETE FROM swpro"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM swgpr"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (nazwa) VALUES ('Grupa')"));
    auto gpr = w.open<slo::SloSWGPR>(QStringLiteral("sloSWGPR"));
    box(gpr, "txtNazwa")->setText(QStringLiteral("Zmieniona"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM swgpr"));
    verrors::Recorder errors;
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    UiHarness::click(gpr, "cmdZamknij");
    QCOMPARE(errors.procedures(), QStringList { QStringLiteral("Grupy produktów:Zapisz") });
    QVERIFY(gpr && gpr->isVisible());
    QCOMPARE(box(gpr, "txtNazwa")->text(), QStringLiteral("Zmieniona"));
    gpr->Odczyt();
}

void TestDictionaryFrame::closingQuestionCancelThenYes()
{
    World w;
    w.unit(QStringLiteral("szt"), QStringLiteral("sztuka"));
    auto win = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
    box(win, "txtNazwa")->setText(QStringLiteral("sztuki"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    win->close();
    QVERIFY(win && win->isVisible());
    QVERIFY(btn(win, "cmdZapisz")->isEnabled());
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    win->close();
    QVERIFY(!win || !win->isVisible());
    QCOMPARE(
        w.scalar(QStringLiteral("SELECT nazwa FROM swjed")), QVariant(QStringLiteral("sztuki")));
}

void TestDictionaryFrame::baseChangeDropsEdits()
{
    World w;
    w.unit(QStringLiteral("szt"), QStringLiteral("sztuka"));
    auto win = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
    box(win, "txtNazwa")->setText(QStringLiteral("zmiana"));
    w.unit(QStringLiteral("kg"), QStringLiteral("kilogram"));
    win->BaseChange();
    QCOMPARE(box(win, "txtNazwa")->text(), QStringLiteral("sztuka"));
    QVERIFY(!btn(win, "cmdZapisz")->isEnabled());
    QCOMPARE(lst(win, "lstSWJED")->entryCount(), 2);
}

void TestDictionaryFrame::rightsAtTheWrite_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("readOnlyEntry");
    QTest::addColumn<QString>("opening"); // "menu", "slownikShow", "changedWhileOpen"
    QTest::addColumn<bool>("writes");
    QTest::newRow("E+W from the menu writes") << "E+W" << false << "menu" << true;
    QTest::newRow("EDW through SlownikShow writes") << "EDW" << false << "slownikShow" << true;
    QTest::newRow("P+W from the menu is refused") << "P+W" << false << "menu" << false;
    QTest::newRow("P through SlownikShow is refused") << "P" << false << "slownikShow" << false;
    QTest::newRow("E+W on a read-only entry is refused") << "E+W" << true << "menu" << false;
    QTest::newRow("user changed to P while open is refused")
        << "P" << false << "changedWhileOpen" << false;
}

void TestDictionaryFrame::rightsAtTheWrite()
{
    QFETCH(QString, rights);
    QFETCH(bool, readOnlyEntry);
    QFETCH(QString, opening);
    QFETCH(bool, writes);
    World w;
    w.unit(QStringLiteral("kg"), QStringLiteral("kilogram"));
    w.unit(QStringLiteral("szt"), QStringLiteral("sztuka"));

    const auto act = [&](slo::DictionaryFrame &win) {
        if (!writes) {
            QVERIFY(opening == QLatin1String("changedWhileOpen") || !win.cmdNowy()->isEnabled());
            w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
            w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
        }
        choose(win.list(), QStringLiteral("kg"));
        box(&win, "txtNazwa")->setText(QStringLiteral("zmiana"));
        if (opening == QLatin1String("changedWhileOpen")) {
            QVERIFY(win.cmdZapisz()->isEnabled());
            w.setRights(rights, readOnlyEntry);
        }
        const bool saved = win.Zapisz();
        QCOMPARE(saved, writes);
        win.Odczyt();
        win.Usun();
    };
    if (opening == QLatin1String("slownikShow")) {
        w.setRights(rights, readOnlyEntry);
        w.h.onModal(QStringLiteral("sloSWJED"), [&](QDialog &d) {
            act(dynamic_cast<slo::DictionaryFrame &>(d));
            d.reject();
        });
        SlownikShow(
            [] { return new slo::SloSWJED; }, QStringLiteral("sloSWJED"), &w.h.host(), ProgramKod);
    } else {
        if (opening == QLatin1String("menu"))
            w.setRights(rights, readOnlyEntry);
        auto win = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
        act(*win);
    }
    QCOMPARE(
        w.count(QStringLiteral("SELECT count(*) FROM swjed WHERE Indjed = 'kg'")), writes ? 0 : 1);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swjed WHERE nazwa = 'zmiana'")), 0);
    if (!writes)
        QCOMPARE(w.scalar(QStringLiteral("SELECT nazwa FROM swjed WHERE Indjed = 'kg'")),
            QVariant(QStringLiteral("kilogram")));
}

void TestDictionaryFrame::refreshReachesBoundCombo()
{
    World w;
    QWidget *editor = new QWidget;
    editor->setObjectName(QStringLiteral("dokTest"));
    auto *combo = new vui::KelCombo(editor);
    combo->setObjectName(QStringLiteral("cmbJm"));
    combo->setDatabase(BaseDatabase);
    combo->setSql(QStringLiteral("SELECT Indjed, Indjed FROM swjed"));
    combo->setSlownik(QStringLiteral("SWJED"));
    combo->Refresh();
    vui::showOwned(editor, &w.h.host());
    QVERIFY(!combo->Exists(QStringLiteral("mb")));

    auto win = w.open<slo::SloSWJED>(QStringLiteral("sloSWJED"));
    UiHarness::click(win, "cmdNowy");
    box(win, "txtIndjed")->setText(QStringLiteral("mb"));
    box(win, "txtNazwa")->setText(QStringLiteral("metr bieżący"));
    UiHarness::click(win, "cmdZapisz");
    QVERIFY(combo->Exists(QStringLiteral("mb")));
}

// A product group whose kind no list entry offers and whose marker is gone: renaming it keeps
// both; choosing a kind writes it.
void TestDictionaryFrame::untouchedFieldsStayAsStored()
{
    World w;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swpro"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM swgpr"));
    BaseDatabase.execute(QStringLiteral(
        "INSERT INTO swgpr (nazwa, Rodzaj, Indwks) VALUES ('Grupa', 'Materiały', 99)"));
    auto gpr = w.open<slo::SloSWGPR>(QStringLiteral("sloSWGPR"));
    const auto stored = [&](const char *field) {
        return w.scalar(QStringLiteral("SELECT %1 FROM swgpr").arg(QLatin1String(field)))
            .toString();
    };
    for (const char *name : { "Grupa 2", "Grupa 3" }) {
        box(gpr, "txtNazwa")->setText(QString::fromUtf8(name));
        QVERIFY(gpr->Zapisz());
        QCOMPARE(stored("nazwa"), QString::fromUtf8(name));
        QCOMPARE(stored("Rodzaj"), QStringLiteral("Materiały"));
        QCOMPARE(stored("Indwks"), QStringLiteral("99"));
    }
    gpr->findChild<vui::KelCombo *>(QStringLiteral("cmbRodzaj"))->setValue(QStringLiteral("Towary"));
    QVERIFY(gpr->Zapisz());
    QCOMPARE(stored("Rodzaj"), QStringLiteral("Towary"));
    QCOMPARE(stored("Indwks"), QStringLiteral("99"));
}

QTEST_MAIN(TestDictionaryFrame)
#include "test_dictionary_frame.moc"
