// The contractor editor and its contact-person panel: how a contractor is saved as a row (the
// group and duplicate questions, the conversions of the term, the short name, "(brak)"), the
// close-after-save flag, the panel's three modes, a person never stored without its contractor
// and never lost when its save fails, the question when the user leaves a person he changed, a
// person written only when changed and only over the row the panel read, the closing question
// and BaseChange, a record refused with "No" that is gone for good, a contractor changed or
// deleted at another station, a view-only user, the dictionaries of the Insert key, and the mail
// and web buttons.

#include "core/regstore.h"
#include "core/user.h"
#include "editorsfixture.h"
#include "forms_common/controls.h"
#include "master_data/dokswkon.h"
#include "master_data/swpko.h"
#include "platform/errors/errors.h"
#include "platform/ui/broadcasts.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using editorsfixture::Opener;
using editorsfixture::World;
using uitest::UiHarness;

namespace {

const QString kQuestion = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

TestListSpec kontrahenci()
{
    TestListSpec s;
    s.name = QStringLiteral("karSWKON");
    s.caption = QStringLiteral("Kontrahenci");
    s.section = s.caption;
    s.columns = { { QStringLiteral("Numer"), QString() }, { QStringLiteral("Symbol"), QString() },
        { QStringLiteral("Nazwa"), QString() } };
    s.select = { QStringLiteral("swkon.Indkon"), QStringLiteral("swkon.symbol"),
        QStringLiteral("swkon.nazwa") };
    s.from = QStringLiteral("swkon");
    s.keys = { QStringLiteral("swkon.Indkon") };
    return s;
}

Opener *openList()
{
    return editorsfixture::openOpener(
        kontrahenci(), QStringLiteral("dokSWKON"), [] { return new DokSwkon; });
}

void addContractor(qint32 key, const QString &symbol, const QString &nazwa,
    const QString &symIde = QString(), const QString &numIde = QString())
{
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa, Indgko, SymIde, "
                       "NumIde, Aktywny, Poziom) VALUES (?, ?, ?, 1, ?, ?, -1, 2)"),
        { key, symbol, nazwa, symIde.isEmpty() ? QVariant() : QVariant(symIde),
            numIde.isEmpty() ? QVariant() : QVariant(numIde) });
}

void addPerson(qint32 key, qint32 indkon, const QString &nazwisko, const QString &imie)
{
    BaseDatabase.execute(QStringLiteral("INSERT INTO swpko (Indpko, Indkon, nazwisko, Imie, "
                                        "Telefon) VALUES (?, ?, ?, ?, '123')"),
        { key, indkon, nazwisko, imie });
}

template <class T> T *ctl(QWidget *w, const char *name)
{
    return UiHarness::find<T>(w, QString::fromLatin1(name));
}

void type(QWidget *w, const char *name, const QString &text)
{
    QWidget *box = ctl<QWidget>(w, name);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
        line->setModified(true);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
        plain->selectAll();
        plain->insertPlainText(text);
    } else if (auto *click = qobject_cast<vui::KelClick *>(box)) {
        click->setText(text);
        click->setDataChanged(true);
    } else if (auto *combo = qobject_cast<QComboBox *>(box)) {
        combo->setEditText(text);
        combo->lineEdit()->setModified(true);
    }
}

void choose(QWidget *w, const char *name, const QVariant &value)
{
    auto *combo = ctl<vui::KelCombo>(w, name);
    combo->setValue(value);
    combo->setDataChanged(true);
}

DokSwkon *newContractor(Opener *list, const QVariant &group = 1)
{
    auto *ed = static_cast<DokSwkon *>(list->nowy(group));
    return ed;
}

QString panelMode(DokSwkon *ed)
{
    const bool enabled = ctl<QLineEdit>(ed, "txtPNazwisko")->isEnabled();
    return ctl<QGroupBox>(ed, "fraPrzed")->title() + (enabled ? " +" : " -");
}

} // namespace

class TestDokSwkon : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { WindowCatalogClear(); }
    void termRules_data();
    void termRules();
    void cutsKeepWholeCharacters();
    void savesTheRowAsTheTableSays();
    void importedKindSurvivesTheNextSave();
    void groupQuestionComesAlone();
    void requiredNameRefusedAfterTheTransaction();
    void duplicateQuestions();
    void newContractorDefaults();
    void closeAfterSaveWithANewPerson();
    void panelModes();
    void personNeverWithoutContractor();
    void failedPersonSaveKeepsTheEditorOpen();
    void closingQuestionAndBaseChange();
    void declinedContractorIsNotAskedAgain();
    void refusedRecordIsGone();
    void viewOnlyUser();
    void insertKeyOpensTheDictionary();
    void mailAndWebButtons();
    void termBeyondItsColumn_data();
    void termBeyondItsColumn();
    void groupDeletedAtAnotherStation();
    void recordChangedAtAnotherStation();
    void leavingATypedPersonAsks();
    void personChangedAtAnotherStation();
    void contractorDeletedAtAnotherStation();
};

void TestDokSwkon::termRules_data()
{
    QTest::addColumn<QString>("terDni");
    QTest::addColumn<int>("days");
    QTest::newRow("14 followed by a word") << "14 dni" << 14;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not beginning with a number") << "dni 14" << 0;
    QTest::newRow("a plain number") << "30" << 30;
}

void TestDokSwkon::termRules()
{
    QFETCH(QString, terDni);
    QFETCH(int, days);
    QCOMPARE(SwkonTerDni(terDni), days);
}

void TestDokSwkon::cutsKeepWholeCharacters()
{
    // The cuts to the columns' lengths never split a character outside the BMP.
    const QString emoji = QStringLiteral("\U0001F600");
    QCOMPARE(SwkonTerPlat(QString(29, QLatin1Char('t')) + emoji), QString(29, QLatin1Char('t')));
    QCOMPARE(SwkonSkrot(QString(58, QLatin1Char('n')) + emoji + QStringLiteral("xyz")),
        QString(58, QLatin1Char('n')) + emoji);
}

void TestDokSwkon::savesTheRowAsTheTableSays()
{
    World w;
    Opener *list = openList();
    DokSwkon *ed = newContractor(list);
    type(ed, "txtSymbol", QStringLiteral("ABC"));
    const QString name100 = QString(40, QLatin1Char('N')) + QString(60, QLatin1Char('x'));
    type(ed, "txtNazwa", name100);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(ctl<QWidget>(ed, "txtNazwa"), &out);
    QCOMPARE(ctl<QLineEdit>(ed, "txtSkrot")->text(), name100.left(60));
    // A short name already there is never changed.
    type(ed, "txtNazwa", QStringLiteral("Inna"));
    QCoreApplication::sendEvent(ctl<QWidget>(ed, "txtNazwa"), &out);
    QCOMPARE(ctl<QLineEdit>(ed, "txtSkrot")->text(), name100.left(60));
    type(ed, "txtNazwa", name100);

    ctl<vui::KelCombo>(ed, "cmbSymIde")->setText(QStringLiteral("(brak)"));
    type(ed, "txtNumIde", QStringLiteral("O'Neil-1"));
    type(ed, "cmbTerDni", QStringLiteral("14 dni"));
    type(ed, "cmbTerPlat", QString(40, QLatin1Char('t')));
    choose(ed, "cmbForma", 1);
    type(ed, "txtWww", QStringLiteral("www.firma.pl"));
    // Saved while the name is still being typed, the short name is proposed all the same.
    ctl<QLineEdit>(ed, "txtSkrot")->clear();
    ctl<QWidget>(ed, "txtNazwa")->setFocus();
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());

    dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swkon"));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.value("symbol").toString(), QStringLiteral("ABC"));
    QCOMPARE(rs.value("Skrot").toString(), name100.left(60));
    QVERIFY(rs.isNull("SymIde"));
    QCOMPARE(rs.value("NumIde").toString(), QStringLiteral("O'Neil-1"));
    QCOMPARE(rs.value("TerDni").toInt(), 14);
    QCOMPARE(rs.value("TerPlat").toString(), QString(30, QLatin1Char('t')));
    QCOMPARE(rs.value("Poziom").toInt(), 0);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Aktywny = -1")), 1);
    QCOMPARE(rs.value("Indgko").toInt(), 1);
    QCOMPARE(rs.value("Indfpl").toInt(), 1);
    QVERIFY(rs.isNull("Kod"));
    QCOMPARE(rs.value("Indoso").toString(), QStringLiteral("AD"));
    const qint32 key = rs.value("Indkon").toInt();
    QCOMPARE(list->refreshed.value(0), qMakePair(vui::kTagNowy, QVariant(key)));

    // Read back: Null kind shows no kind, an empty term box saves 0.
    list->KarRefresh(true);
    list->grid()->setRow(0);
    list->popraw();
    QCOMPARE(ed->windowTitle(), QStringLiteral("Dane kontrahenta: ABC"));
    QCOMPARE(ctl<vui::KelCombo>(ed, "cmbSymIde")->listIndex(), -1);
    QCOMPARE(ctl<QComboBox>(ed, "cmbTerDni")->currentText(), QStringLiteral("14"));
    type(ed, "cmbTerDni", QString());
    type(ed, "cmbTerPlat", QString());
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(
        w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE TerDni = 0 AND TerPlat = ''")), 1);
}

// Earlier imports stored "Regon" while this editor offers "REGON": the kind opens chosen, and a
// save that did not touch it keeps it, in the editor's spelling.
void TestDokSwkon::importedKindSurvivesTheNextSave()
{
    World w;
    addContractor(1, QStringLiteral("I"), QStringLiteral("Import"), QStringLiteral("Regon"),
        QStringLiteral("123456785"));
    addContractor(2, QStringLiteral("J"), QStringLiteral("Import 2"), QStringLiteral("nip"),
        QStringLiteral("5260001246"));
    Opener *list = openList();
    for (int row = 0; row < 2; ++row) {
        list->grid()->setRow(row);
        DokSwkon *ed = static_cast<DokSwkon *>(list->popraw());
        QCOMPARE(ctl<vui::KelCombo>(ed, "cmbSymIde")->Text(), row == 0 ? "REGON" : "NIP");
        QVERIFY(!FormDataChanged(ed));
        type(ed, "txtUlica", QStringLiteral("Polna"));
        UiHarness::click(ed, "cmdZapisz");
        QVERIFY(!ed->isVisible());
    }
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Ulica = 'Polna' AND ("
                                    "(Indkon = 1 AND SymIde = 'REGON' COLLATE BINARY) OR "
                                    "(Indkon = 2 AND SymIde = 'NIP' COLLATE BINARY))")),
        2);
}

void TestDokSwkon::groupQuestionComesAlone()
{
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"), QStringLiteral("NIP"),
        QStringLiteral("111"));
    WindowCatalogAdd(QStringLiteral("sloSWGKO"), [] { return new QDialog; });
    Opener *list = openList();
    DokSwkon *ed = newContractor(list, QVariant());
    type(ed, "txtNazwa", QStringLiteral("Firma"));
    type(ed, "txtNumIde", QStringLiteral("111"));
    // Only the group question, even with both duplicates; Yes opens the group dictionary.
    w.h.prompts().answer(vui::Answer::Yes, SwkonGroupQuestion());
    w.h.onModal(QStringLiteral("sloSWGKO"), [](QDialog &d) { d.reject(); });
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.h.prompts().asked().size(), 1);
    QVERIFY(ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 1);
    QCOMPARE(ctl<QPlainTextEdit>(ed, "txtNazwa")->toPlainText(), QStringLiteral("Firma"));
}

void TestDokSwkon::requiredNameRefusedAfterTheTransaction()
{
    World w;
    Opener *list = openList();
    DokSwkon *ed = newContractor(list);
    type(ed, "txtSymbol", QStringLiteral("BEZ"));
    w.h.prompts().answer(vui::Answer::Ok);
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(w.h.prompts().asked().last().text.contains(QStringLiteral("NAZWA")));
    QVERIFY(w.h.prompts().inTransaction().isEmpty());
    QVERIFY(ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 0);
    QCOMPARE(BaseDatabase.transactionDepth(), 0);
    // Corrected, the same new record saves.
    type(ed, "txtNazwa", QStringLiteral("Z nazwą"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE symbol = 'BEZ'")), 1);
}

void TestDokSwkon::duplicateQuestions()
{
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("O'Brien"), QStringLiteral("NIP"),
        QStringLiteral("5260001111"));
    Opener *list = openList();

    // A REGON equal to someone's NIP text is a duplicate number; No saves nothing.
    DokSwkon *ed = newContractor(list);
    ctl<vui::KelCombo>(ed, "cmbSymIde")->setValue(QStringLiteral("REGON"));
    type(ed, "txtNumIde", QStringLiteral("5260001111"));
    type(ed, "txtNazwa", QStringLiteral("o'brien"));
    w.h.prompts().answer(vui::Answer::No, SwkonDuplicateNumberQuestion("5260001111"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 1);
    QVERIFY(ed->isVisible());

    // Yes to both (the name compared as the database compares: letter case ignored, the
    // apostrophe a plain character) saves.
    w.h.prompts().answer(vui::Answer::Yes, SwkonDuplicateNumberQuestion("5260001111"));
    w.h.prompts().answer(vui::Answer::Yes, SwkonDuplicateNameQuestion("o'brien"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE nazwa = ?"),
                 { QStringLiteral("o'brien") }),
        2);
    QVERIFY(!ed->isVisible());
    QVERIFY(w.h.prompts().inTransaction().isEmpty());

    // An edited contractor renamed to another's name is not asked about.
    addContractor(9, QStringLiteral("Z"), QStringLiteral("Trzecia"));
    list->KarRefresh(true);
    list->grid()->setRow(2);
    list->popraw();
    QCOMPARE(ed->keyText(), QStringLiteral("9"));
    type(ed, "txtNazwa", QStringLiteral("O'Brien"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE nazwa = 'O''Brien'")), 3);
}

void TestDokSwkon::newContractorDefaults()
{
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"));
    BaseDatabase.execute(QStringLiteral("UPDATE swkon SET Aktywny = 0, TerPlat = 'od daty'"));
    Opener *list = openList();
    DokSwkon *ed = newContractor(list, 2);
    QCOMPARE(ed->windowTitle(), QStringLiteral("Nowy kontrahent"));
    QCOMPARE(ctl<QComboBox>(ed, "cmbTerPlat")->currentText(), QStringLiteral("[data]"));
    QCOMPARE(ctl<vui::KelCombo>(ed, "cmbGrupa")->Value().toInt(), 2);
    UiHarness::click(ed, "cmdAnuluj");

    // Nowy over a shown contractor: the tab, level and tick are reset, the rest stays.
    list->popraw();
    ctl<QTabWidget>(ed, "tabSWKON")->setCurrentIndex(2);
    QCOMPARE(ctl<vui::KelCombo>(ed, "cmbPoziom")->Value().toInt(), 2);
    list->nowy(2);
    QCOMPARE(ctl<QTabWidget>(ed, "tabSWKON")->currentIndex(), 0);
    QCOMPARE(ctl<vui::KelCombo>(ed, "cmbPoziom")->Text(), QStringLiteral("Bazowy"));
    QVERIFY(ctl<QCheckBox>(ed, "cbAktywny")->isChecked());
    QCOMPARE(ctl<QPlainTextEdit>(ed, "txtNazwa")->toPlainText(), QStringLiteral("Firma"));
    QCOMPARE(ctl<QComboBox>(ed, "cmbTerPlat")->currentText(), QStringLiteral("od daty"));
    // The name is typed: the opener's group does not replace the shown one.
    QCOMPARE(ctl<vui::KelCombo>(ed, "cmbGrupa")->Value().toInt(), 1);
}

void TestDokSwkon::closeAfterSaveWithANewPerson()
{
    World w;
    Opener *list = openList();
    DokSwkon *ed = newContractor(list);
    type(ed, "txtSymbol", QStringLiteral("NOWA"));
    type(ed, "txtNazwa", QStringLiteral("Nowa firma"));
    UiHarness::click(ed, "cmdPNowy");
    QCOMPARE(panelMode(ed), SwpkoCaptionNowy + " +");
    type(ed, "txtPNazwisko", QStringLiteral("Nowak"));
    type(ed, "txtPImie", QStringLiteral("Anna"));
    UiHarness::click(ed, "cmdZapisz");

    // The person got the new contractor's key; the window stays to show the list.
    const qint32 key = BaseDatabase.scalar(QStringLiteral("SELECT Indkon FROM swkon")).toInt();
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indkon = ? AND "
                                    "nazwisko = 'Nowak' AND Imie = 'Anna' AND Indoso = 'AD'"),
                 { key }),
        1);
    QVERIFY(ed->isVisible());
    QCOMPARE(ed->windowTitle(), QStringLiteral("Dane kontrahenta: NOWA"));
    QCOMPARE(ed->Tag(), vui::kTagPopraw);
    QCOMPARE(ctl<vui::KelList>(ed, "lstSWPKO")->Text(), QStringLiteral("Nowak Anna"));
    QCOMPARE(panelMode(ed), SwpkoCaptionDane + " +");
    QVERIFY(!FormDataChanged(ed));

    // The next Zapisz with the persons unchanged closes it, and adds no row.
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 1);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko")), 1);
}

void TestDokSwkon::panelModes()
{
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"));
    addPerson(10, 1, QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    addPerson(11, 1, QStringLiteral("Zieliński"), QStringLiteral("Ewa"));
    Opener *list = openList();
    auto *ed = static_cast<DokSwkon *>(list->popraw());
    auto *lst = ctl<vui::KelList>(ed, "lstSWPKO");
    QCOMPARE(lst->entryCount(), 2);

    // Empty mode: the boxes are disabled and a save leaves swpko alone.
    QCOMPARE(panelMode(ed), SwpkoCaptionDane + " -");
    const QString stamp
        = BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM swpko WHERE Indoso IS NULL"))
              .toString();
    QCOMPARE(stamp, QStringLiteral("2"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indoso IS NULL")), 2);

    // Showing: the stored values. A save leaves a person the user did not change as stored
    // (another station may have changed him meanwhile), and stamps one he changed.
    list->popraw();
    lst->setValue(10);
    QCOMPARE(panelMode(ed), SwpkoCaptionDane + " +");
    QCOMPARE(ctl<QLineEdit>(ed, "txtPTelefon")->text(), QStringLiteral("123"));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indoso IS NULL")), 2);
    list->popraw();
    lst->setValue(10);
    type(ed, "txtPTelefon", QStringLiteral("124"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indpko = 10 AND Indoso = "
                                    "'AD' AND Telefon = '124'")),
        1);

    // Both names erased: nothing written, the stored names shown again.
    list->popraw();
    lst->setValue(10);
    type(ed, "txtPImie", QString());
    type(ed, "txtPNazwisko", QString());
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE nazwisko = 'Kowalski'")), 1);

    // New entry: choosing another person asks, and Nie drops it; Usuń abandons it; only a
    // surname saves.
    list->popraw();
    UiHarness::click(ed, "cmdPNowy");
    type(ed, "txtPNazwisko", QStringLiteral("Wiśniewska"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    lst->setValue(11);
    QCOMPARE(panelMode(ed), SwpkoCaptionDane + " +");
    QCOMPARE(ctl<QLineEdit>(ed, "txtPNazwisko")->text(), QStringLiteral("Zieliński"));
    UiHarness::click(ed, "cmdPNowy");
    type(ed, "txtPNazwisko", QStringLiteral("Wiśniewska"));
    UiHarness::click(ed, "cmdPUsun");
    QCOMPARE(panelMode(ed), SwpkoCaptionDane + " +");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko")), 2);
    UiHarness::click(ed, "cmdPNowy");
    type(ed, "txtPNazwisko", QStringLiteral("Wiśniewska"));
    UiHarness::click(ed, "cmdPNowy"); // stores it and starts another
    QCOMPARE(panelMode(ed), SwpkoCaptionNowy + " +");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indkon = 1")), 3);
    QVERIFY(lst->setText(QStringLiteral("Wiśniewska ")));

    // Usuń on a shown person deletes at once, without a question.
    lst->setValue(10);
    UiHarness::click(ed, "cmdPUsun");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indpko = 10")), 0);
    QCOMPARE(lst->entryCount(), 2);
}

void TestDokSwkon::personNeverWithoutContractor()
{
    World w;
    Opener *list = openList();
    DokSwkon *ed = newContractor(list, QVariant());
    type(ed, "txtNazwa", QStringLiteral("Bez grupy"));
    UiHarness::click(ed, "cmdPNowy");
    type(ed, "txtPNazwisko", QStringLiteral("Nowak"));
    // The second Nowy stores the contractor first; refused there, the entry stays as typed.
    w.h.prompts().answer(vui::Answer::No, SwkonGroupQuestion());
    UiHarness::click(ed, "cmdPNowy");
    QCOMPARE(panelMode(ed), SwpkoCaptionNowy + " +");
    QCOMPARE(ctl<QLineEdit>(ed, "txtPNazwisko")->text(), QStringLiteral("Nowak"));
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko")), 0);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 0);

    choose(ed, "cmbGrupa", 1);
    UiHarness::click(ed, "cmdPNowy");
    const qint32 key = BaseDatabase.scalar(QStringLiteral("SELECT Indkon FROM swkon")).toInt();
    QVERIFY(key > 0);
    QCOMPARE(ed->keyText(), QString::number(key));
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indkon = ? AND "
                                    "nazwisko = 'Nowak'"),
                 { key }),
        1);
    QCOMPARE(panelMode(ed), SwpkoCaptionNowy + " +");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indkon IS NULL")), 0);
}

void TestDokSwkon::failedPersonSaveKeepsTheEditorOpen()
{
    World w;
    Opener *list = openList();
    DokSwkon *ed = newContractor(list);
    type(ed, "txtNazwa", QStringLiteral("Firma"));
    UiHarness::click(ed, "cmdPNowy");
    type(ed, "txtPNazwisko", QStringLiteral("Nowak"));
    // The person's row fails in the database (its boxes take no more than their columns hold).
    BaseDatabase.execute(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON swpko WHEN "
                                        "NEW.Imie = 'Zły' BEGIN SELECT RAISE(ABORT, 'x'); END"));
    type(ed, "txtPImie", QStringLiteral("Zły"));
    verrors::Recorder errors;
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(errors.reports().size(), 1);
    QCOMPARE(errors.procedures().first(), QStringLiteral("Nowy kontrahent:ZapiszPrzed"));
    // The contractor is stored once, the person is not, the panel keeps what was typed.
    QVERIFY(ed->isVisible());
    QCOMPARE(ed->Tag(), vui::kTagPopraw);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 1);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko")), 0);
    QCOMPARE(panelMode(ed), SwpkoCaptionNowy + " +");
    QCOMPARE(ctl<QLineEdit>(ed, "txtPImie")->text(), QStringLiteral("Zły"));

    // Anuluj asks again; Yes with the same failure keeps the window.
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 1);

    // Corrected, it is stored; the window stays once to show the list.
    type(ed, "txtPImie", QStringLiteral("Jan"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Imie = 'Jan'")), 1);
    QVERIFY(ed->isVisible());
}

void TestDokSwkon::closingQuestionAndBaseChange()
{
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"));
    Opener *list = openList();
    QPointer<DokSwkon> ed = static_cast<DokSwkon *>(list->popraw());
    // A selection in the person list alone is no change.
    ctl<vui::KelList>(ed, "lstSWPKO")->setDataChanged(true);
    type(ed, "txtUlica", QStringLiteral("Polna"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    QVERIFY(!ed->close());
    // Yes with a refused save (no group) keeps it open too.
    ctl<vui::KelCombo>(ed, "cmbGrupa")->setValue(QVariant());
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    w.h.prompts().answer(vui::Answer::No, SwkonGroupQuestion());
    QVERIFY(!ed->close());
    QVERIFY(ed);

    // BaseChange unloads without a question; nothing reaches the database.
    vui::sendBaseChange(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ed);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Ulica IS NULL")), 1);

    // No closes without saving.
    ed = static_cast<DokSwkon *>(list->popraw());
    type(ed, "txtUlica", QStringLiteral("Leśna"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    QVERIFY(ed->close());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Ulica IS NULL")), 1);
}

// A new contractor refused at the duplicate question, then declined with Anuluj: the hidden
// editor keeps no change, so unloading it (as the program's exit does) asks and writes nothing.
void TestDokSwkon::declinedContractorIsNotAskedAgain()
{
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"), QStringLiteral("NIP"),
        QStringLiteral("5260001111"));
    Opener *list = openList();
    QPointer<DokSwkon> ed = newContractor(list);
    type(ed, "txtNumIde", QStringLiteral("5260001111"));
    type(ed, "txtNazwa", QStringLiteral("Nowa"));
    w.h.prompts().answer(vui::Answer::No, SwkonDuplicateNumberQuestion("5260001111"));
    QTest::keyClick(ctl<QWidget>(ed, "txtNazwa"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(ed->keyText(), QStringLiteral("0"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(!ed->isVisible());
    QVERIFY(!FormDataChanged(ed));
    QVERIFY(ed->close());
    QCOMPARE(w.h.prompts().asked().size(), 2);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 1);
}

void TestDokSwkon::viewOnlyUser()
{
    World w(QStringLiteral("P"));
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"));
    addPerson(10, 1, QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    Opener *list = openList();
    QPointer<DokSwkon> ed = static_cast<DokSwkon *>(list->popraw());
    for (const char *name : { "cmdZapisz", "cmdPNowy", "cmdPUsun" })
        QVERIFY2(!ctl<QPushButton>(ed, name)->isEnabled(), name);
    type(ed, "txtUlica", QStringLiteral("Polna"));
    QTest::keyClick(ctl<QLineEdit>(ed, "txtUlica"), Qt::Key_Enter, Qt::ControlModifier);
    QVERIFY(ed->isVisible());
    // Reached by code, the person's delete and save are refused where they write.
    ctl<vui::KelList>(ed, "lstSWPKO")->setValue(10);
    w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    ed->UsunPrzed();
    type(ed, "txtPTelefon", QStringLiteral("999"));
    w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    QVERIFY(!ed->ZapiszPrzed());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indoso IS NULL")), 1);
    // Closing never asks.
    QVERIFY(ed->close());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Ulica IS NULL")), 1);
}

void TestDokSwkon::insertKeyOpensTheDictionary()
{
    World w;
    Opener *list = openList();
    DokSwkon *ed = newContractor(list);
    // Unregistered: nothing opens.
    QTest::keyClick(ctl<QWidget>(ed, "cmbForma"), Qt::Key_Insert);
    for (const char *name : { "sloSWGKO", "sloSWFPL", "sloSWDNI" })
        WindowCatalogAdd(QString::fromLatin1(name), [] { return new QDialog; });
    w.h.onModal(QStringLiteral("sloSWGKO"), [](QDialog &d) { d.reject(); });
    QTest::keyClick(ctl<QWidget>(ed, "cmbGrupa"), Qt::Key_Insert, Qt::ShiftModifier);
    w.h.onModal(QStringLiteral("sloSWFPL"), [](QDialog &d) { d.reject(); });
    QTest::keyClick(ctl<QWidget>(ed, "cmbForma"), Qt::Key_Insert);
    // The term days are read again when their dictionary closes.
    w.h.onModal(QStringLiteral("sloSWDNI"), [](QDialog &d) {
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swdni (Inddni, nazwa) VALUES (30, '30 dni')"));
        d.reject();
    });
    auto *terDni = ctl<QComboBox>(ed, "cmbTerDni");
    QCOMPARE(terDni->count(), 1);
    QTest::keyClick(terDni->lineEdit(), Qt::Key_Insert);
    QCOMPARE(terDni->count(), 2);
    QCOMPARE(terDni->currentText(), QString());
}

void TestDokSwkon::mailAndWebButtons()
{
    World w;
    testsupport::FakeBin &bin = w.h.fakeBin();
    RegSettings().OpcjaBezMAPI = QStringLiteral("1");
    Opener *list = openList();
    DokSwkon *ed = newContractor(list);
    // Empty boxes do nothing.
    ctl<vui::KelClick>(ed, "txtEmail")->click();
    ctl<vui::KelClick>(ed, "txtWww")->click();
    type(ed, "txtEmail", QStringLiteral("biuro@firma.pl"));
    ctl<vui::KelClick>(ed, "txtEmail")->click();
    QVERIFY(bin.waitForCalls(1));
    type(ed, "txtWww", QStringLiteral("www.firma.pl"));
    ctl<vui::KelClick>(ed, "txtWww")->click();
    QVERIFY(bin.waitForCalls(2));
    const auto calls = bin.calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).program, QStringLiteral("xdg-open"));
    QVERIFY(calls.at(0).arguments.join(' ').startsWith(QStringLiteral("mailto:biuro@firma.pl")));
    QCOMPARE(calls.at(1).arguments, QStringList { QStringLiteral("http://www.firma.pl") });
    RegSettings().OpcjaBezMAPI.clear();
}

// "No" to the closing question drops the changes: the hidden editor has nothing to ask about or
// to save when the program ends, and the next new contractor starts empty. A question asked
// when the window closes names the window in its title.
void TestDokSwkon::refusedRecordIsGone()
{
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"), QStringLiteral("NIP"),
        QStringLiteral("5260001111"));
    Opener *list = openList();
    for (int round = 0; round < 2; ++round) {
        QPointer<DokSwkon> ed = newContractor(list);
        QCOMPARE(ctl<QPlainTextEdit>(ed, "txtNazwa")->toPlainText(), QString());
        type(ed, "txtNazwa", QStringLiteral("Odrzucona"));
        type(ed, "txtNumIde", QStringLiteral("5260001111"));
        w.h.prompts().answer(vui::Answer::No, SwkonDuplicateNumberQuestion("5260001111"));
        QTest::keyClick(ctl<QWidget>(ed, "txtNumIde"), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(ed->isVisible());
        w.h.prompts().answer(vui::Answer::No, kQuestion);
        UiHarness::click(ed, "cmdAnuluj");
        QVERIFY(!ed->isVisible());
        QVERIFY(!FormDataChanged(ed));
        // The program's end closes it: no question, nothing written.
        if (round == 1) {
            QVERIFY(ed->close());
            QTRY_VERIFY(ed.isNull());
        }
        QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 1);
    }
    // A changed editor still shown asks, under its own caption.
    QPointer<DokSwkon> ed = newContractor(list);
    type(ed, "txtNazwa", QStringLiteral("Pokazana"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    QVERIFY(!ed->close());
    QCOMPARE(w.h.prompts().asked().last().title, QStringLiteral("Nowy kontrahent"));
}

void TestDokSwkon::termBeyondItsColumn_data()
{
    QTest::addColumn<QString>("terDni");
    QTest::addColumn<bool>("stored");
    QTest::newRow("40 000 days: beyond the 16-bit column") << "40000" << false;
    QTest::newRow("32 767 days: the largest the column holds") << "32767" << true;
    QTest::newRow("-32 768 days: the smallest") << "-32768" << true;
    QTest::newRow("-40 000 days") << "-40000" << false;
    QTest::newRow("beyond even a 32-bit number (never stored as 0)") << "99999999999" << false;
    QTest::newRow("32 767 followed by a word") << "32767 dni" << true;
}

// "Termin" beyond TerDni: refused at Zapisz with a message, before any question and any write
// (before, the save failed with a conversion error naming the field); the stored term stays.
void TestDokSwkon::termBeyondItsColumn()
{
    QFETCH(QString, terDni);
    QFETCH(bool, stored);
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"));
    BaseDatabase.execute(QStringLiteral("UPDATE swkon SET TerDni = 14"));
    Opener *list = openList();
    auto *ed = static_cast<DokSwkon *>(list->popraw());
    type(ed, "cmbTerDni", terDni);
    if (!stored)
        w.h.prompts().answer(vui::Answer::Ok, SwkonTerDniRefusal());
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(ed->isVisible(), !stored);
    QCOMPARE(w.count(QStringLiteral("SELECT TerDni FROM swkon")),
        stored ? qint64(SwkonTerDni(terDni)) : qint64(14));
    if (!stored) {
        QCOMPARE(ctl<QComboBox>(ed, "cmbTerDni")->currentText(), terDni);
        // Corrected, the same editor saves.
        type(ed, "cmbTerDni", QStringLiteral("30"));
        UiHarness::click(ed, "cmdZapisz");
        QCOMPARE(w.count(QStringLiteral("SELECT TerDni FROM swkon")), qint64(30));
    }
}

// A new contractor of the group "Detal", the group (not yet used) deleted at another station
// before Zapisz: the save stops with a message naming it, nothing is stored, the editor keeps
// the typing; before, it was stored and vanished from every list joining the group. The second
// time the group goes while the duplicate question is open: checked again under the lock.
void TestDokSwkon::groupDeletedAtAnotherStation()
{
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"));
    Opener *list = openList();
    dao::Database other = dao::Database::open(w.h.databasePath());
    const QString deleted = QStringLiteral(
        "Pozycja słownika „Detal” (Grupa kontrahenta) została usunięta na innym stanowisku. Nic "
        "nie zostało zapisane.");

    DokSwkon *ed = newContractor(list, 2);
    type(ed, "txtNazwa", QStringLiteral("Nowa"));
    other.execute(QStringLiteral("DELETE FROM swgko WHERE Indgko = 2"));
    w.h.prompts().answer(vui::Answer::Ok, deleted);
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(w.h.prompts().inTransaction().isEmpty());
    QVERIFY(ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 1);
    QCOMPARE(ctl<QPlainTextEdit>(ed, "txtNazwa")->toPlainText(), QStringLiteral("Nowa"));

    other.execute(QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (3, 'Detal')"));
    ctl<vui::KelCombo>(ed, "cmbGrupa")->Refresh();
    choose(ed, "cmbGrupa", 3);
    type(ed, "txtNazwa", QStringLiteral("Firma"));
    w.h.prompts().answer(vui::Answer::Yes, SwkonDuplicateNameQuestion(QStringLiteral("Firma")),
        [&] { other.execute(QStringLiteral("DELETE FROM swgko WHERE Indgko = 3")); });
    w.h.prompts().answer(vui::Answer::Ok, deleted);
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 1);

    choose(ed, "cmbGrupa", 1);
    w.h.prompts().answer(vui::Answer::Yes, SwkonDuplicateNameQuestion(QStringLiteral("Firma")));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Indgko = 1")), 2);
}

// The contractor editor left open while another station edits the same contractor: Zapisz tells
// the user and writes nothing; Yes reads the stored contractor, whose next save goes through.
void TestDokSwkon::recordChangedAtAnotherStation()
{
    World w;
    addContractor(1, QStringLiteral("X"), QStringLiteral("Firma"));
    Opener *list = openList();
    dao::Database other = dao::Database::open(w.h.databasePath());
    const QString changed
        = QStringLiteral("Dane kontrahenta zostały zmienione na innym stanowisku po otwarciu");

    auto *ed = static_cast<DokSwkon *>(list->popraw());
    other.execute(QStringLiteral("UPDATE swkon SET Telefon = '22 111' WHERE Indkon = 1"));
    type(ed, "txtUlica", QStringLiteral("Polna"));
    w.h.prompts().answer(vui::Answer::No, changed);
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(w.h.prompts().inTransaction().isEmpty());
    QVERIFY(ed->isVisible());
    QCOMPARE(ctl<QLineEdit>(ed, "txtUlica")->text(), QStringLiteral("Polna"));
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Ulica IS NULL AND "
                                    "Telefon = '22 111'")),
        1);

    w.h.prompts().answer(vui::Answer::Yes, changed);
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(ed->isVisible());
    QCOMPARE(ctl<QLineEdit>(ed, "txtTelefon")->text(), QStringLiteral("22 111"));
    QCOMPARE(ctl<QLineEdit>(ed, "txtUlica")->text(), QString());
    QVERIFY(!FormDataChanged(ed));
    type(ed, "txtUlica", QStringLiteral("Polna"));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());
    // Saved again by this station alone: no question.
    ed = static_cast<DokSwkon *>(list->popraw());
    type(ed, "txtNrdomu", QStringLiteral("5"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Ulica = 'Polna' AND "
                                    "Telefon = '22 111' AND Nrdomu = '5'")),
        1);
}

namespace {

const QString kPersonChanged
    = QStringLiteral("Dane osoby kontaktowej zostały zmienione na innym stanowisku po otwarciu");

// Alfa with Kowalski (111 111 111) and Nowak.
void alfa()
{
    addContractor(1, QStringLiteral("ALFA"), QStringLiteral("Alfa"));
    addPerson(10, 1, QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    addPerson(11, 1, QStringLiteral("Nowak"), QStringLiteral("Anna"));
    BaseDatabase.execute(
        QStringLiteral("UPDATE swpko SET Telefon = '111 111 111' WHERE Indpko = 10"));
}

QString phoneOf(qint32 indpko)
{
    return BaseDatabase
        .scalar(QStringLiteral("SELECT Telefon FROM swpko WHERE Indpko = ?"), { indpko })
        .toString();
}

} // namespace

// The user leaves a person whose boxes he changed, by choosing another person or by "Nowy": the
// question of the dictionary windows. Tak stores the person at once (refused: the editor stays
// on him), Nie drops the changes, Anuluj returns the list to him. The change was once dropped
// without a word, and Anuluj then asked nothing.
void TestDokSwkon::leavingATypedPersonAsks()
{
    World w;
    alfa();
    Opener *list = openList();
    auto *ed = static_cast<DokSwkon *>(list->popraw());
    auto *lst = ctl<vui::KelList>(ed, "lstSWPKO");
    auto *phone = ctl<QLineEdit>(ed, "txtPTelefon");

    // Another person chosen: Nie drops the change; nothing is left to ask about.
    lst->setValue(10);
    type(ed, "txtPTelefon", QStringLiteral("999 999 999"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    lst->setValue(11);
    QCOMPARE(ctl<QLineEdit>(ed, "txtPNazwisko")->text(), QStringLiteral("Nowak"));
    QCOMPARE(phoneOf(10), QStringLiteral("111 111 111"));
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(!ed->isVisible());

    // Anuluj returns the list to him with what was typed; Tak stores him at once.
    list->popraw();
    lst->setValue(10);
    type(ed, "txtPTelefon", QStringLiteral("999 999 999"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    lst->setValue(11);
    QCOMPARE(lst->Value().toInt(), 10);
    QCOMPARE(phone->text(), QStringLiteral("999 999 999"));
    QVERIFY(ControlDataChanged(phone));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    lst->setValue(11);
    QCOMPARE(phoneOf(10), QStringLiteral("999 999 999"));
    QCOMPARE(lst->Value().toInt(), 11);
    QCOMPARE(ctl<QLineEdit>(ed, "txtPNazwisko")->text(), QStringLiteral("Nowak"));
    QVERIFY(!FormDataChanged(ed));

    // "Nowy": Anuluj keeps him, Nie drops the change and starts the entry, Tak stores him first.
    lst->setValue(10);
    type(ed, "txtPTelefon", QStringLiteral("555"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    UiHarness::click(ed, "cmdPNowy");
    QCOMPARE(panelMode(ed), SwpkoCaptionDane + " +");
    QCOMPARE(phone->text(), QStringLiteral("555"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    UiHarness::click(ed, "cmdPNowy");
    QCOMPARE(panelMode(ed), SwpkoCaptionNowy + " +");
    QCOMPARE(phoneOf(10), QStringLiteral("999 999 999"));
    UiHarness::click(ed, "cmdPUsun"); // the new entry abandoned
    lst->setValue(11);
    type(ed, "txtPTelefon", QStringLiteral("222"));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    UiHarness::click(ed, "cmdPNowy");
    QCOMPARE(phoneOf(11), QStringLiteral("222"));
    QCOMPARE(panelMode(ed), SwpkoCaptionNowy + " +");

    // A new entry being typed is a person too: Tak stores it, then the chosen one is shown.
    type(ed, "txtPNazwisko", QStringLiteral("Zieliński"));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    lst->setValue(10);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indkon = 1 AND nazwisko = "
                                    "'Zieliński'")),
        1);
    QCOMPARE(ctl<QLineEdit>(ed, "txtPNazwisko")->text(), QStringLiteral("Kowalski"));
    QCOMPARE(panelMode(ed), SwpkoCaptionDane + " +");

    // Tak refused: the stored person changed elsewhere; the editor stays on him as typed.
    dao::Database other = dao::Database::open(w.h.databasePath());
    type(ed, "txtPTelefon", QStringLiteral("333"));
    other.execute(QStringLiteral("UPDATE swpko SET Email = 'jan@alfa.pl' WHERE Indpko = 10"));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    w.h.prompts().answer(vui::Answer::No, kPersonChanged);
    lst->setValue(11);
    QVERIFY(w.h.prompts().inTransaction().isEmpty());
    QCOMPARE(lst->Value().toInt(), 10);
    QCOMPARE(phone->text(), QStringLiteral("333"));
    QCOMPARE(phoneOf(10), QStringLiteral("999 999 999"));

    // Deleting him asks nothing; neither does the person shown again after a save.
    UiHarness::click(ed, "cmdPUsun");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indpko = 10")), 0);
    lst->setValue(11);
    type(ed, "txtPTelefon", QStringLiteral("444"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(phoneOf(11), QStringLiteral("444"));
    QCOMPARE(w.h.prompts().pending(), 0);
}

// Another station changes a contact person while this one has the contractor open. A person the
// user did not touch is not written back (a street typed and saved once restored his old phone);
// one he changed is compared with the stored row inside the contractor's transaction, and when it
// changed or is gone nothing at all is written.
void TestDokSwkon::personChangedAtAnotherStation()
{
    World w;
    alfa();
    Opener *list = openList();
    dao::Database other = dao::Database::open(w.h.databasePath());

    auto *ed = static_cast<DokSwkon *>(list->popraw());
    auto *lst = ctl<vui::KelList>(ed, "lstSWPKO");
    lst->setValue(10);
    other.execute(QStringLiteral("UPDATE swpko SET Telefon = '777 777 777' WHERE Indpko = 10"));
    type(ed, "txtUlica", QStringLiteral("Polna"));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());
    QCOMPARE(phoneOf(10), QStringLiteral("777 777 777"));
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Ulica = 'Polna'")), 1);

    // Changed here and there: nothing written, the contractor's street included.
    list->popraw();
    lst->setValue(10);
    type(ed, "txtPEmail", QStringLiteral("jan@alfa.pl"));
    type(ed, "txtUlica", QStringLiteral("Leśna"));
    other.execute(QStringLiteral("UPDATE swpko SET Telefon = '666' WHERE Indpko = 10"));
    w.h.prompts().answer(vui::Answer::No, kPersonChanged);
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(w.h.prompts().inTransaction().isEmpty());
    QVERIFY(ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon WHERE Ulica = 'Polna'")), 1);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Email IS NOT NULL")), 0);
    QCOMPARE(ctl<vui::KelClick>(ed, "txtPEmail")->Text(), QStringLiteral("jan@alfa.pl"));

    // Read again: the stored phone shows, the typing is gone; typed once more, it is saved.
    w.h.prompts().answer(vui::Answer::Yes, kPersonChanged);
    UiHarness::click(ed, "cmdZapisz");
    lst->setValue(10);
    QCOMPARE(ctl<QLineEdit>(ed, "txtPTelefon")->text(), QStringLiteral("666"));
    QCOMPARE(ctl<QLineEdit>(ed, "txtUlica")->text(), QStringLiteral("Polna"));
    type(ed, "txtPEmail", QStringLiteral("jan@alfa.pl"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko WHERE Indpko = 10 AND Telefon = "
                                    "'666' AND Email = 'jan@alfa.pl'")),
        1);

    // Deleted there while changed here: the same, and reading again drops him from the list.
    list->popraw();
    lst->setValue(11);
    type(ed, "txtPTelefon", QStringLiteral("123 456"));
    other.execute(QStringLiteral("DELETE FROM swpko WHERE Indpko = 11"));
    w.h.prompts().answer(vui::Answer::Yes, kPersonChanged);
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swpko")), 1);
    QCOMPARE(lst->entryCount(), 1);
    QVERIFY(!FormDataChanged(ed));
}

// The contractor deleted at another station while edited here: Zapisz says so and writes nothing,
// where it once reported only the database's "Brak bieżącego rekordu."; the typing stays.
void TestDokSwkon::contractorDeletedAtAnotherStation()
{
    World w;
    alfa();
    Opener *list = openList();
    dao::Database other = dao::Database::open(w.h.databasePath());
    auto *ed = static_cast<DokSwkon *>(list->popraw());
    type(ed, "txtUlica", QStringLiteral("Polna"));
    other.execute(QStringLiteral("DELETE FROM swkon WHERE Indkon = 1"));
    verrors::Recorder errors;
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Dane kontrahenta zostały usunięte na innym stanowisku. Nic nie zostało "
                       "zapisane."));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(errors.reports().isEmpty());
    QVERIFY(w.h.prompts().inTransaction().isEmpty());
    QVERIFY(ed->isVisible());
    QCOMPARE(ctl<QLineEdit>(ed, "txtUlica")->text(), QStringLiteral("Polna"));
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkon")), 0);
}

QTEST_MAIN(TestDokSwkon)
#include "test_dokswkon.moc"
