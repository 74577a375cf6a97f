// The database dialogs driven offscreen: the properties dialog (its schedule, access mode and
// buttons), the shortlist dialog on one registry fixture, who may open them, and their
// registration at start.

#include "admin/dlgbazarejestr.h"
#include "admin/dlgbazawlas.h"
#include "admin/install.h"
#include "admin/schedule.h"
#include "app/startup.h"
#include "core/basepar.h"
#include "dravik/structure.h"
#include "fileopsfixture.h"
#include "main_window/windowcatalog.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using fileops::World;
using uitest::UiHarness;
using vui::Answer;

namespace {

class Probe : public QWidget {
public:
    Probe()
    {
        setObjectName(QStringLiteral("karTEST"));
        vui::windows().add(this);
    }
};

template <class T> T *child(QWidget *w, const char *name)
{
    return UiHarness::find<T>(w, QString::fromLatin1(name));
}

dlgBazaWlas *openProperties()
{
    auto *dlg = new dlgBazaWlas;
    vui::windows().add(dlg);
    return dlg;
}

QString entryValue(const QString &entry, const QString &name)
{
    const QVariant v = RegKeyValueQuery(RegKeyBazy + QLatin1Char('\\') + entry, name);
    return v.isValid() ? v.toString() : QStringLiteral("(brak)");
}

QString readOnlyParameter()
{
    return BaseDatabase
        .scalar(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'BaseReadOnly'"))
        .toString();
}

} // namespace

class TestAdminDbDialogs : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        usersfixture::resetCore();
        WindowCatalogClear();
        DatabaseServicesInstall({});
    }
    void propertiesShowTheDatabase();
    void scheduleFlags_data();
    void scheduleFlags();
    void scheduleWithoutEntry();
    void accessMode();
    void maintenanceButtons();
    void renameButton();
    void whoMayOpen_data();
    void whoMayOpen();
    void shortlist();
    void emptyShortlist();
    void shortlistAddsADatabase();
    void startRegistersTheServices();
};

// ---- the properties dialog ----------------------------------------------------------------------

void TestAdminDbDialogs::propertiesShowTheDatabase()
{
    World w;
    auto *dlg = openProperties();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Właściwości: test"));
    QCOMPARE(child<QLineEdit>(dlg, "txtNazwaBazy")->text(), QStringLiteral("test"));
    QCOMPARE(child<QLineEdit>(dlg, "txtSciezkaBazy")->text(), w.path);
    QCOMPARE(dlg->tabBazaWlas->count(), 4);
    QCOMPARE(dlg->tabBazaWlas->tabText(1), QStringLiteral("&Zabezpieczenia"));
    QListWidget *programs = child<QListWidget>(dlg, "lstProgramy");
    QCOMPARE(programs->count(), 1);
    QVERIFY2(programs->item(0)->text().contains(QStringLiteral(" w. ")),
        qPrintable(programs->item(0)->text()));
    // Megabytes with their fraction; the free space counted in 64 bits.
    const double size = double(QFileInfo(w.path).size()) / 1024 / 1024;
    QCOMPARE(child<vui::KelNumber>(dlg, "txtRozBazy")->number(), size);
    QVERIFY(dlgBazaWlas::DyskWolny(w.path) > 0);
    QVERIFY(child<vui::KelNumber>(dlg, "txtRozWolne")->number() > 0);
    QCOMPARE(child<QPushButton>(dlg, "cmdHaslo")->text(), QStringLiteral("Wprowadź hasło..."));
    QVERIFY(!child<QCheckBox>(dlg, "cbTylkoOdczyt")->isChecked());
    vui::unloadWindow(dlg);
}

void TestAdminDbDialogs::scheduleFlags_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("\"1\": ticked") << "1" << true;
    QTest::newRow("\"1 \": cleared") << "1 " << false;
    QTest::newRow("\"Tak\": cleared") << "Tak" << false;
    QTest::newRow("empty: cleared") << "" << false;
}

// A flag counts as set only when it is "1"; OK writes back only what the user changed, so a flag
// another program stored in its own form, and an empty copy folder shown as the archive folder,
// stay as stored; the box the user clicks is written in the dialog's form.
void TestAdminDbDialogs::scheduleFlags()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);

    World w;
    const QString key = admin::databaseEntryKey(QStringLiteral("test"));
    const QStringList flags = { QStringLiteral("Defragmentacja"),
        QStringLiteral("Defragmentacja potwierdz"), QStringLiteral("Kopia"),
        QStringLiteral("Kopia potwierdz"), QStringLiteral("Kopia dzienna") };
    for (const QString &f : flags)
        RegSave(key, f, stored);
    RegSave(key, QStringLiteral("Kopia co dni"), QStringLiteral("trzy"));
    RegSave(key, QStringLiteral("Kopia data"), QStringLiteral("2024-03-01 10:00:00"));
    auto *dlg = openProperties();
    for (const char *box : { "cbDefrag", "cbDejragPot", "cbKopia", "cbKopiaPot", "cbKopiadzien" })
        QCOMPARE(child<QCheckBox>(dlg, box)->isChecked(), ticked);
    QCOMPARE(child<QLineEdit>(dlg, "txtKopiaData")->text(), QStringLiteral("2024-03-01 10:00:00"));
    // The missing values were created empty as the dialog read them; an empty copy folder shows
    // the archive folder.
    QCOMPARE(
        entryValue(QStringLiteral("test"), QStringLiteral("Defragmentacja co dni")), QString());
    QCOMPARE(child<vui::KelClick>(dlg, "txtKopiaFolder")->Text(), w.copies);

    UiHarness::click(dlg, QStringLiteral("cmbOk"));

    for (const QString &f : flags)
        QCOMPARE(entryValue(QStringLiteral("test"), f), stored);
    QCOMPARE(
        entryValue(QStringLiteral("test"), QStringLiteral("Kopia co dni")), QStringLiteral("trzy"));
    QCOMPARE(entryValue(QStringLiteral("test"), QStringLiteral("Kopia folder")), QString());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    vui::unloadWindow(dlg);

    dlg = openProperties();
    child<QCheckBox>(dlg, "cbKopia")->click();
    UiHarness::click(dlg, QStringLiteral("cmbOk"));
    vui::unloadWindow(dlg);
    QCOMPARE(entryValue(QStringLiteral("test"), QStringLiteral("Kopia")),
        ticked ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(entryValue(QStringLiteral("test"), QStringLiteral("Kopia potwierdz")), stored);
}

void TestAdminDbDialogs::scheduleWithoutEntry()
{
    World w;
    auto *dlg = openProperties();
    QVERIFY(!RegKeyExists(admin::databaseEntryKey(QStringLiteral("test"))));
    // Anuluj keeps the old schedule (here: none).
    child<QCheckBox>(dlg, "cbKopia")->setChecked(true);
    UiHarness::click(dlg, QStringLiteral("cbAnuluj"));
    QVERIFY(!RegKeyExists(admin::databaseEntryKey(QStringLiteral("test"))));
    vui::unloadWindow(dlg);

    dlg = openProperties();
    UiHarness::click(dlg, QStringLiteral("cmbOk"));
    vui::unloadWindow(dlg);
    // The eight schedule values and the file the entry names from now on; no "Aktywna", so that
    // nothing starts offering it.
    QCOMPARE(entryValue(QStringLiteral("test"), QStringLiteral("Folder")), w.path);
    QCOMPARE(
        entryValue(QStringLiteral("test"), QStringLiteral("Aktywna")), QStringLiteral("(brak)"));
    QCOMPARE(entryValue(QStringLiteral("test"), QStringLiteral("Kopia")), QStringLiteral("0"));
    QCOMPARE(
        entryValue(QStringLiteral("test"), QStringLiteral("Defragmentacja co dni")), QString());
    QCOMPARE(entryValue(QStringLiteral("test"), QStringLiteral("Kopia folder")), w.copies);
    QCOMPARE(
        entryValue(QStringLiteral("test"), QStringLiteral("Kopia dzienna")), QStringLiteral("0"));
}

void TestAdminDbDialogs::accessMode()
{
    World w;
    // Ticked and cleared again: nothing to change, nothing asked, the connection kept.
    auto *dlg = openProperties();
    sqlite3 *connection = BaseDatabase.handle();
    child<QCheckBox>(dlg, "cbTylkoOdczyt")->click();
    child<QCheckBox>(dlg, "cbTylkoOdczyt")->click();
    UiHarness::click(dlg, QStringLiteral("cmbOk"));
    QCOMPARE(BaseDatabase.handle(), connection);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    vui::unloadWindow(dlg);

    // To read-only, with another window open: No keeps the dialog open and changes nothing.
    Probe probe;
    dlg = openProperties();
    child<QCheckBox>(dlg, "cbTylkoOdczyt")->click();
    const QString question = QStringLiteral("Zmiana dostępu do bazy wymaga zamknięcia bazy i "
                                            "ponownego jej otwarcia. Wszystkie otwarte okna "
                                            "programu zostaną zamknięte. Kontynuować?");
    w.h.prompts().answer(Answer::No, question);
    UiHarness::click(dlg, QStringLiteral("cmbOk"));
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(!w.entry().ReadOnly);
    QCOMPARE(w.h.prompts().asked().last().title, QStringLiteral("Zmiana trybu dostępu do bazy"));
    QCOMPARE(w.h.prompts().asked().last().icon, vui::Icon::None);
    // Yes: the window closes, "BaseReadOnly" is written while the file can still be written,
    // and the database is open read-only.
    w.h.prompts().answer(Answer::Yes, question);
    UiHarness::click(dlg, QStringLiteral("cmbOk"));
    w.h.verify();
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QVERIFY(!vui::windows().find(QStringLiteral("karTEST")));
    QVERIFY(w.entry().ReadOnly);
    QVERIFY(BaseConnected && BaseReadOnlyMode);
    QCOMPARE(readOnlyParameter(), QStringLiteral("1"));
    vui::unloadWindow(dlg);

    // Back to normal access: written after the switch, into the now writable database.
    dlg = openProperties();
    QVERIFY(child<QCheckBox>(dlg, "cbTylkoOdczyt")->isChecked());
    child<QCheckBox>(dlg, "cbTylkoOdczyt")->click();
    UiHarness::click(dlg, QStringLiteral("cmbOk"));
    QVERIFY(!w.entry().ReadOnly);
    QVERIFY(BaseConnected && !BaseReadOnlyMode);
    QCOMPARE(readOnlyParameter(), QStringLiteral("0"));
    vui::unloadWindow(dlg);
    QVERIFY(w.errors.reports().isEmpty());
}

void TestAdminDbDialogs::maintenanceButtons()
{
    World w;
    QStringList ran;
    DatabaseServices services;
    services.baseDefrag = [&](const QString &path, const QString &password, bool forced) {
        QVERIFY(!BaseConnected);
        ran << QStringLiteral("defrag %1 %2 %3").arg(path == w.path).arg(password).arg(forced);
    };
    services.baseToArchiw = [&](const QString &path, const QString &, bool) {
        ran << QStringLiteral("kopia");
        QFile::rename(path, path + QStringLiteral(".x"));
    };
    DatabaseServicesInstall(services);
    Probe probe;
    auto *dlg = openProperties();

    // The main window's question; the other window goes, the dialog stays.
    w.h.prompts().answer(Answer::Yes,
        QStringLiteral("Przed wykonaniem defragmentacji bazy wymagane jest zamknięcie wszystkich "
                       "okien programu. Zamknąć okna i kontynuować?"));
    UiHarness::click(dlg, QStringLiteral("cmbDefrag"));
    w.h.verify();
    QCOMPARE(ran, QStringList({ QStringLiteral("defrag 1  1") }));
    QVERIFY(BaseConnected);
    QVERIFY(!vui::windows().find(QStringLiteral("karTEST")));
    QVERIFY(vui::windows().contains(dlg));

    // The database cannot be opened again: the restart message, and the dialog closes too.
    QPointer<dlgBazaWlas> guard(dlg);
    w.h.prompts().answer(Answer::Ok, QStringLiteral("Zamknij i uruchom program ponownie."));
    UiHarness::click(dlg, QStringLiteral("cmdKopiuj"));
    w.h.verify();
    QCOMPARE(w.h.prompts().asked().last().title, QStringLiteral("Błąd otwarcia bazy"));
    QVERIFY(!BaseConnected);
    QVERIFY(!guard || !vui::windows().contains(guard));
    QFile::rename(w.path + QStringLiteral(".x"), w.path);
}

void TestAdminDbDialogs::renameButton()
{
    World w;
    auto *dlg = openProperties();
    w.h.onModal(QStringLiteral("frmInput"), [](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Zmiana nazwy bazy danych"));
        auto *box = UiHarness::find<QLineEdit>(&d, QStringLiteral("txtInput"));
        QCOMPARE(box->text(), QStringLiteral("test"));
        box->setText(QStringLiteral("Nowa"));
        UiHarness::click(&d, QStringLiteral("cmdOk"));
    });
    UiHarness::click(dlg, QStringLiteral("cmdZmienNazwe"));
    w.h.verify();
    QCOMPARE(child<QLineEdit>(dlg, "txtNazwaBazy")->text(), QStringLiteral("Nowa"));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Właściwości: test"));
    QCOMPARE(BaseDatabase.path(), w.h.scratch().file(QStringLiteral("Nowa.db")));
    // The schedule saved by OK goes to the entry under the new name.
    UiHarness::click(dlg, QStringLiteral("cmbOk"));
    QCOMPARE(entryValue(QStringLiteral("Nowa"), QStringLiteral("Kopia")), QStringLiteral("0"));
    vui::unloadWindow(dlg);
}

void TestAdminDbDialogs::whoMayOpen_data()
{
    QTest::addColumn<bool>("shortlist");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("administrator") << false << true << true << "Firma" << true;
    QTest::newRow("not an administrator") << false << true << false << "Firma" << false;
    QTest::newRow("a replica") << false << true << true << "Replika Firma" << false;
    QTest::newRow("shortlist, a replica") << true << true << true << "Replika Firma" << false;
    QTest::newRow("properties without a database") << false << false << true << "" << false;
    QTest::newRow("shortlist without a database") << true << false << false << "" << true;
}

void TestAdminDbDialogs::whoMayOpen()
{
    QFETCH(bool, shortlist);
    QFETCH(bool, connected);
    QFETCH(bool, admin);
    QFETCH(QString, shown);
    QFETCH(bool, allowed);
    QCOMPARE(admin::databaseDialogAllowed(shortlist, connected, admin, shown), allowed);

    // Where the window opens, the rule is checked again (an archive database open read-only is
    // no reason to refuse an administrator).
    World w;
    BaseList.first().ReadOnly = connected;
    UserAdmin = admin;
    if (!connected)
        BaseDisconnect();
    vui::KelCombo *selector = w.h.host().cmbBaza();
    selector->setBlockClick(true);
    selector->AddEntry(QStringLiteral("/inna/baza.db"), shown);
    selector->setValue(QStringLiteral("/inna/baza.db"));
    selector->setBlockClick(false);
    AdminFileOpsInstall();
    if (!allowed)
        w.h.prompts().answer(
            Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    QWidget *window = WindowCatalogFactory(
        shortlist ? QStringLiteral("dlgBazaRejestr") : QStringLiteral("dlgBazaWlas"))();
    w.h.verify();
    QCOMPARE(window != nullptr, allowed);
    delete window;
}

// ---- the shortlist dialog -----------------------------------------------------------------------

void TestAdminDbDialogs::shortlist()
{
    UiHarness h;
    h.db().execute(QStringLiteral("INSERT INTO dbprg (Indprg, Nazwa, VerMajor, VerMinor) VALUES "
                                  "('HO', 'Hortanus', 2, 5)"));
    h.db().close();
    RegSettings().FolderArchiwum = QStringLiteral("/archiwum");
    const QString other = h.scratch().file(QStringLiteral("inna.db"));
    dravik::createOrUpgrade(other);
    const QString replica = h.scratch().file(QStringLiteral("Replika test.db"));
    QVERIFY(QFile::copy(h.databasePath(), replica));
    const auto entry = [](const QString &name, const QString &folder, const QString &active) {
        const QString key = RegKeyBazy + QLatin1Char('\\') + name;
        if (!folder.isNull())
            RegSave(key, QStringLiteral("Folder"), folder);
        RegSave(key, QStringLiteral("Aktywna"), active);
    };
    // The key names differ from the files they point at where it matters.
    entry(QStringLiteral("Alfa"), h.databasePath(), QStringLiteral("1"));
    entry(QStringLiteral("Beta"), replica, QStringLiteral("0"));
    entry(QStringLiteral("Delta"), QString(), QStringLiteral("0"));
    entry(QStringLiteral("Gamma"), other, QStringLiteral("1"));
    RegSave(RegKeyBazy + QStringLiteral("\\Gamma"), QStringLiteral("Replika folder"),
        QStringLiteral("/r"));
    // A flag another program wrote in its own form.
    RegSave(RegKeyBazy + QStringLiteral("\\Gamma"), QStringLiteral("Defragmentacja"),
        QStringLiteral("True"));

    auto *dlg = new dlgBazaRejestr;
    vui::windows().add(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Podręczna lista baz"));
    vui::KelListCheck *list = dlg->lbBazy;
    QCOMPARE(list->entryCount(), 4);
    QStringList texts;
    for (int i = 0; i < list->entryCount(); ++i)
        texts << list->textAt(i);
    QCOMPARE(texts, dlg->keyNames());
    QCOMPARE(texts, QStringList({ "Alfa", "Beta", "Delta", "Gamma" }));
    QVERIFY(list->isChecked(0) && !list->isChecked(1) && list->isChecked(3));
    // The last active entry is selected: its file, its defaults, its programs; no replica tab
    // without the sibling program.
    QCOMPARE(list->listIndex(), 3);
    QCOMPARE(dlg->txtFolderBazy->text(), other);
    QCOMPARE(dlg->txtKopiaFolder->Text(), QStringLiteral("/archiwum"));
    QCOMPARE(dlg->txtReplikaFolder->Text(), QStringLiteral("/r"));
    QCOMPARE(dlg->lstProgramy->count(), 1);
    QVERIFY(!dlg->tabWlas->isTabVisible(1));
    QVERIFY(!dlg->txtReplikaFolder->isEnabled() && !dlg->cbRepAutoZapisPot->isEnabled());

    // Edits are written when the selection moves; the sibling program shows the replica tab.
    dlg->cbKopia->click();
    dlg->txtKopiadni->setText(QStringLiteral("5"));
    list->setListIndex(0);
    QCOMPARE(entryValue(QStringLiteral("Gamma"), QStringLiteral("Kopia")), QStringLiteral("1"));
    QCOMPARE(
        entryValue(QStringLiteral("Gamma"), QStringLiteral("Kopia co dni")), QStringLiteral("5"));
    QCOMPARE(entryValue(QStringLiteral("Gamma"), QStringLiteral("Replika folder")),
        QStringLiteral("/r"));
    // Only what the user changed is written: the untouched flag and copy folder stay as stored.
    QCOMPARE(entryValue(QStringLiteral("Gamma"), QStringLiteral("Defragmentacja")),
        QStringLiteral("True"));
    QCOMPARE(entryValue(QStringLiteral("Gamma"), QStringLiteral("Kopia folder")), QString());
    QCOMPARE(entryValue(QStringLiteral("Alfa"), QStringLiteral("Kopia")), QString());
    QCOMPARE(dlg->lstProgramy->count(), 2);
    QVERIFY(dlg->tabWlas->isTabVisible(1));
    // The replica options follow their switches.
    dlg->cbReplika->click();
    QVERIFY(dlg->txtReplikaFolder->isEnabled() && dlg->cbRepAutoZapis->isEnabled());
    QVERIFY(!dlg->cbRepAutoZapisPot->isEnabled());
    dlg->cbRepAutoZapis->click();
    QVERIFY(dlg->cbRepAutoZapisPot->isEnabled());
    // A path holding "Replika" never shows the tab, though its database has the sibling program.
    list->setListIndex(1);
    QCOMPARE(entryValue(QStringLiteral("Alfa"), QStringLiteral("Replika")), QStringLiteral("1"));
    QCOMPARE(dlg->lstProgramy->count(), 2);
    QVERIFY(!dlg->tabWlas->isTabVisible(1));
    QVERIFY(!dlg->tabWlas->isVisibleTo(dlg) && dlg->labNieAktywna->isVisibleTo(dlg));

    // A box changes "Aktywna" at once, of its own line's key; Anuluj keeps it.
    list->setChecked(0, false);
    QCOMPARE(entryValue(QStringLiteral("Alfa"), QStringLiteral("Aktywna")), QStringLiteral("0"));
    QCOMPARE(entryValue(QStringLiteral("Beta"), QStringLiteral("Aktywna")), QStringLiteral("0"));
    list->setChecked(1, true);
    QCOMPARE(entryValue(QStringLiteral("Beta"), QStringLiteral("Aktywna")), QStringLiteral("1"));
    QVERIFY(dlg->tabWlas->isVisibleTo(dlg) && !dlg->labNieAktywna->isVisibleTo(dlg));

    // An entry without a file: selected, read and removed by its own key.
    list->setListIndex(2);
    QCOMPARE(dlg->txtFolderBazy->text(), QString());
    h.prompts().answer(Answer::Yes,
        QStringLiteral("Wskazanie do bazy: Delta zostanie usunięte z podręcznej listy baz "
                       "programu. Usunąć wskazanie do bazy danych?"));
    UiHarness::click(dlg, QStringLiteral("cmdUsun"));
    h.verify();
    QCOMPARE(h.prompts().asked().last().defaultButton, Answer::No);
    QVERIFY(!RegKeyExists(RegKeyBazy + QStringLiteral("\\Delta")));
    QCOMPARE(dlg->keyNames(), QStringList({ "Alfa", "Beta", "Gamma" }));
    // The last active line is selected again; Anuluj writes nothing of it.
    QCOMPARE(list->listIndex(), 2);
    dlg->txtDefragDni->setText(QStringLiteral("99"));
    UiHarness::click(dlg, QStringLiteral("cmdZamknij"));
    QCOMPARE(
        entryValue(QStringLiteral("Gamma"), QStringLiteral("Defragmentacja co dni")), QString());
    QCOMPARE(entryValue(QStringLiteral("Alfa"), QStringLiteral("Aktywna")), QStringLiteral("0"));
    vui::unloadWindow(dlg);
}

void TestAdminDbDialogs::emptyShortlist()
{
    UiHarness h(uitest::noDatabase());
    auto *dlg = new dlgBazaRejestr;
    vui::windows().add(dlg);
    QCOMPARE(dlg->lbBazy->entryCount(), 0);
    QCOMPARE(dlg->lstProgramy->count(), 0);
    QCOMPARE(dlg->txtFolderBazy->text(), QString());
    UiHarness::click(dlg, QStringLiteral("cmdUsun"));
    dlg->cbKopia->click();
    UiHarness::click(dlg, QStringLiteral("cmdZapisz"));
    h.verify();
    QStringList names;
    QVERIFY(!RegSubkeysList(RegKeyBazy, names));
    vui::unloadWindow(dlg);
}

void TestAdminDbDialogs::shortlistAddsADatabase()
{
    UiHarness h(uitest::noDatabase());
    RegSettings().FolderArchiwum = QStringLiteral("/archiwum");
    // A database the check passes silently: its administrator has no password and is remembered.
    const QString path = h.scratch().file(QStringLiteral("Nowa.db"));
    dravik::createOrUpgrade(path);
    {
        dao::Database db = dao::Database::open(path);
        usersfixture::addUser(db, QStringLiteral("JK"), QStringLiteral("Kowalski"),
            QStringLiteral("Jan"), true, true);
        db.close();
    }
    RegSave(RegSettings().ProgramKey, QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    // "Nowa" names a file of the same name in another folder, inactive, with a schedule and dates
    // of its own; another entry selected.
    const QString key = RegKeyBazy + QStringLiteral("\\Nowa");
    RegSave(key, QStringLiteral("Folder"), QStringLiteral("/stara/Nowa.db"));
    RegSave(key, QStringLiteral("Aktywna"), QStringLiteral("0"));
    RegSave(key, QStringLiteral("Kopia"), QStringLiteral("1"));
    RegSave(key, QStringLiteral("Kopia data"), QStringLiteral("2024-01-01 10:00:00"));
    RegSave(RegKeyBazy + QStringLiteral("\\Inna"), QStringLiteral("Aktywna"), QStringLiteral("1"));

    auto *dlg = new dlgBazaRejestr;
    vui::windows().add(dlg);
    QCOMPARE(dlg->lbBazy->currentText(), QStringLiteral("Inna"));
    dlg->txtKopiadni->setText(QStringLiteral("4"));
    h.prompts().answerFile(path);
    UiHarness::click(dlg, QStringLiteral("cmdDodaj"));
    h.verify();
    QCOMPARE(h.prompts().asked().first().text, QStringLiteral("Wskaż bazę danych programu"));

    // The entry shown before kept its edit; the other file's entry is untouched; the added file
    // has an entry of its own with the defaults, and is shown.
    QCOMPARE(
        entryValue(QStringLiteral("Inna"), QStringLiteral("Kopia co dni")), QStringLiteral("4"));
    QCOMPARE(entryValue(QStringLiteral("Nowa"), QStringLiteral("Folder")),
        QStringLiteral("/stara/Nowa.db"));
    QCOMPARE(entryValue(QStringLiteral("Nowa"), QStringLiteral("Aktywna")), QStringLiteral("0"));
    QCOMPARE(entryValue(QStringLiteral("Nowa"), QStringLiteral("Kopia")), QStringLiteral("1"));
    QCOMPARE(entryValue(QStringLiteral("Nowa"), QStringLiteral("Kopia data")),
        QStringLiteral("2024-01-01 10:00:00"));
    const QString added = QStringLiteral("Nowa (2)");
    QCOMPARE(entryValue(added, QStringLiteral("Folder")), path);
    QCOMPARE(entryValue(added, QStringLiteral("Aktywna")), QStringLiteral("1"));
    QCOMPARE(entryValue(added, QStringLiteral("Kopia")), QStringLiteral("0"));
    QCOMPARE(entryValue(added, QStringLiteral("Kopia data")), QString());
    QCOMPARE(entryValue(added, QStringLiteral("Kopia co dni")), QStringLiteral("3"));
    QCOMPARE(entryValue(added, QStringLiteral("Defragmentacja co dni")), QStringLiteral("30"));
    QCOMPARE(dlg->lbBazy->currentText(), added);
    QVERIFY(dlg->lbBazy->isChecked(dlg->lbBazy->listIndex()));
    QCOMPARE(dlg->txtFolderBazy->text(), path);
    QVERIFY(!dlg->cbKopia->isChecked());
    QCOMPARE(dlg->txtKopiaFolder->Text(), QStringLiteral("/archiwum"));
    QCOMPARE(dlg->lstProgramy->count(), 1);

    // The same file added again: its own entry gets the defaults again, no third entry.
    dlg->cbKopia->setChecked(true);
    h.prompts().answerFile(path);
    UiHarness::click(dlg, QStringLiteral("cmdDodaj"));
    QCOMPARE(dlg->keyNames().size(), 3);
    QCOMPARE(entryValue(added, QStringLiteral("Kopia")), QStringLiteral("0"));
    QVERIFY(!dlg->cbKopia->isChecked());

    // Renamed: every value kept; the database offered under the old name in this run follows.
    BaseListItem offered;
    offered.Path = path;
    offered.Entry = added;
    BaseList << offered;
    h.host().cmbBaza()->AddEntry(path, added);
    RegSave(admin::databaseEntryKey(added), QStringLiteral("Kopia data"),
        QStringLiteral("2024-02-01 10:00:00"));
    const auto rename = [&h](const QString &newName) {
        h.onModal(QStringLiteral("frmInput"), [newName](QDialog &d) {
            UiHarness::find<QLineEdit>(&d, QStringLiteral("txtInput"))->setText(newName);
            UiHarness::click(&d, QStringLiteral("cmdOk"));
        });
    };
    rename(QStringLiteral("Dom"));
    UiHarness::click(dlg, QStringLiteral("cmdZmienNazwe"));
    QVERIFY(!RegKeyExists(admin::databaseEntryKey(added)));
    QCOMPARE(entryValue(QStringLiteral("Dom"), QStringLiteral("Folder")), path);
    QCOMPARE(entryValue(QStringLiteral("Dom"), QStringLiteral("Kopia data")),
        QStringLiteral("2024-02-01 10:00:00"));
    QCOMPARE(dlg->lbBazy->currentText(), QStringLiteral("Dom"));
    QCOMPARE(BaseList.last().Entry, QStringLiteral("Dom"));
    QCOMPARE(h.host().cmbBaza()->entry(0).text, QStringLiteral("Dom"));
    // The name of another entry is refused, and nothing changes.
    rename(QStringLiteral("nowa"));
    h.prompts().answer(
        Answer::Ok, QStringLiteral("Nie można zmienić nazwy wskazania do bazy: nowa"));
    UiHarness::click(dlg, QStringLiteral("cmdZmienNazwe"));
    h.verify();
    QCOMPARE(entryValue(QStringLiteral("Nowa"), QStringLiteral("Folder")),
        QStringLiteral("/stara/Nowa.db"));
    QCOMPARE(dlg->lbBazy->currentText(), QStringLiteral("Dom"));
    UiHarness::click(dlg, QStringLiteral("cmdZapisz"));
    vui::unloadWindow(dlg);
    BaseList.clear();
}

// ---- start-up -----------------------------------------------------------------------------------

void TestAdminDbDialogs::startRegistersTheServices()
{
    WindowCatalogClear();
    DatabaseServicesInstall({});
    ProgramWire();
    const DatabaseServices &services = DatabaseServicesGet();
    QVERIFY(services.baseDefrag && services.baseToArchiw && services.baseToArchiwReady);
    QVERIFY(services.baseReapir && services.baseFromArchiw && services.baseSaveAs);
    QVERIFY(WindowCatalogHas(QStringLiteral("dlgBazaWlas")));
    QVERIFY(WindowCatalogHas(QStringLiteral("dlgBazaRejestr")));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestAdminDbDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_admin_dbdialogs.moc"
