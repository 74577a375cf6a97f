// The start of the program: the sequence with and without a usable database, a start that ends at
// the single-instance question, one on a damaged settings file, one on a database whose file or
// folder the user may not write, and one where the user's rights cannot be read.
//
// Permission bits do not stop root: run as root, the read-only start runs again in a process of
// its own as the user "nobody" ("--nobody <function:row>").

#include "app/startup.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/instance.h"
#include "core/login.h"
#include "core/regstore.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/mdimenu.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/errors/errors.h"
#include "platform/settings/store.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/windows.h"
#include "support/nobody.h"
#include "support/uiharness.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QToolBar>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using uitest::UiHarness;

namespace {

// A small sample database at path, open.
dao::Database sampleDatabase(const QString &path)
{
    dravik::createOrUpgrade(path);
    dao::Database db = dao::Database::open(path);
    dravik::SampleOptions sample;
    sample.documents = 5;
    dravik::generateSample(db, sample);
    return db;
}

bool enabled(MdiMenu *w, const char *name)
{
    return w->action(QString::fromLatin1(name))->isEnabled();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        usersfixture::resetCore();
        WindowCatalogClear();
        SpRejestrBiezacy = SpRejestr();
    }
    void cleanup()
    {
        InstanceStopListening();
        usersfixture::resetCore();
        WindowCatalogClear();
    }
    void firstStartWithoutDatabase();
    void startOnDatabase();
    void secondCopyDeclined();
    void firstLoginOnSampleDatabase();
    void damagedSettingsFile();
    void startOnReadOnlyDatabase_data();
    void startOnReadOnlyDatabase();
    void startWhenTheUserCannotBeRead();
};

void TestStartup::firstStartWithoutDatabase()
{
    UiHarness h(uitest::bare());
    QPointer<MdiMenu> w = Main();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Velonis VAT"));
    QVERIFY(!vui::windows().find(QStringLiteral("frmSplash")));
    // The settings were created with their defaults.
    QCOMPARE(RegRead(RegSettings().ProgramKey, QStringLiteral("Kolor tla"), QString()),
        QStringLiteral("-2147483624"));
    QCOMPARE(RegSettings().KolorTla, QStringLiteral("-2147483624"));
    // No database: the dependent commands, the toolbar and the selectors are off, no refresh.
    QVERIFY(!BaseConnected);
    for (const char *name : { "mnuKartoteka", "mnuSlownik", "mnuRaport", "mnuNarzDefrag", "mnuBazaDrukuj" })
        QVERIFY2(!enabled(w, name), name);
    QVERIFY(enabled(w, "mnuBazaOtworz") && enabled(w, "mnuNarzKreator"));
    for (QAction *a : w->toolMenu()->actions())
        QVERIFY(!a->isEnabled());
    QVERIFY(!w->cmbBaza()->isEnabled());
    QVERIFY(!w->mdiTimer()->isActive());
    delete w.data();
}

void TestStartup::startOnDatabase()
{
    UiHarness h(uitest::bare());
    const QString path = h.scratch().file(QStringLiteral("firma.db"));
    {
        dao::Database db = sampleDatabase(path);
        usersfixture::addUser(db, QStringLiteral("JK"), QStringLiteral("Kowalski"),
            QStringLiteral("Jan"), true, true, QString(), QStringLiteral("E+W"));
        RegSave(RegSettings().ProgramKey, QStringLiteral("Rejestr"),
            db.scalar(QStringLiteral("SELECT max(indrsp) FROM swrsp")).toString());
        db.close();
    }
    const QString program = RegSettings().ProgramKey;
    RegSave(RegKeyBazy + QStringLiteral("\\Firma"), QStringLiteral("Folder"), path);
    RegSave(RegKeyBazy + QStringLiteral("\\Firma"), QStringLiteral("Aktywna"), QStringLiteral("1"));
    RegSave(program, QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    RegSave(program, QStringLiteral("Auto Refresh"), QStringLiteral("5"));
    RegSave(program, QStringLiteral("Okno start"), QStringLiteral("Kontrahenci"));
    QPointer<MdiMenu> w = Main();
    QVERIFY(w);
    QVERIFY(BaseConnected);
    QCOMPARE(BaseDatabase.path(), path);
    QCOMPARE(w->cmbBaza()->Text(), QStringLiteral("Firma"));
    QCOMPARE(UserCode, QStringLiteral("JK"));
    QCOMPARE(w->statusUser(), QStringLiteral("Jan Kowalski "));
    // The register of the last exit and the newest month are selected.
    QVERIFY(w->cmbSpRejestr()->entryCount() > 0);
    QCOMPARE(w->cmbSpRejestr()->Value().toString(),
        RegRead(program, QStringLiteral("Rejestr"), QString()));
    QCOMPARE(SpRejestrBiezacy.Indrsp, w->cmbSpRejestr()->Value().toInt());
    QVERIFY(w->cmbOkres()->entryCount() > 0);
    QVERIFY(enabled(w, "mnuKartoteka") && w->cmbOkres()->isEnabled());
    // The start window is the contractor list, open once; being the active list it enables
    // printing for a user who may print. The refresh timer runs.
    QVERIFY(vui::windows().find(QStringLiteral("karSWKON")));
    QVERIFY(enabled(w, "mnuBazaDrukuj"));
    QVERIFY(w->mdiTimer()->isActive());
    QCOMPARE(w->mdiTimer()->interval(), 60000);
    delete w.data();
}

void TestStartup::secondCopyDeclined()
{
    UiHarness h(uitest::bare());
    RegPakietKeyCreate();
    RegSave(RegSettings().ProgramKey, QStringLiteral("Instancje"), QStringLiteral("0"));
    InstanceListener other;
    QVERIFY(other.listen(QStringLiteral("Velonis VAT")));
    h.prompts().answer(vui::Answer::No,
        QStringLiteral("Aplikacja o nazwie Velonis VAT została już uruchomiona. Uruchomić drugą "
                       "kopię aplikacji?"));
    QVERIFY(!Main());
    QTRY_COMPARE(other.comeForwardCount(), 1);
    // No main window was made and nothing was opened.
    QVERIFY(!vui::windows().find(QStringLiteral("mdiMenu")));
    QVERIFY(!vui::windows().find(QStringLiteral("frmSplash")));
    QVERIFY(!BaseConnected);
}

void TestStartup::firstLoginOnSampleDatabase()
{
    // As the README's command starts the program the first time: the sample database on the
    // shortlist, no users in it yet.
    UiHarness h(uitest::bare());
    const QString path = h.scratch().file(QStringLiteral("Przykładowa baza.db"));
    {
        dao::Database db = sampleDatabase(path);
        dravik::shortlistSample(db, QStringLiteral("Przykładowa baza"), path);
        db.close();
    }
    // The built-in administrator logs in and sets his password first.
    h.onModal(QStringLiteral("dlgUserLista"), [](QDialog &d) {
        UiHarness::find<vui::KelList>(&d, QStringLiteral("lstUzyt"))->setValue(QStringLiteral("AD"));
        UiHarness::click(&d, QStringLiteral("cmdOk"));
    });
    h.onModal(QStringLiteral("dlgUserHaslo"),
        [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdOK")); });
    h.prompts().answer(vui::Answer::Ok, LoginSetPasswordText);
    h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
        UiHarness::find<QLineEdit>(&d, QStringLiteral("txtOpis"))->setText(QStringLiteral("start1"));
        UiHarness::find<QLineEdit>(&d, QStringLiteral("txtHaslo"))->setText(QStringLiteral("start1"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });

    QPointer<MdiMenu> w = Main();
    QVERIFY(w);
    QVERIFY(BaseConnected);
    QCOMPARE(w->cmbBaza()->Text(), QStringLiteral("Przykładowa baza"));
    QCOMPARE(UserCode, QStringLiteral("AD"));
    QVERIFY(!w->cmbSpRejestr()->Value().isNull());
    QVERIFY(SpRejestrBiezacy.Indrsp > 0);
    QVERIFY(!w->cmbOkres()->Value().isNull());
    QCOMPARE(w->cmbOkres()->listIndex(), 0); // the newest month
    QVERIFY(OkresMiesiac > 0 && OkresRok > 0);
    // The dialogs of the login are gone: the keyboard is in the main window (Alt+B opens Baza).
    QTRY_COMPARE(QApplication::activeWindow(), w.data());
    delete w.data();
}

void TestStartup::damagedSettingsFile()
{
    UiHarness h(uitest::bare());
    const QString file = vsettings::Store::defaultFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{ \"format\": \"velonis-settings\", \"root\": { uszkodzony");
    }
    // Told at start, in Polish, where the damaged file is kept; the program starts anew.
    h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Plik ustawień programu był uszkodzony i nie mógł zostać odczytany. Został "
                       "zachowany jako: ")
            + QDir::toNativeSeparators(file) + QStringLiteral(".damaged-"));
    QPointer<MdiMenu> w = Main();
    QVERIFY(w);
    h.verify();
    const QStringList kept = QDir(QFileInfo(file).absolutePath())
                                 .entryList({ QFileInfo(file).fileName() + QStringLiteral(".damaged-*") });
    QCOMPARE(kept.size(), 1);
    QVERIFY(h.prompts().asked().last().text.contains(kept.first()));
    QCOMPARE(RegRead(RegSettings().ProgramKey, QStringLiteral("Kolor tla"), QString()),
        QStringLiteral("-2147483624"));
    // Said once.
    RegDamageNotice();
    h.verify();
    delete w.data();
}

void TestStartup::startOnReadOnlyDatabase_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("the file read-only") << false;
    QTest::newRow("the folder read-only") << true;
}

void TestStartup::startOnReadOnlyDatabase()
{
    QFETCH(bool, folder);
    if (nobody::rerunNeeded()) {
        QVERIFY2(nobody::rerun(), qPrintable(nobody::lastOutput()));
        return;
    }
    UiHarness h(uitest::bare());
    verrors::Recorder errors;
    const QString dir = h.scratch().file(QStringLiteral("archiwum"));
    QVERIFY(QDir().mkpath(dir));
    const QString path = QDir(dir).filePath(QStringLiteral("firma.db"));
    {
        dao::Database db = sampleDatabase(path);
        usersfixture::addUser(db, QStringLiteral("JK"), QStringLiteral("Kowalski"),
            QStringLiteral("Jan"), true, true, QString(), QStringLiteral("E+W"));
        db.close();
    }
    RegSave(RegKeyBazy + QStringLiteral("\\Firma"), QStringLiteral("Folder"), path);
    RegSave(RegKeyBazy + QStringLiteral("\\Firma"), QStringLiteral("Aktywna"), QStringLiteral("1"));
    RegSave(RegSettings().ProgramKey, QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    const QByteArray locked = QFile::encodeName(folder ? dir : path);
    QVERIFY(::chmod(locked.constData(), folder ? 0555 : 0444) == 0);
    const auto unlock = qScopeGuard([&] { ::chmod(locked.constData(), folder ? 0755 : 0644); });
    // Said once, at the check; then the program works on it read-only, and nothing fails.
    h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Baza: firma.db zostanie otwarta tylko do odczytu. Brak prawa zapisu do "
                       "pliku bazy lub do folderu, w którym się znajduje."));

    QPointer<MdiMenu> w = Main();

    QVERIFY(w);
    h.verify();
    QVERIFY2(errors.reports().isEmpty(),
        qPrintable(errors.reports().isEmpty() ? QString() : errors.reports().first().description));
    QVERIFY(BaseConnected);
    QCOMPARE(BaseDatabase.path(), path);
    QVERIFY(BaseReadOnlyMode);
    QVERIFY(UserEntryReadOnly());
    QCOMPARE(UserCode, QStringLiteral("JK"));
    delete w.data();
}

// JK may not see register 2, the register of the last exit; at start his rights cannot be read
// (as while another station holds the file). The selector, filled before the user is read, offers
// nothing hidden from him, register 2 is not current, and he works view-only.
void TestStartup::startWhenTheUserCannotBeRead()
{
    UiHarness h(uitest::bare());
    const QString path = h.scratch().file(QStringLiteral("firma.db"));
    {
        dao::Database db = sampleDatabase(path);
        // An administrator without a password, let in at start without the login window.
        usersfixture::addUser(db, QStringLiteral("JK"), QStringLiteral("Kowalski"),
            QStringLiteral("Jan"), true, true, QString(), QStringLiteral("E+W"));
        BaseParSave(db, QStringLiteral("WYKJKswrsp"), QStringLiteral("2,"));
        // His level fails to read; the login, which only asks whether he has a row, does not.
        db.executeScript(QStringLiteral(
            "ALTER TABLE dbupr RENAME TO dbupr_t;"
            "CREATE VIEW dbupr AS SELECT Indoso, Indprg, CASE WHEN Indoso = 'JK' "
            "THEN abs(-9223372036854775807 - 1) ELSE Poziom END AS Poziom FROM dbupr_t;"));
        db.close();
    }
    const QString program = RegSettings().ProgramKey;
    RegSave(RegKeyBazy + QStringLiteral("\\Firma"), QStringLiteral("Folder"), path);
    RegSave(RegKeyBazy + QStringLiteral("\\Firma"), QStringLiteral("Aktywna"), QStringLiteral("1"));
    RegSave(program, QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    RegSave(program, QStringLiteral("Rejestr"), QStringLiteral("2"));
    // The failed read is reported in the program's error window.
    int reported = 0;
    h.onModal(QStringLiteral("dlgError"), [&](QDialog &d) {
        ++reported;
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });

    QPointer<MdiMenu> w = Main();

    QVERIFY(w);
    QVERIFY(BaseConnected);
    QCOMPARE(reported, 1);
    QCOMPARE(UserCode, QStringLiteral("JK"));
    vui::KelCombo *combo = w->cmbSpRejestr();
    // Nobody knows which registers he may see: none is offered or current.
    QCOMPARE(combo->entryCount(), 0);
    QVERIFY(!combo->Exists(2));
    QVERIFY(!combo->Exists(1));
    QCOMPARE(SpRejestrBiezacy.Indrsp, 0);
    QVERIFY(!enabled(w, "mnuRSNowy"));
    QVERIFY(!enabled(w, "mnuRaport"));
    QVERIFY(!enabled(w, "mnuBazaUzyt"));
    delete w.data();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestStartup test;
    return nobody::main(test, argc, argv);
}
#include "test_startup.moc"
