// The record-editor protocol, driven by a small list window the way the program's lists and
// pickers drive it, on the classification-symbol editor: Nowy over a new or a shown record,
// Popraw on the shown row, following the current row (asking first about changes on screen), a
// key deleted meanwhile, a closed opener, a view-only user, Ctrl+Enter, Esc, and Anuluj and the
// close box with their question; and the editor's own table
// rules (Null for empty boxes, the symbol's width, RstCheck outside the transaction).

#include "core/user.h"
#include "editorsfixture.h"
#include "forms_common/controls.h"
#include "master_data/dokswkla.h"
#include "master_data/dokswkon.h"
#include "master_data/dokswpro.h"
#include "platform/errors/errors.h"
#include "platform/ui/broadcasts.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using editorsfixture::Opener;
using editorsfixture::World;
using uitest::UiHarness;

namespace {

const QString kQuestion = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

TestListSpec symbolList()
{
    TestListSpec s;
    s.name = QStringLiteral("karSWKLA");
    s.caption = QStringLiteral("Symbole klasyfikacji");
    s.section = s.caption;
    s.columns
        = { { QStringLiteral("L.p."), QString() }, { QStringLiteral("Klasyfikacja"), QString() },
              { QStringLiteral("Symbol"), QString() }, { QStringLiteral("Nazwa"), QString() } };
    s.select = { QStringLiteral("swkla.lp"), QStringLiteral("swkla.Indksp"),
        QStringLiteral("swkla.Symksp"), QStringLiteral("swkla.nazwa") };
    s.from = QStringLiteral("swkla");
    s.keys = { QStringLiteral("swkla.lp") };
    return s;
}

Opener *openList()
{
    return editorsfixture::openOpener(
        symbolList(), QStringLiteral("dokSWKLA"), [] { return new DokSwkla; });
}

void addSymbol(qint32 lp, const QString &kind, const QString &symbol, const QString &nazwa)
{
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swkla (lp, Indksp, Symksp, nazwa) VALUES (?, ?, ?, ?)"),
        { lp, kind, symbol, nazwa });
}

QLineEdit *line(QWidget *w, const char *name)
{
    return UiHarness::find<QLineEdit>(w, QString::fromLatin1(name));
}

QPlainTextEdit *plain(QWidget *w, const char *name)
{
    return UiHarness::find<QPlainTextEdit>(w, QString::fromLatin1(name));
}

// Types as the user does, so that the box counts as changed.
void type(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setModified(true);
}

void type(QPlainTextEdit *box, const QString &text)
{
    box->selectAll();
    box->insertPlainText(text);
}

} // namespace

class TestRecordEditor : public QObject {
    Q_OBJECT

private slots:
    void newRecordWithPresetSavesAndReportsToOpener();
    void nowyOverANewRecordKeepsTheEntries();
    void nowyOverAShownRecordSavesANewRow();
    void poprawOnTheShownRowReadsNothing();
    void followsTheOpenersCurrentRow();
    void keyDeletedMeanwhileIsToldAtSave();
    void closedOpenerIsSkipped();
    void pickerOwnsItsEditor();
    void viewOnlyUserWritesNothing();
    void anulujQuestion();
    void ctrlEnterAndEsc();
    void closeBoxAsks();
    void baseChangeUnloadsWithoutQuestion();
    void emptyBoxesAreNullAndSymbolTakesItsColumnWidth();
    void nowyOverTypedEntriesStillAsks();
    void everyBoxTakesItsColumnsSize();
    void kindDeletedMeanwhileStopsTheSave();
};

void TestRecordEditor::newRecordWithPresetSavesAndReportsToOpener()
{
    World w;
    Opener *list = openList();
    RecordEditorWindow *ed = list->nowy(QStringLiteral("CN"));
    QVERIFY(ed);
    QCOMPARE(ed->objectName(), QStringLiteral("dokSWKLA"));
    QVERIFY(ed->isVisible());
    QCOMPARE(ed->KarParent(), list);
    QCOMPARE(ed->Tag(), vui::kTagNowy);
    QCOMPARE(ed->windowTitle(), QStringLiteral("Nowy symbol klasyfikacji"));
    QCOMPARE(ed->keyText(), QString());
    QVERIFY(!line(ed, "txtLp")->isEnabled());
    QCOMPARE(UiHarness::find<vui::KelCombo>(ed, "cmbIndksp")->Value().toString(), "CN");
    QCOMPARE(ed->focusWidget(), UiHarness::find<QWidget>(ed, "cmbIndksp"));

    type(line(ed, "txtSymksp"), QStringLiteral("01.11"));
    type(plain(ed, "txtNazwa"), QStringLiteral("Pszenica"));
    UiHarness::click(ed, "cmdZapisz");

    const qint32 lp = BaseDatabase.scalar(QStringLiteral("SELECT lp FROM swkla")).toInt();
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE Indksp = 'CN' AND "
                                    "Symksp = '01.11' AND nazwa = 'Pszenica' AND Indoso = 'AD' "
                                    "AND Datazap IS NOT NULL")),
        1);
    QVERIFY(!ed->isVisible());
    QCOMPARE(ed->keyText(), QStringLiteral("0"));
    QCOMPARE(ed->Tag(), vui::kTagPopraw);
    QCOMPARE(list->refreshed.size(), 1);
    QCOMPARE(list->refreshed.first().first, vui::kTagNowy);
    QCOMPARE(list->refreshed.first().second.toInt(), lp);

    // The same editor is reused, cleared for the next new record; the preset waits for an
    // empty name only.
    QCOMPARE(list->nowy(QStringLiteral("PKWiU")), ed);
    QCOMPARE(line(ed, "txtSymksp")->text(), QString());
    QCOMPARE(UiHarness::find<vui::KelCombo>(ed, "cmbIndksp")->Value().toString(), "PKWiU");
    QCOMPARE(vui::windows().byPrefix(QStringLiteral("dokSWKLA")).size(), 1);
}

void TestRecordEditor::nowyOverANewRecordKeepsTheEntries()
{
    World w;
    Opener *list = openList();
    RecordEditorWindow *ed = list->nowy(QStringLiteral("CN"));
    type(plain(ed, "txtNazwa"), QStringLiteral("Żyto"));
    type(line(ed, "txtSymksp"), QStringLiteral("01.12"));
    // The key box stays empty: nothing is read again, and a typed name keeps its own kind.
    list->nowy(QStringLiteral("PKWiU"));
    QCOMPARE(line(ed, "txtSymksp")->text(), QStringLiteral("01.12"));
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("Żyto"));
    QCOMPARE(UiHarness::find<vui::KelCombo>(ed, "cmbIndksp")->Value().toString(), "CN");
    QVERIFY(FormDataChanged(ed));
}

void TestRecordEditor::nowyOverAShownRecordSavesANewRow()
{
    World w;
    addSymbol(5, QStringLiteral("CN"), QStringLiteral("10"), QStringLiteral("Mięso"));
    Opener *list = openList();
    RecordEditorWindow *ed = list->popraw();
    QCOMPARE(ed->Tag(), vui::kTagPopraw);
    QCOMPARE(ed->keyText(), QStringLiteral("5"));
    QCOMPARE(ed->windowTitle(), QStringLiteral("Symbol klasyfikacji CN: 10"));
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("Mięso"));

    list->nowy();
    QCOMPARE(ed->windowTitle(), QStringLiteral("Nowy symbol klasyfikacji"));
    QCOMPARE(ed->Tag(), vui::kTagNowy);
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("Mięso"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE nazwa = 'Mięso'")), 2);
    QCOMPARE(list->refreshed.last().first, vui::kTagNowy);
    QVERIFY(list->refreshed.last().second.toInt() != 5);
}

void TestRecordEditor::poprawOnTheShownRowReadsNothing()
{
    World w;
    addSymbol(5, QStringLiteral("CN"), QStringLiteral("10"), QStringLiteral("Mięso"));
    Opener *list = openList();
    RecordEditorWindow *ed = list->popraw();
    type(plain(ed, "txtNazwa"), QStringLiteral("Mięso wołowe"));
    list->popraw();
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("Mięso wołowe"));

    // After Anuluj ("0" in the key box) the same row is read again.
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(!ed->isVisible());
    list->popraw();
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("Mięso"));
}

void TestRecordEditor::followsTheOpenersCurrentRow()
{
    World w;
    addSymbol(5, QStringLiteral("CN"), QStringLiteral("10"), QStringLiteral("Mięso"));
    addSymbol(6, QStringLiteral("CN"), QStringLiteral("11"), QStringLiteral("Ryby"));
    addSymbol(7, QStringLiteral("CN"), QStringLiteral("12"), QStringLiteral("Drób"));
    Opener *list = openList();
    auto shows = [&](RecordEditorWindow *ed, const char *key, const QString &nazwa) {
        return ed->Tag() == vui::kTagPopraw && ed->keyText() == QLatin1String(key)
            && plain(ed, "txtNazwa")->toPlainText() == nazwa && !FormDataChanged(ed);
    };

    // Nothing changed: the editor follows the row at once.
    RecordEditorWindow *ed = list->popraw();
    list->grid()->setRow(1);
    QVERIFY(shows(ed, "6", QStringLiteral("Ryby")));

    // A new record's unsaved entry is never replaced without the question. Cancel keeps it.
    list->nowy();
    type(plain(ed, "txtNazwa"), QStringLiteral("niezapisane"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    list->grid()->setRow(0);
    QTRY_COMPARE(w.h.prompts().asked().size(), 1);
    QCOMPARE(w.h.prompts().asked().last().buttons, vui::Buttons::YesNoCancel);
    QCoreApplication::processEvents();
    QCOMPARE(ed->Tag(), vui::kTagNowy);
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("niezapisane"));
    QVERIFY(FormDataChanged(ed));

    // No drops it and shows the row; moving twice before the answer asks once, for the last row.
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    list->grid()->setRow(1);
    list->grid()->setRow(2);
    QTRY_VERIFY(shows(ed, "7", QStringLiteral("Drób")));
    QCOMPARE(w.h.prompts().asked().size(), 2);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 3);

    // Yes saves the change; the opener and the editor then stand on the row asked for.
    type(plain(ed, "txtNazwa"), QStringLiteral("Drób świeży"));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    list->grid()->setRow(0);
    QTRY_VERIFY(shows(ed, "5", QStringLiteral("Mięso")));
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE lp = 7 AND nazwa = "
                                    "'Drób świeży'")),
        1);
    QCOMPARE(list->refreshed.last(), qMakePair(vui::kTagPopraw, QVariant(5)));

    // Popraw on another row over a change asks too.
    type(plain(ed, "txtNazwa"), QStringLiteral("Wołowina"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    list->grid()->setRow(1);
    QTRY_COMPARE(w.h.prompts().asked().size(), 4);
    QCoreApplication::processEvents();
    QCOMPARE(ed->keyText(), QStringLiteral("5"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    list->popraw();
    QTRY_VERIFY(shows(ed, "6", QStringLiteral("Ryby")));
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE nazwa = 'Mięso'")), 1);

    // A hidden editor does not follow.
    UiHarness::click(ed, "cmdAnuluj");
    list->grid()->setRow(0);
    QCOMPARE(ed->keyText(), QStringLiteral("0"));
}

void TestRecordEditor::keyDeletedMeanwhileIsToldAtSave()
{
    World w;
    addSymbol(5, QStringLiteral("CN"), QStringLiteral("10"), QStringLiteral("Mięso"));
    addSymbol(6, QStringLiteral("CN"), QStringLiteral("11"), QStringLiteral("Ryby"));
    Opener *list = openList();
    RecordEditorWindow *ed = list->popraw();
    BaseDatabase.execute(QStringLiteral("DELETE FROM swkla WHERE lp = 6"));
    list->grid()->setRow(1);
    // Nothing found: the controls keep the previous record's values.
    QCOMPARE(ed->keyText(), QStringLiteral("6"));
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("Mięso"));

    // Saving says that it was deleted elsewhere, not only the database's "Brak bieżącego
    // rekordu.", and writes nothing.
    verrors::Recorder errors;
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Dane symbolu klasyfikacji zostały usunięte na innym stanowisku. Nic nie "
                       "zostało zapisane."));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(errors.reports().isEmpty());
    QVERIFY(w.h.prompts().inTransaction().isEmpty());
    QVERIFY(ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 1);
    QVERIFY(list->refreshed.isEmpty());
}

void TestRecordEditor::closedOpenerIsSkipped()
{
    World w;
    QPointer<Opener> list = openList();
    RecordEditorWindow *ed = list->nowy(QStringLiteral("CN"));
    QPointer<RecordEditorWindow> guard(ed);
    type(line(ed, "txtSymksp"), QStringLiteral("99"));
    delete list.data();
    QVERIFY(guard); // a list's editor belongs to the main window
    verrors::Recorder errors;
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(errors.reports().isEmpty());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE Symksp = '99'")), 1);

    // An opener without KarRefreshRow is skipped the same way.
    auto *plainList = openTestList(symbolList(), BaseDatabase);
    QPointer<RecordEditorWindow> held;
    RecordEditorOpen(held,
        { QStringLiteral("dokSWKLA"), {}, plainList, vui::host()->window(), vui::kTagNowy, {},
            {} });
    QCOMPARE(held.data(), ed);
    type(line(ed, "txtSymksp"), QStringLiteral("98"));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(errors.reports().isEmpty());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 2);

    // Release unloads the held editor; an unregistered editor opens nothing.
    RecordEditorRelease(held);
    QVERIFY(!vui::windows().find(QStringLiteral("dokSWKLA")));
    QVERIFY(!RecordEditorOpen(held,
        { QStringLiteral("dokSWKLA"), {}, plainList, vui::host()->window(), vui::kTagNowy, {},
            {} }));
}

void TestRecordEditor::pickerOwnsItsEditor()
{
    World w;
    QPointer<Opener> picker = openList();
    QPointer<RecordEditorWindow> held;
    RecordEditorOpen(held,
        { QStringLiteral("dokSWKLA"), [] { return new DokSwkla; }, picker, picker, vui::kTagNowy,
            {}, {} });
    QVERIFY(held && held->isVisible());
    QCOMPARE(held->parentWidget(), picker.data());
    // The picker's editor goes with the picker.
    delete picker.data();
    QVERIFY(!held);
    QVERIFY(!vui::windows().find(QStringLiteral("dokSWKLA")));
}

void TestRecordEditor::viewOnlyUserWritesNothing()
{
    World w(QStringLiteral("P"));
    addSymbol(5, QStringLiteral("CN"), QStringLiteral("10"), QStringLiteral("Mięso"));
    Opener *list = openList();
    RecordEditorWindow *ed = list->popraw();
    QVERIFY(!UiHarness::find<QPushButton>(ed, "cmdZapisz")->isEnabled());
    type(plain(ed, "txtNazwa"), QStringLiteral("zmiana"));
    QTest::keyClick(plain(ed, "txtNazwa"), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(ed->isVisible());
    // A save reached by code is refused where it writes.
    w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    QVERIFY(!ed->KarZapisz(vui::kTagPopraw));
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE nazwa = 'Mięso'")), 1);
    // Anuluj never asks.
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(!ed->isVisible());
}

void TestRecordEditor::anulujQuestion()
{
    World w;
    addSymbol(5, QStringLiteral("CN"), QStringLiteral("10"), QStringLiteral("Mięso"));
    Opener *list = openList();
    RecordEditorWindow *ed = list->popraw();

    // Nothing changed: no question.
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(!ed->isVisible());

    // Cancel keeps the window and its values; Yes saves and hides.
    list->popraw();
    type(plain(ed, "txtNazwa"), QStringLiteral("Wołowina"));
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(ed->isVisible());
    // Titled with the window's caption, so that asked at the program's end it names its window.
    QCOMPARE(w.h.prompts().asked().last().title, ed->windowTitle());
    QCOMPARE(ed->windowTitle(), QStringLiteral("Symbol klasyfikacji CN: 10"));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(!ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE nazwa = 'Wołowina'")), 1);

    // Yes with a save that fails (the row deleted meanwhile) keeps the window with what was
    // typed.
    list->popraw();
    type(plain(ed, "txtNazwa"), QStringLiteral("Cielęcina"));
    BaseDatabase.execute(QStringLiteral("DELETE FROM swkla"));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("zostały usunięte na innym stanowisku"));
    UiHarness::click(ed, "cmdAnuluj");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 0);
    QVERIFY(ed->isVisible());
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("Cielęcina"));
}

void TestRecordEditor::ctrlEnterAndEsc()
{
    World w;
    Opener *list = openList();
    RecordEditorWindow *ed = list->nowy(QStringLiteral("CN"));
    type(line(ed, "txtSymksp"), QStringLiteral("55"));
    // Ctrl+Enter in a multi-line box saves instead of breaking the line.
    QTest::keyClick(plain(ed, "txtNazwa"), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE Symksp = '55'")), 1);
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QString());

    list->nowy(QStringLiteral("CN"));
    type(line(ed, "txtSymksp"), QStringLiteral("56"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    QTest::keyClick(line(ed, "txtSymksp"), Qt::Key_Escape);
    QVERIFY(!ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 1);
}

void TestRecordEditor::closeBoxAsks()
{
    World w;
    Opener *list = openList();
    QPointer<RecordEditorWindow> ed = list->nowy(QStringLiteral("CN"));
    type(line(ed, "txtSymksp"), QStringLiteral("57"));
    // Cancel keeps the window with its entry; No unloads it without saving.
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    QVERIFY(!ed->close());
    QCOMPARE(line(ed, "txtSymksp")->text(), QStringLiteral("57"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    QVERIFY(ed->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ed);
    QVERIFY(!vui::windows().find(QStringLiteral("dokSWKLA")));
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 0);

    // The next Nowy loads a fresh editor; Yes saves before it closes.
    ed = list->nowy(QStringLiteral("CN"));
    type(line(ed, "txtSymksp"), QStringLiteral("58"));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    QVERIFY(ed->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ed);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE Symksp = '58'")), 1);

    // Declined once with Anuluj, the entry is not asked about again when the editor unloads.
    ed = list->nowy(QStringLiteral("CN"));
    type(line(ed, "txtSymksp"), QStringLiteral("59"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(!FormDataChanged(ed));
    QVERIFY(ed->close());
    QCOMPARE(w.h.prompts().asked().size(), 4);
}

void TestRecordEditor::baseChangeUnloadsWithoutQuestion()
{
    World w;
    Opener *list = openList();
    QPointer<RecordEditorWindow> ed = list->nowy(QStringLiteral("CN"));
    type(line(ed, "txtSymksp"), QStringLiteral("58"));
    vui::sendBaseChange(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ed);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 0);
}

void TestRecordEditor::emptyBoxesAreNullAndSymbolTakesItsColumnWidth()
{
    World w;
    Opener *list = openList();
    RecordEditorWindow *ed = list->nowy();
    QCOMPARE(line(ed, "txtSymksp")->maxLength(), 20);
    type(line(ed, "txtSymksp"), QString(24, QLatin1Char('7')));
    type(plain(ed, "txtUwagi"), QString(300, QLatin1Char('u')));
    QCOMPARE(plain(ed, "txtUwagi")->toPlainText().size(), 255);
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE Indksp IS NULL AND "
                                    "nazwa IS NULL AND length(Symksp) = 20 AND "
                                    "length(Uwagi) = 255")),
        1);
}

void TestRecordEditor::nowyOverTypedEntriesStillAsks()
{
    World w;
    addSymbol(5, QStringLiteral("CN"), QStringLiteral("10"), QStringLiteral("Mięso"));
    Opener *list = openList();
    RecordEditorWindow *ed = list->popraw();
    type(plain(ed, "txtNazwa"), QStringLiteral("Mięso wołowe"));
    list->nowy();
    QCOMPARE(ed->Tag(), vui::kTagNowy);
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("Mięso wołowe"));
    QVERIFY(FormDataChanged(ed));

    // Anuluj asks; Cancel keeps the typing, No drops it.
    w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(ed->isVisible());
    QCOMPARE(plain(ed, "txtNazwa")->toPlainText(), QStringLiteral("Mięso wołowe"));
    w.h.prompts().answer(vui::Answer::No, kQuestion);
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(!ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 1);

    // Nowy over a shown record nobody typed on: nothing to ask about.
    ed = list->popraw();
    list->nowy();
    QVERIFY(!FormDataChanged(ed));
}

// Each box takes as many characters as its column holds: typed beyond that it stops, so what
// it shows is what is stored, and what is stored comes back whole.
void TestRecordEditor::everyBoxTakesItsColumnsSize()
{
    World w;
    struct Box {
        const char *name;
        const char *table;
        const char *field;
    };
    struct Editor {
        std::function<QWidget *()> make;
        QList<Box> boxes;
    };
    const QList<Editor> editors = {
        { [] { return new DokSwkon; },
            { { "txtSymbol", "swkon", "symbol" }, { "txtNazwa", "swkon", "nazwa" },
                { "txtSkrot", "swkon", "Skrot" }, { "txtNumIde", "swkon", "NumIde" },
                { "txtKod", "swkon", "Kod" }, { "txtMiejscowosc", "swkon", "Miejscowosc" },
                { "txtUlica", "swkon", "Ulica" }, { "txtNrdomu", "swkon", "Nrdomu" },
                { "txtTelefon", "swkon", "Telefon" }, { "txtFaks", "swkon", "Faks" },
                { "txtWww", "swkon", "Www" }, { "txtEmail", "swkon", "Email" },
                { "txtBank", "swkon", "Bank" }, { "txtRachLk", "swkon", "RachLk" },
                { "txtRachBank", "swkon", "RachBank" }, { "txtRachunek", "swkon", "Rachunek" },
                { "cmbTerPlat", "swkon", "TerPlat" }, { "txtNumZew", "swkon", "NumZew" },
                { "txtUwagi", "swkon", "Uwagi" }, { "txtPImie", "swpko", "Imie" },
                { "txtPNazwisko", "swpko", "nazwisko" },
                { "txtPStanowisko", "swpko", "Stanowisko" },
                { "txtPTelefon", "swpko", "Telefon" }, { "txtPEmail", "swpko", "Email" } } },
        { [] { return new DokSwpro; },
            { { "txtSymbol", "swpro", "symbol" }, { "txtNazwa", "swpro", "nazwa" },
                { "txtNumkat", "swpro", "Numkat" }, { "txtSymksp", "swpro", "Symksp" },
                { "txtUwagi", "swpro", "Uwagi" } } },
        { [] { return new DokSwkla; },
            { { "txtSymksp", "swkla", "Symksp" }, { "txtNazwa", "swkla", "nazwa" },
                { "txtUwagi", "swkla", "Uwagi" } } },
    };
    for (const auto &[make, boxes] : editors) {
        std::unique_ptr<QWidget> ed(make());
        for (const Box &b : boxes) {
            const dao::TableDef table = BaseDatabase.tableDef(QString::fromLatin1(b.table));
            const dao::FieldDef *field = table.field(QString::fromLatin1(b.field));
            QVERIFY(field && field->size > 0);
            const QString typed(field->size + 20, QLatin1Char('x'));
            QWidget *box = ed->findChild<QWidget *>(QString::fromLatin1(b.name));
            QVERIFY2(box, b.name);
            QLineEdit *lineEdit = qobject_cast<QLineEdit *>(box);
            if (auto *click = qobject_cast<vui::KelClick *>(box))
                lineEdit = click->lineEdit();
            if (auto *combo = qobject_cast<QComboBox *>(box))
                lineEdit = combo->lineEdit();
            qsizetype kept = -1;
            if (lineEdit) {
                lineEdit->clear();
                lineEdit->insert(typed);
                kept = lineEdit->text().size();
            } else if (auto *plainBox = qobject_cast<QPlainTextEdit *>(box)) {
                plainBox->clear();
                plainBox->insertPlainText(typed);
                kept = plainBox->toPlainText().size();
            }
            QVERIFY2(kept == field->size,
                qPrintable(QStringLiteral("%1: %2 of %3")
                        .arg(QString::fromLatin1(b.name))
                        .arg(kept)
                        .arg(field->size)));
        }
    }
}

// The classification kind chosen is deleted at another station before Zapisz: nothing is
// stored, the message names the kind, the typing stays; another kind saves.
void TestRecordEditor::kindDeletedMeanwhileStopsTheSave()
{
    World w;
    Opener *list = openList();
    RecordEditorWindow *ed = list->nowy(QStringLiteral("CN"));
    type(line(ed, "txtSymksp"), QStringLiteral("0201"));
    dao::Database other = dao::Database::open(w.h.databasePath());
    other.execute(QStringLiteral("DELETE FROM swksp WHERE Indksp = 'CN'"));
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Pozycja słownika „CN” (Klasyfikacja) została usunięta na innym "
                       "stanowisku. Nic nie zostało zapisane."));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 0);
    QCOMPARE(line(ed, "txtSymksp")->text(), QStringLiteral("0201"));
    UiHarness::find<vui::KelCombo>(ed, QStringLiteral("cmbIndksp"))->setValue(QStringLiteral("PKWiU"));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla WHERE Indksp = 'PKWiU'")), 1);
}

QTEST_MAIN(TestRecordEditor)
#include "test_recordeditor.moc"
