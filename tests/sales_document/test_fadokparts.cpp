// The sales document editor's parts, driven offscreen through a small editor that composes them:
// the line grids' column layout per VAT basis and method, inserting rows (reusing row 1,
// scrolling from the fifth line), removal (paired in a correction), the line buttons and showing
// a row in a fake line editor; the attachments' scan names through a fake scan dialog and the
// "mnuZrodlo" pop-up driving the list through the main window's commands.

#include "forms_common/attachments.h"
#include "forms_common/captiongrid.h"
#include "main_window/listcommands.h"
#include "main_window/windowcatalog.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"
#include "sales_document/fadokattachments.h"
#include "sales_document/fadoklines.h"
#include "support/uiharness.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

using uitest::UiHarness;

namespace {

// The line editor as the grids see it: the protocol members and the named controls.
class FakeLineEditor : public QWidget, public vui::LineEditor {
public:
    // Builds every control as a child in one vertical layout and gives it an object name equal to
    // its member name. cmdDodaj starts disabled so that rowIntoLineEditor can see that showing a
    // row enables it.
    FakeLineEditor()
    {
        auto *layout = new QVBoxLayout(this);
        // Names the widget, adds it to the layout and returns it. The returned pointer is not used
        // at any call here, because each member is assigned inside the argument.
        const auto add = [&](QWidget *w, const char *name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        add(txtPozycja = new QLineEdit, "txtPozycja");
        add(txtSymbol = new QLineEdit, "txtSymbol");
        add(txtNazPro = new QPlainTextEdit, "txtNazPro");
        using Box = std::pair<vui::KelNumber **, const char *>;
        // Walks pairs of member address and name, so that each of the seven number boxes is
        // created, stored in its member and named in one place.
        for (auto [box, name] : std::initializer_list<Box> { { &txtIlosc, "txtIlosc" },
                 { &txtCenanet, "txtCenanet" }, { &txtCenabr, "txtCenabr" },
                 { &txtCenawal, "txtCenawal" }, { &txtWartNetto, "txtWartNetto" },
                 { &txtWartVAT, "txtWartVAT" }, { &txtWartBrutto, "txtWartBrutto" } })
            add(*box = new vui::KelNumber, name);
        add(cmbIndjed = new vui::KelCombo, "cmbIndjed");
        // Unit entries use the same text as key and caption. The row's "kg" cell is then read back
        // with Value() in rowIntoLineEditor.
        cmbIndjed->AddEntry(QStringLiteral("szt"), QStringLiteral("szt"));
        cmbIndjed->AddEntry(QStringLiteral("kg"), QStringLiteral("kg"));
        add(cmbIndvat = new vui::KelCombo, "cmbIndvat");
        // The VAT entries are keyed by integers, so rowIntoLineEditor reads the chosen rate back
        // with Text() ("8") and not with Value().
        cmbIndvat->AddEntry(23, QStringLiteral("23"));
        cmbIndvat->AddEntry(8, QStringLiteral("8"));
        add(cmbIndksp = new vui::KelCombo, "cmbIndksp");
        cmbIndksp->AddEntry(QStringLiteral("PKWiU"), QStringLiteral("PKWiU"));
        add(cmbIndwks = new vui::KelCombo, "cmbIndwks");
        // The key "W1" differs from the shown caption. Reading Value() in rowIntoLineEditor
        // therefore checks that the row's "W1" picks the entry by its key.
        cmbIndwks->AddEntry(QStringLiteral("W1"), QStringLiteral("Sprzedaż (W1)"));
        add(txtSymksp = new vui::KelClick, "txtSymksp");
        add(cmdNowa = new QPushButton, "cmdNowa");
        add(cmdWpiszPro = new QPushButton, "cmdWpiszPro");
        add(cmdDodaj = new QPushButton, "cmdDodaj");
        cmdDodaj->setEnabled(false);
    }

    // The three setters only record what the grids pass. lineButtonsNeedRate compares them with
    // the host's price level (2), rate and currency ("EUR").
    void setParPozCen(const QVariant &level) override { parPozCen = level; }
    void setParKurs(double rate) override { parKurs = rate; }
    void setParWaluta(const QString &currency) override { parWaluta = currency; }
    void setPozIndpro(qint32 indpro) override { m_indpro = indpro; }
    qint32 pozIndpro() const override { return m_indpro; }
    // Counts the grids' requests for a new line, so that a reused line editor shows a count of 2.
    void cmdNowa_Click() override { ++nowa; }
    // Records each product index handed over for a price read, in call order; showing one row must
    // add exactly one entry.
    void OdczytCen(qint32 indpro) override { odczytCen << indpro; }

    QLineEdit *txtPozycja, *txtSymbol;
    QPlainTextEdit *txtNazPro;
    vui::KelNumber *txtIlosc, *txtCenanet, *txtCenabr, *txtCenawal, *txtWartNetto, *txtWartVAT,
        *txtWartBrutto;
    vui::KelCombo *cmbIndjed, *cmbIndvat, *cmbIndksp, *cmbIndwks;
    vui::KelClick *txtSymksp;
    QPushButton *cmdNowa, *cmdWpiszPro, *cmdDodaj;

    QVariant parPozCen;
    // Starts at -1 so that a rate the grids never set cannot be mistaken for a set rate.
    double parKurs = -1;
    QString parWaluta;
    int nowa = 0;
    QList<qint32> odczytCen;

private:
    qint32 m_indpro = 0;
};

// The smallest editor that composes both parts, with its state in plain members.
class TestEditor : public QWidget,
                   public fadok::LinesHost,
                   public fadok::AttachmentsHost,
                   public AttachmentListWindow {
public:
    // The lines part must exist first, because the attachments part is built on its tabZrodlo()
    // tab. Both grids then get the full column set before the net, per-line layout is applied.
    // setKind runs last so that tabs and the "Cena euro" column start as for the default kind.
    // Only tabPoz() goes into the layout, so the grids and the attachment list are reached through
    // that tab widget.
    TestEditor()
    {
        setObjectName(QStringLiteral("dokFADOK"));
        setWindowTitle(QStringLiteral("Dokument sprzedaży [Nowy]"));
        lines = new fadok::FadokLines(*this, this);
        attachments = new fadok::FadokAttachments(*this, lines->tabZrodlo());
        lines->UstawKolumnyPozycji(lines->gridPoz());
        lines->UstawKolumnyPozycji(lines->gridKor());
        lines->UstawUkladKolumn(QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
        setKind(rodzaj);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(lines->tabPoz());
        resize(700, 260);
    }

    QWidget *editorWindow() override { return this; }
    QString rodzajDokumentu() const override { return rodzaj; }
    bool kursWidoczny() const override { return kursShown; }
    QVariant kurs() const override { return kursValue; }
    void kursFocus() override { ++kursFocusCount; }
    QVariant kursPoprzedni() const override { return kursPrev; }
    // This level reaches the line editor as parPozCen, which lineButtonsNeedRate expects to be 2.
    qint32 konPoziom() const override { return 2; }
    QString waluta() const override { return QStringLiteral("EUR"); }
    bool dokKorEnabled() const override { return dokKor; }
    void setZmieniony(bool value) override { zmieniony = value; }
    void SumujWartosc() override { ++sumuj; }
    // Loads the line editor through the window registry under "dokFAPOZ". lineEditor() looks it up
    // under the same name, and a second "Nowa" finds the same instance there.
    QWidget *lineEditorLoad() override
    {
        return vui::windows().load<FakeLineEditor>(
            QStringLiteral("dokFAPOZ"), [] { return new FakeLineEditor; });
    }
    // The register index 3 and numer() make up the proposed scan names in scanNames, for example
    // "sp3__s1" for an empty number.
    qint32 rejestrIndrsp() const override { return 3; }
    QString rejestrNazwa() const override { return QStringLiteral("Sprzedaż"); }
    QString numer() const override { return numerText; }

    // The shared list commands forward to the attachments part, so the main window's pop-up items
    // work on whichever such window is active.
    void ZrodloNowy() override { attachments->ZrodloNowy(); }
    void ZrodloUsun() override { attachments->ZrodloUsun(); }
    void ZrodloPlik() override { attachments->ZrodloPlik(); }
    QTreeWidget *lstZrodlo() override { return attachments->lstZrodlo(); }

    vui::FlexGrid *poz() const { return lines->gridPoz(); }
    vui::FlexGrid *kor() const { return lines->gridKor(); }
    // Returns null while no line editor has been loaded; lineButtonsNeedRate relies on this after
    // three refused requests.
    FakeLineEditor *lineEditor() const
    {
        return dynamic_cast<FakeLineEditor *>(vui::windows().find(QStringLiteral("dokFAPOZ")));
    }
    // A line handed back as the line editor does: a new row, its number with a leading blank.
    void addLine(vui::FlexGrid *grid, const QString &name)
    {
        qint32 wiersz = 0;
        lines->WstawWiersz(grid, QString(), wiersz);
        GridCellSet(grid, fadok::kLp, QStringLiteral(" ") + QString::number(wiersz - 1));
        GridCellSet(grid, fadok::kNazwa, name);
    }
    // The kind is stored before the parts are told, because rodzajDokumentu() returns this member
    // to them.
    void setKind(const QString &kind)
    {
        rodzaj = kind;
        lines->ZmianaRodzaju(kind);
        lines->UstawCenaEuro(kind);
    }

    fadok::FadokLines *lines;
    fadok::FadokAttachments *attachments;
    QString rodzaj = QStringLiteral("FVAT");
    bool kursShown = false;
    QVariant kursValue;
    QVariant kursPrev;
    // True by default. rowIntoLineEditor clears it to build a correction from a loaded document,
    // which disables the new-product buttons.
    bool dokKor = true;
    bool zmieniony = false;
    // Counts total recalculations; removeRows expects exactly one per removal.
    int sumuj = 0;
    // Counts focus requests on the rate field; each refused line request in lineButtonsNeedRate
    // adds one, three in all.
    int kursFocusCount = 0;
    QString numerText;
};

// Reads the header row, row 0, in column order, including hidden columns.
QStringList captions(vui::FlexGrid *grid)
{
    QStringList out;
    for (int c = 0; c < grid->cols(); ++c)
        out << grid->textMatrix(0, c);
    return out;
}

// Skips the header and joins the trimmed L.p. with the name, so " 1" and "A" give "1:A" and an
// emptied row gives ":".
QStringList names(vui::FlexGrid *grid)
{
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r)
        out << fadok::GridCellAt(grid, r, fadok::kLp).trimmed() + QLatin1Char(':')
                + fadok::GridCellAt(grid, r, fadok::kNazwa);
    return out;
}

bool shown(vui::FlexGrid *grid, const QString &caption)
{
    return !grid->isColumnHidden(GridColFind(grid, caption));
}

// Registers the window before showing and activating it, so that code acting on the active window
// finds this editor.
void showActive(QWidget *w)
{
    vui::windows().add(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

class TestFadokParts : public QObject {
    Q_OBJECT

private slots:
    void columnLayout_data();
    void columnLayout();
    void kindChange();
    void insertRows();
    void removeRows_data();
    void removeRows();
    void correctionRemovesPairs();
    void lineButtonsNeedRate();
    void rowIntoLineEditor();
    void scanNames();
    void attachmentMenu();
};

// Each row lists layouts applied in turn after the constructor's own, the expected captions at
// positions 6 to 12, and which of the five price and value columns stay visible.
void TestFadokParts::columnLayout_data()
{
    QTest::addColumn<QStringList>("setups"); // "basis/method" in turn
    QTest::addColumn<QStringList>("order"); // captions at positions 6 to 12
    QTest::addColumn<QStringList>("visible"); // of the two prices and three values

    const QStringList netOrder { "Cena netto", "Cena brutto", "Cena euro", "St.VAT",
        "Wartość netto", "Wartość brutto", "Kwota VAT" };
    // The gross order moves "Wartość brutto" from position 11 to position 9, ahead of "St.VAT".
    // The other six columns keep their relative order.
    const QStringList grossOrder { "Cena netto", "Cena brutto", "Cena euro", "Wartość brutto",
        "St.VAT", "Wartość netto", "Kwota VAT" };
    QTest::newRow("net basis, per-line VAT: net price, every value")
        << QStringList { "NETTO/POZYCJA" } << netOrder
        << QStringList { "Cena netto", "Wartość netto", "Kwota VAT", "Wartość brutto" };
    QTest::newRow("gross basis, per-line VAT: gross value moved before the rate")
        << QStringList { "BRUTTO/POZYCJA" } << grossOrder
        << QStringList { "Cena brutto", "Wartość netto", "Kwota VAT", "Wartość brutto" };
    QTest::newRow("net basis, footer VAT: only the net value")
        << QStringList { "NETTO/STOPKA" } << netOrder
        << QStringList { "Cena netto", "Wartość netto" };
    QTest::newRow("gross basis, footer VAT: only the gross value")
        << QStringList { "BRUTTO/STOPKA" } << grossOrder
        << QStringList { "Cena brutto", "Wartość brutto" };
    // A later net layout must undo a gross one, so the column order depends only on the last setup
    // and not on earlier ones.
    QTest::newRow("gross register, then a net one: as the net one set up directly")
        << QStringList { "BRUTTO/STOPKA", "NETTO/POZYCJA" } << netOrder
        << QStringList { "Cena netto", "Wartość netto", "Kwota VAT", "Wartość brutto" };
    // A second gross setup must not move "Wartość brutto" again.
    QTest::newRow("gross set up twice: the same order")
        << QStringList { "BRUTTO/POZYCJA", "BRUTTO/POZYCJA" } << grossOrder
        << QStringList { "Cena brutto", "Wartość netto", "Kwota VAT", "Wartość brutto" };
    // Only "STOPKA" counts as footer VAT; any other method gets the per-line columns.
    QTest::newRow("a method other than STOPKA shows the per-line columns")
        << QStringList { "NETTO/INNY" } << netOrder
        << QStringList { "Cena netto", "Wartość netto", "Kwota VAT", "Wartość brutto" };
}

// "BRUTTO/STOPKA" is split at the slash into basis "BRUTTO" and method "STOPKA", and each setup is
// applied on top of the constructor's NETTO/POZYCJA.
void TestFadokParts::columnLayout()
{
    QFETCH(QStringList, setups);
    QFETCH(QStringList, order);
    QFETCH(QStringList, visible);
    UiHarness h(uitest::noDatabase());
    auto *e = new TestEditor;
    for (const QString &s : setups)
        e->lines->UstawUkladKolumn(
            s.section(QLatin1Char('/'), 0, 0), s.section(QLatin1Char('/'), 1));
    // The correction grid must follow the same layout as gridPoz. There are 19 columns: six fixed,
    // seven that depend on the layout, and six trailing ones.
    for (vui::FlexGrid *grid : { e->poz(), e->kor() }) {
        const QStringList all = captions(grid);
        QCOMPARE(all.size(), 19);
        QCOMPARE(all.mid(0, 6),
            (QStringList { "L.p.", "Indpro", "Symbol", "Nazwa towaru, usługi", "Ilość", "J.m." }));
        QCOMPARE(all.mid(6, 7), order);
        QCOMPARE(all.mid(13),
            (QStringList { "Klasyfikacja", "Nr statystyczny", "Wyróżnik", "Netto waluta",
                "VAT waluta", "Brutto waluta" }));
        // "Cena euro" is left out here because its visibility follows the document kind (see
        // kindChange). The currency value columns are always shown, and Indpro and Symbol are
        // always hidden.
        for (const char *c :
            { "Cena netto", "Cena brutto", "Wartość netto", "Kwota VAT", "Wartość brutto" })
            QCOMPARE(shown(grid, QString::fromUtf8(c)), visible.contains(QString::fromUtf8(c)));
        for (const char *c : { "Netto waluta", "VAT waluta", "Brutto waluta" })
            QVERIFY(shown(grid, QString::fromUtf8(c)));
        QVERIFY(!shown(grid, fadok::kIndpro) && !shown(grid, fadok::kSymbol));
    }
    delete e;
}

// For a plain invoice, the before-correction tab (index 1) is hidden and tab 0 has the ordinary
// caption.
void TestFadokParts::kindChange()
{
    UiHarness h(uitest::noDatabase());
    auto *e = new TestEditor;
    QTabWidget *tabs = e->lines->tabPoz();
    QVERIFY(!tabs->isTabVisible(1));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Pozycje dokumentu"));
    QVERIFY(!shown(e->poz(), fadok::kCenaEuro));

    // "Cena euro" follows the kind on gridPoz only.
    e->setKind(QStringLiteral("KFWDT"));
    QVERIFY(tabs->isTabVisible(1));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Winno być po korekcie"));
    // The expected caption ends with a space; the line editor's title in rowIntoLineEditor
    // includes it too.
    QCOMPARE(tabs->tabText(1), QStringLiteral("Było przed korektą "));
    QVERIFY(shown(e->poz(), fadok::kCenaEuro) && shown(e->kor(), fadok::kCenaEuro));

    // A correction to another correction keeps paired lines; unequal row counts empty both.
    e->addLine(e->poz(), QStringLiteral("A"));
    e->addLine(e->kor(), QStringLiteral("A"));
    // Moving from KFWDT to KFVAT with one line in each grid keeps both lines. KFVAT then shows
    // "Cena euro" only on gridKor.
    e->setKind(QStringLiteral("KFVAT"));
    QCOMPARE(names(e->poz()), QStringList { "1:A" });
    QCOMPARE(names(e->kor()), QStringList { "1:A" });
    QVERIFY(!shown(e->poz(), fadok::kCenaEuro) && shown(e->kor(), fadok::kCenaEuro));
    // gridPoz now has two lines and gridKor one. Setting KFVAT again empties both grids, leaving
    // the header and one empty row.
    e->addLine(e->poz(), QStringLiteral("B"));
    e->setKind(QStringLiteral("KFVAT"));
    QCOMPARE(e->poz()->rows(), 2);
    QVERIFY(!fadok::GridHasLines(e->poz()) && !fadok::GridHasLines(e->kor()));

    // Leaving the correction drops the before-lines and hides their tab, even while it shows.
    e->addLine(e->poz(), QStringLiteral("A"));
    e->addLine(e->kor(), QStringLiteral("A0"));
    // The before tab is current when the kind turns into a plain invoice. The tab must still be
    // hidden and the selection must move back to tab 0.
    tabs->setCurrentIndex(1);
    e->setKind(QStringLiteral("FVAT"));
    QVERIFY(!tabs->isTabVisible(1));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(names(e->poz()), QStringList { "1:A" });
    QVERIFY(!fadok::GridHasLines(e->kor()));
    delete e;
}

// Covers reuse of the empty first row, positioning on a line number, and scrolling so that a new
// line shows fourth from the top.
void TestFadokParts::insertRows()
{
    UiHarness h(uitest::noDatabase());
    auto *e = new TestEditor;
    e->show();
    vui::FlexGrid *g = e->poz();
    // Room for three and a half rows, so that the grid has to scroll and the top row asked for
    // differs from the one that merely keeps the current row in view.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 7/2 gives three and a half rows, plus the frame on both sides.
    g->setFixedHeight(g->verticalHeader()->defaultSectionSize() * 7 / 2 + 2 * g->frameWidth());
    // The top row the grid shows when asked for row r (read back the same way).
    const auto topFor = [g](int r) {
        QScrollBar *bar = g->verticalScrollBar();
        const int keep = bar->value();
        g->setTopRow(r);
        const int top = g->topRow();
        bar->setValue(keep);
        return top;
    };

    qint32 wiersz = 0;
    // On an empty grid, the blank row 1 is taken instead of adding a row: rows stays 2, the
    // current row is 1, wiersz is 2, and the document is marked changed.
    e->lines->WstawWiersz(g, QString(), wiersz);
    QCOMPARE(wiersz, 2);
    QCOMPARE(g->rows(), 2); // the empty first row is reused
    QCOMPARE(g->row(), 1);
    QVERIFY(e->zmieniony);
    // Numbering row 1 makes it a line, as addLine does, so the next insert appends row 2.
    GridCellSet(g, fadok::kLp, QStringLiteral(" 1"));
    e->lines->WstawWiersz(g, QString(), wiersz);
    QCOMPARE(wiersz, 3);
    QCOMPARE(g->rows(), 3);
    QCOMPARE(g->row(), 2);
    GridCellSet(g, fadok::kLp, QStringLiteral(" 2"));

    // From the fifth line on, the new line shows fourth from the top.
    for (int line = 3; line <= 10; ++line) {
        e->lines->WstawWiersz(g, QString(), wiersz);
        QCOMPARE(wiersz, line + 1);
        QCOMPARE(g->row(), line);
        GridCellSet(g, fadok::kLp, QStringLiteral(" ") + QString::number(line));
        if (line >= 5)
            QCOMPARE(g->topRow(), topFor(line - 3));
    }
    QCOMPARE(g->rows(), 11);

    // Re-entering line 8 of 10, in view, positions on it and does not scroll; a line number
    // addresses its row whatever the row count.
    g->setTopRow(7);
    const int before = g->topRow();
    e->zmieniony = false;
    e->lines->WstawWiersz(g, QStringLiteral(" 8"), wiersz);
    QCOMPARE(wiersz, 9);
    QCOMPARE(g->row(), 8);
    QCOMPARE(g->topRow(), before);
    QVERIFY(e->zmieniony);
    // A number without the leading blank still addresses its row, and positioning never adds a
    // row: the count stays at 11.
    e->lines->WstawWiersz(g, QStringLiteral("3"), wiersz);
    QCOMPARE(wiersz, 4);
    QCOMPARE(g->row(), 3);
    QCOMPARE(g->rows(), 11);
    delete e;
}

void TestFadokParts::removeRows_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("remove");
    QTest::addColumn<QStringList>("left");

    // Removing the only line empties row 1 instead of deleting it, so the grid keeps the header
    // and one row.
    QTest::newRow("the only line: row 1 emptied, 2 rows kept") << 1 << 1 << QStringList { ":" };
    QTest::newRow("line 2 of 4: the rest renumbered 1, 2, 3")
        << 4 << 2 << QStringList { "1:L1", "2:L3", "3:L4" };
    QTest::newRow("the last of 3") << 3 << 3 << QStringList { "1:L1", "2:L2" };
}

// The expected row count is qMax(2, lines). For example, 4 lines make 5 rows, and removing one
// leaves 4; a single line leaves 2.
void TestFadokParts::removeRows()
{
    QFETCH(int, lines);
    QFETCH(int, remove);
    QFETCH(QStringList, left);
    UiHarness h(uitest::noDatabase());
    auto *e = new TestEditor;
    for (int i = 1; i <= lines; ++i)
        e->addLine(e->poz(), QStringLiteral("L") + QString::number(i));
    e->poz()->setRow(remove);
    e->zmieniony = false;
    // The removal goes through the named button, as a user click would.
    QVERIFY(UiHarness::click(e, QStringLiteral("cmdPozUsun")));
    QCOMPARE(names(e->poz()), left);
    QCOMPARE(e->poz()->rows(), qMax(2, lines));
    QVERIFY(e->zmieniony); // a removed line is a change
    QCOMPARE(e->sumuj, 1);

    // Nothing left to remove: nothing changes.
    if (lines == 1) {
        e->zmieniony = false;
        e->lines->cmdPozUsun_Click();
        QVERIFY(!e->zmieniony);
    }
    delete e;
}

// In a correction, each removal takes the same row from both grids, so the after and before lines
// stay paired.
void TestFadokParts::correctionRemovesPairs()
{
    UiHarness h(uitest::noDatabase());
    auto *e = new TestEditor;
    e->setKind(QStringLiteral("KFVAT"));
    for (const char *n : { "A", "B", "C" }) {
        e->addLine(e->poz(), QString::fromLatin1(n) + QStringLiteral(" po"));
        e->addLine(e->kor(), QString::fromLatin1(n) + QStringLiteral(" przed"));
    }
    // Tab 1 showing: gridKor's current row decides, gridPoz loses the same row.
    e->lines->tabPoz()->setCurrentIndex(1);
    e->poz()->setRow(3);
    e->kor()->setRow(2);
    e->lines->cmdPozUsun_Click();
    QCOMPARE(names(e->poz()), (QStringList { "1:A po", "2:C po" }));
    QCOMPARE(names(e->kor()), (QStringList { "1:A przed", "2:C przed" }));

    // Tab 0 showing: gridPoz's row decides.
    e->lines->tabPoz()->setCurrentIndex(0);
    e->kor()->setRow(1);
    e->poz()->setRow(2);
    e->lines->cmdPozUsun_Click();
    QCOMPARE(names(e->poz()), QStringList { "1:A po" });
    QCOMPARE(names(e->kor()), QStringList { "1:A przed" });
    QCOMPARE(e->poz()->rows(), e->kor()->rows());
    delete e;
}

// The rate field is shown, so line requests need a usable rate. Each refusal shows one prompt and
// moves the focus to the rate.
void TestFadokParts::lineButtonsNeedRate()
{
    UiHarness h(uitest::noDatabase());
    auto *e = new TestEditor;
    e->kursShown = true;

    // A rate of 0 refuses a new line; "Popraw" lets 0 through to "Nowa", which refuses once.
    e->kursValue = 0.0;
    // Each answer is queued for the given message. A rate of 0 refuses "Nowa", and "Popraw" passes
    // the 0 on to "Nowa", which refuses once more.
    h.prompts().answer(vui::Answer::Ok, fadok::FadokLines::kursWymaganyTekst());
    QVERIFY(UiHarness::click(e, QStringLiteral("cmdPozNowa")));
    h.prompts().answer(vui::Answer::Ok, fadok::FadokLines::kursWymaganyTekst());
    QVERIFY(UiHarness::click(e, QStringLiteral("cmdPozPopraw")));
    // An empty rate: "Popraw" refuses by itself.
    e->kursValue = QVariant();
    h.prompts().answer(vui::Answer::Ok, fadok::FadokLines::kursWymaganyTekst());
    e->lines->cmdPozPopraw_Click();
    h.prompts().verifyAllUsed();
    QCOMPARE(h.prompts().asked().size(), 3);
    QCOMPARE(h.prompts().asked().first().icon, vui::Icon::Information);
    QCOMPARE(e->kursFocusCount, 3);
    QVERIFY(!e->lineEditor());

    // With a rate the line editor opens, owned by the editor, with the protocol members set.
    e->kursValue = 4.3215;
    e->lines->cmdPozNowa_Click();
    FakeLineEditor *le = e->lineEditor();
    QVERIFY(le);
    QCOMPARE(le->DokParent(), e);
    QCOMPARE(le->parPozCen.toInt(), 2);
    QCOMPARE(le->parKurs, 4.3215);
    QCOMPARE(le->parWaluta, QStringLiteral("EUR"));
    QCOMPARE(le->nowa, 1);
    QVERIFY(le->isVisible());
    QCOMPARE(le->parentWidget(), e);
    // One instance: "Nowa" again reuses it.
    e->lines->cmdPozNowa_Click();
    QCOMPARE(e->lineEditor(), le);
    QCOMPARE(le->nowa, 2);
    delete e;
}

// The editor is shown and active because clicks on the grid reach the line editor only from the
// active editor.
void TestFadokParts::rowIntoLineEditor()
{
    UiHarness h(uitest::noDatabase());
    auto *e = new TestEditor;
    showActive(e);
    e->addLine(e->poz(), QStringLiteral("Śruba M6"));
    // U+00A0 is the group separator and the comma the decimal mark, so the line editor must read
    // 1234.56 from this cell.
    const QString amount = QStringLiteral("1") + QChar(0x00A0) + QStringLiteral("234,56");
    using Cell = std::pair<QString, QString>;
    for (const auto &[caption, text] :
        std::initializer_list<Cell> { { fadok::kIndpro, QStringLiteral("17") },
            { fadok::kSymbol, QStringLiteral("SR6") }, { fadok::kIlosc, QStringLiteral("2") },
            { fadok::kJm, QStringLiteral("kg") }, { fadok::kCenaNetto, amount },
            { fadok::kCenaEuro, QStringLiteral("10,00") }, { fadok::kStVat, QStringLiteral("8") },
            { fadok::kWartNetto, QStringLiteral("2") + QChar(0x00A0) + QStringLiteral("469,12") },
            { fadok::kKlasyfikacja, QStringLiteral("PKWiU") },
            { fadok::kNrStatystyczny, QStringLiteral("25.94") },
            { fadok::kWyroznik, QStringLiteral("W1") } })
        GridCellSet(e->poz(), caption, text);

    // A click with no line editor open does nothing.
    e->zmieniony = false;
    e->lines->gridPoz_Click();
    QVERIFY(!e->zmieniony);

    // "Popraw" opens the editor and shows the current row; the currency price stays out until a
    // rate was set.
    e->lines->cmdPozPopraw_Click();
    FakeLineEditor *le = e->lineEditor();
    QVERIFY(le);
    QCOMPARE(le->txtPozycja->text(), QStringLiteral(" 1"));
    QCOMPARE(le->txtNazPro->toPlainText(), QStringLiteral("Śruba M6"));
    QCOMPARE(le->txtSymbol->text(), QStringLiteral("SR6"));
    QCOMPARE(le->txtIlosc->Value().toDouble(), 2.0);
    QCOMPARE(le->cmbIndjed->Value().toString(), QStringLiteral("kg"));
    QCOMPARE(le->txtCenanet->Value().toDouble(), 1234.56);
    QVERIFY(le->txtCenabr->isNull());
    QVERIFY(le->txtCenawal->isNull());
    QCOMPARE(le->cmbIndvat->Text(), QStringLiteral("8"));
    QCOMPARE(le->txtWartNetto->Value().toDouble(), 2469.12);
    QCOMPARE(le->cmbIndksp->Value().toString(), QStringLiteral("PKWiU"));
    QCOMPARE(le->txtSymksp->Text(), QStringLiteral("25.94"));
    QCOMPARE(le->cmbIndwks->Value().toString(), QStringLiteral("W1"));
    QCOMPARE(le->pozIndpro(), 17);
    QCOMPARE(le->odczytCen, QList<qint32> { 17 });
    QVERIFY(le->cmdDodaj->isEnabled() && le->cmdNowa->isEnabled());
    QVERIFY(e->zmieniony);

    // With the line editor open, a click on another row of the active editor shows that row.
    e->addLine(e->poz(), QStringLiteral("Nakrętka M6"));
    e->poz()->setRow(1);
    e->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e));
    const QRect cell
        = e->poz()->visualRect(e->poz()->model()->index(2, GridColFind(e->poz(), fadok::kNazwa)));
    QTest::mouseClick(e->poz()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(le->txtNazPro->toPlainText(), QStringLiteral("Nakrętka M6"));
    QCOMPARE(le->txtPozycja->text(), QStringLiteral(" 2"));

    // After a rate change the currency price follows; a correction built from a loaded document
    // fixes its lines (no new product), and the caption names the tab.
    e->kursPrev = 4.0;
    e->setKind(QStringLiteral("KFVAT"));
    e->lines->Wyczysc();
    e->addLine(e->poz(), QStringLiteral("Po"));
    e->addLine(e->kor(), QStringLiteral("Przed"));
    GridCellSet(e->kor(), fadok::kCenaEuro, QStringLiteral("12,50"));
    e->dokKor = false;
    e->lines->tabPoz()->setCurrentIndex(1);
    // The title carries the current tab's caption, trailing space included. "12,50" reads as 12.5.
    // New product and product entry are disabled, and so is the editor's own "Popraw" button.
    e->lines->WpiszPozycjeOkno(le, e->kor());
    QCOMPARE(le->windowTitle(), QStringLiteral("Pozycja dokumentu [Było przed korektą ]"));
    QCOMPARE(le->txtNazPro->toPlainText(), QStringLiteral("Przed"));
    QCOMPARE(le->txtCenawal->Value().toDouble(), 12.5);
    QVERIFY(!le->cmdNowa->isEnabled() && !le->cmdWpiszPro->isEnabled());
    QVERIFY(!e->lines->cmdPozPopraw()->isEnabled());
    delete e;
}

// Uses a fake scan dialog that holds only the name field. The modal handler records the proposed
// name and either creates an empty .jpg under that name in the scratch folder or leaves the path
// empty. It stores the path in "plik_skan" and accepts.
void TestFadokParts::scanNames()
{
    UiHarness h(uitest::noDatabase());
    WindowCatalogAdd(QStringLiteral("dlgScaner"), [] {
        auto *d = new QDialog;
        (new QLineEdit(d))->setObjectName(QStringLiteral("txtNazwaPlik"));
        return d;
    });
    auto *e = new TestEditor;
    QStringList proposed;
    const auto scan = [&](bool save) {
        h.onModal(QStringLiteral("dlgScaner"), [&, save](QDialog &d) {
            const QString name = d.findChild<QLineEdit *>(QStringLiteral("txtNazwaPlik"))->text();
            proposed << name;
            QString path;
            if (save) {
                path = h.scratch().path() + QLatin1Char('/') + name + QStringLiteral(".jpg");
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
            // An empty path stands for a scan that produced no file; nothing is then attached and
            // no change is flagged.
            d.setProperty("plik_skan", path);
            d.accept();
        });
        e->lines->tabPoz()->setCurrentIndex(3);
        QVERIFY(UiHarness::click(e, QStringLiteral("cmdSkanerDodaj")));
    };
    // An empty number: "sp3__s1"; the second scan counts the first attachment.
    scan(true);
    QVERIFY(e->zmieniony);
    scan(true);
    QCOMPARE(proposed, (QStringList { "sp3__s1", "sp3__s2" }));
    QCOMPARE(e->lstZrodlo()->topLevelItemCount(), 2);
    QCOMPARE(e->lstZrodlo()->topLevelItem(1)->text(0), QStringLiteral("sp3__s2"));

    // A cancelled scan attaches nothing; "/", "\" and "*" of the number become "-".
    e->zmieniony = false;
    // "12/05\2016*" becomes "12-05-2016-". The list still holds two entries, so the third proposal
    // ends in "_s3" although that scan attaches nothing.
    e->numerText = QStringLiteral("12/05\\2016*");
    scan(false);
    QCOMPARE(proposed.last(), QStringLiteral("sp3_12-05-2016-_s3"));
    QCOMPARE(e->lstZrodlo()->topLevelItemCount(), 2);
    QVERIFY(!e->zmieniony);
    QVERIFY(!vui::windows().find(QStringLiteral("dlgScaner"))); // unloaded after each scan
    // Removes the fake dialog factory so that it does not carry over to later tests.
    WindowCatalogClear();
    delete e;
}

// The main window's pop-up items are wired to the shared list commands, which act on the active
// window, so the editor is shown and activated before the list is used.
void TestFadokParts::attachmentMenu()
{
    UiHarness h(uitest::noDatabase());
    uitest::FakeHost &host = h.host();
    // The main window's pop-up items run the shared commands on the active window.
    QObject::connect(
        host.action(QStringLiteral("mnuZrodloNowy")), &QAction::triggered, [] { ZrodloNowy(); });
    QObject::connect(
        host.action(QStringLiteral("mnuZrodloUsun")), &QAction::triggered, [] { ZrodloUsun(); });
    QObject::connect(
        host.action(QStringLiteral("mnuZrodloPlik")), &QAction::triggered, [] { ZrodloPlik(); });
    QObject::connect(
        host.action(QStringLiteral("mnuZrodloNazwa")), &QAction::triggered, [] { ZrodloNazwa(); });
    auto *e = new TestEditor;
    e->lines->tabPoz()->setCurrentIndex(3);
    showActive(e);
    QTreeWidget *list = e->lstZrodlo();
    // Sets the fake host's pop-up answer and right-clicks the first entry, or a point near the
    // corner when the list is empty. Every right-click must raise the "mnuZrodlo" pop-up.
    const auto rightClick = [&](const QString &choice) {
        host.popupChoice = choice;
        const QPoint at = list->topLevelItemCount()
            ? list->visualItemRect(list->topLevelItem(0)).center()
            : QPoint(5, 5);
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(host.lastPopup, QStringLiteral("mnuZrodlo"));
    };
    const QString fileA = h.scratch().path() + QStringLiteral("/umowa.pdf");
    const QString fileB = h.scratch().path() + QStringLiteral("/aneks.pdf");

    // Empty list: "Usuń" disabled; "Dodaj..." attaches the chosen file.
    h.prompts().answerFile(fileA);
    rightClick(QStringLiteral("mnuZrodloNowy"));
    QVERIFY(!host.popupItems.value(QStringLiteral("mnuZrodloUsun")).enabled);
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("umowa"));
    QVERIFY(e->zmieniony);

    // "Zmień łącze" keeps the name and points to the other file.
    e->zmieniony = false;
    // Relinking changes only the path in column 1; the name stays.
    h.prompts().answerFile(fileB);
    rightClick(QStringLiteral("mnuZrodloPlik"));
    QVERIFY(host.popupItems.value(QStringLiteral("mnuZrodloUsun")).enabled);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("umowa"));
    QCOMPARE(list->topLevelItem(0)->text(1), fileB);
    QVERIFY(e->zmieniony);

    // "Zmień nazwę": the user's new name is a change of the document.
    e->zmieniony = false;
    // "Zmień nazwę" opens an inline editor in the list. The rename is committed by Return and
    // checked with QTRY, so a later commit is still seen, and it marks the document changed.
    rightClick(QStringLiteral("mnuZrodloNazwa"));
    auto *editor = list->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Umowa ramowa"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Umowa ramowa"));
    QVERIFY(e->zmieniony);

    // "Usuń" removes the entry (the file stays).
    e->zmieniony = false;
    // Removing the entry empties the list and flags a change. Four right-clicks must have raised
    // four pop-ups.
    rightClick(QStringLiteral("mnuZrodloUsun"));
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(e->zmieniony);
    QCOMPARE(host.popupCount, 4);

    // Emptying for another document is no change.
    h.prompts().answerFile(fileA);
    e->ZrodloNowy();
    e->zmieniony = false;
    e->attachments->Wyczysc();
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(!e->zmieniony);
}

QTEST_MAIN(TestFadokParts)
#include "test_fadokparts.moc"
