// The line editor window, offscreen, against a small document editor that implements the
// sales-document protocol over two caption grids: the layout by kind and basis, taking a product
// (price level, marker, editing flags), the hand-back into one or both grids (the currency price
// rounded, the typed gross price kept, the cursor back in the symbol box for the next line), the
// refusals, the "#" of a value that does not fit and closing on a change of register.

#include "core/connection.h"
#include "core/usersfixture.h"
#include "forms_common/captiongrid.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfapoz.h"
#include "support/stublist.h"
#include "support/uiharness.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QStringList kCaptions = { QStringLiteral("L.p."), QStringLiteral("Indpro"),
    QStringLiteral("Symbol"), QStringLiteral("Nazwa towaru, usługi"), QStringLiteral("Ilość"),
    QStringLiteral("J.m."), QStringLiteral("Cena netto"), QStringLiteral("Cena brutto"),
    QStringLiteral("Cena euro"), QStringLiteral("St.VAT"), QStringLiteral("Wartość netto"),
    QStringLiteral("Kwota VAT"), QStringLiteral("Wartość brutto"), QStringLiteral("Klasyfikacja"),
    QStringLiteral("Nr statystyczny"), QStringLiteral("Wyróżnik"), QStringLiteral("Netto waluta"),
    QStringLiteral("VAT waluta"), QStringLiteral("Brutto waluta") };

// The document editor as the line editor sees it: the kind list, the line tabs, the two grids,
// WstawWiersz with the row rules of the grids and a count of SumujWartosc.
class FakeEditor : public QWidget, public vui::SalesDocumentEditor {
public:
    explicit FakeEditor(const QString &kind)
    {
        setObjectName(QStringLiteral("dokFADOK"));
        auto *layout = new QVBoxLayout(this);
        cmbDok = new vui::KelCombo(this);
        cmbDok->setObjectName(QStringLiteral("cmbDok"));
        cmbDok->AddEntry(kind, kind);
        cmbDok->setValue(kind);
        tabPoz = new QTabWidget(this);
        tabPoz->setObjectName(QStringLiteral("tabPoz"));
        gridPoz = grid("gridPoz");
        gridKor = grid("gridKor");
        tabPoz->addTab(gridPoz, QStringLiteral("Pozycje dokumentu"));
        tabPoz->addTab(gridKor, QStringLiteral("Było przed korektą "));
        layout->addWidget(cmbDok);
        layout->addWidget(tabPoz);
    }

    void WstawWiersz(QWidget *target, const QString &txtPoz, qint32 &row) override
    {
        auto *g = static_cast<vui::FlexGrid *>(target);
        if (txtPoz.trimmed().isEmpty()) {
            row = g->rows();
            if (row == 2 && !g->textMatrix(1, 0).isEmpty()) {
                g->setRows(3);
                row = 3;
            } else if (row > 2) {
                g->setRows(row + 1);
                ++row;
            }
        } else {
            row = txtPoz.trimmed().toInt() + 1;
        }
        g->setRow(row - 1);
        ++inserted;
    }
    void SumujWartosc() override { ++sums; }
    void PoprawFADOK(qint32, const QString &) override { }

    QString cell(vui::FlexGrid *g, int row, const QString &caption) const
    {
        return g->textMatrix(row, int(kCaptions.indexOf(caption)));
    }

    vui::KelCombo *cmbDok;
    QTabWidget *tabPoz;
    vui::FlexGrid *gridPoz;
    vui::FlexGrid *gridKor;
    int inserted = 0;
    int sums = 0;

private:
    vui::FlexGrid *grid(const char *name)
    {
        auto *g = new vui::FlexGrid;
        g->setObjectName(QString::fromLatin1(name));
        g->setRows(2);
        g->setCols(1);
        for (const QString &caption : kCaptions)
            GridColAdd(g, caption, 1000, 1);
        return g;
    }
};

// A picker as the catalogue would load it: records what the opener asked of it.
class FakePicker : public uitest::StubList<vui::PickerWindow> {
public:
    void KarSetRow(const QVariant &key) override { rows << key; }
    void StartIndksp(const QVariant &kind) override { kinds << kind; }
    QVariantList rows;
    QVariantList kinds;
};

struct World {
    uitest::UiHarness h;
    World()
    {
        usersfixture::resetCore();
        usersfixture::openAsCurrent(h.databasePath());
        const char *rows[] = {
            "INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('23', '23 %', 23, 0)",
            "INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('0', '0 %', 0, 0)",
            "INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('ZW', 'zw.', 0, -1)",
            "INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')",
            "INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('FA', 'S', 'Sprzedaż')",
            "INSERT INTO swgpr (Indgpr, nazwa, Indwks, EdycjaNazwy, EdycjaJm) "
            "VALUES (1, 'Towary', 'S', -1, 0)",
            "INSERT INTO swpro (Indpro, symbol, nazwa, Aktywny, Indgpr, Indjed, Indvat, Cenanet, "
            "Cenabr, Cenanet1, Cenanet2, Cenanet3) "
            "VALUES (1, 'T1', 'Towar pierwszy', -1, 1, 'szt', '23', 10, 12.3, 9, 8.5, 8)",
            "INSERT INTO swpro (Indpro, symbol, nazwa, Aktywny, Indjed, Indvat, Cenanet, Cenabr) "
            "VALUES (2, 'T2', 'Towar bez grupy', -1, 'szt', 'ZW', 5, 5)",
        };
        for (const char *sql : rows)
            BaseDatabase.execute(QString::fromUtf8(sql));
        SpRejestrBiezacy.PodstawaVAT = QStringLiteral("NETTO");
        SpRejestrBiezacy.SposobVAT = QStringLiteral("POZYCJA");
    }
    ~World()
    {
        SpRejestrBiezacy = SpRejestr();
        WindowCatalogClear();
    }

    // Opens the line editor the way the document editor does: load, protocol members, show,
    // "Nowa".
    DokFapoz *open(FakeEditor &editor, double kurs, int level = 0,
        const QString &waluta = QStringLiteral("EUR"))
    {
        editor.show();
        auto *poz = vui::windows().load<DokFapoz>(
            QStringLiteral("dokFAPOZ"), [&editor] { return new DokFapoz(&editor); });
        poz->setDokParent(&editor);
        poz->setParPozCen(level);
        poz->setParKurs(kurs);
        poz->setParWaluta(waluta);
        vui::showOwned(poz, &editor);
        poz->cmdNowa_Click();
        return poz;
    }

    static void take(DokFapoz *poz, int indpro)
    {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT * FROM swpro WHERE Indpro = ?"), { indpro });
        poz->WpiszSWPRO(rs);
    }
};

} // namespace

class TestDokFapoz : public QObject {
    Q_OBJECT

private slots:
    void overflowShowsHash();
    void layoutByKindAndBasis();
    void takingAProduct();
    void handBackInForeignCurrency();
    void dodajLeavesTheCursorForTheNextLine();
    void typedGrossPriceKept();
    void correctionWritesBothGrids();
    void refusalsWriteNothing();
    void pickersAndDictionaries();
    void registerChangeCloses();
};

void TestDokFapoz::overflowShowsHash()
{
    vui::KelNumber box;
    box.setFormat(QStringLiteral("#,##0.00"));
    box.setValue(1e16);
    QVERIFY(!box.Text().contains(QLatin1Char('#')));
    box.setOverflowLimit(vui::KelNumber::kCurrencyLimit);
    QCOMPARE(box.Text(), vui::KelNumber::kOverflowText);
    box.setValue(-1e16);
    QCOMPARE(box.Text(), vui::KelNumber::kOverflowText);
    QCOMPARE(box.number(), -1e16); // the value itself is kept
    box.setValue(922337203685477.0);
    QVERIFY(!box.Text().contains(QLatin1Char('#')));
    box.setValue(QVariant());
    QCOMPARE(box.Text(), QString());
}

void TestDokFapoz::layoutByKindAndBasis()
{
    {
        // "FWDT" without a rate code "0": the warning, then the currency price in place of the
        // rate list, labelled with the currency.
        World w;
        BaseDatabase.execute(QStringLiteral("DELETE FROM swvat WHERE Indvat = '0'"));
        w.h.prompts().answer(vui::Answer::Ok,
            QStringLiteral(
                "konieczne jest zdefiniowanie zerowej stawki podatku VAT o symbolo '0'"));
        FakeEditor editor(QStringLiteral("FWDT"));
        DokFapoz *poz = w.open(editor, 4.5);
        QVERIFY(!poz->txtCenawal->isHidden());
        QVERIFY(poz->cmbIndvat->isHidden());
        QCOMPARE(poz->lblStawka->text(), QStringLiteral("Cena EUR"));
        QCOMPARE(poz->lblCena->text(), QStringLiteral("&Cena sp.netto"));
        QVERIFY(!poz->txtCenanet->isHidden());
        QVERIFY(poz->txtCenabr->isHidden());
        QCOMPARE(poz->windowTitle(), QStringLiteral("Pozycja dokumentu"));
        QVERIFY(!poz->cmdDodaj->isEnabled());
    }
    {
        // Gross basis on "FVAT": only the gross price box, and no warning.
        World w;
        SpRejestrBiezacy.PodstawaVAT = QStringLiteral("BRUTTO");
        FakeEditor editor(QStringLiteral("FVAT"));
        DokFapoz *poz = w.open(editor, 0);
        QCOMPARE(poz->lblCena->text(), QStringLiteral("&Cena sp.brutto"));
        QVERIFY(!poz->txtCenabr->isHidden());
        QVERIFY(poz->txtCenanet->isHidden());
        QVERIFY(poz->txtCenawal->isHidden());
        QVERIFY(!poz->cmbIndvat->isHidden());
    }
}

void TestDokFapoz::takingAProduct()
{
    World w;
    FakeEditor editor(QStringLiteral("FVAT"));
    DokFapoz *poz = w.open(editor, 0, 2);

    // Buyer level 2: the level's price, the level shown, the group's marker and flags.
    World::take(poz, 1);
    QCOMPARE(poz->pozIndpro(), 1);
    QCOMPARE(poz->txtCenanet->number(), 8.5);
    QCOMPARE(poz->cmbPoziom->Text(), QStringLiteral("Rabat poz.2"));
    QCOMPARE(poz->cmbIndvat->Text(), QStringLiteral("23"));
    QCOMPARE(poz->cmbIndwks->Value().toString(), QStringLiteral("S"));
    QVERIFY(poz->txtNazPro->isEnabled());
    QVERIFY(!poz->cmbIndjed->isEnabled());
    QVERIFY(poz->cmdDodaj->isEnabled());

    // Typing a price of no level shows "(brak)"; the quantity recomputes the line.
    poz->txtCenanet->setValue(9.99);
    QCOMPARE(poz->cmbPoziom->Text(), QStringLiteral("(brak)"));
    poz->txtIlosc->setValue(2);
    QCOMPARE(poz->txtWartNetto->Text(), QStringLiteral("19,98"));
    QCOMPARE(poz->txtWartVAT->Text(), QStringLiteral("4,60"));
    QCOMPARE(poz->txtWartBrutto->Text(), QStringLiteral("24,58"));
    // Half a grosz of the exact value rounds up: 1,5 × 0,15 = 0,225 (binary 0,22499...).
    poz->txtCenanet->setValue(0.15);
    poz->txtIlosc->setValue(1.5);
    QCOMPARE(poz->txtWartNetto->Text(), QStringLiteral("0,23"));
    QCOMPARE(poz->txtWartVAT->Text(), QStringLiteral("0,05"));
    QCOMPARE(poz->txtWartBrutto->Text(), QStringLiteral("0,28"));

    // A second product into the same line gets its own price of the buyer's level, although
    // the list may already show that level; without a group: no marker, name and unit fixed.
    poz->cmbPoziom->setValue(2);
    World::take(poz, 2);
    QCOMPARE(poz->txtCenanet->number(), 0.0); // product 2 has no level-2 price
    QVERIFY(!poz->cmbIndwks->Value().isValid());
    QVERIFY(!poz->txtNazPro->isEnabled());
    QVERIFY(!poz->cmbIndjed->isEnabled());
    poz->OdczytCen(1);
    QCOMPARE(poz->prices().cenanet2, vtext::Currency::fromDouble(8.5));
    QCOMPARE(poz->prices().cenabr, vtext::Currency::fromDouble(12.3));
    poz->OdczytCen(99);
    QCOMPARE(poz->prices().cenanet, vtext::Currency());
    QVERIFY(DokFapoz::WymagaKlasyfikacji(QStringLiteral("ZW")));
    QVERIFY(!DokFapoz::WymagaKlasyfikacji(QStringLiteral("23")));
    QVERIFY(!DokFapoz::WymagaKlasyfikacji(QStringLiteral("brak")));
}

void TestDokFapoz::handBackInForeignCurrency()
{
    World w;
    FakeEditor editor(QStringLiteral("FWDT"));
    DokFapoz *poz = w.open(editor, 4.5);
    World::take(poz, 1);
    QCOMPARE(poz->cmbIndvat->Text(), QStringLiteral("0")); // the product's own rate is not taken
    poz->txtIlosc->setValue(1);
    poz->txtCenawal->setValue(10.125);
    QCOMPARE(poz->txtCenanet->number(), 45.5625);
    poz->WpiszPozycje();

    // The currency price at two decimals (halves to even) and the PLN price from it.
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("Cena euro")), QStringLiteral("10,12"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("Cena netto")), QStringLiteral("45,54"));
    QCOMPARE(
        editor.cell(editor.gridPoz, 1, QStringLiteral("Wartość netto")), QStringLiteral("45,54"));
    QCOMPARE(
        editor.cell(editor.gridPoz, 1, QStringLiteral("Netto waluta")), QStringLiteral("10,12"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("L.p.")), QStringLiteral(" 1"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("Indpro")), QStringLiteral("1"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("Nazwa towaru, usługi")),
        QStringLiteral("Towar pierwszy"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("St.VAT")), QStringLiteral("0"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("J.m.")), QStringLiteral("szt"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("Wyróżnik")), QStringLiteral("S"));
    QCOMPARE(editor.gridPoz->rows(), 2);
    QCOMPARE(editor.gridKor->textMatrix(1, 0), QString());
    QCOMPARE(editor.sums, 1);

    // Ready for the next line.
    QCOMPARE(poz->txtWartNetto->Text(), QString());
    QCOMPARE(poz->txtWartBrutto->Text(), QString());
    QVERIFY(!poz->txtNazPro->isEnabled());
    QVERIFY(!poz->cmdDodaj->isEnabled());
    QCOMPARE(poz->pozIndpro(), 0);

    // The rate is its four-decimal value: 10 at 4.3215 is 43.215, the price shown and handed
    // back with its third decimal (the price the value 43,22 comes from).
    poz->setParKurs(4.3215);
    World::take(poz, 1);
    poz->txtIlosc->setValue(1);
    poz->txtCenawal->setValue(10);
    QCOMPARE(poz->txtCenanet->Text(), QStringLiteral("43,215"));
    poz->WpiszPozycje();
    QCOMPARE(editor.cell(editor.gridPoz, 2, QStringLiteral("Cena netto")), QStringLiteral("43,215"));
    QCOMPARE(
        editor.cell(editor.gridPoz, 2, QStringLiteral("Wartość netto")), QStringLiteral("43,22"));
    QCOMPARE(editor.cell(editor.gridPoz, 2, QStringLiteral("L.p.")), QStringLiteral(" 2"));
}

// "Dodaj" pressed from the keyboard twice in a row: each time the next line starts in the symbol
// box, not in whichever box follows the disabled button.
void TestDokFapoz::dodajLeavesTheCursorForTheNextLine()
{
    World w;
    FakeEditor editor(QStringLiteral("FVAT"));
    DokFapoz *poz = w.open(editor, 0);
    QApplication::setActiveWindow(poz);
    QVERIFY(QTest::qWaitForWindowActive(poz));
    for (int i = 1; i <= 2; ++i) {
        World::take(poz, 1);
        poz->txtIlosc->setValue(i);
        poz->cmdDodaj->setFocus();
        QVERIFY(poz->cmdDodaj->hasFocus());
        QTest::keyClick(poz->cmdDodaj, Qt::Key_Space);
        QCOMPARE(editor.gridPoz->rows(), i + 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(poz->txtSymbol));
    }
}

void TestDokFapoz::typedGrossPriceKept()
{
    // "FVAT" in EUR at 4.30 with the gross basis: the hidden currency price is rounded on
    // hand-back, and the typed 100.00 stays 100.00.
    World w;
    SpRejestrBiezacy.PodstawaVAT = QStringLiteral("BRUTTO");
    FakeEditor editor(QStringLiteral("FVAT"));
    DokFapoz *poz = w.open(editor, 4.30);
    World::take(poz, 1);
    poz->txtIlosc->setValue(1);
    poz->txtCenabr->setValue(100);
    poz->WpiszPozycje();
    QCOMPARE(
        editor.cell(editor.gridPoz, 1, QStringLiteral("Cena brutto")), QStringLiteral("100,00"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("Cena euro")), QStringLiteral("23,26"));
    QCOMPARE(
        editor.cell(editor.gridPoz, 1, QStringLiteral("Wartość brutto")), QStringLiteral("100,00"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("Kwota VAT")), QStringLiteral("18,70"));
    QCOMPARE(
        editor.cell(editor.gridPoz, 1, QStringLiteral("Wartość netto")), QStringLiteral("81,30"));
}

void TestDokFapoz::correctionWritesBothGrids()
{
    World w;
    FakeEditor editor(QStringLiteral("KFVAT"));
    DokFapoz *poz = w.open(editor, 0);
    for (int quantity : { 2, 3 }) {
        World::take(poz, 1);
        poz->txtIlosc->setValue(quantity);
        poz->WpiszPozycje();
    }
    // New lines stand in both grids, with the same values and "L.p.".
    for (vui::FlexGrid *g : { editor.gridPoz, editor.gridKor }) {
        QCOMPARE(g->rows(), 3);
        QCOMPARE(editor.cell(g, 2, QStringLiteral("L.p.")), QStringLiteral(" 2"));
        QCOMPARE(editor.cell(g, 2, QStringLiteral("Ilość")), QStringLiteral("3"));
    }
    // A row shown from the "before" tab goes back into gridKor only.
    editor.tabPoz->setCurrentIndex(1);
    World::take(poz, 1);
    poz->txtPozycja->setText(QStringLiteral("1"));
    poz->txtIlosc->setValue(1.5);
    poz->WpiszPozycje();
    QCOMPARE(editor.cell(editor.gridKor, 1, QStringLiteral("Ilość")), QStringLiteral("1,5"));
    QCOMPARE(editor.cell(editor.gridPoz, 1, QStringLiteral("Ilość")), QStringLiteral("2"));
    QCOMPARE(editor.gridKor->rows(), 3);
    QCOMPARE(editor.gridPoz->rows(), 3);
}

void TestDokFapoz::refusalsWriteNothing()
{
    World w;
    FakeEditor editor(QStringLiteral("FVAT"));
    DokFapoz *poz = w.open(editor, 0);

    // Ctrl+Enter right after "Nowa", the button disabled: the checks refuse the empty line.
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Wprowadź produkt ze słownika produktów i spróbuj ponownie."));
    QTest::keyClick(poz->txtSymbol, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(w.h.prompts().pending(), 0);
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Wprowadź produkt ze słownika"));
    QTest::keyClick(poz->txtIlosc, Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
    QCOMPARE(w.h.prompts().pending(), 0);
    QTest::keyClick(poz->txtSymbol, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.h.prompts().asked().size(), 2); // only exactly Ctrl or exactly Alt

    // A value beyond what a money column holds shows "#" and is refused.
    World::take(poz, 1);
    poz->txtIlosc->setValue(1e15);
    poz->txtCenanet->setValue(10000);
    QCOMPARE(poz->txtWartNetto->Text(), vui::KelNumber::kOverflowText);
    w.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Przekroczony został zakres maksymalnej wielkości pola."));
    poz->WpiszPozycje();

    // So is a unit price beyond that range, even when the quantity 0 keeps the values small.
    poz->txtIlosc->setValue(0);
    poz->txtCenanet->setValue(1e16);
    QCOMPARE(poz->txtWartNetto->Text(), QStringLiteral("0,00"));
    w.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Przekroczony został zakres maksymalnej wielkości pola."));
    poz->WpiszPozycje();

    // A rate that needs a classification, without one, on "FVAT".
    poz->txtCenanet->setValue(10000);
    poz->txtIlosc->setValue(1);
    poz->cmbIndvat->setText(QStringLiteral("ZW"));
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Dla stawki: ZW wymagane jest podanie"));
    poz->WpiszPozycje();

    QCOMPARE(editor.inserted, 0);
    QCOMPARE(editor.sums, 0);
    QCOMPARE(editor.gridPoz->textMatrix(1, 0), QString());
    QCOMPARE(poz->pozIndpro(), 1); // the refused line is still there
    QCOMPARE(poz->txtIlosc->number(), 1.0);
}

void TestDokFapoz::pickersAndDictionaries()
{
    World w;
    FakeEditor editor(QStringLiteral("FVAT"));
    DokFapoz *poz = w.open(editor, 0);
    // Nobody registered the pickers: the buttons open nothing.
    poz->cmdWpiszPro->click();
    QVERIFY(!vui::windows().find(QStringLiteral("dajSWPRO")));

    WindowCatalogAdd(QStringLiteral("dajSWPRO"), [] { return new FakePicker; });
    WindowCatalogAdd(QStringLiteral("dajSWKLA"), [] { return new FakePicker; });
    WindowCatalogAdd(QStringLiteral("sloSWKSP"), [] { return new QDialog; });
    poz->cmdWpiszPro->click();
    auto *products = vui::windows().find<FakePicker>(QStringLiteral("dajSWPRO"));
    QVERIFY(products);
    QCOMPARE(products->oknoParent(), poz);
    QVERIFY(products->rows.isEmpty()); // no product yet: no position
    World::take(poz, 1);
    poz->cmdWpiszPro->click();
    QCOMPARE(products->rows, QVariantList { 1 });
    // A symbol typed beside the button: the picker opens on that product (letter case aside, or
    // the first whose symbol begins with it); one that names none leaves the line's product.
    products->rows.clear();
    for (const char *typed : { "t2", "T", "X9" }) {
        poz->txtSymbol->setText(QString::fromLatin1(typed));
        poz->cmdWpiszPro->click();
    }
    QCOMPARE(products->rows, (QVariantList { 2, 1, 1 }));

    poz->cmbIndksp->setText(QStringLiteral("(brak)"));
    poz->txtSymksp->click();
    auto *symbols = vui::windows().find<FakePicker>(QStringLiteral("dajSWKLA"));
    QVERIFY(symbols);
    QCOMPARE(symbols->oknoParent(), poz);
    QCOMPARE(symbols->kinds.size(), 1);
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swksp (Indksp, nazwa) VALUES ('PKWiU', 'Klasyfikacja')"));
    poz->cmbIndksp->Refresh();
    dao::Recordset rs
        = BaseDatabase.openRecordset(QStringLiteral("SELECT 'PKWiU' AS Indksp, '01.11' AS Symksp"));
    poz->WpiszSWKLA(rs);
    QCOMPARE(poz->cmbIndksp->Value().toString(), QStringLiteral("PKWiU"));
    QCOMPARE(poz->txtSymksp->Text(), QStringLiteral("01.11"));

    // Insert in the classification-kind list opens its dictionary modally over the window.
    bool shown = false;
    w.h.onModal(QStringLiteral("sloSWKSP"), [&](QDialog &d) {
        shown = true;
        QCOMPARE(d.parentWidget(), poz);
        d.reject();
    });
    QTest::keyClick(poz->cmbIndksp, Qt::Key_Insert);
    QVERIFY(shown);

    // Closing the line editor takes the product picker with it, not the classification one.
    QPointer<FakePicker> productsAlive(products);
    poz->cmdZamknij->click();
    QVERIFY(!vui::windows().find(QStringLiteral("dokFAPOZ")));
    QVERIFY(!vui::windows().find(QStringLiteral("dajSWPRO")));
    QVERIFY(vui::windows().find(QStringLiteral("dajSWKLA")));
}

void TestDokFapoz::registerChangeCloses()
{
    World w;
    FakeEditor editor(QStringLiteral("FVAT"));
    QPointer<DokFapoz> poz = w.open(editor, 0);
    poz->RejestrChange();
    QVERIFY(!vui::windows().find(QStringLiteral("dokFAPOZ")));
    // The next opening loads a fresh window with fresh state.
    DokFapoz *again = w.open(editor, 0);
    QCOMPARE(again->pozIndpro(), 0);
    QCOMPARE(again->prices().cenanet, vtext::Currency());
    again->BaseChange();
    QVERIFY(!vui::windows().find(QStringLiteral("dokFAPOZ")));
    // Esc runs "Zamknij".
    QPointer<DokFapoz> second = w.open(editor, 0);
    QTest::keyClick(second->txtIlosc, Qt::Key_Escape);
    QVERIFY(!vui::windows().find(QStringLiteral("dokFAPOZ")));
    // The close box unloads it as well.
    QPointer<DokFapoz> third = w.open(editor, 0);
    third->close();
    QVERIFY(!vui::windows().find(QStringLiteral("dokFAPOZ")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!third);
}

QTEST_MAIN(TestDokFapoz)
#include "test_dokfapoz.moc"
