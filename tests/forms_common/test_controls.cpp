// The form helpers over every kind of input control: the data-changed family, emptying a form,
// the colours of a disabled control and the dictionary-refresh broadcast.

#include "core/regstore.h"
#include "forms_common/controls.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcolor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

using uitest::UiHarness;

namespace {

// An editor with one control of every kind (and a text box inside a frame).
class Editor : public QWidget {
public:
    // Each control is a child of the editor, except txtUlica, which is a child of the frame. Each
    // gets its object name through named().
    explicit Editor(const QString &name)
    {
        setObjectName(name);
        txtNazwa = named(new QLineEdit(this), "txtNazwa");
        auto *frame = named(new QGroupBox(this), "fraAdres");
        txtUlica = named(new QLineEdit(frame), "txtUlica");
        txtUwagi = named(new QPlainTextEdit(this), "txtUwagi");
        cmbPlain = named(new QComboBox(this), "cmbPlain");
        cmbPlain->addItems({ QStringLiteral("a"), QStringLiteral("b") });
        lstPlain = named(new QListWidget(this), "lstPlain");
        lstPlain->addItems({ QStringLiteral("a"), QStringLiteral("b") });
        chkAktywny = named(new QCheckBox(this), "chkAktywny");
        imgLogo = named(new QLabel(this), "imgLogo");
        rtfOpis = named(new QTextEdit(this), "rtfOpis");
        numKwota = named(new vui::KelNumber(this), "numKwota");
        datData = named(new vui::KelDate(this), "datData");
        cmbJm = named(new vui::KelCombo(this), "cmbJm");
        // The combo starts with two entries written in code. refreshStopsAtFailure relies on this
        // count of 2.
        cmbJm->AddEntry(1, QStringLiteral("szt"));
        cmbJm->AddEntry(2, QStringLiteral("kg"));
        lstGrupy = named(new vui::KelList(this), "lstGrupy");
        lstGrupy->AddEntry(1, QStringLiteral("Hurt"));
        lstGrupy->AddEntry(2, QStringLiteral("Detal"));
        clkSymbol = named(new vui::KelClick(this), "clkSymbol");
        chkRejestry = named(new vui::KelListCheck(this), "chkRejestry");
        chkRejestry->AddEntry(QStringLiteral("FV"), QStringLiteral("Faktury"));
        parRaport = named(new vui::KelParam(this), "parRaport");
        updIlosc = named(new vui::KelUpDown(this), "updIlosc");
        colTlo = named(new vui::KelColor(this), "colTlo");
    }

    // named sets the object name and returns the same pointer with its type kept, so a control is
    // created and named in one expression.
    template <class W> static W *named(W *w, const char *name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    QLineEdit *txtNazwa, *txtUlica;
    QPlainTextEdit *txtUwagi;
    QComboBox *cmbPlain;
    QListWidget *lstPlain;
    QCheckBox *chkAktywny;
    QLabel *imgLogo;
    QTextEdit *rtfOpis;
    vui::KelNumber *numKwota;
    vui::KelDate *datData;
    vui::KelCombo *cmbJm;
    vui::KelList *lstGrupy;
    vui::KelClick *clkSymbol;
    vui::KelListCheck *chkRejestry;
    vui::KelParam *parRaport;
    vui::KelUpDown *updIlosc;
    vui::KelColor *colTlo;
};

using Action = std::function<void(Editor &)>;

} // namespace

// Declaring the std::function type as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(Action)

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dataChanged_data();
    void dataChanged();
    void clear();
    void enable_data();
    void enable();
    void refreshBySlownik();
    void refreshStopsAtFailure();

private:
    Editor *editor(const QString &name = QStringLiteral("dokTEST"));
    std::unique_ptr<UiHarness> m_h;
    dao::Database m_db;
};

void TestControls::init()
{
    // The harness runs with no application database. The dictionary tables live in their own
    // database in the harness's scratch directory.
    m_h = std::make_unique<UiHarness>(uitest::noDatabase());
    dao::OpenOptions o;
    o.create = true;
    m_db = dao::Database::open(m_h->scratch().file(QStringLiteral("s.db")), o);
    // Each dictionary table starts with one row, so every control loaded from it has one entry
    // until more rows are inserted.
    m_db.executeScript(QStringLiteral("CREATE TABLE swrsp (k INTEGER, n TEXT);"
                                      "CREATE TABLE swjed (k INTEGER, n TEXT);"
                                      "INSERT INTO swrsp VALUES (1, 'FV');"
                                      "INSERT INTO swjed VALUES (1, 'szt');"));
}

void TestControls::cleanup()
{
    // The harness goes before m_db is closed.
    m_h.reset();
    m_db.close();
}

Editor *TestControls::editor(const QString &name)
{
    auto *e = new Editor(name);
    // The editor is registered in vui::windows() and shown. The refresh tests expect the broadcast
    // to reach controls of registered windows.
    vui::windows().add(e);
    e->show();
    return e;
}

void TestControls::dataChanged_data()
{
    // Each row holds an action on a fresh editor and whether FormDataChanged must report a change
    // afterwards.
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("changed");
    QTest::newRow("typed text box")
        << Action([](Editor &e) { QTest::keyClicks(e.txtNazwa, "x"); }) << true;
    QTest::newRow("text box in a frame")
        << Action([](Editor &e) { QTest::keyClicks(e.txtUlica, "x"); }) << true;
    QTest::newRow("multi-line box")
        << Action([](Editor &e) { QTest::keyClicks(e.txtUwagi, "x"); }) << true;
    QTest::newRow("check box clicked") << Action([](Editor &e) { e.chkAktywny->click(); }) << true;
    QTest::newRow("plain combo chosen")
        << Action([](Editor &e) { QTest::keyClick(e.cmbPlain, Qt::Key_Down); }) << true;
    QTest::newRow("rich text") << Action([](Editor &e) { QTest::keyClicks(e.rtfOpis, "x"); })
                               << true;
    QTest::newRow("number typed") << Action([](Editor &e) { QTest::keyClicks(e.numKwota, "12"); })
                                  << true;
    QTest::newRow("Kel combo chosen")
        << Action([](Editor &e) { QTest::keyClick(e.cmbJm, Qt::Key_Down); }) << true;
    QTest::newRow("Kel list marked")
        << Action([](Editor &e) { e.lstGrupy->setDataChanged(true); }) << true;
    // The image has no edit of its own, so it is marked through the "DataChanged" dynamic
    // property.
    QTest::newRow("image marked") << Action([](Editor &e) {
        e.imgLogo->setProperty("DataChanged", true);
    }) << true;
    QTest::newRow("set by the program") << Action([](Editor &e) {
        // Values set by the program, rather than typed or clicked, must leave the form unchanged.
        e.txtNazwa->setText(QStringLiteral("Alfa"));
        e.chkAktywny->setChecked(true);
        e.cmbPlain->setCurrentIndex(1);
    }) << false;
    // Outside the family: a list box, a check list and a parameter grid.
    QTest::newRow("list box") << Action([](Editor &e) {
        QTest::keyClick(e.lstPlain, Qt::Key_Down);
    }) << false;
    QTest::newRow("check list") << Action([](Editor &e) {
        e.chkRejestry->setChecked(0, true);
        e.chkRejestry->setProperty("DataChanged", true);
    }) << false;
    QTest::newRow("parameter grid")
        << Action([](Editor &e) { e.parRaport->setProperty("DataChanged", true); }) << false;
}

void TestControls::dataChanged()
{
    QFETCH(Action, action);
    QFETCH(bool, changed);
    Editor *e = editor();
    // Setting the flag and then clearing it shows that FormDataChangedSet reaches every control in
    // the family before the action runs.
    FormDataChangedSet(e, true);
    QVERIFY(FormDataChanged(e));
    FormDataChangedSet(e, false);
    QVERIFY(!FormDataChanged(e));
    action(*e);
    QCOMPARE(FormDataChanged(e), changed);
    // Clearing after a real change must bring FormDataChanged back to false.
    FormDataChangedSet(e, false);
    QVERIFY(!FormDataChanged(e));
}

void TestControls::clear()
{
    Editor *e = editor();
    e->txtNazwa->setText(QStringLiteral("Alfa"));
    e->txtUlica->setText(QStringLiteral("Polna"));
    e->txtUwagi->setPlainText(QStringLiteral("uwagi"));
    e->cmbPlain->setCurrentIndex(1);
    e->lstPlain->setCurrentRow(1);
    e->chkAktywny->setChecked(true);
    e->rtfOpis->setPlainText(QStringLiteral("opis"));
    e->numKwota->setValue(12.5);
    e->datData->setValue(QDate(2024, 3, 15));
    e->cmbJm->setValue(2);
    e->lstGrupy->setValue(2);
    e->clkSymbol->setValue(7);
    e->clkSymbol->setText(QStringLiteral("PKWiU"));
    e->chkRejestry->setChecked(0, true);
    e->updIlosc->setValue(5);

    // FormClear empties most kinds, the text box inside the frame included. It leaves the Kel
    // list, the check list and the up-down control as they were, and it asks nothing.
    FormClear(e);
    QCOMPARE(e->txtNazwa->text(), QString());
    QCOMPARE(e->txtUlica->text(), QString());
    QCOMPARE(e->txtUwagi->toPlainText(), QString());
    QCOMPARE(e->cmbPlain->currentText(), QString());
    QCOMPARE(e->lstPlain->currentRow(), -1);
    QCOMPARE(e->chkAktywny->checkState(), Qt::Unchecked);
    QCOMPARE(e->rtfOpis->toPlainText(), QString());
    QVERIFY(e->numKwota->isNull()); // empty, not 0
    QVERIFY(e->datData->isNull());
    QCOMPARE(e->datData->Text(), QString());
    QVERIFY(e->cmbJm->Value().isNull());
    // The clickable control loses its value entirely (an invalid QVariant), while the Kel combo's
    // value is null.
    QVERIFY(!e->clkSymbol->Value().isValid());
    QCOMPARE(e->clkSymbol->Text(), QString());
    // Left alone.
    QCOMPARE(e->lstGrupy->Value(), QVariant(2));
    QVERIFY(e->chkRejestry->isChecked(0));
    QCOMPARE(e->updIlosc->value(), 5);
    QVERIFY(m_h->prompts().asked().isEmpty());
}

void TestControls::enable_data()
{
    // Each row holds the KolorTla setting text and the expected background of a disabled control.
    QTest::addColumn<QString>("kolorTla");
    QTest::addColumn<QColor>("background");
    const QColor window = QApplication::palette().color(QPalette::Active, QPalette::Base);
    QTest::newRow("1: window colours") << "1" << window;
    // "1" and text that is not a number both fall back to the system's Base colour.
    QTest::newRow("not a number: window colours") << "" << window;
    QTest::newRow("info background")
        << "-2147483624" << vui::colorFromNumber(qint32(0x80000018), QApplication::palette());
    // "255" gives red 255 with green and blue 0.
    QTest::newRow("red") << "255" << QColor(255, 0, 0);
}

void TestControls::enable()
{
    QFETCH(QString, kolorTla);
    QFETCH(QColor, background);
    // The setting is written before the editor is created, and ControlEnable reads it.
    RegSettings().KolorTla = kolorTla;
    Editor *e = editor();
    const QPalette system = QApplication::palette();
    const QPalette checkPalette = e->chkAktywny->palette();

    ControlEnable(e->txtNazwa, false);
    QVERIFY(!e->txtNazwa->isEnabled());
    // A disabled text box gets the chosen background and keeps the system's active text colour.
    QCOMPARE(e->txtNazwa->palette().color(QPalette::Disabled, QPalette::Base), background);
    QCOMPARE(e->txtNazwa->palette().color(QPalette::Disabled, QPalette::Text),
        system.color(QPalette::Active, QPalette::Text));
    // Disabling a control also takes it out of the Tab order. Enabling it brings it back, along
    // with the system Base colour.
    QVERIFY(!(e->txtNazwa->focusPolicy() & Qt::TabFocus));

    ControlEnable(e->chkAktywny, false);
    QVERIFY(!e->chkAktywny->isEnabled());
    // The check box's palette is not touched by ControlEnable.
    QCOMPARE(e->chkAktywny->palette(), checkPalette);

    ControlEnable(e->txtNazwa, true);
    QVERIFY(e->txtNazwa->isEnabled());
    QCOMPARE(e->txtNazwa->palette().color(QPalette::Active, QPalette::Base),
        system.color(QPalette::Active, QPalette::Base));
    QVERIFY(e->txtNazwa->focusPolicy() & Qt::TabFocus);
}

void TestControls::refreshBySlownik()
{
    Editor *e = editor();
    e->cmbJm->setDatabase(m_db);
    e->cmbJm->setSql(QStringLiteral("SELECT k, n FROM swjed"));
    e->cmbJm->setSlownik(QStringLiteral("SWJED"));
    auto *cmbRsp = Editor::named(new vui::KelCombo(e), "cmbRejestr");
    auto *lstRsp = Editor::named(new vui::KelList(e), "lstRejestr");
    auto *chkRsp = Editor::named(new vui::KelListCheck(e), "chkRejestr");
    // These three controls are tied to SWRSP through the "Slownik" property, not setSlownik.
    for (auto *c : { static_cast<QObject *>(cmbRsp), static_cast<QObject *>(lstRsp),
             static_cast<QObject *>(chkRsp) })
        c->setProperty("Slownik", QStringLiteral("SWRSP"));
    cmbRsp->setDatabase(m_db);
    cmbRsp->setSql(QStringLiteral("SELECT k, n FROM swrsp"));
    lstRsp->setDatabase(m_db);
    lstRsp->setSql(QStringLiteral("SELECT k, n FROM swrsp"));
    chkRsp->setDatabase(m_db);
    chkRsp->setSql(QStringLiteral("SELECT k, n FROM swrsp"));
    e->parRaport->setSlownik(QStringLiteral("SWRSP"));
    vui::KelParamRow row;
    row.label = QStringLiteral("Rejestr");
    row.editor = QStringLiteral("COMBO");
    row.list = QStringLiteral("SELECT k, n FROM swrsp");
    // The parameter grid row uses a COMBO editor filled from swrsp, with the grid tied to SWRSP.
    const int paramRow = e->parRaport->addRow(row);
    e->parRaport->setDatabase(m_db);
    e->cmbJm->Refresh();
    cmbRsp->Refresh();
    lstRsp->Refresh();
    chkRsp->Refresh();
    auto *cell = qobject_cast<vui::KelCombo *>(e->parRaport->editorAt(paramRow));
    QVERIFY(cell);
    // The cell is checked against its own starting count, so the test does not depend on how many
    // entries the grid loaded at first.
    const int cellBefore = cell->entryCount();

    m_db.execute(QStringLiteral("INSERT INTO swrsp VALUES (2, 'KOR')"));
    m_db.execute(QStringLiteral("INSERT INTO swjed VALUES (2, 'kg')"));
    // After one new row in each table, only the SWRSP controls reload: each goes from 1 to 2
    // entries, and the grid cell gains one.
    ComboRefreshBySlownik(QStringLiteral("swrsp")); // the name's letter case does not count
    QCOMPARE(cmbRsp->entryCount(), 2);
    QCOMPARE(lstRsp->entryCount(), 2);
    QCOMPARE(chkRsp->entryCount(), 2);
    QCOMPARE(cell->entryCount(), cellBefore + 1);
    // cmbJm belongs to SWJED, so it keeps its one entry even though swjed now has two rows.
    QCOMPARE(e->cmbJm->entryCount(), 1); // another dictionary
    QVERIFY(m_h->prompts().asked().isEmpty());
}

void TestControls::refreshStopsAtFailure()
{
    // The recorder collects every error reported while this test runs.
    verrors::Recorder recorder;
    Editor *broken = editor(QStringLiteral("dokA"));
    broken->cmbJm->setDatabase(m_db);
    // dokA's combo reads a missing table, so its refresh fails. dokA is registered before dokB.
    broken->cmbJm->setSql(QStringLiteral("SELECT k, n FROM brak"));
    broken->cmbJm->setSlownik(QStringLiteral("SWJED"));
    Editor *later = editor(QStringLiteral("dokB"));
    later->cmbJm->setDatabase(m_db);
    later->cmbJm->setSql(QStringLiteral("SELECT k, n FROM swjed"));
    later->cmbJm->setSlownik(QStringLiteral("SWJED"));
    // The broadcast records one error under its own name and stops there.
    ComboRefreshBySlownik(QStringLiteral("SWJED"));
    QCOMPARE(recorder.procedures(), QStringList({ QStringLiteral("ComboRefreshBySlownik") }));
    // Had dokB been refreshed, swjed's single row would have left it with 1 entry instead of 2.
    QCOMPARE(later->cmbJm->entryCount(), 2); // not visited: still its two code-written entries
}

QTEST_MAIN(TestControls)
#include "test_controls.moc"
