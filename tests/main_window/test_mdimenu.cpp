// The main window driven offscreen: its menus and shortcuts, the switches of its commands by the
// user's rights and by the open database, the database switch with a failing file, the register
// and month broadcasts, the shared pop-up menu, the editing commands and the shutdown.

#include "core/usersfixture.h"

#include "core/autorefresh.h"
#include "core/baselist.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/dlgbazauzyt.h"
#include "core/regstore.h"
#include "core/startservices.h"
#include "core/user.h"
#include "dravik/structure.h"
#include "main_window/contextmenu.h"
#include "main_window/mdimenu.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/errors/errors.h"
#include "platform/report/printers.h"
#include "platform/ui/broadcasts.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"
#include "forms_common/testlist.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using uitest::HarnessOptions;
using uitest::UiHarness;
using vui::Answer;

namespace {

QStringList g_calls;

// A window that logs the broadcasts it receives.
class Probe : public QWidget,
              public vui::BaseChangeTarget,
              public vui::RejestrChangeTarget,
              public vui::MonthChangeTarget {
public:
    explicit Probe(const QString &name, const QString &tag = QString())
    {
        setObjectName(name);
        if (!tag.isEmpty())
            vui::setWindowTag(this, tag);
        vui::windows().add(this);
    }
    void BaseChange() override { g_calls << objectName() + QStringLiteral(":BaseChange"); }
    void RejestrChange() override { g_calls << objectName() + QStringLiteral(":RejestrChange"); }
    void MonthChange() override { g_calls << objectName() + QStringLiteral(":MonthChange"); }
};

// A window whose user keeps it open when asked to close it.
class Refuser : public QWidget {
public:
    Refuser()
    {
        setObjectName(QStringLiteral("dokTEST"));
        vui::windows().add(this);
        show();
    }

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// A window without the broadcast members (as the line editor).
class Silent : public QWidget {
public:
    explicit Silent(const QString &name)
    {
        setObjectName(name);
        vui::windows().add(this);
    }
};

HarnessOptions realWindow(bool sample = true)
{
    HarnessOptions o;
    o.fakeHost = false;
    o.sample = sample;
    o.sampleDocuments = 5;
    return o;
}

QString makeDatabase(UiHarness &h, const QString &name)
{
    const QString path = h.scratch().file(name);
    dravik::createOrUpgrade(path);
    dao::Database db = dao::Database::open(path);
    usersfixture::addUser(
        db, QStringLiteral("JK"), QStringLiteral("Kowalski"), QStringLiteral("Jan"), true, true);
    db.close();
    return path;
}

void offer(const QString &path, const QString &text, const QString &userCode)
{
    BaseListItem item;
    item.Name = text + QStringLiteral(".db");
    item.Path = path;
    item.UserCode = userCode;
    BaseList << item;
    vui::KelCombo *c = vui::host()->cmbBaza();
    c->setBlockClick(true);
    c->AddEntry(path, text);
    c->setBlockClick(false);
}

// Two databases on the selector, the first of them open, both with the user "JK".
std::pair<QString, QString> twoDatabases(UiHarness &h, MdiMenu &w)
{
    const QString first = makeDatabase(h, QStringLiteral("pierwsza.db"));
    const QString second = makeDatabase(h, QStringLiteral("druga.db"));
    offer(first, QStringLiteral("pierwsza"), QStringLiteral("JK"));
    offer(second, QStringLiteral("druga"), QStringLiteral("JK"));
    w.cmbBaza()->setValue(first);
    BaseConnect(first, QString(), false, false);
    return { first, second };
}

// Chooses an entry of a selector as the user does.
void pick(vui::KelCombo *combo, const QVariant &value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->entry(i).value == value) {
            combo->setListIndex(i);
            emit combo->activated(i);
            return;
        }
    }
    QFAIL("brak pozycji");
}

void installHooks()
{
    BaseSetUserHooks hooks;
    hooks.rejestrComboWczytaj = RejestrComboWczytaj;
    hooks.rejestrOdswiez = RejestrOdswiez;
    hooks.uprawnieniaSlownik = UprawnieniaSlownik;
    hooks.rejestrWyczysc = RejestrWyczysc;
    BaseSetUserHooksInstall(hooks);
    BaseListHooks list;
    list.menuDostepne = MenuDostepne;
    BaseListHooksInstall(list);
}

// The register the working state opens with, as a previous session left it.
void presetRegister(UiHarness &h)
{
    RegParProgSave(QStringLiteral("Rejestr"),
        h.db().scalar(QStringLiteral("SELECT min(indrsp) FROM swrsp")).toString());
}

bool enabled(MdiMenu &w, const char *name)
{
    QAction *a = w.action(QString::fromLatin1(name));
    if (!a)
        qFatal("no item %s", name);
    return a->isEnabled();
}

} // namespace

class TestMdiMenu : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        usersfixture::resetCore();
        g_calls.clear();
        WindowCatalogClear();
        SpRejestrBiezacy = SpRejestr();
    }
    void cleanup()
    {
        usersfixture::resetCore();
        WindowCatalogClear();
        MdiMenu::setPopupInterceptor(nullptr);
    }
    void menusShortcutsAndToolbar();
    void menuTableBuildsTheMenus();
    void menuEnablingByRights_data();
    void menuEnablingByRights();
    void withoutDatabase();
    void databaseSwitch();
    void databaseSwitchBothFail();
    void registerAndMonthBroadcasts();
    void usersDialogKeepsTheRegister();
    void usersDialogAfterTheUserWasDeleted_data();
    void usersDialogAfterTheUserWasDeleted();
    void contextMenuVisibility_data();
    void contextMenuVisibility();
    void editingKeys();
    void editCommands();
    void oneMeaningPerKey();
    void shutdown_data();
    void shutdown();
    void compactionQuestionAndReconnect();
    void suiteTools();
    void helpCommands();
    void toolbarFollowsMenuItems();
    void selectorsShowTheirTexts();
    void printerSetupTakesThePdfEntry();
};

void TestMdiMenu::menusShortcutsAndToolbar()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    QCOMPARE(vui::host(), static_cast<vui::MainWindowHost *>(&w));
    const struct {
        const char *item;
        const char *caption;
        QKeySequence key;
    } items[] = {
        { "mnuBazaDrukuj", "&Drukuj...", QKeySequence(Qt::CTRL | Qt::Key_P) },
        { "mnuNarzZmienUzyt", "Zmień &użytkownika", QKeySequence(Qt::CTRL | Qt::Key_U) },
        { "mnuEdycjaWytnij", "Wyt&nij", QKeySequence(Qt::CTRL | Qt::Key_X) },
        { "mnuKarZnajdz", "&Znajdź", QKeySequence(Qt::CTRL | Qt::Key_Z) },
        { "mnuKarFiltr", "&Filtr", QKeySequence(Qt::CTRL | Qt::Key_F) },
        { "mnuEdycjaZaznaczWiersze", "Z&aznacz wiersze", QKeySequence(Qt::CTRL | Qt::Key_A) },
        { "mnuEdycjaKopiujWiersze", "Kopiuj &wiersze", QKeySequence(Qt::CTRL | Qt::Key_W) },
        { "mnuKarDokum", "&Dokumenty sprzedaży", QKeySequence(Qt::CTRL | Qt::Key_D) },
        { "mnuKarSumuj", "&Sumuj", QKeySequence(Qt::CTRL | Qt::Key_S) },
        { "mnuKarRozlicz", "&Rozlicz", QKeySequence(Qt::CTRL | Qt::Key_R) },
        { "mnuSloKontrah", "&Kontrahenci", QKeySequence(Qt::CTRL | Qt::Key_K) },
        { "mnuSloProdukty", "&Produkty", QKeySequence(Qt::CTRL | Qt::Key_T) },
        { "mnuSloWyrozniki", "W&yróżniki księgowe", QKeySequence() },
        { "mnuRapSprzNar", "Sprzedaż narastają&co", QKeySequence() },
        { "mnuPomocPytanie", "Mam pytanie... (E-Mail)", QKeySequence() },
        { "mnuRSZapisz", "Zapisz ustawienia...", QKeySequence() },
        { "mnuZrodloPlik", "Zmień łącze", QKeySequence() },
    };
    for (const auto &i : items) {
        QAction *a = w.action(QString::fromLatin1(i.item));
        QVERIFY2(a, i.item);
        QCOMPARE(a->text(), QString::fromUtf8(i.caption));
        QCOMPARE(a->shortcut(), i.key);
    }
    QStringList menus;
    for (QAction *a : w.menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus,
        (QStringList { "&Baza", "&Edycja", "&Kartoteka", "&Słownik", "&Narzędzia", "&Raport",
            "&Okno", "&Pomoc" }));
    QStringList tips;
    for (QAction *a : w.toolMenu()->actions())
        tips << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
    QCOMPARE(tips,
        (QStringList { "Nowy dokument", "|", "Dokumenty sprzedaży", "Pozycje dokumentów sprzedaży",
            "|", "Drukuj...", "|", "Kontrahenci", "Produkty", "Symbole klasyfikacji statystycznych",
            "|", "Sumuj", "Filtr..." }));
    // The list commands wait for a list window.
    for (const char *name : { "mnuKarZnajdz", "mnuKarFiltr", "mnuEdycjaZaznaczWiersze",
             "mnuEdycjaKopiujWiersze", "mnuKarSumuj", "mnuKarRozlicz" })
        QVERIFY2(!enabled(w, name), name);
    QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("FILTR"));
    QVERIFY(!w.filterPanelEnabled());
    QVERIFY(w.statusDate().contains(QString::number(QDate::currentDate().year())));
    QVERIFY(!w.mdiTimer()->isActive());

    // A command whose window is not part of the program yet opens nothing (and asks nothing).
    w.action(QStringLiteral("mnuSloJednostki"))->trigger();
    w.action(QStringLiteral("mnuKarDokum"))->trigger();
    w.action(QStringLiteral("mnuParPakiet"))->trigger();
    QCOMPARE(vui::windows().windows().size(), 1);
    // ... and opens its window once the window is registered.
    WindowCatalogAdd(QStringLiteral("karSWKON"), [] { return new Probe(QString(), vui::kTagKartoteka); });
    w.action(QStringLiteral("mnuSloKontrah"))->trigger();
    QVERIFY(vui::windows().find(QStringLiteral("karSWKON")));
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
}

// The menus are built from one table: every line of it reaches its menu, in the table's order,
// with its object name, caption, shortcut and switches, and no menu holds anything the table does
// not list ("Okno" adds the open windows only while it is shown). One meaning per key and per Alt
// letter is oneMeaningPerKey's.
void TestMdiMenu::menuTableBuildsTheMenus()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    using E = MdiMenu::MenuEntry;
    const auto line = [](const QString &name, const QString &caption, const QKeySequence &key,
                          bool checkable, bool enabled) {
        return QStringList { name, caption, key.toString(), checkable ? "checkable" : "",
            enabled ? "" : "off" }
            .join(u'|');
    };
    QStringList barMenus;
    QStringList popups;
    QHash<QString, QStringList> expected; // by menu: its lines as the table gives them
    QString menu;
    QString outer;
    for (const E &e : MdiMenu::menuTable()) {
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        switch (e.kind) {
        case E::Menu:
            barMenus << name + u'|' + caption;
            menu = name;
            expected[menu];
            break;
        case E::Popup:
            popups << name + u'|' + caption;
            menu = name;
            expected[menu];
            break;
        case E::Submenu:
            expected[menu] << line(name, caption, QKeySequence(), false, true);
            outer = menu;
            menu = name;
            expected[menu];
            break;
        case E::SubmenuEnd:
            QVERIFY2(!outer.isEmpty(), "a sub-menu ends that was not begun");
            menu = outer;
            outer.clear();
            break;
        case E::Item:
            QVERIFY2(!name.isEmpty() && !caption.isEmpty(), qPrintable(menu));
            expected[menu] << line(name, caption, e.shortcut(), e.flags & E::Checkable,
                !(e.flags & E::StartsOff));
            break;
        case E::Separator:
            expected[menu] << QStringLiteral("-") + name;
            break;
        }
    }
    QVERIFY2(outer.isEmpty(), "a sub-menu is not ended");

    QStringList bar;
    for (const QAction *a : w.menuBar()->actions())
        bar << a->objectName() + u'|' + a->text();
    QCOMPARE(bar, barMenus);
    for (const QString &p : popups) {
        const QMenu *popup = w.menuByName(p.section(u'|', 0, 0));
        QVERIFY2(popup, qPrintable(p));
        QCOMPARE(popup->objectName() + u'|' + popup->title(), p);
        QVERIFY(!w.menuBar()->actions().contains(popup->menuAction()));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QMenu *m = w.menuByName(it.key());
        QVERIFY2(m, qPrintable(it.key()));
        QStringList built;
        for (const QAction *a : m->actions()) {
            if (a->isSeparator())
                built << QStringLiteral("-") + a->objectName();
            else
                built << line(a->objectName(), a->text(), a->shortcut(), a->isCheckable(),
                    a->isEnabled());
            // Every item is found by its name, as windows and enabling rules find it.
            if (!a->objectName().isEmpty())
                QCOMPARE(w.action(a->objectName()), a);
        }
        QCOMPARE(built, it.value());
    }
}

void TestMdiMenu::menuEnablingByRights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("dictionaries");
    QTest::addColumn<bool>("reports");
    QTest::addColumn<bool>("editItems");
    QTest::newRow("E+W") << "E+W" << false << true << true << true;
    QTest::newRow("EDW administrator") << "EDW" << true << false << true << true;
    QTest::newRow("P+W") << "P+W" << false << false << true << false;
    QTest::newRow("P") << "P" << false << false << false << false;
}

void TestMdiMenu::menuEnablingByRights()
{
    QFETCH(QString, rights);
    QFETCH(bool, admin);
    QFETCH(bool, dictionaries);
    QFETCH(bool, reports);
    QFETCH(bool, editItems);
    UiHarness h(realWindow());
    MdiMenu w;
    installHooks();
    usersfixture::addUser(h.db(), QStringLiteral("XY"), QStringLiteral("Nowak"),
        QStringLiteral("Ewa"), true, admin, QString(), rights);
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("XY"));
    presetRegister(h);
    BaseOpenPrg();
    BaseSetUser(BaseDatabase, QStringLiteral("XY"));

    QCOMPARE(w.statusUser(), QStringLiteral("Ewa Nowak "));
    for (const char *name : { "mnuSloJednostki", "mnuSloStawkiVAT", "mnuSloWyrozniki",
             "mnuNarzKreRejestr", "mnuParRejestr" })
        QVERIFY2(enabled(w, name) == dictionaries, name);
    // The main dictionaries, currencies and periods are not switched by rights.
    for (const char *name : { "mnuSloKontrah", "mnuSloWaluty", "mnuSloOkresy" })
        QVERIFY2(enabled(w, name), name);
    QCOMPARE(enabled(w, "mnuRaport"), reports);
    QCOMPARE(enabled(w, "mnuRSNowy"), editItems);
    for (const char *name : { "mnuBazaZab", "mnuNarzDefrag", "mnuBazaUzyt", "mnuBazaLista" })
        QVERIFY2(enabled(w, name) == admin, name);
    // Opening "Narzędzia" offers the register parameters only with a register and the rights.
    QVERIFY(SpRejestrBiezacy.Indrsp > 0);
    emit w.menuByName(QStringLiteral("mnuParametry"))->aboutToShow();
    QCOMPARE(enabled(w, "mnuParRejestr"), dictionaries);
    // The register selector is filled, and the month selector, as after a connection.
    QVERIFY(w.cmbSpRejestr()->entryCount() > 0);
    QVERIFY(w.cmbOkres()->entryCount() > 0);
}

void TestMdiMenu::withoutDatabase()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    MenuDostepne(false);
    for (const char *name : { "mnuBazaNazwa", "mnuNarzArchiw", "mnuNarzDefrag", "mnuBazaDrukuj",
             "mnuBazaUzyt", "mnuBazaZab", "mnuBazaUstawStyl", "mnuNarzZmienUzyt",
             "mnuNarzKreRejestr", "mnuParRejestr", "mnuKartoteka", "mnuSlownik", "mnuParametry",
             "mnuRaport" })
        QVERIFY2(!enabled(w, name), name);
    for (const char *name : { "mnuBazaOtworz", "mnuNarzKreator", "mnuBazaLista",
             "mnuBazaUstawDruk", "mnuBazaUstawMarg", "mnuZakoncz", "mnuEdycja", "mnuOkno",
             "mnuPomoc", "mnuPomocOprog" })
        QVERIFY2(enabled(w, name), name);
    for (QAction *a : w.toolMenu()->actions())
        QVERIFY(!a->isEnabled());
    QVERIFY(!w.cmbBaza()->isEnabled() && !w.cmbSpRejestr()->isEnabled() && !w.cmbOkres()->isEnabled());
    // Nothing is connected: the change of user and the start window do nothing.
    w.ZmienUzytkownika();
    RegSave(RegSettings().ProgramKey, QStringLiteral("Okno start"), QStringLiteral("Kontrahenci"));
    WindowCatalogAdd(QStringLiteral("karSWKON"), [] { return new Probe(QString()); });
    w.StartOkno();
    QVERIFY(!vui::windows().find(QStringLiteral("karSWKON")));
}

void TestMdiMenu::databaseSwitch()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    installHooks();
    const auto [first, second] = twoDatabases(h, w);
    QVERIFY(BaseConnected);
    Probe list(QStringLiteral("karTEST"));
    Silent lineEditor(QStringLiteral("dokFAPOZ"));
    Probe dictionary(QStringLiteral("sloTEST"));
    Probe other(QStringLiteral("frmTEST"));

    // Picking the database already open does nothing.
    pick(w.cmbBaza(), first);
    QVERIFY(g_calls.isEmpty());

    // A good switch: the other database is open and every window is told once, in load order.
    pick(w.cmbBaza(), second);
    QCOMPARE(BaseDatabase.path(), second);
    QCOMPARE(g_calls, (QStringList { "karTEST:BaseChange", "sloTEST:BaseChange" }));
    QCOMPARE(UserCode, QStringLiteral("JK"));

    // A file that cannot be opened: reported, the previous database open and selected again.
    g_calls.clear();
    pick(w.cmbBaza(), first);
    QCOMPARE(BaseDatabase.path(), first);
    BaseDisconnect();
    BaseConnect(second, QString(), false, false);
    w.cmbBaza()->setValue(second);
    {
        QFile f(first);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("to nie jest baza");
    }
    g_calls.clear();
    verrors::Recorder recorder;
    pick(w.cmbBaza(), first);
    QCOMPARE(recorder.procedures(), QStringList { QStringLiteral("BaseConnect") });
    QVERIFY(BaseConnected);
    QCOMPARE(BaseDatabase.path(), second);
    QCOMPARE(w.cmbBaza()->Value().toString(), second);
    QCOMPARE(g_calls, (QStringList { "karTEST:BaseChange", "sloTEST:BaseChange" }));
    QVERIFY(enabled(w, "mnuKartoteka"));
}

void TestMdiMenu::databaseSwitchBothFail()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    installHooks();
    const auto [first, second] = twoDatabases(h, w);
    QVERIFY(BaseConnected);
    TimerAutoRefresh(5);
    QVERIFY(w.mdiTimer()->isActive());
    Probe list(QStringLiteral("karTEST"));
    // Both files become unreadable while the first is open (another station replaced them).
    for (const QString &path : { second }) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("x");
    }
    QFile::rename(first, first + QStringLiteral(".bak"));
    verrors::Recorder recorder;
    pick(w.cmbBaza(), second);
    QCOMPARE(recorder.procedures(), (QStringList { "BaseConnect", "BaseConnect" }));
    QVERIFY(!BaseConnected);
    QCOMPARE(g_calls, QStringList { QStringLiteral("karTEST:BaseChange") });
    // Nothing acts on a closed database any more and no refresh runs.
    QVERIFY(!enabled(w, "mnuKartoteka") && !enabled(w, "mnuNarzDefrag"));
    QVERIFY(!w.cmbBaza()->isEnabled());
    QVERIFY(!w.mdiTimer()->isActive());
    QVERIFY(enabled(w, "mnuBazaOtworz"));
    // The selector does nothing from now on.
    g_calls.clear();
    pick(w.cmbBaza(), first);
    QVERIFY(g_calls.isEmpty());
}

void TestMdiMenu::registerAndMonthBroadcasts()
{
    UiHarness h(realWindow());
    MdiMenu w;
    installHooks();
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("AD"));
    BaseOpenPrg();
    vui::KelCombo *rejestr = w.cmbSpRejestr();
    vui::KelCombo *okres = w.cmbOkres();
    QVERIFY(rejestr->entryCount() >= 2);
    QVERIFY(okres->entryCount() >= 2);
    Probe dokPoz(QStringLiteral("karFAPOZ"), vui::kTagKartoteka);
    Probe dok(QStringLiteral("karFADOK"), vui::kTagKartoteka);
    Probe kon(QStringLiteral("karSWKON"), vui::kTagKartoteka);
    Probe editor(QStringLiteral("dokFADOK"));

    const QVariant other = rejestr->entry(rejestr->entry(0).value == rejestr->Value() ? 1 : 0).value;
    pick(rejestr, other);
    QCOMPARE(SpRejestrBiezacy.Indrsp, other.toInt());
    QCOMPARE(g_calls,
        (QStringList { "karFAPOZ:RejestrChange", "karFADOK:RejestrChange", "dokFADOK:RejestrChange" }));

    g_calls.clear();
    const QVariant period = okres->entry(okres->entryCount() - 1).value;
    pick(okres, period);
    QCOMPARE(QStringLiteral("%1.%2").arg(OkresMiesiac).arg(OkresRok), period.toString());
    const QStringList monthCalls { "karFAPOZ:MonthChange", "karFADOK:MonthChange", "karSWKON:MonthChange" };
    QCOMPARE(g_calls, monthCalls);
    // The month already current is told again.
    g_calls.clear();
    pick(okres, period);
    QCOMPARE(g_calls, monthCalls);
}

// Baza → Użytkownicy → OK makes the user current again, which refills the register selector from
// the stored setting: the register chosen since stays while the user may use it; once it is
// excluded for him, the stored one comes back and the open windows are told.
void TestMdiMenu::usersDialogKeepsTheRegister()
{
    UiHarness h(realWindow());
    usersfixture::addUser(h.db(), QStringLiteral("AD"), QStringLiteral("Programu"),
        QStringLiteral("Administrator"), true, true);
    MdiMenu w;
    installHooks();
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("AD"));
    presetRegister(h);
    BaseOpenPrg();
    BaseSetUser(BaseDatabase, QStringLiteral("AD"));
    QVERIFY(UserAdmin);
    vui::KelCombo *rejestr = w.cmbSpRejestr();
    const QVariant stored = rejestr->Value();
    QVERIFY(rejestr->entryCount() >= 2 && !stored.isNull());
    const QVariant other = rejestr->entry(rejestr->entry(0).value == stored ? 1 : 0).value;
    pick(rejestr, other);
    presetRegister(h); // the setting still names the first register
    Probe list(QStringLiteral("karFADOK"), vui::kTagKartoteka);

    auto usersOk = [&] {
        g_calls.clear();
        h.onModal(QStringLiteral("dlgBazaUzyt"), [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdZamknij")); });
        w.action(QStringLiteral("mnuBazaUzyt"))->trigger();
        QCOMPARE(h.pendingModals(), 0);
    };
    usersOk();
    QCOMPARE(rejestr->Value().toInt(), other.toInt());
    QCOMPARE(SpRejestrBiezacy.Indrsp, other.toInt());
    QVERIFY(g_calls.isEmpty());

    BaseParSave(BaseDatabase, QStringLiteral("WYKADswrsp"), other.toString());
    usersOk();
    QCOMPARE(rejestr->Value().toInt(), stored.toInt());
    QCOMPARE(SpRejestrBiezacy.Indrsp, stored.toInt());
    QCOMPARE(g_calls, QStringList { QStringLiteral("karFADOK:RejestrChange") });
}

void TestMdiMenu::usersDialogAfterTheUserWasDeleted_data()
{
    QTest::addColumn<bool>("himself"); // deleted in the dialog by himself, else at another station
    QTest::newRow("deleted at another station") << false;
    QTest::newRow("deleted himself in the dialog") << true;
}

// JK, an administrator, is deleted while he works; Baza → Użytkownicy → Zamknij reads him again.
// He becomes the view-only stand-by identity and is told once; before, the closing read the
// stand-by's own code and made him the built-in administrator "AD" with every right. A second
// closing (the command still offered) gives nothing back either.
void TestMdiMenu::usersDialogAfterTheUserWasDeleted()
{
    QFETCH(bool, himself);
    UiHarness h(realWindow());
    usersfixture::addUser(h.db(), QStringLiteral("AD"), QStringLiteral("Administrator"),
        QStringLiteral("Programu"), true, true);
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, true);
    MdiMenu w;
    installHooks();
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("JK"));
    presetRegister(h);
    BaseOpenPrg();
    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    QVERIFY(UserAdmin && enabled(w, "mnuBazaUzyt"));

    if (!himself)
        h.db().execute(QStringLiteral("DELETE FROM dboso WHERE Indoso = 'JK'"));
    h.onModal(QStringLiteral("dlgBazaUzyt"), [&](QDialog &d) {
        if (himself) {
            static_cast<dlgBazaUzyt &>(d).lstUzytBazy->setValue(QStringLiteral("JK"));
            UiHarness::click(&d, QStringLiteral("cmdUsun"));
        }
        UiHarness::click(&d, QStringLiteral("cmdZamknij"));
    });
    if (himself)
        h.prompts().answer(Answer::Yes,
            QStringLiteral("Użytkownik: Kowalski Jan zostanie usunięty. Usunąć użytkownika?"));
    const QString notice = UserAccessWithdrawnText.arg(QFileInfo(h.databasePath()).fileName());
    h.prompts().answer(Answer::Ok, notice);
    w.action(QStringLiteral("mnuBazaUzyt"))->trigger();
    QCOMPARE(h.pendingModals(), 0);

    const auto standBy = [&] {
        QCOMPARE(UserCode, QStringLiteral("AD"));
        QCOMPARE(UserStandingInFor(), QStringLiteral("JK"));
        QVERIFY(!UserAdmin);
        QCOMPARE(UserRights, QStringLiteral("P"));
        QCOMPARE(w.statusUser(), QStringLiteral("Administrator Programu "));
        for (const char *name : { "mnuBazaUzyt", "mnuBazaZab", "mnuNarzOdtworz", "mnuBazaLista",
                 "mnuRSNowy", "mnuRaport" })
            QVERIFY2(!enabled(w, name), name);
        QCOMPARE(h.prompts().texts().count(notice), 1);
    };
    standBy();
    if (QTest::currentTestFailed())
        return;

    // The command reached again: refused, and he stays the stand-by.
    w.action(QStringLiteral("mnuBazaUzyt"))->setEnabled(true);
    h.prompts().answer(Answer::Ok, UserNoRightsText);
    w.action(QStringLiteral("mnuBazaUzyt"))->trigger();
    standBy();
    h.verify();
}

void TestMdiMenu::contextMenuVisibility_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("shown");
    const QStringList all { "mnuRSNowy", "mnuRSPopraw", "mnuRSUsun", "mnuRSSep1", "mnuRSDrukuj",
        "mnuRSSep2", "mnuRSZnajdz", "mnuRSFiltr", "mnuRSSep3", "mnuRSSumuj", "mnuRSSep4",
        "mnuRSRozlicz", "mnuRSSep5", "mnuRSZaznacz", "mnuRSKopiuj", "mnuRSSep6", "mnuRSZapisz" };
    QTest::newRow("kardok") << "kardok" << all;
    QTest::newRow("slownik") << "slownik"
                             << QStringList { "mnuRSNowy", "mnuRSPopraw", "mnuRSUsun", "mnuRSSep1",
                                    "mnuRSDrukuj", "mnuRSSep2", "mnuRSZnajdz", "mnuRSFiltr",
                                    "mnuRSSep5", "mnuRSZaznacz", "mnuRSKopiuj", "mnuRSSep6",
                                    "mnuRSZapisz" };
    QTest::newRow("pozycje") << "pozycje"
                             << QStringList { "mnuRSDrukuj", "mnuRSSep2", "mnuRSZnajdz",
                                    "mnuRSFiltr", "mnuRSSep3", "mnuRSSumuj", "mnuRSSep5",
                                    "mnuRSZaznacz", "mnuRSKopiuj", "mnuRSSep6", "mnuRSZapisz" };
    QTest::newRow("daj") << "daj"
                         << QStringList { "mnuRSNowy", "mnuRSPopraw", "mnuRSSep1", "mnuRSZnajdz",
                                "mnuRSFiltr", "mnuRSSep6", "mnuRSZapisz" };
    QTest::newRow("dajusun") << "dajusun"
                             << QStringList { "mnuRSNowy", "mnuRSPopraw", "mnuRSUsun", "mnuRSSep1",
                                    "mnuRSZnajdz", "mnuRSFiltr", "mnuRSSep6", "mnuRSZapisz" };
    QTest::newRow("dajdok") << "dajdok"
                            << QStringList { "mnuRSZnajdz", "mnuRSFiltr", "mnuRSSep6", "mnuRSZapisz" };
}

void TestMdiMenu::contextMenuVisibility()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, shown);
    UiHarness h(realWindow());
    MdiMenu w;
    TestList *list = openTestList(contractorList(), h.db());
    vui::DataGrid *grid = list->grid();
    QStringList visible;
    int popups = 0;
    MdiMenu::setPopupInterceptor([&](QMenu &menu) {
        ++popups;
        QCOMPARE(menu.objectName(), QStringLiteral("mnuRSlownik"));
        for (QAction *a : menu.actions())
            if (a->isVisible())
                visible << a->objectName();
    });
    MenuRSlownikPokaz(kind, Qt::RightButton, 0, 10, list, grid, nullptr, false, true);
    QCOMPARE(popups, 1);
    QCOMPARE(visible, shown);
    // Afterwards the items the kind hid are visible again for the next list.
    for (const char *name : { "mnuRSNowy", "mnuRSUsun", "mnuRSSep1", "mnuRSDrukuj", "mnuRSSumuj" })
        QVERIFY2(w.action(QString::fromLatin1(name))->isVisible(), name);
    // A left click shows nothing.
    MenuRSlownikPokaz(kind, Qt::LeftButton, 0, 10, list, grid, nullptr, false, true);
    QCOMPARE(popups, 1);
}

void TestMdiMenu::editingKeys()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    auto *child = new QWidget;
    child->setObjectName(QStringLiteral("karTEST"));
    auto *edit = new QLineEdit(child);
    auto *grid = new QTableView(child);
    auto *layout = new QVBoxLayout(child);
    layout->addWidget(edit);
    layout->addWidget(grid);
    vui::windows().add(child);
    w.show();
    vui::showChild(child);
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    for (const char *name : { "mnuKarZnajdz", "mnuEdycjaZaznaczWiersze", "mnuEdycjaKopiujWiersze" })
        w.action(QString::fromLatin1(name))->setEnabled(true);
    QSignalSpy find(w.action(QStringLiteral("mnuKarZnajdz")), &QAction::triggered);
    QSignalSpy selectRows(w.action(QStringLiteral("mnuEdycjaZaznaczWiersze")), &QAction::triggered);
    QSignalSpy copyRows(w.action(QStringLiteral("mnuEdycjaKopiujWiersze")), &QAction::triggered);

    // Inside a text box Ctrl+Z undoes and Ctrl+A selects the text.
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString());
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("xyz"));
    QCOMPARE(find.count(), 0);
    QCOMPARE(selectRows.count(), 0);
    // Over the list they are the list commands.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(find.count(), 1);
    QCOMPARE(selectRows.count(), 1);
    // Ctrl+W is the menu's "Kopiuj wiersze", not the child frame's close: the list stays open.
    QTest::keyClick(grid, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(copyRows.count(), 1);
    QVERIFY(child->isVisible());
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    // Ctrl+F4 still closes the child.
    QTest::keyClick(grid, Qt::Key_F4, Qt::ControlModifier);
    QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
}

// Every key of the main window has one meaning, and every menu its own Alt letters.
void TestMdiMenu::oneMeaningPerKey()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    auto *child = new QWidget;
    child->setObjectName(QStringLiteral("karTEST"));
    vui::windows().add(child);
    w.show();
    vui::showChild(child);

    QHash<QKeySequence, QStringList> keys;
    for (const QAction *a : w.findChildren<QAction *>())
        for (const QKeySequence &k : a->shortcuts())
            keys[k] << (a->objectName().isEmpty() ? a->text() : a->objectName());
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        QVERIFY2(it.value().size() == 1,
            qPrintable(it.key().toString() + QStringLiteral(": ") + it.value().join(u", ")));

    QStringList top;
    for (QAction *a : w.menuBar()->actions())
        top << a->text();
    QCOMPARE(UiHarness::duplicateMnemonics(top), QStringList());
    QList<QMenu *> menus = w.menuBar()->findChildren<QMenu *>();
    for (const char *popup : { "mnuRSlownik", "mnuZrodlo" })
        menus << w.menuByName(QString::fromLatin1(popup));
    for (const QMenu *menu : menus) {
        QStringList captions;
        for (const QAction *a : menu->actions())
            if (!a->isSeparator())
                captions << a->text();
        QVERIFY2(UiHarness::duplicateMnemonics(captions).isEmpty(),
            qPrintable(menu->objectName() + QStringLiteral(": ")
                + UiHarness::duplicateMnemonics(captions).join(u"; ")));
    }
}

void TestMdiMenu::editCommands()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    auto *child = new QWidget;
    child->setObjectName(QStringLiteral("frmTEST"));
    auto *edit = new QLineEdit(QStringLiteral("Faktura VAT"), child);
    new QVBoxLayout(child);
    child->layout()->addWidget(edit);
    vui::windows().add(child);
    w.show();
    vui::showChild(child);
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    edit->setFocus();
    QApplication::clipboard()->clear();
    edit->setSelection(0, 7);
    QMenu *edycja = w.menuByName(QStringLiteral("mnuEdycja"));
    emit edycja->aboutToShow();
    QVERIFY(enabled(w, "mnuEdycjaWytnij") && enabled(w, "mnuEdycjaKopiuj"));
    QVERIFY(!enabled(w, "mnuEdycjaWklej"));
    // The selection only, the standard way.
    w.action(QStringLiteral("mnuEdycjaKopiuj"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Faktura"));
    QCOMPARE(edit->text(), QStringLiteral("Faktura VAT"));
    edit->setSelection(0, 8);
    w.action(QStringLiteral("mnuEdycjaWytnij"))->trigger();
    QCOMPARE(edit->text(), QStringLiteral("VAT"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Faktura "));
    edit->setCursorPosition(3);
    emit edycja->aboutToShow();
    QVERIFY(!enabled(w, "mnuEdycjaKopiuj") && enabled(w, "mnuEdycjaWklej"));
    w.action(QStringLiteral("mnuEdycjaWklej"))->trigger();
    QCOMPARE(edit->text(), QStringLiteral("VATFaktura "));
}

void TestMdiMenu::shutdown_data()
{
    QTest::addColumn<QString>("saveOnExit");
    QTest::newRow("zapis") << "1";
    QTest::newRow("bez zapisu") << "0";
}

void TestMdiMenu::shutdown()
{
    QFETCH(QString, saveOnExit);
    UiHarness h(realWindow());
    RegPakietKeyCreate();
    RegPakietKeyOpen();
    RegSave(RegSettings().ProgramKey, QStringLiteral("Zapisz przy wyjsciu"), saveOnExit);
    auto *w = new MdiMenu;
    installHooks();
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("AD"));
    BaseOpenPrg();
    pick(w->cmbSpRejestr(), w->cmbSpRejestr()->entry(0).value);
    pick(w->cmbOkres(), w->cmbOkres()->entry(1).value);
    const QString key = RegSettings().ProgramKey;
    const QStringList names { "Baza", "Rejestr", "Miesiac", "Rok" };
    QStringList before;
    for (const QString &name : names)
        before << RegRead(key, name, QStringLiteral("?"));
    const QStringList current { QStringLiteral("test"), QString::number(SpRejestrBiezacy.Indrsp),
        QString::number(OkresMiesiac), QString::number(OkresRok) };
    QVERIFY(current != before);
    // A window kept open keeps the program running, and nothing is written yet.
    auto *refuser = new Refuser;
    QVERIFY(!w->close());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(RegRead(key, names.at(i), QStringLiteral("?")), before.at(i));
    delete refuser;
    QPointer<Probe> list = new Probe(QStringLiteral("karTEST"));
    QVERIFY(w->close());
    // The other windows went first.
    QVERIFY(!list || !vui::windows().contains(list));
    QStringList after;
    for (const QString &name : names)
        after << RegRead(key, name, QStringLiteral("?"));
    QCOMPARE(after, saveOnExit == QLatin1String("1") ? current : before);
    delete w;
}

void TestMdiMenu::compactionQuestionAndReconnect()
{
    UiHarness h(realWindow());
    MdiMenu w;
    installHooks();
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, true, QString(), QStringLiteral("E+W"));
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("JK"));
    presetRegister(h);
    BaseOpenPrg();
    QStringList ran;
    DatabaseServices services;
    services.baseDefrag = [&](const QString &path, const QString &, bool forced) {
        ran << QStringLiteral("defrag %1 %2").arg(path == h.databasePath()).arg(forced);
        QVERIFY(!BaseConnected);
        // No connection of the program is left: the compaction can hold the file exclusively.
        dao::OpenOptions exclusive;
        exclusive.exclusive = true;
        bool free = true;
        try {
            dao::Database::open(path, exclusive).close();
        } catch (const std::exception &) {
            free = false;
        }
        QVERIFY(free);
    };
    services.baseToArchiw = [&](const QString &, const QString &, bool) { ran << QStringLiteral("kopia"); };
    DatabaseServicesInstall(services);

    // With only the main window open there is no question; afterwards the working state and the
    // user are read again.
    h.db().close(); // the harness's own connection is not the program's
    SpRejestrBiezacy = SpRejestr();
    UserCode.clear();
    w.action(QStringLiteral("mnuNarzDefrag"))->trigger();
    QCOMPARE(ran, QStringList { QStringLiteral("defrag 1 1") });
    QVERIFY(BaseConnected);
    QVERIFY(SpRejestrBiezacy.Indrsp > 0);
    QCOMPARE(UserCode, QStringLiteral("JK"));

    // Another window open: the question; No ends the command.
    Probe list(QStringLiteral("karTEST"));
    const QString question = QStringLiteral("Przed wykonaniem archiwizacji bazy wymagane jest zamknięcie "
                                            "wszystkich okien programu. Zamknąć okna i kontynuować?");
    h.prompts().answer(Answer::No, question);
    w.action(QStringLiteral("mnuNarzArchiw"))->trigger();
    QCOMPARE(ran.size(), 1);
    // A copy with nowhere to go is refused before any window is asked to close.
    services.baseToArchiwReady = [&](const QString &) {
        ran << QStringLiteral("brak folderu");
        return false;
    };
    DatabaseServicesInstall(services);
    w.action(QStringLiteral("mnuNarzArchiw"))->trigger();
    QCOMPARE(ran.last(), QStringLiteral("brak folderu"));
    QVERIFY(vui::windows().contains(&list));
    QVERIFY(BaseConnected);
    services.baseToArchiwReady = [](const QString &) { return true; };
    // The file cannot be reopened: the message, and nothing acts on the closed database.
    services.baseToArchiw = [&](const QString &path, const QString &, bool) {
        ran << QStringLiteral("kopia");
        QFile::rename(path, path + QStringLiteral(".x"));
    };
    DatabaseServicesInstall(services);
    h.prompts().answer(Answer::Yes, question);
    h.prompts().answer(Answer::Ok,
        QStringLiteral("Ponowne otwarcie bazy po archiwizacji nie powiodło się. Zamknij i uruchom "
                       "program ponownie."));
    verrors::Recorder recorder;
    w.action(QStringLiteral("mnuNarzArchiw"))->trigger();
    QCOMPARE(ran.last(), QStringLiteral("kopia"));
    QVERIFY(!BaseConnected);
    QVERIFY(!enabled(w, "mnuKartoteka"));
    QCOMPARE(recorder.procedures(), QStringList { QStringLiteral("BaseConnect") });
}

void TestMdiMenu::suiteTools()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    RegSettings().FolderPakiet = h.scratch().path();
    // Neither in the suite folder nor beside the test program.
    h.prompts().answer(Answer::Ok,
        QStringLiteral("Nie można zlokalizować pliku: plenor, plik ten powinien znajdować się w "
                       "katalogu programów pakietu BRL: ")
            + h.scratch().path());
    w.action(QStringLiteral("mnuNarzWersja"))->trigger();
    // A tool in the suite folder is started with the window's caption (a recent file).
    const QString out = h.scratch().file(QStringLiteral("args.txt"));
    const QString tool = h.scratch().file(QStringLiteral("plenor"));
    {
        QFile f(tool);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(out).toUtf8());
    }
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    w.action(QStringLiteral("mnuNarzWersja"))->trigger();
    const auto written = [&] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QTRY_COMPARE(written(), QStringLiteral("Velonis VAT|"));
}

void TestMdiMenu::helpCommands()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    const QString folder = h.scratch().file(QStringLiteral("pomoc"));
    QDir().mkpath(folder);
    RegSettings().FolderPomoc = folder;
    HelpFileUstaw();
    h.fakeBin();
    // No help file installed: the message names the file where it was looked for.
    h.prompts().answer(Answer::Ok,
        QStringLiteral("Sprawdź czy plik: ") + folder
            + QStringLiteral("/Velonis.html jest dostępny. Sprawdź foldery programu - menu Narzędzia, "
                             "polecenie Parametry programu."));
    w.action(QStringLiteral("mnuPomocSpis"))->trigger();
    QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Błąd otwarcia pliku"));
    // The manual is there and the desktop has a program for it: it is opened with that program.
    const QString manual = QDir(folder).filePath(QStringLiteral("Velonis.pdf"));
    {
        QFile f(manual);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    h.fakeBin().setMimeDefaults(QStringLiteral("application/pdf=okular.desktop"));
    const auto opened = [&] {
        QStringList paths;
        for (const auto &call : h.fakeBin().calls())
            if (call.program == QLatin1String("xdg-open"))
                paths << call.arguments;
        return paths;
    };
    w.action(QStringLiteral("mnuPomocPodrecznik"))->trigger();
    QTRY_COMPARE(opened(), QStringList { manual });
    w.action(QStringLiteral("mnuPomocInternet"))->trigger();
    QTRY_COMPARE(opened(), (QStringList { manual, QStringLiteral("https://www.example.com") }));
    // No browser answers: the user is told, not left waiting.
    h.fakeBin().setExitCode(3);
    h.prompts().answer(
        Answer::Ok, QStringLiteral("Nie można otworzyć adresu https://www.example.com."));
    w.action(QStringLiteral("mnuPomocInternet"))->trigger();
    QCOMPARE(h.prompts().asked().last().icon, vui::Icon::Exclamation);
}

void TestMdiMenu::toolbarFollowsMenuItems()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    const struct {
        const char *button;
        const char *item;
        const char *menu;
    } pairs[] = { { "Drukuj...", "mnuBazaDrukuj", "mnuBaza" },
        { "Sumuj", "mnuKarSumuj", "mnuKartoteka" }, { "Filtr...", "mnuKarFiltr", "mnuEdycja" } };
    // A button is on exactly when its item can be chosen: the item and its menu are on.
    const auto inStep = [&] {
        for (const auto &p : pairs) {
            if (w.toolButton(QString::fromLatin1(p.button))->isEnabled()
                != (enabled(w, p.item) && enabled(w, p.menu)))
                return false;
        }
        return true;
    };
    QAction *drukuj = w.toolButton(QStringLiteral("Drukuj..."));
    QAction *sumuj = w.toolButton(QStringLiteral("Sumuj"));
    QAction *filtr = w.toolButton(QStringLiteral("Filtr..."));

    // A database opens: every button is switched on, but these three wait with their items for
    // a list window; the others are on.
    MenuDostepne(true);
    QVERIFY(inStep());
    QVERIFY(!sumuj->isEnabled() && !filtr->isEnabled());
    QVERIFY(w.toolButton(QStringLiteral("Kontrahenci"))->isEnabled());
    // A list window switches the items: the buttons follow, both ways.
    MenuFiltrEnable(true);
    MenuSumujEnable(true, false);
    QVERIFY(sumuj->isEnabled() && filtr->isEnabled());
    w.action(QStringLiteral("mnuKarFiltr"))->setEnabled(false);
    QVERIFY(!filtr->isEnabled());
    // Switching a button on by itself does not break the step.
    filtr->setEnabled(true);
    QVERIFY(!filtr->isEnabled());
    // An item of a greyed menu counts as greyed.
    w.action(QStringLiteral("mnuKartoteka"))->setEnabled(false);
    QVERIFY(!sumuj->isEnabled());
    w.action(QStringLiteral("mnuKartoteka"))->setEnabled(true);
    QVERIFY(sumuj->isEnabled());
    MenuDrukujEnable(true);
    QVERIFY(inStep());
    // No database open: "Drukuj" is off with its item.
    MenuDostepne(false);
    QVERIFY(!enabled(w, "mnuBazaDrukuj"));
    QVERIFY(!drukuj->isEnabled());
    QVERIFY(inStep());
}

void TestMdiMenu::selectorsShowTheirTexts()
{
    UiHarness h(realWindow(false));
    MdiMenu w;
    RegSettings().OpcjaRozmiarMDI.clear();
    w.Initialize();
    QVERIFY(w.isVisible());
    // Never the old 640 pixels: maximised, or as wide as the screen allows.
    QVERIFY(w.width() > 640 || w.width() >= w.screen()->availableGeometry().width());
    w.cmbSpRejestr()->AddEntry(1, QStringLiteral("Sprzedaż krajowa z odroczonym terminem"));
    w.cmbOkres()->AddEntry(QStringLiteral("9.2026"), QStringLiteral("Wrzesień 2026"));
    w.cmbBaza()->AddEntry(QStringLiteral("/tmp/x.db"), QStringLiteral("Przykładowa baza firmy"));
    for (vui::KelCombo *c : { w.cmbBaza(), w.cmbSpRejestr(), w.cmbOkres() }) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        const QRect field
            = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        for (int i = 0; i < c->count(); ++i)
            QVERIFY2(field.width() >= c->fontMetrics().horizontalAdvance(c->itemText(i)),
                qPrintable(c->itemText(i)));
    }
}

// "Baza → Ustaw → Drukarkę...": Qt's printer dialog offers its own print-to-PDF entry beside the
// system's printers. Chosen, it makes the program's PDF printer the program's printer (which asks
// for the file at each job); opened again, the dialog stands on that entry, and OK keeps it. A
// cancelled dialog changes nothing.
void TestMdiMenu::printerSetupTakesThePdfEntry()
{
    UiHarness h(realWindow(false));
    report::FilePrinter files(h.scratch().file(QStringLiteral("druk")));
    report::PrinterSeam *previous = report::setPrinters(&files);
    report::setProgramPrinterName(files.printerNames().constFirst());
    MdiMenu w;
    QAction *setup = w.action(QStringLiteral("mnuBazaUstawDruk"));

    uitest::PrintAnswer pdf;
    pdf.pdfEntry = true;
    pdf.pdfFile = h.scratch().file(QStringLiteral("wydruk.pdf"));
    h.prompts().answerPrint(pdf);
    setup->trigger();
    const QString chosen = report::programPrinterName();
    h.prompts().answerPrint(uitest::PrintAnswer());
    setup->trigger();
    const QString again = report::programPrinterName();
    uitest::PrintAnswer cancel;
    cancel.accepted = false;
    h.prompts().answerPrint(cancel);
    setup->trigger();
    const QString kept = report::programPrinterName();
    report::setPrinters(previous);
    report::setProgramPrinterName(QString());

    QCOMPARE(chosen, report::pdfPrinterName());
    QCOMPARE(again, report::pdfPrinterName());
    QCOMPARE(kept, report::pdfPrinterName());
    QCOMPARE(h.prompts().pending(), 0);
}

QTEST_MAIN(TestMdiMenu)
#include "test_mdimenu.moc"
