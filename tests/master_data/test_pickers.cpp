// The three pickers, driven as their openers drive them: loaded through the registry, preset,
// given the opener and shown owned by it. Covers the quick filters (bound prefix patterns), the
// hand-back (a one-row snapshot of the whole row, the picker hidden with its state), Esc
// unloading, a preset the filters hide, an opener that has gone or whose callback fails, a
// view-only user, the stored filter and the order, the record editors opened from a picker, the
// classification picker's kind preset and delete, and the product editor's browse button.

#include "core/regstore.h"
#include "core/user.h"
#include "editorsfixture.h"
#include "forms_common/controls.h"
#include "forms_common/filters.h"
#include "main_window/windowcatalog.h"
#include "master_data/dajswkla.h"
#include "master_data/dajswkon.h"
#include "master_data/dajswpro.h"
#include "master_data/dokswpro.h"
#include "master_data/install.h"
#include "platform/errors/errors.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using editorsfixture::World;
using uitest::UiHarness;

namespace {

// An opener: records what the pickers hand back (copied during the call, as openers must).
class Opener : public QWidget, public vui::PickerOpener {
public:
    // Named dokTEST, added to the window registry and shown, so a picker finds a registered,
    // visible opener.
    Opener()
    {
        setObjectName(QStringLiteral("dokTEST"));
        vui::windows().add(this);
        show();
    }
    // Each callback records the key under the field name of its table.
    void WpiszSWKON(dao::Recordset &rst) override { take(rst, QStringLiteral("Indkon")); }
    void WpiszSWPRO(dao::Recordset &rst) override { take(rst, QStringLiteral("Indpro")); }
    void WpiszSWKLA(dao::Recordset &rst) override { take(rst, QStringLiteral("lp")); }

    // Keys in the order the pickers handed them back, one per hand-back.
    QList<qint64> keys;
    // For each hand-back every field of the row, keyed by its lower-case name.
    QList<QVariantMap> rows;
    // When set, take throws after it has recorded the row, so a failing callback still leaves one
    // key.
    bool fail = false;

private:
    // Copies the whole current row while the recordset is still valid; lower-casing the names
    // makes the lookups independent of the field names' case.
    void take(dao::Recordset &rst, const QString &key)
    {
        keys << rst.value(key).toLongLong();
        QVariantMap row;
        for (int i = 0; i < rst.fieldCount(); ++i)
            row.insert(rst.fieldInfo(i).name.toLower(), rst.value(i));
        rows << row;
        if (fail)
            throw std::runtime_error("opener failed");
    }
};

// Follows the openers' order: load by name, preset the row when one is given, set the opener, then
// show the picker owned by it. A default QVariant skips the preset.
template <class T> T *openPicker(const QString &name, QWidget *opener, const QVariant &row = {})
{
    auto *p = vui::windows().load<T>(name, [] { return new T; });
    if (row.isValid())
        p->KarSetRow(row);
    p->setOknoParent(opener);
    vui::showOwned(p, opener);
    return p;
}

// Uwagi becomes "uwagi <key>" and RachLk "PL", so the hand-back can check fields the picker does
// not show; group defaults to 1.
void addContractor(qint32 key, const QString &symbol, const QString &nazwa,
    const QString &numIde = QString(), const QString &town = QString(), qint32 group = 1,
    const QString &street = QString())
{
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa, NumIde, Miejscowosc, Indgko, "
                       "Ulica, Aktywny, Uwagi, RachLk) VALUES (?, ?, ?, ?, ?, ?, ?, -1, ?, ?)"),
        { key, symbol, nazwa, numIde, town, group, street, QStringLiteral("uwagi %1").arg(key),
            QStringLiteral("PL") });
}

// Products start with Aktywny 0 and the classification CN 0101.
void addProduct(qint32 key, const QString &symbol, const QString &nazwa, const QString &numkat,
    qint32 group = 1)
{
    BaseDatabase.execute(QStringLiteral("INSERT INTO swpro (Indpro, symbol, nazwa, Numkat, Indgpr, "
                                        "Aktywny, Indksp, Symksp) VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
        { key, symbol, nazwa, numkat, group, QStringLiteral("CN"), QStringLiteral("0101") });
}

void addSymbol(qint32 lp, const QString &kind, const QString &symbol, const QString &nazwa)
{
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swkla (lp, Indksp, Symksp, nazwa) VALUES (?, ?, ?, ?)"),
        { lp, kind, symbol, nazwa });
}

// The contractors of the filter cases; 6 has a group missing from swgko (deleted at another
// station while it was being typed): still listed and picked.
void contractors()
{
    // Keys 1 and 5 are in Łódź and key 3 in Lodz without diacritics; only key 1's tax number
    // begins with 527, while key 3's begins with 528.
    addContractor(1, QStringLiteral("KOW"), QStringLiteral("Kowalski Jan"),
        QStringLiteral("5271234567"), QStringLiteral("Łódź"), 1, QStringLiteral("Długa"));
    addContractor(2, QStringLiteral("NOW"), QStringLiteral("Nowakowski"),
        QStringLiteral("1111111111"), QStringLiteral("Kraków"), 2, QStringLiteral("Krótka"));
    addContractor(3, QStringLiteral("OBR"), QStringLiteral("O'Brien Ltd"),
        QStringLiteral("5281111111"), QStringLiteral("Lodz"), 1);
    // Key 4's symbol "500" begins like key 5's "50%", so a literal "%" must keep it out of the
    // symbol search.
    addContractor(4, QStringLiteral("500"), QStringLiteral("A5 Serwis"), QStringLiteral("2222"),
        QStringLiteral("Gdańsk"), 2);
    // "Kawalski" differs from "Kowalski" in one letter, so "K?walski" finds keys 1 and 5.
    addContractor(
        5, QStringLiteral("50%"), QStringLiteral("Kawalski"), QString(), QStringLiteral("Łódź"), 1);
    // Group 9 has no swgko row.
    addContractor(6, QStringLiteral("SIE"), QStringLiteral("Sierota"), QString(), QString(), 9);
}

// Column 0 of every record, sorted, so the filter cases compare sets of keys.
QList<qint64> listed(DajList *p)
{
    QList<qint64> keys;
    for (int r = 0; r < p->DataSource()->recordCount(); ++r)
        keys << p->DataSource()->value(r, 0).toLongLong();
    std::sort(keys.begin(), keys.end());
    return keys;
}

QLineEdit *box(QWidget *w, const QString &name)
{
    return UiHarness::find<QLineEdit>(w, name);
}

} // namespace

// Each slot builds its own World and rows, so no slot depends on another's windows or data.
class TestPickers : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void quickFilters_data();
    void quickFilters();
    void handBackHidesKeepingState();
    void emptyListDoesNothing();
    void escUnloads();
    void closeKeepsAnEditorThatStays();
    void presetHiddenByFilters();
    void goneOpenerOrFailingCallback_data();
    void goneOpenerOrFailingCallback();
    void viewOnlyUser();
    void storedFilterAndOrder();
    void editorsFromPicker();
    void startIndksp();
    void deleteSymbol_data();
    void deleteSymbol();
    void productEditorBrowse();
};

// Each row gives the main window's rectangle and the rectangle DajPlacement must return for a
// 387-pixel button strip.
void TestPickers::placement_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("expected");
    // 5805 twips are 387 pixels at the design resolution.
    QTest::newRow("wide main window: half its width at its right edge")
        << QRect(0, 0, 1000, 800) << QRect(475, 40, 500, 720);
    // 0.4 × 600 is 240, narrower than the strip, so the width is the strip's 387. In every row the
    // top is 5% of the main height below its top, and the height is 90% of it.
    QTest::newRow("narrow main window: the button strip's width")
        << QRect(100, 50, 600, 400) << QRect(294, 70, 387, 360);
    // 0.4 × 968 is 387.2, the strip's width, so half of 968, 484, is expected.
    QTest::newRow("0.4 of the width equal to the strip: half the width")
        << QRect(0, 0, 968, 500) << QRect(460, 25, 484, 450);
}

void TestPickers::placement()
{
    QFETCH(QRect, main);
    QFETCH(QRect, expected);
    // The strip width is passed in pixels, as converted from twips in the data comment.
    QCOMPARE(DajPlacement(main, 387), expected);
}

// Each row names a picker, the control to use (empty for none), the value and the sorted keys
// expected.
void TestPickers::quickFilters_data()
{
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<qint64>>("expected");
    using L = QList<qint64>;
    const QString kon = QStringLiteral("dajSWKON");
    const QString pro = QStringLiteral("dajSWPRO");
    // No typing at all lists every contractor, key 6 of group 9 included.
    QTest::newRow("nothing typed: every contractor, one of a deleted group too")
        << kon << QString() << QVariant() << L { 1, 2, 3, 4, 5, 6 };
    // Only key 1's tax number begins with 527.
    QTest::newRow("527 searches the tax number")
        << kon << QStringLiteral("txtNazwa") << QVariant(QStringLiteral("527")) << L { 1 };
    QTest::newRow("A5 searches the names")
        << kon << QStringLiteral("txtNazwa") << QVariant(QStringLiteral("A5")) << L { 4 };
    QTest::newRow("kow is a prefix, case ignored")
        << kon << QStringLiteral("txtNazwa") << QVariant(QStringLiteral("kow")) << L { 1 };
    QTest::newRow("*kow finds it anywhere")
        << kon << QStringLiteral("txtNazwa") << QVariant(QStringLiteral("*kow")) << L { 1, 2 };
    QTest::newRow("? stands for one letter")
        << kon << QStringLiteral("txtNazwa") << QVariant(QStringLiteral("K?walski")) << L { 1, 5 };
    QTest::newRow("an apostrophe is a character")
        << kon << QStringLiteral("txtNazwa") << QVariant(QStringLiteral("O'B")) << L { 3 };
    // The "%" is literal, so "50%" finds key 5 and not key 4's "500".
    QTest::newRow("% is a character in a symbol")
        << kon << QStringLiteral("txtSymbol") << QVariant(QStringLiteral("50%")) << L { 5 };
    // Case is ignored for Polish letters, but "łódź" does not match the plain Lodz of key 3.
    QTest::newRow("łódź finds Łódź, not Lodz") << kon << QStringLiteral("txtMiejscowosc")
                                               << QVariant(QStringLiteral("łódź")) << L { 1, 5 };
    // The street prefix "kr" finds Krótka (key 2) and not Długa.
    QTest::newRow("street") << kon << QStringLiteral("txtUlica") << QVariant(QStringLiteral("kr"))
                            << L { 2 };
    QTest::newRow("group") << kon << QStringLiteral("cmbGrupa") << QVariant(2) << L { 2, 4 };
    // Digits search product names: keys 11 and 14 have names beginning with 100, and key 12's 1001
    // is only a catalogue number.
    QTest::newRow("products: digits search names")
        << pro << QStringLiteral("txtNazwa") << QVariant(QStringLiteral("100")) << L { 11, 14 };
    // The catalogue prefix 100 matches 1001 (key 12) and 100 (key 14).
    QTest::newRow("products: catalogue number")
        << pro << QStringLiteral("txtNrkatal") << QVariant(QStringLiteral("100")) << L { 12, 14 };
    QTest::newRow("products: group")
        << pro << QStringLiteral("cmbGrupa") << QVariant(2) << L { 13 };
    // Product 14 is in group 7, which has no swgpr row.
    QTest::newRow("products: nothing typed, the one whose group is gone listed too")
        << pro << QString() << QVariant() << L { 11, 12, 13, 14 };
}

void TestPickers::quickFilters()
{
    QFETCH(QString, picker);
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(QList<qint64>, expected);
    World w;
    contractors();
    BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa) VALUES (1, 'Towary')"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa) VALUES (2, 'Usługi')"));
    addProduct(11, QStringLiteral("Z1"), QStringLiteral("100 W żarówka"), QStringLiteral("A-1"));
    addProduct(12, QStringLiteral("Z2"), QStringLiteral("Kabel"), QStringLiteral("1001"));
    addProduct(13, QStringLiteral("Z3"), QStringLiteral("Montaż"), QStringLiteral("B-2"), 2);
    addProduct(14, QStringLiteral("Z4"), QStringLiteral("100 bez grupy"), QStringLiteral("100"), 7);
    Opener opener;
    // Both pickers are driven through their DajList base.
    DajList *p = picker == QLatin1String("dajSWKON")
        ? static_cast<DajList *>(openPicker<DajSwkon>(picker, &opener))
        : static_cast<DajList *>(openPicker<DajSwpro>(picker, &opener));
    if (control.startsWith(QLatin1String("cmb"))) {
        // A combo change re-queries on its own, with no Wybierz.
        UiHarness::find<vui::KelCombo>(p, control)->setValue(value); // re-runs by itself
    } else if (!control.isEmpty()) {
        box(p, control)->setText(value.toString());
        // Typing alone does not re-query: the full list, 6 contractors or 4 products, stays until
        // Wybierz.
        QCOMPARE(listed(p).size(), picker == QLatin1String("dajSWKON") ? 6 : 4); // typing alone
        UiHarness::click(p, QStringLiteral("cmdWybierz"));
    }
    QCOMPARE(listed(p), expected);
}

void TestPickers::handBackHidesKeepingState()
{
    World w;
    contractors();
    Opener opener;
    // Opened with key 3 preset, so that key is current on first showing.
    auto *p = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener, 3);
    QCOMPARE(p->windowTitle(), QStringLiteral("Wpisz kontrahenta"));
    QCOMPARE(vui::windowTag(p), vui::kTagKartoteka);
    QCOMPARE(p->parentWidget(), &opener);
    QCOMPARE(p->currentKey().toInt(), 3);
    QCOMPARE(p->grid()->columnCaption(6), QStringLiteral("Nr identyfikacji"));

    // A filter, a header click (descending by name) and a row: the state a reopening finds.
    box(p, QStringLiteral("txtMiejscowosc"))->setText(QStringLiteral("Łódź"));
    // Enter in a filter box applies it as Wybierz does: keys 1 and 5 are in Łódź.
    QTest::keyClick(box(p, QStringLiteral("txtMiejscowosc")), Qt::Key_Return); // Enter: Wybierz
    QCOMPARE(listed(p), (QList<qint64> { 1, 5 }));
    // Two clicks on grid column 4, each selecting the column first: the first sorts ascending, the
    // second gives "5 DESC".
    p->grid()->setColumnSelection(4, 4);
    p->headClick(4, false);
    p->grid()->setColumnSelection(4, 4);
    p->headClick(4, false);
    QCOMPARE(p->KarOrder, QStringLiteral("5 DESC"));
    // Descending by name, Kowalski comes before Kawalski ("o" after "a"), so key 1 is on row 0.
    QCOMPARE(p->DataSource()->value(0, 0).toInt(), 1); // Kowalski before Kawalski
    // Row 1 is key 5 after the descending sort.
    p->grid()->setRow(1);
    // A find dialog registered as dlgZnajdz; the hand-back must remove it from the registry.
    auto *find = new QDialog;
    find->setObjectName(QStringLiteral("dlgZnajdz"));
    vui::windows().add(find);
    find->show();

    // Wpisz hands back key 5, hides the picker but keeps it registered, and leaves no recordset
    // open.
    UiHarness::click(p, QStringLiteral("cmdWpisz"));
    QCOMPARE(opener.keys, (QList<qint64> { 5 }));
    // The whole row, fields the picker does not show included.
    QCOMPARE(
        opener.rows.first().value(QStringLiteral("uwagi")).toString(), QStringLiteral("uwagi 5"));
    QCOMPARE(opener.rows.first().value(QStringLiteral("rachlk")).toString(), QStringLiteral("PL"));
    QVERIFY(!p->isVisible());
    QCOMPARE(vui::windows().find(QStringLiteral("dajSWKON")), p);
    QVERIFY(!vui::windows().find(QStringLiteral("dlgZnajdz")));
    QCOMPARE(BaseDatabase.openRecordsetCount(), 0);

    // Reopened with a preset: the same window with its filter and order, standing on the key.
    auto *again = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener, 1);
    QCOMPARE(again, p);
    QVERIFY(p->isVisible());
    QCOMPARE(box(p, QStringLiteral("txtMiejscowosc"))->text(), QStringLiteral("Łódź"));
    QCOMPARE(p->KarOrder, QStringLiteral("5 DESC"));
    QCOMPARE(p->currentKey().toInt(), 1);
    // Ctrl+Enter from any box hands back too, as does a double click.
    QTest::keyClick(box(p, QStringLiteral("txtSymbol")), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(opener.keys, (QList<qint64> { 5, 1 }));
    QVERIFY(!p->isVisible());
    vui::showOwned(p, &opener);
    // After the picker is shown again, the grid's dblClick signal hands back key 1 once more.
    emit p->grid()->dblClick();
    QCOMPARE(opener.keys, (QList<qint64> { 5, 1, 1 }));
}

void TestPickers::emptyListDoesNothing()
{
    World w;
    Opener opener;
    auto *p = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener);
    // With no contractors the list is empty; Wpisz, Ctrl+Enter and Popraw must hand nothing back,
    // keep the picker shown and open no editor.
    QCOMPARE(p->DataSource()->recordCount(), 0);
    UiHarness::click(p, QStringLiteral("cmdWpisz"));
    QTest::keyClick(p->grid(), Qt::Key_Return, Qt::ControlModifier);
    UiHarness::click(p, QStringLiteral("cmdPopraw"));
    QVERIFY(opener.keys.isEmpty());
    QVERIFY(p->isVisible());
    QVERIFY(!p->KarEditor);
    // Nowy still opens the editor.
    UiHarness::click(p, QStringLiteral("cmdNowy"));
    // New needs no current row, so it opens the editor on the empty list.
    QVERIFY(p->KarEditor);
    QVERIFY(p->KarEditor->isVisible());
}

void TestPickers::escUnloads()
{
    World w;
    contractors();
    Opener opener;
    auto *p = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener);
    box(p, QStringLiteral("txtSymbol"))->setText(QStringLiteral("K"));
    // A filter and an open editor, so Esc has state and a child window to discard.
    p->cmdWybierz_Click();
    UiHarness::click(p, QStringLiteral("cmdNowy"));
    QPointer<RecordEditorWindow> editor = p->KarEditor;
    QVERIFY(editor);
    QPointer<DajList> gone(p);
    // Esc in a filter box removes the picker and its editor from the registry; the objects are
    // destroyed once the event loop runs.
    QTest::keyClick(box(p, QStringLiteral("txtSymbol")), Qt::Key_Escape);
    QVERIFY(!vui::windows().find(QStringLiteral("dajSWKON")));
    QVERIFY(!vui::windows().find(QStringLiteral("dokSWKON"))); // its editor went with it
    QTRY_VERIFY(!gone);
    QVERIFY(!editor);

    // A picker loaded afterwards is new: empty boxes, order "1" and all six rows.
    auto *fresh = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener);
    QVERIFY(box(fresh, QStringLiteral("txtSymbol"))->text().isEmpty());
    QCOMPARE(fresh->KarOrder, QStringLiteral("1"));
    QCOMPARE(listed(fresh).size(), 6);
}

// Closing the picker asks the editor's question first: Cancel, or Yes with a save that fails,
// keeps both windows and the typing; No lets both go.
void TestPickers::closeKeepsAnEditorThatStays()
{
    World w;
    contractors();
    Opener opener;
    auto *p = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener);
    UiHarness::click(p, QStringLiteral("cmdNowy"));
    QPointer<RecordEditorWindow> editor = p->KarEditor;
    QVERIFY(editor);
    // Text typed into the new record's name, so closing the picker asks the editor's save
    // question.
    auto *nazwa = UiHarness::find<QPlainTextEdit>(editor, QStringLiteral("txtNazwa"));
    nazwa->insertPlainText(QStringLiteral("Nowa Firma"));
    QPointer<DajList> picker(p);
    const QString question = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

    // Cancel to the save question stops the close started by the Zamknij button.
    w.h.prompts().answer(vui::Answer::Cancel, question);
    UiHarness::click(p, QStringLiteral("cmdZamknij"));
    // No group: the save asks to edit the dictionary, No refuses it.
    w.h.prompts()
        .answer(vui::Answer::Yes, question)
        .answer(vui::Answer::No, QStringLiteral("Brak danych w polu Grupa kontrahenta."));
    // Yes tries the save, and the missing group raises a further question; No to it refuses the
    // save, so close() returns false.
    QVERIFY(!p->close());
    // Cancel again, this time for the close started by Esc in a filter box.
    w.h.prompts().answer(vui::Answer::Cancel, question);
    QTest::keyClick(box(p, QStringLiteral("txtSymbol")), Qt::Key_Escape);
    // Events are processed so that any deletion still waiting would run before both windows are
    // checked.
    QCoreApplication::processEvents();
    QVERIFY(picker && editor);
    QVERIFY(p->isVisible() && editor->isVisible());
    QCOMPARE(p->KarEditor, editor);
    QCOMPARE(nazwa->toPlainText(), QStringLiteral("Nowa Firma"));
    QVERIFY(vui::windows().find(QStringLiteral("dajSWKON")));

    // No discards the typing; both windows go and no contractor is saved.
    w.h.prompts().answer(vui::Answer::No, question);
    UiHarness::click(p, QStringLiteral("cmdZamknij"));
    QTRY_VERIFY(!picker);
    QVERIFY(!editor);
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon WHERE nazwa = 'Nowa Firma'")), 0);
}

void TestPickers::presetHiddenByFilters()
{
    World w;
    contractors();
    Opener opener;
    auto *p = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener);
    // Group 1 lists keys 1, 3 and 5.
    UiHarness::find<vui::KelCombo>(p, QStringLiteral("cmbGrupa"))->setValue(1);
    p->grid()->setRow(0);
    // Counts re-queries, to show that KarSetRow only moves the current row.
    QSignalSpy requeried(p->DataSource(), &vui::QueryListModel::refreshed);
    // Key 2 is not listed, and neither is key 0, so the current row stays on key 1; key 5 is
    // listed and becomes current.
    p->KarSetRow(2); // in group 2: hidden
    QCOMPARE(p->currentKey().toInt(), 1);
    p->KarSetRow(0);
    QCOMPARE(p->currentKey().toInt(), 1);
    p->KarSetRow(5);
    QCOMPARE(p->currentKey().toInt(), 5);
    QCOMPARE(requeried.count(), 0); // positioned, not re-queried
    QCOMPARE(listed(p), (QList<qint64> { 1, 3, 5 }));

    // A contractor saved meanwhile that the filters hide does not become the current row.
    addContractor(7, QStringLiteral("NEW"), QStringLiteral("Nowy"), QString(), QString(), 2);
    // Key 7 is in group 2, hidden by the filter, so the current row stays on 5; key 8 is in group
    // 1, so it is listed and becomes current.
    p->KarRefreshRow(QStringLiteral("Nowy"), 7);
    QCOMPARE(p->currentKey().toInt(), 5);
    addContractor(8, QStringLiteral("NEW2"), QStringLiteral("Nowy 2"), QString(), QString(), 1);
    p->KarRefreshRow(QStringLiteral("Nowy"), 8);
    QCOMPARE(p->currentKey().toInt(), 8);

    // The group preset: nothing for 0, else the group chosen and the list re-read.
    p->KarSetGrupa(0);
    // KarSetGrupa(0) leaves the group 1 filter in place, now with key 8.
    QCOMPARE(listed(p), (QList<qint64> { 1, 3, 5, 8 }));
    p->KarSetGrupa(2);
    // Group 2 re-reads the list: keys 2, 4 and the new 7.
    QCOMPARE(listed(p), (QList<qint64> { 2, 4, 7 }));
}

void TestPickers::goneOpenerOrFailingCallback_data()
{
    // Each row names how the opener fails at the moment Wpisz hands the row back.
    QTest::addColumn<QString>("how");
    QTest::newRow("the opener was unloaded") << QStringLiteral("unloaded");
    QTest::newRow("the opener hid itself (a record editor after Zapisz)")
        << QStringLiteral("hidden");
    QTest::newRow("the callback fails") << QStringLiteral("fails");
    QTest::newRow("the opener has no such callback") << QStringLiteral("missing");
}

void TestPickers::goneOpenerOrFailingCallback()
{
    QFETCH(QString, how);
    World w;
    // One symbol, so Wpisz has a row to hand back.
    addSymbol(1, QStringLiteral("CN"), QStringLiteral("0101"), QStringLiteral("Konie"));
    verrors::Recorder reports;
    // On the heap because the "unloaded" case disposes of it through vui::unloadWindow and the
    // other cases delete it at the end.
    auto *opener = new Opener;
    QWidget *plain = nullptr;
    DajList *p = nullptr;
    if (how == QLatin1String("missing")) {
        // A window that offers no classification callback (a document editor takes buyers).
        plain = new QWidget;
        // A registered, shown window that is not a PickerOpener.
        plain->setObjectName(QStringLiteral("dokINNY"));
        vui::windows().add(plain);
        plain->show();
        p = openPicker<DajSwkla>(QStringLiteral("dajSWKLA"), plain);
    } else {
        p = openPicker<DajSwkla>(QStringLiteral("dajSWKLA"), opener);
    }
    QPointer<DajList> picker(p);
    if (how == QLatin1String("unloaded"))
        vui::unloadWindow(opener);
    else if (how == QLatin1String("hidden"))
        opener->hide();
    else if (how == QLatin1String("fails"))
        opener->fail = true;

    // Whatever the failure, Wpisz hides the picker, records no error report and leaves no
    // recordset open; only the failing callback gets as far as recording a key.
    UiHarness::click(p, QStringLiteral("cmdWpisz"));
    QCOMPARE(opener->keys.size(), how == QLatin1String("fails") ? 1 : 0);
    QVERIFY(!p->isVisible());
    QVERIFY(reports.reports().isEmpty());
    QCOMPARE(BaseDatabase.openRecordsetCount(), 0);
    // The unloaded opener is not deleted here again.
    if (how != QLatin1String("unloaded"))
        delete opener;
    delete plain;
    QTRY_VERIFY(!picker); // owned: it went with its opener
}

void TestPickers::viewOnlyUser()
{
    World w(QStringLiteral("P"));
    // A larger host leaves room for the picker's rows on screen.
    w.h.host().resize(1200, 900); // room for the picker's rows
    addContractor(1, QStringLiteral("KOW"), QStringLiteral("Kowalski"));
    addSymbol(1, QStringLiteral("CN"), QStringLiteral("0101"), QStringLiteral("Konie"));
    Opener opener;
    auto *p = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener);
    // Nowy and Popraw are disabled, but Wpisz stays enabled, so picking still works.
    QVERIFY(!UiHarness::find<QPushButton>(p, QStringLiteral("cmdNowy"))->isEnabled());
    QVERIFY(!UiHarness::find<QPushButton>(p, QStringLiteral("cmdPopraw"))->isEnabled());
    QVERIFY(UiHarness::find<QPushButton>(p, QStringLiteral("cmdWpisz"))->isEnabled());

    // The pop-up over a row: the picker's kind, Nowy and Popraw disabled.
    const int y = p->grid()->rowViewportPosition(0) + 2;
    // A right-button release 2 pixels below row 0's top edge opens the dictionary pop-up, where
    // the contractor picker disables New and Edit and hides Delete.
    QTest::mouseRelease(p->grid()->viewport(), Qt::RightButton, {}, QPoint(5, y));
    QCOMPARE(w.h.host().lastPopup, QStringLiteral("mnuRSlownik"));
    QVERIFY(!w.h.host().popupItems.value(QStringLiteral("mnuRSNowy")).enabled);
    QVERIFY(!w.h.host().popupItems.value(QStringLiteral("mnuRSPopraw")).enabled);
    QVERIFY(!w.h.host().popupItems.value(QStringLiteral("mnuRSUsun")).visible);

    UiHarness::click(p, QStringLiteral("cmdWpisz"));
    // The hand-back still works in this World: key 1 reaches the opener.
    QCOMPARE(opener.keys, (QList<qint64> { 1 }));

    // The classification picker's delete: offered disabled, refused where it runs.
    auto *k = openPicker<DajSwkla>(QStringLiteral("dajSWKLA"), &opener);
    // The symbol picker shows its delete item, but disabled.
    QTest::mouseRelease(k->grid()->viewport(), Qt::RightButton, {},
        QPoint(5, k->grid()->rowViewportPosition(0) + 2));
    QVERIFY(w.h.host().popupItems.value(QStringLiteral("mnuRSUsun")).visible);
    QVERIFY(!w.h.host().popupItems.value(QStringLiteral("mnuRSUsun")).enabled);
    w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    // Calling the delete directly gets the no-rights message, answered Ok, and the symbol row
    // stays.
    k->cmdUsun_Click();
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), 1);
}

void TestPickers::storedFilterAndOrder()
{
    World w;
    contractors();
    // lp 1 has the higher symbol, so ordering by symbol descending puts lp 1 first.
    addSymbol(1, QStringLiteral("CN"), QStringLiteral("0202"), QStringLiteral("b"));
    addSymbol(2, QStringLiteral("CN"), QStringLiteral("0101"), QStringLiteral("a"));
    verrors::Recorder reports;
    Opener opener;
    auto *p = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener);
    // The contractor picker's registry section is "Kontrahenci".
    QCOMPARE(p->RegSection(), QStringLiteral("Kontrahenci"));
    // Two placeholders, bound to KOW and NOW through the values registered for this picker.
    const QString where = QStringLiteral(" And ( swkon.symbol = ? Or swkon.symbol = ? )");
    UserFilterParamsSet(p, where, { QStringLiteral("KOW"), QStringLiteral("NOW") });
    p->KarRefresh(true, where);
    QCOMPARE(listed(p), (QList<qint64> { 1, 2 }));
    // Kept by a header click and by KarRefreshRow.
    p->grid()->setColumnSelection(3, 3);
    // A header click re-sorts but keeps the stored filter's two rows.
    p->headClick(3, false);
    QCOMPARE(listed(p), (QList<qint64> { 1, 2 }));
    // KarRefreshRow keeps the filter too, and stands on key 2.
    p->KarRefreshRow(QStringLiteral("Popraw"), 2);
    QCOMPARE(listed(p), (QList<qint64> { 1, 2 }));
    QCOMPARE(p->currentKey().toInt(), 2);
    // Dropped by Wybierz ...
    p->cmdWybierz_Click();
    // Wybierz drops the stored filter and lists all six contractors again.
    QVERIFY(p->KarQuery.isEmpty());
    QCOMPARE(listed(p).size(), 6);
    // ... and by a group change.
    p->KarRefresh(true, where);
    // A group change drops the stored filter as well, leaving group 1's keys 1, 3 and 5.
    UiHarness::find<vui::KelCombo>(p, QStringLiteral("cmbGrupa"))->setValue(1);
    QVERIFY(p->KarQuery.isEmpty());
    QCOMPARE(listed(p), (QList<qint64> { 1, 3, 5 }));

    // A condition the engine rejects is reported under the caption; the picker goes on.
    UserFilterParamsSet(p, QStringLiteral(" And ( nosuchfield = ? )"), { 1 });
    // The column does not exist, so the query fails; one report is recorded under the caption and
    // the method name.
    p->KarRefresh(true, QStringLiteral(" And ( nosuchfield = ? )"));
    QCOMPARE(reports.procedures(), QStringList { QStringLiteral("Wpisz kontrahenta:KarRefresh") });
    // Wybierz clears the failing stored filter before the reset.
    p->cmdWybierz_Click();

    // The reset: "1 DESC" at once for contractors (first load "1"), "3 DESC" for symbols.
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Standardowa szerokość kolumn tablicy"));
    // The reset sorts contractors by key descending; the group combo still holds 1, so of keys 1,
    // 3 and 5 the highest, 5, is first.
    p->KarSaveParam(QStringLiteral("0"));
    QCOMPARE(p->KarOrder, QStringLiteral("1 DESC"));
    QCOMPARE(p->DataSource()->value(0, 0).toInt(), 5);
    // The order is stored under "Order " followed by the picker's caption.
    QCOMPARE(RegParProgRead(QStringLiteral("Order Wpisz kontrahenta"), QString()),
        QStringLiteral("1 DESC"));
    auto *k = openPicker<DajSwkla>(QStringLiteral("dajSWKLA"), &opener);
    // The symbol picker opens with order "1", so lp 1 is first.
    QCOMPARE(k->KarOrder, QStringLiteral("1"));
    QCOMPARE(k->DataSource()->value(0, 0).toInt(), 1);
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Standardowa szerokość kolumn tablicy"));
    k->KarSaveParam(QStringLiteral("0"));
    // Its reset gives "3 DESC": by symbol descending, "0202" (lp 1) is first, in grid column 2.
    QCOMPARE(k->KarOrder, QStringLiteral("3 DESC"));
    QCOMPARE(k->DataSource()->value(0, 2).toString(), QStringLiteral("0202"));
}

void TestPickers::editorsFromPicker()
{
    World w;
    contractors();
    BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa) VALUES (1, 'Towary')"));
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')"));
    Opener opener;
    auto *p = openPicker<DajSwkon>(QStringLiteral("dajSWKON"), &opener);
    // Group 2 is chosen before New, so the new contractor's group combo starts at 2.
    UiHarness::find<vui::KelCombo>(p, QStringLiteral("cmbGrupa"))->setValue(2);
    UiHarness::click(p, QStringLiteral("cmdNowy"));
    RecordEditorWindow *ed = p->KarEditor;
    QVERIFY(ed);
    // The editor is dokSWKON, tagged as new, with the picker as both its KarParent and its parent
    // widget.
    QCOMPARE(ed->objectName(), QStringLiteral("dokSWKON"));
    QCOMPARE(ed->Tag(), vui::kTagNowy);
    QCOMPARE(ed->KarParent(), p);
    QCOMPARE(ed->parentWidget(), p); // owned by the picker
    QCOMPARE(UiHarness::find<vui::KelCombo>(ed, QStringLiteral("cmbGrupa"))->Value().toInt(), 2);

    // Popraw on the current row, and the editor follows the picker's rows while shown.
    p->grid()->setRow(0);
    // Popraw opens the current row, and moving to row 1 moves the editor to that row's key.
    UiHarness::click(p, QStringLiteral("cmdPopraw"));
    QCOMPARE(ed->Tag(), vui::kTagPopraw);
    QCOMPARE(ed->keyText(), p->currentKey().toString());
    p->grid()->setRow(1);
    QCOMPARE(ed->keyText(), p->currentKey().toString());

    // The product picker's Nowy: a new product starts active without counting as an edit.
    auto *pro = openPicker<DajSwpro>(QStringLiteral("dajSWPRO"), &opener);
    // The new product's Aktywny box is checked, yet FormDataChanged reports no edit.
    UiHarness::click(pro, QStringLiteral("cmdNowy"));
    QVERIFY(pro->KarEditor);
    QVERIFY(UiHarness::find<QCheckBox>(pro->KarEditor, QStringLiteral("cbAktywny"))->isChecked());
    QVERIFY(!FormDataChanged(pro->KarEditor));

    // BaseChange unloads the picker's editor and drops a stored filter, keeping typed filters.
    box(p, QStringLiteral("txtSymbol"))->setText(QStringLiteral("K"));
    const QString where = QStringLiteral(" And ( swkon.symbol = ? )");
    // A stored filter and a typed symbol together; BaseChange must drop only the stored one and
    // unload the editor.
    UserFilterParamsSet(p, where, { QStringLiteral("KOW") });
    p->KarRefresh(true, where);
    p->BaseChange();
    QVERIFY(!p->KarEditor);
    QVERIFY(p->KarQuery.isEmpty());
    QCOMPARE(box(p, QStringLiteral("txtSymbol"))->text(), QStringLiteral("K"));
}

void TestPickers::startIndksp()
{
    World w;
    addSymbol(1, QStringLiteral("CN"), QStringLiteral("0101"), QStringLiteral("Konie"));
    addSymbol(2, QStringLiteral("PKWiU"), QStringLiteral("01.1"), QStringLiteral("Zboża"));
    addSymbol(3, QStringLiteral("CN"), QStringLiteral("0102"), QStringLiteral("Bydło"));
    Opener opener;
    // Loaded but not shown; StartIndksp works on the picker before it is shown.
    auto *p
        = vui::windows().load<DajSwkla>(QStringLiteral("dajSWKLA"), [] { return new DajSwkla; });
    // The symbol picker's registry section is "Symbole Klasyfikacji".
    QCOMPARE(p->RegSection(), QStringLiteral("Symbole Klasyfikacji"));
    const QString where = QStringLiteral(" And ( swkla.symksp = ? )");
    UserFilterParamsSet(p, where, { QStringLiteral("0101") });
    p->KarRefresh(true, where);
    // StartIndksp("CN") drops the stored filter on 0101 and lists the CN symbols, lp 1 and 3; a
    // null kind lists all three.
    p->StartIndksp(QStringLiteral("CN"));
    QVERIFY(p->KarQuery.isEmpty()); // a remembered stored filter is dropped
    QCOMPARE(listed(p), (QList<qint64> { 1, 3 }));
    p->StartIndksp(QVariant());
    QCOMPARE(listed(p), (QList<qint64> { 1, 2, 3 }));
    p->StartIndksp(QStringLiteral("PKWiU"));
    p->setOknoParent(&opener);
    vui::showOwned(p, &opener);
    // The PKWiU preset set before showing still holds once the picker is shown: only lp 2.
    QCOMPARE(listed(p), (QList<qint64> { 2 }));
    UiHarness::click(p, QStringLiteral("cmdNowy"));
    // New takes the chosen kind into the editor's kind combo.
    QCOMPARE(UiHarness::find<vui::KelCombo>(p->KarEditor, QStringLiteral("cmbIndksp"))
                 ->Value()
                 .toString(),
        QStringLiteral("PKWiU"));
    // The user's own choice of kind re-reads the list.
    UiHarness::find<vui::KelCombo>(p, QStringLiteral("cmbIndksp"))->setValue(QStringLiteral("CN"));
    QCOMPARE(listed(p), (QList<qint64> { 1, 3 }));
}

void TestPickers::deleteSymbol_data()
{
    QTest::addColumn<QList<int>>("symbols"); // lp of each listed row, in order
    QTest::addColumn<int>("row");
    QTest::addColumn<vui::Answer>("answer");
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<int>("current"); // lp of the current row afterwards, 0: none
    using L = QList<int>;
    // Row 1 of lp 1, 2 and 3 is lp 2; after its delete the next row, lp 3, is current.
    QTest::newRow("the middle row: the next one becomes current")
        << L { 1, 2, 3 } << 1 << vui::Answer::Yes << L { 1, 3 } << 3;
    // Row 2 is lp 3, the last; the row before it, lp 2, becomes current.
    QTest::newRow("the last row: the one before it")
        << L { 1, 2, 3 } << 2 << vui::Answer::Yes << L { 1, 2 } << 2;
    // Deleting the only row leaves no current key, which toInt reads as 0.
    QTest::newRow("the only row: an empty list") << L { 1 } << 0 << vui::Answer::Yes << L {} << 0;
    // No leaves all three symbols and lp 2 current.
    QTest::newRow("No deletes nothing")
        << L { 1, 2, 3 } << 1 << vui::Answer::No << L { 1, 2, 3 } << 2;
}

void TestPickers::deleteSymbol()
{
    QFETCH(QList<int>, symbols);
    QFETCH(int, row);
    QFETCH(vui::Answer, answer);
    QFETCH(QList<int>, left);
    QFETCH(int, current);
    World w;
    // Each symbol is CN "01<lp>" named "Nazwa", so the question text can be built from the lp
    // alone.
    for (int lp : symbols)
        addSymbol(
            lp, QStringLiteral("CN"), QStringLiteral("01%1").arg(lp), QStringLiteral("Nazwa"));
    // A product that uses the symbol keeps its copy.
    BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa) VALUES (1, 'Towary')"));
    addProduct(1, QStringLiteral("P"), QStringLiteral("Produkt"), QString());
    // The product's symbol becomes that of the row to be deleted, so the product must keep its
    // copy afterwards.
    BaseDatabase.execute(QStringLiteral("UPDATE swpro SET Symksp = ?"),
        { QStringLiteral("01%1").arg(symbols.at(row)) });
    verrors::Recorder reports;
    Opener opener;
    auto *p = openPicker<DajSwkla>(QStringLiteral("dajSWKLA"), &opener);
    p->grid()->setRow(row);
    w.h.prompts().answer(answer,
        QStringLiteral("Symbol klasyfikacji: 01%1 - Nazwa zostanie usunięty. Usunąć symbol?")
            .arg(symbols.at(row)));
    p->cmdUsun_Click();
    // The confirmation is titled "Komunikat" and its default button is Yes.
    QCOMPARE(w.h.prompts().asked().last().title, QStringLiteral("Komunikat"));
    QCOMPARE(w.h.prompts().asked().last().defaultButton, vui::Answer::Yes);
    QList<int> rest;
    for (qint64 k : listed(p))
        rest << int(k);
    QCOMPARE(rest, left);
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM swkla")), qint64(left.size()));
    // The lp of the current row matches the row's expected value.
    QCOMPARE(p->currentKey().toInt(), current);
    QCOMPARE(
        w.count(QStringLiteral("SELECT count(*) FROM swpro WHERE Symksp = ? AND Indksp = 'CN'"),
            { QStringLiteral("01%1").arg(symbols.at(row)) }),
        qint64(1));
    QVERIFY(reports.reports().isEmpty());
}

void TestPickers::productEditorBrowse()
{
    World w;
    // The master-data windows are installed before the product editor is opened.
    MasterDataInstall();
    addSymbol(1, QStringLiteral("CN"), QStringLiteral("0101"), QStringLiteral("Konie"));
    addSymbol(2, QStringLiteral("PKWiU"), QStringLiteral("01.1"), QStringLiteral("Zboża"));
    auto *ed
        = vui::windows().load<DokSwpro>(QStringLiteral("dokSWPRO"), [] { return new DokSwpro; });
    // A new product with an empty key.
    ed->setTag(vui::kTagNowy);
    ed->setKeyText(QString());
    vui::showOwned(ed, vui::host()->window());
    // With kind PKWiU chosen, a click on the symbol box opens the symbol picker with the editor as
    // its opener, listing only lp 2.
    UiHarness::find<vui::KelCombo>(ed, QStringLiteral("cmbKlasyf"))
        ->setValue(QStringLiteral("PKWiU"));
    UiHarness::find<vui::KelClick>(ed, QStringLiteral("txtSymksp"))->click();
    auto *p = vui::windows().find<DajSwkla>(QStringLiteral("dajSWKLA"));
    QVERIFY(p);
    QVERIFY(p->isVisible());
    QCOMPARE(p->oknoParent(), ed);
    QCOMPARE(listed(p), (QList<qint64> { 2 }));
    // Wpisz writes the chosen symbol into the editor's box and hides the picker.
    UiHarness::click(p, QStringLiteral("cmdWpisz"));
    QCOMPARE(UiHarness::find<vui::KelClick>(ed, QStringLiteral("txtSymksp"))->Text(),
        QStringLiteral("01.1"));
    QVERIFY(!p->isVisible());
    // Empties the window catalogue that MasterDataInstall filled.
    WindowCatalogClear();
}

QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
