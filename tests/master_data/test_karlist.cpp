// The list windows of contractors, products and classification symbols (karSWKON, karSWPRO,
// karSWKLA) on a small fixture: the quick filters as one table over the three windows, the stored
// filter kept or dropped by each action, the orders of a reset, the deletes (neighbour rows, No,
// rows in use refused, a symbol deleted under products that keep their copies, a view-only user),
// New with the group preset, the context menu and the activation of the main window's commands.

#include "core/regstore.h"
#include "core/user.h"
#include "editorsfixture.h"
#include "forms_common/coolbar.h"
#include "forms_common/filters.h"
#include "main_window/windowcatalog.h"
#include "master_data/install.h"
#include "master_data/karswkla.h"
#include "master_data/karswkon.h"
#include "master_data/karswpro.h"
#include "platform/errors/errors.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/kelcombo.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using editorsfixture::World;
using uitest::UiHarness;

namespace {

// Contractors (6 is in a group swgko does not hold, as after another station deleted it while
// the contractor was being typed: listed all the same), products, symbols, and a
// product group; the editors' fixture adds the groups Hurt (1) and Detal (2) and the kinds
// PKWiU and CN.
void fill()
{
    // Inserts one swkon row with Aktywny fixed at -1, binding the six values positionally in the
    // order of the column list. Symbol and tax number are plain ASCII literals read as Latin-1,
    // while name and town are QStrings because they carry Polish letters.
    const auto kon = [](int id, const char *symbol, const QString &nazwa, const char *nip,
                         const QString &town, int group) {
        BaseDatabase.execute(QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa, NumIde, "
                                            "Miejscowosc, Indgko, Aktywny) VALUES (?, ?, ?, ?, ?, "
                                            "?, -1)"),
            { id, QString::fromLatin1(symbol), nazwa, QString::fromLatin1(nip), town, group });
    };
    // Keys 1 and 3 both have tax numbers that begin with 527, so a "527" typed in the name box
    // finds exactly these two, while key 2's number begins with 777.
    kon(1, "KOW1", QStringLiteral("Kowalski Jan"), "5270001122", QStringLiteral("Łódź"), 1);
    // "Kowalczyk" holds "kow" only in the middle of the name, so a plain prefix "kow" misses this
    // row and only "*kow" finds it.
    kon(2, "NOW", QStringLiteral("Nowak i Kowalczyk"), "7771112233", QStringLiteral("Kraków"), 2);
    kon(3, "A5X", QStringLiteral("A5 Studio"), "5271234567", QStringLiteral("Łomża"), 1);
    // The apostrophe in the name must reach the query as an ordinary character; the empty tax
    // number keeps this row out of digit searches.
    kon(4, "OBR", QStringLiteral("O'Brien Ltd"), "", QStringLiteral("Gdańsk"), 2);
    // With the percent sign taken literally, "Eko 10%" is not a prefix of "Eko 100%" ("%" against
    // "0"), so that filter lists nothing; a LIKE wildcard would have matched this row.
    kon(5, "P1", QStringLiteral("Eko 100%"), "", QStringLiteral("Opole"), 1);
    // Group 99 has no swgko row and the town is a null QString, so this row tests the listing of a
    // contractor whose group and town are both absent.
    kon(6, "X", QStringLiteral("Bez grupy"), "", QString(), 99);
    // The group names are what FiltrOpis shows for a product group filter, for example "Grupa =
    // Usługi" for group 2.
    BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa) VALUES (1, 'Towary')"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa) VALUES (2, 'Usługi')"));
    // Every product gets the symbol "P<id>" and the classification PKWiU 10.1, which lets the
    // symbol deletion check that all three products keep that copy.
    const auto pro = [](int id, const QString &nazwa, const char *kat, int group) {
        BaseDatabase.execute(QStringLiteral("INSERT INTO swpro (Indpro, symbol, nazwa, Numkat, "
                                            "Indgpr, Indksp, Symksp) VALUES (?, ?, ?, ?, ?, "
                                            "'PKWiU', '10.1')"),
            { id, QStringLiteral("P%1").arg(id), nazwa, QString::fromLatin1(kat), group });
    };
    // "3M taśma" begins with the digits, "Taśma 3M" only ends with them, so the name prefix "3M"
    // selects key 1 alone; the catalogue numbers KAT-100 and KAT-200 share the prefix "kat".
    pro(1, QStringLiteral("3M taśma"), "KAT-100", 1);
    pro(2, QStringLiteral("Taśma 3M"), "X-1", 1);
    pro(3, QStringLiteral("Montaż"), "KAT-200", 2);
    // Inserts one classification symbol with its lp key, kind and symbol text.
    const auto kla = [](int lp, const char *kind, const char *symbol, const QString &nazwa) {
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swkla (lp, Indksp, Symksp, nazwa) VALUES (?, ?, ?, ?)"),
            { lp, QString::fromLatin1(kind), QString::fromLatin1(symbol), nazwa });
    };
    // Sorted as text, "01.1" (lp 3) comes before "0201" (lp 2) and "10.1" (lp 1), which gives the
    // first row of the symbol list ordered by item 3. Only lp 2 and 3 begin with "0".
    kla(1, "PKWiU", "10.1", QStringLiteral("Mięso"));
    kla(2, "CN", "0201", QStringLiteral("Wołowina"));
    kla(3, "PKWiU", "01.1", QStringLiteral("Zboża"));
}

// Gets the window registered under the name from the window registry, with a factory that builds a
// new W, and shows it as a child window.
template <class W> W *openWindow(const QString &name)
{
    auto *w = vui::windows().load<W>(name, [] { return new W; });
    vui::showChild(w);
    return w;
}

// Any kind other than "kon" or "pro" opens the classification symbols window.
KarList *openByKind(const QString &kind)
{
    if (kind == QLatin1String("kon"))
        return openWindow<KarSwkon>(QStringLiteral("karSWKON"));
    if (kind == QLatin1String("pro"))
        return openWindow<KarSwpro>(QStringLiteral("karSWPRO"));
    return openWindow<KarSwkla>(QStringLiteral("karSWKLA"));
}

// Reads column 0, the key, of every record and sorts the keys, so the comparisons do not depend on
// the list's current order.
QList<qint64> keys(KarList *w)
{
    QList<qint64> out;
    for (int r = 0; r < w->DataSource()->recordCount(); ++r)
        out << w->DataSource()->value(r, 0).toLongLong();
    std::sort(out.begin(), out.end());
    return out;
}

void setText(KarList *w, const QString &control, const QString &text)
{
    UiHarness::find<QLineEdit>(w, control)->setText(text);
}

// Sends the key to the grid rather than to the window, so it goes through the grid's own key
// handling; the int is cast back to Qt::Key for QTest.
void pressKey(KarList *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w->grid(), Qt::Key(key), mods);
}

} // namespace

// Every slot builds its own World and fills the fixture again, so no slot depends on rows deleted
// or inserted by another.
class TestKarList : public QObject {
    Q_OBJECT

private slots:
    void opensWithEveryRowEvenOfADeletedGroup();
    void quickFilters_data();
    void quickFilters();
    void storedFilter_data();
    void storedFilter();
    void resetOrders_data();
    void resetOrders();
    void deletesLeaveTheNeighbourCurrent();
    void deleteRefusedWhileInUse_data();
    void deleteRefusedWhileInUse();
    void symbolDeletedUnderItsProducts();
    void viewOnlyUser();
    void newPresetsTheGroupAndEditFollows();
    void contextMenuAndActivation();
    void baseChangeReopensAndFontApplies();
};

// Checks the catalogue after MasterDataInstall, the group combo's order and the listing of a
// contractor whose group is gone.
void TestKarList::opensWithEveryRowEvenOfADeletedGroup()
{
    World w;
    fill();
    MasterDataInstall();
    // MasterDataInstall must have put each of the three list windows into the window catalogue.
    for (const char *name : { "karSWKON", "karSWPRO", "karSWKLA" })
        QVERIFY(WindowCatalogHas(QString::fromLatin1(name)));
    // The group filter lists the groups in the Polish order of the dictionary windows.
    BaseDatabase.execute(QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (7, "
                                        "'Zachodnie'), (8, 'Łódzkie'), (9, 'Śląskie')"));
    // The contractor window is opened after groups 7 to 9 are inserted, so its combo lists the
    // fixture's two groups and these three. Ordered by code point, Ł and Ś would come after Z; the
    // expected list puts them after H and before Z.
    KarList *kon = openByKind(QStringLiteral("kon"));
    QStringList groups;
    // Entries whose value is null are skipped, so only the named groups are compared.
    for (int i = 0; i < kon->cmbGrupa()->entryCount(); ++i)
        if (!kon->cmbGrupa()->entry(i).value.isNull())
            groups << kon->cmbGrupa()->entry(i).text;
    QCOMPARE(groups, (QStringList { "Detal", "Hurt", "Łódzkie", "Śląskie", "Zachodnie" }));
    // All six contractors are listed, key 6 of the missing group 99 included.
    QCOMPARE(keys(kon), (QList<qint64> { 1, 2, 3, 4, 5, 6 }));
    // A row whose group is gone keeps its place, with an empty group (before, it vanished from
    // the list and could not be found or picked).
    QCOMPARE(kon->DataSource()->value(5, 0).toLongLong(), 6);
    // Key 6 is the last of six rows under the key order, and its group column holds an empty text
    // instead of a name.
    QVERIFY(kon->DataSource()->value(5, 2).toString().isEmpty());
    // The first opening orders by select item 1, the key.
    QCOMPARE(kon->KarOrder, QStringLiteral("1"));
    QCOMPARE(kon->windowTitle(), QStringLiteral("Kontrahenci"));
    QCOMPARE(vui::windowTag(kon), vui::kTagKartoteka);
    // Column 17 is the last field checked for its caption; the caption must match the text
    // exactly.
    QCOMPARE(kon->grid()->columnCaption(17), QStringLiteral("Nr rachunku bankowego"));
    // Grid column i shows select item i; column 0 the key.
    QCOMPARE(kon->DataSource()->value(0, 6).toString(), QStringLiteral("Kowalski Jan"));
    // Key 1 is in group 1, so the group column, grid column 2, shows the name Hurt.
    QCOMPARE(kon->DataSource()->value(0, 2).toString(), QStringLiteral("Hurt"));
    // In the symbols window grid column 0 holds the key and is hidden.
    KarList *kla = openByKind(QStringLiteral("kla"));
    QVERIFY(!kla->grid()->isColumnVisible(0));
    QCOMPARE(kla->RegSection(), QStringLiteral("Symbole klasyfikacji statystycznych"));
    // The symbols window's toolbar is the one named coolSWKLA.
    QCOMPARE(kla->bar()->objectName(), QStringLiteral("coolSWKLA"));
    // A product whose group 99 has no swgpr row, inserted before the product window is first
    // opened.
    BaseDatabase.execute(QStringLiteral("INSERT INTO swpro (Indpro, nazwa, Indgpr) VALUES (4, "
                                        "'Bez grupy', 99)"));
    // The product window hides grid column 3, and it lists product 4 even though its group is
    // missing.
    KarList *pro = openByKind(QStringLiteral("pro"));
    QVERIFY(!pro->grid()->isColumnVisible(3));
    QCOMPARE(keys(pro), (QList<qint64> { 1, 2, 3, 4 }));
}

// Each row gives the window kind, the control to fill, the text, the sorted keys expected and the
// FiltrOpis expected, in the form "Label = text; ".
void TestKarList::quickFilters_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<QString>("opis");
    using L = QList<qint64>;
    // Digits typed in the contractor name box search the tax number: 5270001122 and 5271234567
    // match, 7771112233 does not.
    QTest::newRow("527 searches the tax number") << "kon"
                                                 << "txtNazwa"
                                                 << "527" << L { 1, 3 } << "NIP = 527; ";
    // "A5" begins with a letter, so it is matched against the names and finds only "A5 Studio".
    QTest::newRow("A5 searches the names") << "kon"
                                           << "txtNazwa"
                                           << "A5" << L { 3 } << "Nazwa = A5; ";
    QTest::newRow("an apostrophe is a character") << "kon"
                                                  << "txtNazwa"
                                                  << "O'B" << L { 4 } << "Nazwa = O'B; ";
    // The match ignores case and anchors at the start: "kow" finds "Kowalski Jan" but not "Nowak i
    // Kowalczyk".
    QTest::newRow("kow: a prefix, any case") << "kon"
                                             << "txtNazwa"
                                             << "kow" << L { 1 } << "Nazwa = kow; ";
    // A leading "*" lets the text match anywhere, so both names holding "kow" are found.
    QTest::newRow("*kow: anywhere") << "kon"
                                    << "txtNazwa"
                                    << "*kow" << L { 1, 2 } << "Nazwa = *kow; ";
    // "?" stands for exactly one character: "N?wak" matches "Nowak i Kowalczyk".
    QTest::newRow("? one character") << "kon"
                                     << "txtNazwa"
                                     << "N?wak" << L { 2 } << "Nazwa = N?wak; ";
    QTest::newRow("a percent sign matches itself") << "kon"
                                                   << "txtNazwa"
                                                   << "Eko 10%" << L {} << "Nazwa = Eko 10%; ";
    // Case is ignored for Polish letters too: "łódź" finds Łódź (key 1), and Łomża (key 3) shares
    // only its first letter.
    QTest::newRow("łódź finds Łódź") << "kon"
                                     << "txtMiejscowosc"
                                     << "łódź" << L { 1 } << "Miejscowość = łódź; ";
    // The symbol box also matches a prefix, ignoring case: "kow" finds KOW1.
    QTest::newRow("symbol prefix") << "kon"
                                   << "txtSymbol"
                                   << "kow" << L { 1 } << "Symbol = kow; ";
    // The row's text "1" becomes the int group key; group 1 (Hurt) holds keys 1, 3 and 5, and
    // FiltrOpis names the group, not its number.
    QTest::newRow("group") << "kon"
                           << "cmbGrupa"
                           << "1" << L { 1, 3, 5 } << "Grupa = Hurt; ";
    // In the product list digits stay a name search: only the name that begins with "3M" matches.
    QTest::newRow("digits in a product name stay a name") << "pro"
                                                          << "txtNazwa"
                                                          << "3M" << L { 1 } << "Nazwa = 3M; ";
    // The catalogue prefix "kat" matches KAT-100 (key 1) and KAT-200 (key 3), while X-1 does not.
    QTest::newRow("catalogue number") << "pro"
                                      << "txtNrkatal"
                                      << "kat" << L { 1, 3 } << "Nr katalogowy = kat; ";
    QTest::newRow("product group") << "pro"
                                   << "cmbGrupa"
                                   << "2" << L { 3 } << "Grupa = Usługi; ";
    // For symbols the combo holds the kind as text, so the value is passed as a string.
    QTest::newRow("classification kind") << "kla"
                                         << "cmbGrupa"
                                         << "CN" << L { 2 } << "Klasyfikacja = CN; ";
    // An empty kind becomes a null QVariant, lists every symbol and leaves FiltrOpis empty.
    QTest::newRow("empty kind: every kind") << "kla"
                                            << "cmbGrupa"
                                            << "" << L { 1, 2, 3 } << "";
    // The symbol prefix "0" finds "0201" (lp 2) and "01.1" (lp 3), not "10.1".
    QTest::newRow("symbol of a classification") << "kla"
                                                << "txtSymbol"
                                                << "0" << L { 2, 3 } << "Symbol = 0; ";
}

void TestKarList::quickFilters()
{
    QFETCH(QString, kind);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QList<qint64>, expected);
    QFETCH(QString, opis);
    World w;
    fill();
    KarList *list = openByKind(kind);
    // The combo is first set to CN so that the value set next differs from the current one and its
    // change handler runs.
    if (control == QLatin1String("cmbGrupa")) {
        // A change of the combo re-queries at once.
        list->cmbGrupa()->setValue(QStringLiteral("CN")); // some other value first
        // A null QVariant for an empty text, the kind as a string for symbols, and the group key
        // as an int for the other two windows.
        list->cmbGrupa()->setValue(text.isEmpty() ? QVariant()
                : kind == QLatin1String("kla")    ? QVariant(text)
                                                  : QVariant(text.toInt()));
    } else {
        // Text boxes do not query as they change; the Wybierz click applies them.
        setText(list, control, text);
        UiHarness::click(list, QStringLiteral("cmdWybierz"));
    }
    QCOMPARE(keys(list), expected);
    QCOMPARE(list->FiltrOpis(), opis);
}

// What happens to an applied stored filter.
void TestKarList::storedFilter_data()
{
    // Each row names an action taken while a stored filter is applied and whether that filter, its
    // name and its status text survive it.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Wybierz drops it") << "wybierz" << false;
    QTest::newRow("F5 drops it") << "f5" << false;
    QTest::newRow("a group change drops it") << "group" << false;
    QTest::newRow("a header click keeps it") << "header" << true;
    QTest::newRow("KarRefreshRow keeps it") << "refreshRow" << true;
    // Stands for the timer, whose refresh the else branch imitates by calling KarRefresh(true)
    // with no filter arguments.
    QTest::newRow("the timer's refresh keeps it") << "timer" << true;
}

void TestKarList::storedFilter()
{
    QFETCH(QString, action);
    QFETCH(bool, kept);
    World w;
    fill();
    KarList *list = openByKind(QStringLiteral("kon"));
    // The symbol "K" is applied first, so FiltrOpis later joins the quick filter's "Symbol = K; "
    // with the stored filter's description.
    setText(list, QStringLiteral("txtSymbol"), QStringLiteral("K"));
    list->cmdWybierz_Click();
    // The stored filter as the filter dialog builds and hands it over: its text with "?" and
    // its values kept for this window.
    const FilterSql sql = FilterBuildSql(
        { { QStringLiteral("Nazwa kontrahenta"), QStringLiteral("LIKE"), QStringLiteral("zawiera"),
            QStringLiteral("'Kow*'"), QStringLiteral("swkon.nazwa"), QStringLiteral("And") } },
        list->DataSource()->query());
    // The values for the "?" placeholders of the built WHERE text are registered for this window
    // before KarRefresh runs the query that binds them.
    UserFilterParamsSet(list, sql.where, sql.whereParams);
    // The arguments are the WHERE and HAVING texts, the description joined to FiltrOpis and the
    // filter's name, which the status bar shows after "Filtr: ".
    list->KarRefresh(true, sql.where, sql.having, QStringLiteral("Nazwa jak Kow"),
        QStringLiteral("Moi klienci"));
    // Symbol prefix K finds only KOW1 and the name pattern Kow* finds Kowalski Jan, so both
    // together leave key 1.
    QCOMPARE(keys(list), (QList<qint64> { 1 }));
    QCOMPARE(w.h.host().statusText(), QStringLiteral("Filtr: Moi klienci"));
    QCOMPARE(list->FiltrOpis(), QStringLiteral("Symbol = K; Nazwa jak Kow"));
    // The symbol box is emptied without Wybierz, so any later re-query depends on the stored
    // filter alone.
    setText(list, QStringLiteral("txtSymbol"), QString());

    if (action == QLatin1String("wybierz"))
        list->cmdWybierz_Click();
    else if (action == QLatin1String("f5"))
        pressKey(list, Qt::Key_F5);
    else if (action == QLatin1String("group"))
        list->cmbGrupa()->setValue(2);
    else if (action == QLatin1String("header")) {
        // The column is selected before headClick, as a real header click would select it.
        list->grid()->setColumnSelection(6, 6); // as the header click selects it
        list->headClick(6, false);
    } else if (action == QLatin1String("refreshRow"))
        list->KarRefreshRow(QStringLiteral("Popraw"), 1);
    else
        list->KarRefresh(true);

    // A kept filter leaves KarQuery, KarNazwaFiltr and the status text all non-empty; a dropped
    // filter empties all three.
    QCOMPARE(list->KarQuery.isEmpty(), !kept);
    QCOMPARE(list->KarNazwaFiltr.isEmpty(), !kept);
    QCOMPARE(w.h.host().statusText().isEmpty(), !kept);
    if (kept) {
        // The values were bound again: still only Kowalski (the symbol box is empty now).
        QCOMPARE(keys(list), (QList<qint64> { 1 }));
        // Order strings count select items from 1, so a click on grid column 6 gives "7 ASC".
        if (action == QLatin1String("header"))
            QCOMPARE(list->KarOrder, QStringLiteral("7 ASC"));
    }
}

// Each row gives the order a reset must store and the key then expected on the first row.
void TestKarList::resetOrders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("order");
    QTest::addColumn<qint64>("first");
    // Ordered by key descending, contractor 6 comes first.
    QTest::newRow("contractors: highest number first") << "kon"
                                                       << "1 DESC" << qint64(6);
    QTest::newRow("products: highest number first") << "pro"
                                                    << "1 DESC" << qint64(3);
    // Order "3" sorts by the symbol text, so "01.1" (lp 3) comes first.
    QTest::newRow("symbols: by symbol") << "kla"
                                        << "3" << qint64(3);
}

void TestKarList::resetOrders()
{
    QFETCH(QString, kind);
    QFETCH(QString, order);
    QFETCH(qint64, first);
    World w;
    fill();
    KarList *list = openByKind(kind);
    // Under the first opening's order "1", key 1 is the first row in every window.
    QCOMPARE(list->DataSource()->value(0, 0).toLongLong(), qint64(1)); // "1" at first opening
    // The reset shows this message, answered Ok from the queue.
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Standardowa szerokość kolumn tablicy zostanie ustawiona po ponownym "
                       "otwarciu okna."));
    // "0" resets the window; the new order must reach KarOrder, the list's first row and the
    // registry value "Order " followed by the window title.
    list->KarSaveParam(QStringLiteral("0"));
    QCOMPARE(list->KarOrder, order);
    QCOMPARE(list->DataSource()->value(0, 0).toLongLong(), first);
    QCOMPARE(RegParProgRead(QStringLiteral("Order ") + list->windowTitle(), QString()), order);
}

void TestKarList::deletesLeaveTheNeighbourCurrent()
{
    World w;
    fill();
    // Five rows, the last of them Eko 100%.
    BaseDatabase.execute(QStringLiteral("DELETE FROM swkon WHERE Indkon = 6"));
    // With key 6 deleted, five rows remain under the key order, and the last of them is key 5,
    // "Eko 100%".
    KarList *list = openByKind(QStringLiteral("kon"));
    // The confirmation asked before a delete; %1 is the contractor's name.
    const QString question
        = QStringLiteral("Kontrahent: %1 zostanie usunięty. Usunąć kontrahenta?");

    // No: nothing is deleted.
    list->grid()->setRow(1);
    // Row 1 under the key order is key 2, Nowak i Kowalczyk; the No answer is queued against this
    // exact question.
    w.h.prompts().answer(vui::Answer::No, question.arg(QStringLiteral("Nowak i Kowalczyk")));
    list->cmdUsun_Click();
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon WHERE Indkon = 2")), qint64(1));
    // The confirmation is shown with the title "Komunikat".
    QCOMPARE(w.h.prompts().asked().last().title, QStringLiteral("Komunikat"));

    // The middle row: the next row stands on the deleted row's screen line.
    list->grid()->setRow(1);
    // The row's offset from the top visible row; after the delete the next row must stand at the
    // same offset.
    const int line = list->grid()->row() - list->grid()->topRow();
    // Yes with no text answers whatever question comes next.
    w.h.prompts().answer(vui::Answer::Yes);
    list->cmdUsun_Click();
    // Key 2 is gone and key 3, the row after it, is current at the deleted row's screen line.
    QCOMPARE(keys(list), (QList<qint64> { 1, 3, 4, 5 }));
    QCOMPARE(list->currentKey().toLongLong(), qint64(3));
    QCOMPARE(list->grid()->row() - list->grid()->topRow(), line);

    // The last row (Del in the grid): the previous row.
    list->grid()->setRow(3);
    // Row 3 of keys 1, 3, 4 and 5 is key 5, the last row; Del in the grid asks the same question
    // as the button.
    w.h.prompts().answer(vui::Answer::Yes, question.arg(QStringLiteral("Eko 100%")));
    pressKey(list, Qt::Key_Delete);
    // With the last row deleted, the previous row, key 4, is current.
    QCOMPARE(list->currentKey().toLongLong(), qint64(4));

    // The only row: an empty list; Delete then reports the missing row.
    setText(list, QStringLiteral("txtSymbol"), QStringLiteral("OBR"));
    // The symbol filter leaves only OBR (key 4), so its delete empties the list.
    list->cmdWybierz_Click();
    w.h.prompts().answer(vui::Answer::Yes);
    list->cmdUsun_Click();
    QCOMPARE(list->DataSource()->recordCount(), 0);
    // An empty list has no current key, so currentKey returns an invalid QVariant.
    QVERIFY(!list->currentKey().isValid());
    // The recorder collects error reports; a delete with no row must produce exactly one, under
    // the window title and handler name.
    verrors::Recorder rec;
    list->cmdUsun_Click();
    QCOMPARE(rec.reports().size(), 1);
    QCOMPARE(rec.reports().first().procedure, QStringLiteral("Kontrahenci:UsunClick"));
}

// Each row inserts a document that refers to key 1 of the window's table, through Indkon, Indpro
// or Indpro2, and gives the refusal expected.
void TestKarList::deleteRefusedWhileInUse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("message");
    QTest::newRow("contractor on an invoice")
        << "kon"
        << "INSERT INTO fadok (Indrsp, Numer, Indkon) VALUES (1, '1/2024', 1)"
        << "Kontrahent: Kowalski Jan występuje w dokumentach i nie może zostać usunięty.";
    QTest::newRow("contractor in a cash document")
        << "kon"
        << "INSERT INTO kadok (indrka, numer, Indkon) VALUES (1, 'KP 1', 1)"
        << "Kontrahent: Kowalski Jan występuje w dokumentach i nie może zostać usunięty.";
    QTest::newRow("product on an invoice line")
        << "pro"
        << "INSERT INTO fapoz (Indrsp, Numer, Pozycja, Indpro) VALUES (1, '1', 1, 1)"
        << "Produkt: 3M taśma występuje w dokumentach i nie może zostać usunięty.";
    // Indpro2 is a second product column on transport orders, and the delete check must look at it
    // as well.
    QTest::newRow("product as a transport order's second service")
        << "pro"
        << "INSERT INTO trdok (indrtr, Numer, Indpro2) VALUES (1, '1', 1)"
        << "Produkt: 3M taśma występuje w dokumentach i nie może zostać usunięty.";
}

void TestKarList::deleteRefusedWhileInUse()
{
    QFETCH(QString, kind);
    QFETCH(QString, use);
    QFETCH(QString, message);
    World w;
    fill();
    // The referring row is inserted before the window opens, so the list and the delete check both
    // see it.
    BaseDatabase.execute(use);
    KarList *list = openByKind(kind);
    list->grid()->setRow(0);
    // Two answers are queued: Yes to the confirmation, then Ok to the exact refusal text.
    w.h.prompts().answer(vui::Answer::Yes).answer(vui::Answer::Ok, message);
    list->cmdUsun_Click();
    QCOMPARE(w.h.prompts().asked().last().title, QStringLiteral("Komunikat"));
    // No prompt was recorded as asked while a transaction was open.
    QVERIFY(w.h.prompts().inTransaction().isEmpty());
    // The row is still there; the table and key column come from the window's own config.
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1")
                         .arg(list->config().table, list->config().tableKey)),
        qint64(1));
    // The refused delete leaves no transaction open.
    QCOMPARE(BaseDatabase.transactionDepth(), 0);
}

// Deletes a symbol that every product still names, and checks that the products' copies stay.
void TestKarList::symbolDeletedUnderItsProducts()
{
    World w;
    fill();
    KarList *list = openByKind(QStringLiteral("kla"));
    // Under the first opening's key order row 0 is lp 1, PKWiU 10.1.
    list->grid()->setRow(0);
    // The question must match this text exactly, its spacing included.
    w.h.prompts().answer(vui::Answer::Yes,
        QStringLiteral("Symbol kasyfikacji PKWiU: 10.1  zostanie usunięty. Usunąć symbol?"));
    list->cmdUsun_Click();
    QCOMPARE(keys(list), (QList<qint64> { 2, 3 }));
    // All three products still hold PKWiU 10.1 after the symbol row is gone.
    QCOMPARE(w.count(QStringLiteral(
                 "SELECT COUNT(*) FROM swpro WHERE Indksp = 'PKWiU' AND Symksp = '10.1'")),
        qint64(3));
}

void TestKarList::viewOnlyUser()
{
    World w(QStringLiteral("P"));
    fill();
    KarList *list = openByKind(QStringLiteral("kon"));
    // In this World the three editing buttons are disabled.
    for (const char *b : { "cmdNowy", "cmdPopraw", "cmdUsun" })
        QVERIFY(!UiHarness::find<QPushButton>(list, QString::fromLatin1(b))->isEnabled());
    // Del in the grid does nothing: no answer is queued and no question is expected.
    pressKey(list, Qt::Key_Delete); // nothing, no question
    // The context menu's command reaches the delete all the same: refused where it writes.
    w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    // The no-rights message is queued with Ok, and all six contractors remain afterwards.
    list->cmdUsun_Click();
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), qint64(6));
    // F4 still opens the editor, which cannot save.
    pressKey(list, Qt::Key_F4);
    // F4 opens the record editor and shows it.
    QVERIFY(list->KarEditor);
    QVERIFY(list->KarEditor->isVisible());
}

void TestKarList::newPresetsTheGroupAndEditFollows()
{
    World w;
    fill();
    KarList *kon = openByKind(QStringLiteral("kon"));
    // Group filter 2 is set before New, so the new record's group combo starts at 2.
    kon->cmbGrupa()->setValue(2);
    kon->cmdNowy_Click();
    QVERIFY(kon->KarEditor);
    // New opens the editor tagged kTagNowy.
    QCOMPARE(kon->KarEditor->Tag(), vui::kTagNowy);
    QCOMPARE(
        UiHarness::find<vui::KelCombo>(kon->KarEditor, QStringLiteral("cmbGrupa"))->Value().toInt(),
        2);
    // Edit, then the editor follows the list's current row.
    kon->grid()->setRow(0);
    // Under group filter 2 the rows are keys 2 and 4, so row 0 opens key 2 and moving to row 1
    // moves the editor to key 4.
    kon->cmdPopraw_Click();
    QCOMPARE(kon->KarEditor->keyText(), QStringLiteral("2"));
    kon->grid()->setRow(1);
    QCOMPARE(kon->KarEditor->keyText(), QStringLiteral("4"));
    // Following the row keeps the editor in kTagPopraw mode.
    QCOMPARE(kon->KarEditor->Tag(), vui::kTagPopraw);

    KarList *kla = openByKind(QStringLiteral("kla"));
    // With kind CN chosen, New presets the editor's kind combo to CN and gives it the focus.
    kla->cmbGrupa()->setValue(QStringLiteral("CN"));
    kla->cmdNowy_Click();
    auto *kind = UiHarness::find<vui::KelCombo>(kla->KarEditor, QStringLiteral("cmbIndksp"));
    QCOMPARE(kind->Value().toString(), QStringLiteral("CN"));
    QCOMPARE(kla->KarEditor->focusWidget(), kind);

    // Closing the list unloads its editor.
    QPointer<RecordEditorWindow> editor = kla->KarEditor;
    // QTRY_VERIFY lets the event loop run until the editor object has been destroyed.
    kla->close();
    QTRY_VERIFY(!editor);
}

void TestKarList::contextMenuAndActivation()
{
    World w;
    fill();
    KarList *list = openByKind(QStringLiteral("pro"));
    // Activation enables the list's commands in the main window, but never the sum command;
    // deactivation disables them again.
    list->activated();
    for (const char *name : { "mnuKarFiltr", "mnuKarZnajdz", "mnuEdycjaZaznaczWiersze",
             "mnuEdycjaKopiujWiersze", "mnuBazaDrukuj" })
        QVERIFY2(w.h.host().action(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(!w.h.host().action(QStringLiteral("mnuKarSumuj"))->isEnabled());
    list->deactivated();
    for (const char *name : { "mnuKarFiltr", "mnuKarZnajdz", "mnuBazaDrukuj" })
        QVERIFY2(!w.h.host().action(QString::fromLatin1(name))->isEnabled(), name);

    // A right click over the second row makes it current and pops the dictionary form up.
    const QRect cell = list->grid()->visualRect(list->DataSource()->index(1, 2));
    // A right click at the centre of row 1's group cell.
    QTest::mouseClick(list->grid()->viewport(), Qt::RightButton, {}, cell.center());
    // The click opens exactly one pop-up, the dictionary menu, and makes row 1 current.
    QCOMPARE(w.h.host().popupCount, 1);
    QCOMPARE(w.h.host().lastPopup, QStringLiteral("mnuRSlownik"));
    QCOMPARE(list->grid()->row(), 1);
    // The pop-up hides its sum item and enables its delete.
    QVERIFY(!w.h.host().popupItems.value(QStringLiteral("mnuRSSumuj")).visible);
    QVERIFY(w.h.host().popupItems.value(QStringLiteral("mnuRSUsun")).enabled);
    // Ctrl+Enter edits in the product list; F4 does nothing there.
    pressKey(list, Qt::Key_F4);
    // F4 opens no editor in the product list.
    QVERIFY(!list->KarEditor);
    // Ctrl+Return edits the current row, row 1, which is key 2 under the key order.
    pressKey(list, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(list->KarEditor);
    QCOMPARE(list->KarEditor->keyText(), QStringLiteral("2"));
}

void TestKarList::baseChangeReopensAndFontApplies()
{
    World w;
    fill();
    KarList *list = openByKind(QStringLiteral("kon"));
    // A changed order and a stored filter on symbol NOW, so BaseChange has something to reset.
    list->KarOrder = QStringLiteral("7 DESC");
    UserFilterParamsSet(
        list, QStringLiteral(" And ( swkon.symbol = ? )"), { QStringLiteral("NOW") });
    list->KarRefresh(true, QStringLiteral(" And ( swkon.symbol = ? )"), QString(),
        QStringLiteral("Symbol NOW"), QStringLiteral("Jeden"));
    QCOMPARE(keys(list), (QList<qint64> { 2 }));
    // An editor opened on key 2 with an unsaved change to the street.
    list->cmdPopraw_Click();
    QPointer<RecordEditorWindow> editor = list->KarEditor;
    QVERIFY(editor);
    auto *ulica = UiHarness::find<QLineEdit>(editor, QStringLiteral("txtUlica"));
    ulica->setText(QStringLiteral("Polna"));
    // setModified marks the box as changed, so the editor holds an unsaved edit when the database
    // is switched.
    ulica->setModified(true);

    // The database was switched: the stored order, no stored filter, the editor unloaded without
    // its question (the list hears of the switch before its editor does), nothing saved.
    list->BaseChange();
    // After the switch the order is "1", there is no stored filter, and all six rows are listed
    // again.
    QCOMPARE(list->KarOrder, QStringLiteral("1"));
    QVERIFY(list->KarQuery.isEmpty());
    QCOMPARE(keys(list), (QList<qint64> { 1, 2, 3, 4, 5, 6 }));
    QTRY_VERIFY(!editor);
    // The street typed before the switch was never written.
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM swkon WHERE Ulica = 'Polna'"))
                 .toInt(),
        0);

    // GridRefresh applies the dictionary font option as a point size.
    RegSettings().OpcjaCzcionkaSlownika = QStringLiteral("13");
    list->GridRefresh();
    QCOMPARE(list->grid()->font().pointSize(), 13);
    // A value that is not a number leaves the size GridRefresh set before, 13.
    RegSettings().OpcjaCzcionkaSlownika = QStringLiteral("abc"); // no number: nothing changes
    list->GridRefresh();
    QCOMPARE(list->grid()->font().pointSize(), 13);
}

QTEST_MAIN(TestKarList)
#include "test_karlist.moc"
