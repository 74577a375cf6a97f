// The shared pop-up menu of the list windows, the dictionary commands by rights, and the main
// window's list commands (print dispatch, filters, sums, saving a list's appearance, the pop-up
// and attachment commands), driven over small list windows on the harness database.

#include "core/baselist.h"
#include "core/user.h"
#include "forms_common/attachments.h"
#include "main_window/contextmenu.h"
#include "main_window/documentkinds.h"
#include "main_window/listcommands.h"
#include "main_window/workingstate.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "support/currententry.h"
#include "support/uiharness.h"

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>

using uitest::UiHarness;

namespace {

// A list window of the tests over the units table: a grid whose column i shows select item i,
// an optional sums row, and the members the commands call, recorded.
class FakeList : public QWidget, public vui::ListWindow {
public:
    // Columns are named k0, k1, … with no format, one for each select item. The query is fixed
    // over swjed with a single sort term on column 1, and it is run before the window is shown, so
    // the rows exist when openList reads them.
    FakeList(const QString &name, const QString &caption, const dao::Database &db,
        const QStringList &select, bool withSums)
        : m_grid(new vui::DataGrid(this))
        , m_data(new vui::QueryListModel(this))
    {
        setObjectName(name);
        setWindowTitle(caption);
        vui::setWindowTag(this, vui::kTagKartoteka);
        QList<vui::GridColumn> columns;
        for (qsizetype i = 0; i < select.size(); ++i)
            columns << vui::GridColumn { QStringLiteral("k%1").arg(i), QString() };
        m_data->setDatabase(db);
        m_data->setColumns(columns);
        m_query.columns = select;
        m_query.from = QStringLiteral("swjed");
        m_query.order = { vui::SortTerm { 1, false, QString() } };
        m_grid->setDataSource(m_data);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_grid, 1);
        // The sums row is an object named gridSuma and starts hidden. Without withSums, sums stays
        // null.
        if (withSums) {
            sums = new vui::FlexGrid(this);
            sums->setObjectName(QStringLiteral("gridSuma"));
            sums->hide();
            layout->addWidget(sums);
        }
        resize(600, 400);
        m_data->setQuery(m_query);
    }

    vui::DataGrid *grid() override { return m_grid; }
    vui::QueryListModel *DataSource() override { return m_data; }
    QString RegSection() const override { return windowTitle(); }
    // Ignores every argument and reruns the fixed query, so filters never change this window's
    // rows.
    void KarRefresh(
        bool, const QString &, const QString &, const QString &, const QString &) override
    {
        m_data->setQuery(m_query);
    }
    void KarSaveParam(const QString &opcja) override { saved << opcja; }
    void KarSumuj(bool show) override
    {
        // A list without a sums row reports the member as missing. sumCalls counts each show or
        // hide; sumsToggleKeepsMarksEqual expects 4 after four toggles.
        if (!sums)
            vui::missingMember("KarSumuj");
        sums->setVisible(show);
        ++sumCalls;
    }
    void GridRefresh() override { }
    void cmdNowy_Click() override { command("Nowy"); }
    void cmdPopraw_Click() override { command("Popraw"); }
    void cmdUsun_Click() override { command("Usun"); }

    // Checks visibility relative to the list itself, so the answer does not depend on the list
    // being on screen.
    bool sumsShown() const { return sums && sums->isVisibleTo(const_cast<FakeList *>(this)); }

    vui::FlexGrid *sums = nullptr;
    QStringList saved;
    QStringList calls;
    int sumCalls = 0;
    // Setting this to false makes the three Nowy/Popraw/Usun commands report a missing member
    // instead of recording a call.
    bool hasCommands = true; // false: the commands are missing members

private:
    void command(const char *name)
    {
        if (!hasCommands)
            vui::missingMember(name);
        calls << QString::fromLatin1(name);
    }

    vui::DataGrid *m_grid;
    vui::QueryListModel *m_data;
    vui::QuerySpec m_query;
};

const QStringList kUnits { QStringLiteral("swjed.Indjed"), QStringLiteral("swjed.nazwa") };

// Three units. Sorted on column 1 they become rows 0 "kg", 1 "m", 2 "szt", and the print tests
// rely on this.
void addUnits(UiHarness &h)
{
    h.db().execute(QStringLiteral("INSERT INTO swjed (Indjed, nazwa) VALUES ('kg', 'kilogram'), "
                                  "('m', 'metr'), ('szt', 'sztuka')"));
}

// Loads the list as a child of the main window, shows it and stands on its first row.
FakeList *openList(UiHarness &h, const QString &name, const QString &caption = QString(),
    const QStringList &select = kUnits, bool withSums = false)
{
    auto *list = new FakeList(name, caption.isEmpty() ? name : caption, h.db(), select, withSums);
    vui::windows().add(list);
    vui::showChild(list);
    if (list->DataSource()->rowCount() > 0)
        list->grid()->setRow(0);
    return list;
}

// The document list: kind "FV" in column 1, the unit code as the number in column 2, contractor
// "17" in column 5 and bank account "3" in column 35.
FakeList *openDocumentList(UiHarness &h)
{
    // 36 items so that index 35 exists, which is the last column the print decision reads. Row 2
    // then gives number "szt", kind "FV", contractor "17" and account "3".
    QStringList select;
    for (int i = 0; i < 36; ++i)
        select << QStringLiteral("NULL");
    select[1] = QStringLiteral("'FV'");
    select[2] = QStringLiteral("swjed.Indjed");
    select[5] = QStringLiteral("'17'");
    select[35] = QStringLiteral("'3'");
    return openList(h, QStringLiteral("karFADOK"), QStringLiteral("Dokumenty sprzedaży"), select);
}

// The middle of a grid row, in twips from the top of the rows area.
int rowY(vui::DataGrid *grid, int row)
{
    // MenuRSlownikPokaz takes y in twips. Row 1 with top 20 px and height 20 px gives pixel 30,
    // which at 96 dpi is 450 twips.
    return qRound(
        vui::pixelsToTwips(grid, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2));
}

void rightClick(FakeList *list, const QString &kind, int y, bool sums = false, bool edit = true,
    int button = Qt::RightButton)
{
    // x is always 0. The sums and edit flags go through unchanged to set the Sumuj check and the
    // edit items.
    MenuRSlownikPokaz(kind, button, 0, y, list, list->grid(), list->DataSource(), sums, edit);
}

void bind(UiHarness &h, const QString &item, std::function<void()> command)
{
    // The host is the context object, so the connection ends with the host.
    QObject::connect(h.host().action(item), &QAction::triggered, &h.host(), std::move(command));
}

struct PrintCall {
    QWidget *owner = nullptr;
    QString docMask;
    QString reportMask;
    QString caption;
    QVariantList args;
};

} // namespace

class TestListCommands : public QObject {
    Q_OBJECT

private slots:
    void popupItemsByKind_data();
    void popupItemsByKind();
    void popupOnlyForRightClickOverRows();
    void popupItemStates();
    void dictionaryRights_data();
    void dictionaryRights();
    void printDecision_data();
    void printDecision();
    void printAndPaymentsByWindowIdentity();
    void filterGate();
    void sumsToggleKeepsMarksEqual();
    void saveSettingsOnRaisingWindow_data();
    void saveSettingsOnRaisingWindow();
    void popupAndAttachmentCommands();
    void startChoicesAndHooks();
};

void TestListCommands::popupItemsByKind_data()
{
    QTest::addColumn<QString>("kind");
    // Y shown, - hidden, over: Nowy Popraw Usun Sep1 Drukuj Sep2 Znajdz Filtr Sep3 Sumuj Sep4
    // Rozlicz Sep5 Zaznacz Kopiuj Sep6 Zapisz.
    QTest::addColumn<QString>("shown");
    // Each string has one character per item of RSlownikPozycje, in the order given in the comment
    // above, and the test compares their sizes. Only "kardok" shows Sep4 and "Rozlicz...".
    QTest::newRow("kardok") << "kardok"
                            << "YYYYYYYYYYYYYYYYY";
    QTest::newRow("slownik") << "slownik"
                             << "YYYYYYYY----YYYYY";
    QTest::newRow("pozycje") << "pozycje"
                             << "----YYYYYY--YYYYY";
    QTest::newRow("daj") << "daj"
                         << "YY-Y--YY-------YY";
    QTest::newRow("dajusun") << "dajusun"
                             << "YYYY--YY-------YY";
    QTest::newRow("dajdok") << "dajdok"
                            << "------YY-------YY";
    QTest::newRow("unknown") << "xyz"
                             << "YYYYYYYYYY--YYYYY";
    // "Slownik" gets the unknown-kind result, so the kind is matched with case.
    QTest::newRow("case differs") << "Slownik"
                                  << "YYYYYYYYYY--YYYYY";
}

void TestListCommands::popupItemsByKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    UiHarness h;
    addUnits(h);
    h.host().show();
    const QStringList items = RSlownikPozycje();
    QCOMPARE(items.size(), shown.size());
    QStringList expected;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Each item's action is looked up in the host before the pop-up is opened.
        h.host().action(items[i]);
        if (shown[i] == QLatin1Char('Y'))
            expected << items[i];
    }
    // First the pure list of visible items, then the items the pop-up was actually shown with.
    QCOMPARE(RSlownikWidoczne(kind), expected);

    FakeList *list = openList(h, QStringLiteral("karSWJED"));
    rightClick(list, kind, rowY(list->grid(), 1));
    QCOMPARE(h.host().popupCount, 1);
    QCOMPARE(h.host().lastPopup, QStringLiteral("mnuRSlownik"));
    // A right click over a row makes that row current.
    QCOMPARE(list->grid()->row(), 1);
    for (qsizetype i = 0; i < items.size(); ++i)
        QVERIFY2(h.host().popupItems.value(items[i]).visible == (shown[i] == QLatin1Char('Y')),
            qPrintable(items[i]));
    // Afterwards every item is back but "Rozlicz...", which keeps its state until the next call.
    for (const QString &name : items) {
        // Only "Rozlicz..." is left as the last pop-up set it: visible after a "kardok" pop-up,
        // hidden after any other kind.
        const bool visible = h.host().action(name)->isVisible();
        QVERIFY2(name == QLatin1String("mnuRSRozlicz")
                ? visible == (kind == QLatin1String("kardok"))
                : visible,
            qPrintable(name));
    }
}

void TestListCommands::popupOnlyForRightClickOverRows()
{
    UiHarness h;
    h.host().show();
    FakeList *empty = openList(h, QStringLiteral("karPUSTA"));
    // An empty list gets no pop-up. y of 100 twips would be over the first row if there were one.
    rightClick(empty, QStringLiteral("slownik"), 100);
    QCOMPARE(h.host().popupCount, 0);

    addUnits(h);
    FakeList *list = openList(h, QStringLiteral("karSWJED"));
    vui::DataGrid *grid = list->grid();
    // A left click over a row neither opens the pop-up nor moves the current row.
    rightClick(list, QStringLiteral("slownik"), rowY(grid, 1), false, true, Qt::LeftButton);
    QCOMPARE(h.host().popupCount, 0);
    QCOMPARE(grid->row(), 0);

    // Below the last row: the pop-up, and the current row stays.
    const int below = grid->rowViewportPosition(2) + 3 * grid->rowHeight(2);
    QVERIFY(below < grid->viewport()->height());
    rightClick(list, QStringLiteral("slownik"), qRound(vui::pixelsToTwips(grid, below)));
    QCOMPARE(h.host().popupCount, 1);
    QCOMPARE(grid->row(), 0);
    // The window that opened the pop-up is remembered, even though the click was below the rows.
    QCOMPARE(MenuRSlownikOkno(), list);
}

void TestListCommands::popupItemStates()
{
    UiHarness h;
    addUnits(h);
    h.host().show();
    FakeList *list = openList(h, QStringLiteral("karFADOK"));
    bind(h, QStringLiteral("mnuRSZaznacz"), [] { KarZaznaczWiersze(false); });
    const auto state
        = [&](const char *name) { return h.host().popupItems.value(QString::fromLatin1(name)); };

    // edit false disables the three edit commands and sums true checks Sumuj. Kopiuj stays off
    // while no row is marked.
    rightClick(list, QStringLiteral("kardok"), rowY(list->grid(), 0), true, false);
    QVERIFY(!state("mnuRSNowy").enabled && !state("mnuRSPopraw").enabled
        && !state("mnuRSUsun").enabled);
    QVERIFY(!state("mnuRSKopiuj").enabled);
    QVERIFY(state("mnuRSSumuj").checked);

    // "Zaznacz wiersze" chosen in the pop-up marks every row; the next pop-up offers the copy.
    h.host().popupChoice = QStringLiteral("mnuRSZaznacz");
    rightClick(list, QStringLiteral("kardok"), rowY(list->grid(), 0), false, true);
    QCOMPARE(list->grid()->selBookmarkCount(), 3);
    QVERIFY(
        state("mnuRSNowy").enabled && state("mnuRSPopraw").enabled && state("mnuRSUsun").enabled);
    QVERIFY(!state("mnuRSSumuj").checked);
    h.host().popupChoice.clear();
    rightClick(list, QStringLiteral("kardok"), rowY(list->grid(), 0));
    // With rows now marked, the pop-up enables Kopiuj.
    QVERIFY(state("mnuRSKopiuj").enabled);
}

void TestListCommands::dictionaryRights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enabled");
    // Only "E+W" on a writable database enables the dictionary items. "EDW", "P+W", "P", and "E+W"
    // on a read-only database all disable them.
    QTest::newRow("EDW") << "EDW" << false << false;
    QTest::newRow("E+W") << "E+W" << false << true;
    QTest::newRow("P+W view only") << "P+W" << false << false;
    QTest::newRow("P view only") << "P" << false << false;
    QTest::newRow("E+W read-only database") << "E+W" << true << false;
}

void TestListCommands::dictionaryRights()
{
    QFETCH(QString, rights);
    QFETCH(bool, readOnly);
    QFETCH(bool, enabled);
    UiHarness h;
    uitest::CurrentEntry entry(h);
    h.setRights(rights, readOnly);
    const QStringList untouched { QStringLiteral("mnuSloKontrah"), QStringLiteral("mnuSloProdukty"),
        QStringLiteral("mnuSloSymKlas"), QStringLiteral("mnuSloWaluty"),
        QStringLiteral("mnuSloOkresy") };
    // Every action is first set to the opposite of the expected state, so the checks prove that
    // UprawnieniaSlownik set the 13 permitted items and left the five others alone.
    for (const QString &name : untouched)
        h.host().action(name)->setEnabled(!enabled);
    for (const QString &name : SlownikPozycjeUprawnione())
        h.host().action(name)->setEnabled(!enabled);

    UprawnieniaSlownik();
    QCOMPARE(SlownikPozycjeUprawnione().size(), 13);
    for (const QString &name : SlownikPozycjeUprawnione())
        QVERIFY2(h.host().action(name)->isEnabled() == enabled, qPrintable(name));
    for (const QString &name : untouched)
        QVERIFY2(h.host().action(name)->isEnabled() == !enabled, qPrintable(name));
}

void TestListCommands::printDecision_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sposob");
    QTest::addColumn<QString>("podstawa");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QString>("docMask");
    QTest::addColumn<QString>("reportMask");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QVariantList>("args");

    const QVariantList none;
    // Expected print arguments, in this order: register 4, number from column 2, kind, podstawa,
    // sposob, the MiesiacVAT flag, account from column 35, and contractor from column 5.
    const auto doc = [](const QString &kind, const QString &sposob, const QString &podstawa) {
        return QVariantList { 4, QStringLiteral("12/2024"), kind, podstawa, sposob, true,
            QStringLiteral("3"), QStringLiteral("17") };
    };
    const QString fadok = QStringLiteral("Wydruk - Kartoteka dokumentów sprzedaży");
    QTest::newRow("contractors") << "karSWKON"
                                 << ""
                                 << ""
                                 << "" << true << "WIKON"
                                 << "SWKON"
                                 << "Wydruk - Kontrahenci" << QVariantList { QStringLiteral("c0") };
    QTest::newRow("products") << "karSWPRO"
                              << ""
                              << ""
                              << "" << true << "WIPRO"
                              << "SWPRO"
                              << "Wydruk - Produkty" << QVariantList { QStringLiteral("c0") };
    QTest::newRow("lines") << "karFAPOZ"
                           << ""
                           << ""
                           << "" << true << ""
                           << "FAPOZ"
                           << "Drukuj - Pozycje dokumentów sprzedaży" << none;
    QTest::newRow("symbols") << "karSWKLA"
                             << ""
                             << ""
                             << "" << true << ""
                             << "SWKLA"
                             << "Drukuj - Symbole klasyfikacji statystycznych" << none;
    // FWDT and KFWDT print with "DOKWD" whatever the register's sposob and podstawa.
    QTest::newRow("FWDT any register") << "karFADOK"
                                       << "FWDT"
                                       << "XX"
                                       << "YY" << true << "DOKWD"
                                       << "FADOK" << fadok << doc("FWDT", "XX", "YY");
    QTest::newRow("KFWDT") << "karFADOK"
                           << "KFWDT"
                           << "POZYCJA"
                           << "NETTO" << true << "DOKWD"
                           << "FADOK" << fadok << doc("KFWDT", "POZYCJA", "NETTO");
    // For any other kind, the document mask comes from sposob × podstawa: POZYCJA/NETTO gives
    // DOKNP, STOPKA/NETTO DOKNS, POZYCJA/BRUTTO DOKBP, STOPKA/BRUTTO DOKBS.
    QTest::newRow("pozycja netto") << "karFADOK"
                                   << "FV"
                                   << "POZYCJA"
                                   << "NETTO" << true << "DOKNP"
                                   << "FADOK" << fadok << doc("FV", "POZYCJA", "NETTO");
    QTest::newRow("stopka netto") << "karFADOK"
                                  << "FV"
                                  << "STOPKA"
                                  << "NETTO" << true << "DOKNS"
                                  << "FADOK" << fadok << doc("FV", "STOPKA", "NETTO");
    QTest::newRow("pozycja brutto") << "karFADOK"
                                    << "FV"
                                    << "POZYCJA"
                                    << "BRUTTO" << true << "DOKBP"
                                    << "FADOK" << fadok << doc("FV", "POZYCJA", "BRUTTO");
    QTest::newRow("stopka brutto") << "karFADOK"
                                   << "FV"
                                   << "STOPKA"
                                   << "BRUTTO" << true << "DOKBS"
                                   << "FADOK" << fadok << doc("FV", "STOPKA", "BRUTTO");
    // A lower-case "pozycja" matches no mask. The print still happens, with an empty document
    // mask, so sposob is compared with case.
    QTest::newRow("other register") << "karFADOK"
                                    << "FV"
                                    << "pozycja"
                                    << "NETTO" << true << ""
                                    << "FADOK" << fadok << doc("FV", "pozycja", "NETTO");
    // Windows other than the known lists get no print, whether they are lists or pickers.
    QTest::newRow("other list") << "karTEST"
                                << ""
                                << ""
                                << "" << false << ""
                                << ""
                                << "" << none;
    QTest::newRow("picker") << "dajSWKON"
                            << ""
                            << ""
                            << "" << false << ""
                            << ""
                            << "" << none;
}

void TestListCommands::printDecision()
{
    QFETCH(QString, window);
    QFETCH(QString, kind);
    QFETCH(QString, sposob);
    QFETCH(QString, podstawa);
    QFETCH(bool, print);
    QFETCH(QString, docMask);
    QFETCH(QString, reportMask);
    QFETCH(QString, caption);
    QFETCH(QVariantList, args);
    SpRejestr reg;
    reg.Indrsp = 4;
    reg.SposobVAT = sposob;
    reg.PodstawaVAT = podstawa;
    reg.MiesiacVAT = true;
    // Values by column index. Columns missing from the hash read as an empty string through
    // value().
    const QHash<int, QString> row { { 0, QStringLiteral("c0") }, { 1, kind },
        { 2, QStringLiteral("12/2024") }, { 5, QStringLiteral("17") },
        { 35, QStringLiteral("3") } };
    const KarWydruk w = KarWydrukDla(
        window, [&](int i) { return row.value(i); }, reg);
    QCOMPARE(w.print, print);
    QCOMPARE(w.docMask, docMask);
    QCOMPARE(w.reportMask, reportMask);
    QCOMPARE(w.caption, caption);
    QCOMPARE(w.args, args);
    // For document lists the types are checked as well: the register stays an int and MiesiacVAT a
    // bool, not text that merely compares equal.
    if (window == QLatin1String("karFADOK")) {
        QCOMPARE(w.args[0].typeId(), QMetaType::Int);
        QCOMPARE(w.args[5].typeId(), QMetaType::Bool);
    }
}

void TestListCommands::printAndPaymentsByWindowIdentity()
{
    UiHarness h;
    addUnits(h);
    QList<PrintCall> printed;
    // Stands in for the print service and records every request.
    ReportPrintInstall([&](QWidget *owner, const QString &doc, const QString &report,
                           const QString &caption, const QVariantList &args) {
        printed << PrintCall { owner, doc, report, caption, args };
    });
    // With no list open, nothing is printed.
    KarDrukuj();
    QVERIFY(printed.isEmpty());

    // A list that is not a contractor list prints nothing, whatever its caption.
    openList(h, QStringLiteral("karTEST"), QStringLiteral("Kontrahenci"));
    KarDrukuj();
    QVERIFY(printed.isEmpty());

    FakeList *contractors
        = openList(h, QStringLiteral("karSWKON"), QStringLiteral("Kontrahenci - filtr"));
    contractors->grid()->setRow(1);
    KarDrukuj();
    QCOMPARE(printed.size(), 1);
    // The print dialog is owned by the main window. Row 1 ("m") gives the single argument.
    QCOMPARE(printed[0].owner, h.host().window());
    QCOMPARE(printed[0].reportMask, QStringLiteral("SWKON"));
    QCOMPARE(printed[0].args, QVariantList { QStringLiteral("m") });

    // The document print takes sposob, podstawa and MiesiacVAT from the current register. STOPKA
    // with BRUTTO picks DOKBS.
    SpRejestrBiezacy.Indrsp = 2;
    SpRejestrBiezacy.SposobVAT = QStringLiteral("STOPKA");
    SpRejestrBiezacy.PodstawaVAT = QStringLiteral("BRUTTO");
    SpRejestrBiezacy.MiesiacVAT = false;
    FakeList *documents = openDocumentList(h);
    documents->grid()->setRow(2);
    KarDrukuj();
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[1].docMask, QStringLiteral("DOKBS"));
    QCOMPARE(printed[1].args,
        (QVariantList { 2, QStringLiteral("szt"), QStringLiteral("FV"), QStringLiteral("BRUTTO"),
            QStringLiteral("STOPKA"), false, QStringLiteral("3"), QStringLiteral("17") }));

    // Payments read the document list whichever list is active.
    QStringList paid;
    RozliczPokazUstaw([&](qint32 indrsp, const QString &kind, const QString &number) {
        paid << QStringLiteral("%1 %2 %3").arg(indrsp).arg(kind, number);
    });
    vui::showChild(contractors);
    // The contractors window is active, yet the payment is read from row 2 of the document list.
    KarRozlicz();
    QCOMPARE(paid, QStringList { QStringLiteral("2 FV szt") });

    RozliczPokazUstaw(nullptr);
    ReportPrintInstall(nullptr);
    SpRejestrBiezacy = SpRejestr();
    vui::showChild(documents);
    // With the hooks removed and the register reset, printing from the document list does nothing.
    KarDrukuj(); // no print service: nothing happens
    QCOMPARE(printed.size(), 2);
}

void TestListCommands::filterGate()
{
    UiHarness h;
    addUnits(h);
    openList(h, QStringLiteral("karSWJED"));
    // With the menu item disabled, KarFiltr opens no filter dialog.
    h.host().action(QStringLiteral("mnuKarFiltr"))->setEnabled(false);
    KarFiltr(); // an unexpected dialog would fail the test
    QCOMPARE(vui::windows().find(QStringLiteral("dlgFiltrUstaw")), nullptr);

    h.host().action(QStringLiteral("mnuKarFiltr"))->setEnabled(true);
    // With it enabled, the dialog opens and is rejected. No pending modals shows that the handler
    // used it.
    h.onModal(QStringLiteral("dlgFiltrUstaw"), [](QDialog &d) { d.reject(); });
    KarFiltr();
    QCOMPARE(h.pendingModals(), 0);
}

void TestListCommands::sumsToggleKeepsMarksEqual()
{
    UiHarness h;
    addUnits(h);
    FakeList *list = openList(h, QStringLiteral("karFAPOZ"), QString(), kUnits, true);
    // Enables the sums command with its mark off, before any toggling.
    MenuSumujEnable(true, false); // what a list does when it becomes active
    QAction *menuItem = h.host().action(QStringLiteral("mnuKarSumuj"));
    QAction *popupItem = h.host().action(QStringLiteral("mnuRSSumuj"));
    QAction *button = h.host().toolButton(QStringLiteral("Sumuj"));
    // The tool button is made checkable so it toggles itself like the two menu items.
    button->setCheckable(true);
    // Every route runs the same command; checkable items toggle themselves before it runs.
    for (QAction *a : { menuItem, popupItem, button })
        QObject::connect(a, &QAction::triggered, &h.host(), [] { KarSumujPrzelacz(); });
    const auto marks = [&] {
        return QList<bool> { menuItem->isChecked(), popupItem->isChecked(), button->isChecked() };
    };

    popupItem->trigger();
    QVERIFY(list->sumsShown());
    QCOMPARE(marks(), (QList<bool> { true, true, true }));
    button->trigger();
    QVERIFY(!list->sumsShown());
    QCOMPARE(marks(), (QList<bool> { false, false, false }));
    // Two triggers show and then hide the row, so the four toggles in all leave sumCalls at 4 and
    // every mark off.
    menuItem->trigger();
    menuItem->trigger();
    QVERIFY(!list->sumsShown());
    QCOMPARE(marks(), (QList<bool> { false, false, false }));
    QCOMPARE(list->sumCalls, 4);

    // A list without a sums row: nothing shown, no mark left on.
    openList(h, QStringLiteral("karSWKON"));
    // The toggle on a list without a sums row leaves every mark off.
    KarSumujPrzelacz();
    QCOMPARE(marks(), (QList<bool> { false, false, false }));
}

void TestListCommands::saveSettingsOnRaisingWindow_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("raiserGone");
    QTest::addColumn<QStringList>("listSaved");
    QTest::addColumn<QStringList>("pickerSaved");
    // Yes saves with "1", No with "0", and Cancel saves nothing. Once the window that raised the
    // pop-up is gone, the visible picker gets the save.
    QTest::newRow("Tak") << int(vui::Answer::Yes) << false << QStringList { "1" } << QStringList();
    QTest::newRow("Nie") << int(vui::Answer::No) << false << QStringList { "0" } << QStringList();
    QTest::newRow("Anuluj") << int(vui::Answer::Cancel) << false << QStringList() << QStringList();
    QTest::newRow("raiser closed: visible picker")
        << int(vui::Answer::Yes) << true << QStringList() << QStringList { "1" };
}

void TestListCommands::saveSettingsOnRaisingWindow()
{
    QFETCH(int, answer);
    QFETCH(bool, raiserGone);
    QFETCH(QStringList, listSaved);
    QFETCH(QStringList, pickerSaved);
    UiHarness h;
    addUnits(h);
    h.host().show();
    FakeList *list = openList(h, QStringLiteral("karSWKON"));
    auto *picker = new FakeList(
        QStringLiteral("dajSWPRO"), QStringLiteral("Wybierz produkt"), h.db(), kUnits, false);
    vui::windows().add(picker);
    // The picker is a separate window owned by the host, not a child list.
    vui::showOwned(picker, &h.host());
    QTRY_VERIFY(picker->isVisible());

    bind(h, QStringLiteral("mnuRSZapisz"), [] { KarZapiszUstawienia(); });
    // The answer is set in advance for the prompt with this title.
    h.prompts().answer(vui::Answer(answer), QStringLiteral("Ustawienia wyglądu okna"));
    if (raiserGone) {
        // The pop-up records the list as the window that raised it. The list is then deleted and
        // the command run directly, so the save falls to the picker.
        rightClick(list, QStringLiteral("slownik"), rowY(list->grid(), 0));
        delete list;
        list = nullptr;
        KarZapiszUstawienia();
    } else {
        // The chosen item fires the bound KarZapiszUstawienia during the pop-up itself.
        h.host().popupChoice = QStringLiteral("mnuRSZapisz");
        rightClick(list, QStringLiteral("slownik"), rowY(list->grid(), 0));
        QCOMPARE(list->saved, listSaved);
    }
    QCOMPARE(picker->saved, pickerSaved);
    const uitest::PromptRecord asked = h.prompts().asked().last();
    QCOMPARE(asked.text,
        QStringLiteral("Ustawienia wyglądu okna, takie jak: szerokość pól wyboru, porządek "
                       "sortowania oraz szerokość kolumn tablicy zostaną zapisane.\r\n"
                       "[Tak] - zapisanie ustawień użytkownika\r\n"
                       "[Nie] - przywrócenie ustawień standardowych\r\n"
                       "[Anuluj] - rezygnacja z zapisu ustawień"));
    QCOMPARE(asked.buttons, vui::Buttons::YesNoCancel);
    QCOMPARE(asked.icon, vui::Icon::Question);
    QCOMPARE(asked.title, vui::programTitle());
}

namespace {

// The attachment side of a document editor.
class FakeEditor : public QWidget, public AttachmentListWindow {
public:
    // One attachment with id 5 and name "umowa", made current so that the commands act on it.
    FakeEditor()
        : list(new AttachmentList(this))
    {
        setObjectName(QStringLiteral("dokFADOK"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(list);
        ZrodloItemAdd(list, 5, QStringLiteral("umowa"), QStringLiteral("/tmp/umowa.pdf"));
        list->setCurrentItem(list->topLevelItem(0));
    }
    void ZrodloNowy() override { calls << QStringLiteral("Nowy"); }
    void ZrodloUsun() override { calls << QStringLiteral("Usun"); }
    void ZrodloPlik() override { calls << QStringLiteral("Plik"); }
    QTreeWidget *lstZrodlo() override { return list; }

    AttachmentList *list;
    QStringList calls;
};

} // namespace

void TestListCommands::popupAndAttachmentCommands()
{
    UiHarness h;
    addUnits(h);
    h.host().show();
    FakeList *list = openList(h, QStringLiteral("karSWKON"));
    // The RS commands go to the active list's own members.
    RSNowy();
    RSPopraw();
    RSUsun();
    QCOMPARE(list->calls, (QStringList { "Nowy", "Popraw", "Usun" }));
    list->hasCommands = false;
    // After hasCommands is cleared, the missing members are passed over and no call is recorded.
    RSNowy(); // a window without the command is passed over
    RSUsun();
    QCOMPARE(list->calls.size(), 3);

    auto *editor = new FakeEditor;
    vui::windows().add(editor);
    vui::showChild(editor);
    // The attachment commands go to the active editor's members.
    ZrodloNowy();
    ZrodloUsun();
    ZrodloPlik();
    QCOMPARE(editor->calls, (QStringList { "Nowy", "Usun", "Plik" }));
    // Starts an in-place rename of the current attachment: a visible line edit holding its name.
    ZrodloNazwa();
    auto *edit = editor->list->findChild<QLineEdit *>();
    QVERIFY(edit && edit->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("umowa"));
}

void TestListCommands::startChoicesAndHooks()
{
    UiHarness h;
    vui::KelCombo combo;
    combo.setEmptyText(QStringLiteral("(nic)"));
    combo.AddEntry(QStringLiteral("X"), QStringLiteral("stare"));
    // The start choices replace every earlier entry, "X" included, leaving four.
    OknoStartLista(combo);
    QCOMPARE(combo.entryCount(), 4);
    const QStringList values { "", "Dokumenty", "Kontrahenci", "Produkty" };
    const QStringList texts { "(brak)", "Kartoteka dokumentów", "Kontrahenci", "Produkty" };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(combo.entry(i).value.toString(), values[i]);
        // The first entry holds a valid empty string, not a null value, and its text is "(brak)"
        // rather than the combo's empty text "(nic)".
        QVERIFY(combo.entry(i).value.isValid());
        QCOMPARE(combo.entry(i).text, texts[i]);
    }
    combo.setValue(QStringLiteral(""));
    QCOMPARE(combo.Text(), QStringLiteral("(brak)"));
    PrgHook();
    // With the hook set, the replication call returns 0.
    QCOMPARE(ReplikaPrg(QStringLiteral("zapisz"), true, QStringLiteral("a.db"),
                 QStringLiteral("b.db"), QString()),
        qint16(0));
}

QTEST_MAIN(TestListCommands)
#include "test_listcommands.moc"
