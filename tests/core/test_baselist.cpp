// The databases offered in the main window's selector: the shortlist read at start (present,
// missing, inactive, repeated and replica entries), the Open command (also on a database offered
// already, after another station changed its password), the refill of a selector and the replica
// commands.

#include "core/basecheck.h"
#include "core/baselist.h"
#include "core/regstore.h"
#include "dravik/structure.h"
#include "platform/db/files.h"
#include "platform/errors/errors.h"
#include "platform/ui/kellist.h"
#include "support/uiharness.h"
#include "usersfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

using uitest::UiHarness;
using vui::Answer;

namespace {

// A database whose remembered administrator "JK" logs in silently; "MN", another administrator
// without a password, logs in through the list.
QString makeDatabase(UiHarness &h, const QString &relativePath, const QString &password = QString())
{
    const QString path = h.scratch().file(relativePath);
    // The parent folder is made first because the relative path may name a subfolder, as
    // "repliki/Replika r.db" does in replicaOfMissingFile.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The same password goes to the schema step and to the open options, so a file made with
    // "stare" is opened with "stare"; the default leaves both empty.
    dravik::createOrUpgrade(path, password);
    dao::OpenOptions options;
    options.password = password;
    dao::Database db = dao::Database::open(path, options);
    usersfixture::addUser(
        db, QStringLiteral("JK"), QStringLiteral("Kowalski"), QStringLiteral("Jan"), true, true);
    usersfixture::addUser(
        db, QStringLiteral("MN"), QStringLiteral("Nowak"), QStringLiteral("Maria"), true, true);
    // Closed before returning, so this helper no longer holds the file when the code under test
    // opens it.
    db.close();
    // The program key keeps one remembered user for all databases, so each call writes JK again;
    // openCommandTakesWhatItsCheckLearned clears the value to force the list login.
    RegSave(RegSettings().ProgramKey, QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    return path;
}

// Writes one shortlist entry as a key named after the entry under RegKeyBazy, holding its folder
// path and its active flag ("1" or "0"); the optional list adds further value names and values in
// pairs.
void shortlistEntry(
    const QString &name, const QString &path, const QString &active, const QStringList &more = {})
{
    const QString key = RegKeyBazy + QLatin1Char('\\') + name;
    RegSave(key, QStringLiteral("Folder"), path);
    RegSave(key, QStringLiteral("Aktywna"), active);
    // Steps by two while a pair is complete: six items give three values (i = 0, 2, 4), and a
    // trailing odd item is never written.
    for (int i = 0; i + 1 < more.size(); i += 2)
        RegSave(key, more.at(i), more.at(i + 1));
}

bool entryExists(const QString &name)
{
    return RegKeyExists(RegKeyBazy + QLatin1Char('\\') + name);
}

QStringList selectorTexts(vui::KelCombo *c)
{
    QStringList texts;
    for (int i = 0; i < c->entryCount(); ++i)
        texts << c->entry(i).text;
    return texts;
}

void typeDatabasePassword(UiHarness &h, const QString &password)
{
    // Registered before the call that shows the dialog; the handler types into the password field
    // and confirms with OK.
    h.onModal(QStringLiteral("dlgBazaHaslo"), [password](QDialog &d) {
        QTest::keyClicks(UiHarness::find<QLineEdit>(&d, QStringLiteral("txtHaslo")), password);
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
}

// Logs in through the list as the user, who has no password.
void chooseUser(UiHarness &h, const QString &code)
{
    // List first, then password dialog, the order the login shows them; the password dialog is
    // confirmed with its field left empty.
    h.onModal(QStringLiteral("dlgUserLista"), [code](QDialog &d) {
        UiHarness::find<vui::KelList>(&d, QStringLiteral("lstUzyt"))->setValue(code);
        UiHarness::click(&d, QStringLiteral("cmdOk"));
    });
    h.onModal(QStringLiteral("dlgUserHaslo"),
        [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdOK")); });
}

// Records each call made through the maintenance and menu hooks: paths defragmented or archived,
// with "!" appended when the call was forced, and each on/off sent to the menus.
struct Maintenance {
    QStringList defrag;
    QStringList archiw;
    QList<bool> menus;

    void install()
    {
        BaseListHooks hooks;
        hooks.baseDefrag = [this](const QString &path, const QString &, bool forced) {
            defrag << path + (forced ? QStringLiteral("!") : QString());
        };
        hooks.baseToArchiw = [this](const QString &path, const QString &, bool forced) {
            archiw << path + (forced ? QStringLiteral("!") : QString());
        };
        hooks.menuDostepne = [this](bool on) { menus << on; };
        // The lambdas capture this, so the Maintenance must outlive any call the code under test
        // makes through the hooks; each test keeps it as a local until its end.
        BaseListHooksInstall(hooks);
    }
};

} // namespace

// Every slot starts and ends with resetCore, so each begins from the state resetCore leaves rather
// than from what the previous slot left.
class TestBaseList : public QObject {
    Q_OBJECT

private slots:
    void init() { usersfixture::resetCore(); }
    void cleanup() { usersfixture::resetCore(); }
    void shortlistAtStart();
    void replicaOfMissingFile();
    void openCommand();
    void openCommandTakesWhatItsCheckLearned();
    void openCommandLeavesCommandsOffWithoutConnection();
    void listToControlAndReplicaCommands();
};

void TestBaseList::shortlistAtStart()
{
    UiHarness h(uitest::noDatabase());
    Maintenance m;
    m.install();
    const QString a = makeDatabase(h, QStringLiteral("a.db"));
    const QString second = makeDatabase(h, QStringLiteral("druga.db"));
    // Seven entries cover the cases: A active and present, B and E missing, C inactive, D a second
    // entry for A's file, F without a path, G active on the second file.
    shortlistEntry(QStringLiteral("A"), a, QStringLiteral("1"));
    shortlistEntry(
        QStringLiteral("B"), h.scratch().file(QStringLiteral("brak.db")), QStringLiteral("1"));
    shortlistEntry(QStringLiteral("C"), second, QStringLiteral("0"));
    shortlistEntry(QStringLiteral("D"), a, QStringLiteral("1")); // the same file again
    shortlistEntry(
        QStringLiteral("E"), h.scratch().file(QStringLiteral("tez.db")), QStringLiteral("1"));
    shortlistEntry(QStringLiteral("F"), QString(), QStringLiteral("1")); // no path: no question
    shortlistEntry(QStringLiteral("G"), second, QStringLiteral("1"));
    BaseKeyNames = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
        QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G") };
    // The database used at the last exit is selected, not the last one added.
    RegParProgSave(QStringLiteral("Baza"), QStringLiteral("A"));
    // Yes for the missing brak.db deletes entry B; No for tez.db keeps entry E but offers nothing
    // from it.
    h.prompts().answer(
        Answer::Yes, BaseMissingQuestion(h.scratch().file(QStringLiteral("brak.db"))));
    h.prompts().answer(Answer::No, BaseMissingQuestion(h.scratch().file(QStringLiteral("tez.db"))));

    QVERIFY(BaseListRead());
    vui::KelCombo *c = h.host().cmbBaza();
    QCOMPARE(selectorTexts(c), (QStringList { QStringLiteral("A"), QStringLiteral("G") }));
    QCOMPARE(c->Value().toString(), a);
    // D repeats A's file and is not offered a second time; B, C, E and F are not offered at all.
    QCOMPARE(BaseList.size(), 2);
    QCOMPARE(BaseListCurrent()->Path, a);
    QCOMPARE(BaseList.first().Name, QStringLiteral("a.db"));
    QCOMPARE(BaseList.first().UserCode, QStringLiteral("JK"));
    QVERIFY(!BaseList.first().IsReplica);
    QVERIFY(!entryExists(QStringLiteral("B")));
    QVERIFY(entryExists(QStringLiteral("C")) && entryExists(QStringLiteral("E")));
    // Both entries of the file ran their schedules.
    QCOMPARE(m.defrag, (QStringList { a, a, second }));
    // No call was forced (no "!"), and second, shared by C and G, appears only once.
    QCOMPARE(m.archiw, (QStringList { a, a, second }));
    // The missing-file question uses the question icon with No as default, so Enter keeps the
    // entry.
    const uitest::PromptRecord &question = h.prompts().asked().first();
    QCOMPARE(question.icon, vui::Icon::Question);
    QCOMPARE(question.defaultButton, Answer::No);
    QVERIFY(h.host().statusText().isEmpty());
    QVERIFY(!BaseConnected);
}

void TestBaseList::replicaOfMissingFile()
{
    UiHarness h(uitest::noDatabase());
    Maintenance m;
    m.install();
    // The replica lives in the "repliki" subfolder, named "Replika " plus the main file's name.
    const QString replica = makeDatabase(h, QStringLiteral("repliki/Replika r.db"));
    // R's main file r.db is never made; its Replika, Replika otworz and Replika folder values
    // point at the replica folder.
    shortlistEntry(QStringLiteral("R"), h.scratch().file(QStringLiteral("r.db")),
        QStringLiteral("1"),
        { QStringLiteral("Replika"), QStringLiteral("1"), QStringLiteral("Replika otworz"),
            QStringLiteral("1"), QStringLiteral("Replika folder"),
            h.scratch().file(QStringLiteral("repliki")) });
    // S is set up the same way, but no "Replika s.db" exists, so it offers nothing.
    shortlistEntry(QStringLiteral("S"), h.scratch().file(QStringLiteral("s.db")),
        QStringLiteral("1"),
        { QStringLiteral("Replika"), QStringLiteral("1"), QStringLiteral("Replika otworz"),
            QStringLiteral("1"), QStringLiteral("Replika folder"),
            h.scratch().file(QStringLiteral("repliki")) });
    BaseKeyNames = { QStringLiteral("R"), QStringLiteral("S") };
    QVERIFY(BaseListRead());
    QCOMPARE(selectorTexts(h.host().cmbBaza()), QStringList { QStringLiteral("Replika R") });
    QCOMPARE(BaseList.first().Name, QStringLiteral("Replika r.db"));
    QCOMPARE(BaseList.first().Path, replica);
    QVERIFY(BaseList.first().IsReplica);
    QVERIFY(m.defrag.isEmpty() && m.archiw.isEmpty());

    // On a replica even an administrator gets no administration commands, nor replica commands.
    BaseConnect(replica, QString(), false, false);
    // JK is an administrator, yet mnuBazaUzyt stays off while the replica is connected.
    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    QVERIFY(UserAdmin);
    QVERIFY(!h.host().action(QStringLiteral("mnuBazaUzyt"))->isEnabled());
    MenuReplikaEnable();
    QVERIFY(!h.host().action(QStringLiteral("mnuNarzRepUtworz"))->isEnabled());
}

void TestBaseList::openCommand()
{
    UiHarness h(uitest::noDatabase());
    Maintenance m;
    m.install();
    vui::KelCombo &c = *h.host().cmbBaza();
    int changes = 0;
    // Counts valueChanged so the test can show the selection below happens with the signal
    // blocked.
    connect(&c, &vui::KelCombo::valueChanged, this, [&changes] { ++changes; });
    const QString nowa = makeDatabase(h, QStringLiteral("Nowa.db"));
    // The file dialog answers with nowa; the shortlist question gets Yes.
    h.prompts().answerFile(nowa);
    h.prompts().answer(Answer::Yes, QStringLiteral("Dodać bazę: Nowa do podręcznej listy baz?"));
    QVERIFY(BaseOpen(c, &h.host()));
    QCOMPARE(
        h.prompts().asked().first().text, QStringLiteral("Wskaż bazę danych programu Velonis VAT"));
    QCOMPARE(selectorTexts(&c), QStringList { QStringLiteral("Nowa") });
    QCOMPARE(c.Value().toString(), nowa);
    QCOMPARE(changes, 0); // selected with the change event blocked
    QCOMPARE(
        RegRead(RegKeyBazy + QStringLiteral("\\Nowa"), QStringLiteral("Folder"), QString()), nowa);
    QVERIFY(BaseConnected);
    QCOMPARE(BaseDatabase.path(), nowa);
    // The menus hook ran once, turned on, after the connection opened.
    QCOMPARE(m.menus, QList<bool> { true });

    // The same file again: nothing added, nothing asked, selected.
    h.prompts().answerFile(nowa);
    QVERIFY(BaseOpen(c, &h.host()));
    QCOMPARE(c.entryCount(), 1);
    QCOMPARE(BaseList.size(), 1);

    // A replica file: added without the shortlist question; the open connection stays.
    const QString replika = makeDatabase(h, QStringLiteral("Replika Nowa.db"));
    h.prompts().answerFile(replika);
    QVERIFY(BaseOpen(c, &h.host()));
    QCOMPARE(selectorTexts(&c),
        (QStringList { QStringLiteral("Nowa"), QStringLiteral("Replika Nowa") }));
    QCOMPARE(BaseDatabase.path(), nowa);

    // Cancelled: false, nothing changes.
    h.prompts().answerFile(std::nullopt);
    QVERIFY(!BaseOpen(c, &h.host()));
    QCOMPARE(c.Value().toString(), replika);
    QCOMPARE(BaseList.size(), 2);

    // The first file again through a linked folder, then through "..": its own entry is
    // selected, nothing added, nothing asked.
    const QFileInfo first(nowa);
    const QString link = h.scratch().file(QStringLiteral("lacze"));
    // QFile::link makes a link to the folder holding Nowa.db, so lacze/Nowa.db names the same
    // file.
    QVERIFY(QFile::link(first.absolutePath(), link));
    // Both spellings lead to nowa: one through the link, one as folder/../folder/Nowa.db.
    for (const QString &other : { QDir(link).filePath(QStringLiteral("Nowa.db")),
             first.absolutePath() + QStringLiteral("/../") + first.dir().dirName()
                 + QStringLiteral("/Nowa.db") }) {
        h.prompts().answerFile(other);
        QVERIFY(BaseOpen(c, &h.host()));
        QCOMPARE(c.entryCount(), 2);
        QCOMPARE(BaseList.size(), 2);
        QCOMPARE(c.Value().toString(), nowa);
    }
    h.verify();
}

void TestBaseList::openCommandTakesWhatItsCheckLearned()
{
    UiHarness h(uitest::noDatabase());
    Maintenance m;
    m.install();
    // Records error reports, so the test can show none was raised.
    verrors::Recorder errors;
    const QString path = makeDatabase(h, QStringLiteral("Tajna.db"), QStringLiteral("stare"));
    shortlistEntry(QStringLiteral("Tajna"), path, QStringLiteral("1"));
    BaseKeyNames = { QStringLiteral("Tajna") };
    // The shortlist read asks for the database password; this handler types "stare".
    typeDatabasePassword(h, QStringLiteral("stare"));
    QVERIFY(BaseListRead());
    QCOMPARE(BaseListCurrent()->Password, QStringLiteral("stare"));
    QCOMPARE(BaseListCurrent()->UserCode, QStringLiteral("JK"));
    QVERIFY(!BaseConnected);

    // Another station gives the file a new password; here somebody opens it with that password
    // and logs in as another user.
    dao::changePassword(path, QStringLiteral("stare"), QStringLiteral("nowe"));
    // With no remembered user the login goes through the user list, where chooseUser picks MN.
    RegSave(RegSettings().ProgramKey, QStringLiteral("Uzytkownik"), QString());
    h.prompts().answerFile(path);
    typeDatabasePassword(h, QStringLiteral("nowe"));
    chooseUser(h, QStringLiteral("MN"));
    vui::KelCombo &c = *h.host().cmbBaza();
    // BaseOpen's check of the file asks for the new password and the user through the handlers
    // registered above, then finds the existing entry for the path.
    QVERIFY(BaseOpen(c, &h.host()));
    h.verify();
    // The same entry, nothing asked about the shortlist; it holds what the check learned.
    QCOMPARE(BaseList.size(), 1);
    QCOMPARE(BaseListCurrent()->Password, QStringLiteral("nowe"));
    QCOMPARE(BaseListCurrent()->UserCode, QStringLiteral("MN"));
    QCOMPARE(h.prompts().asked().size(), 1); // the file dialog alone
    QVERIFY(BaseConnected);
    QCOMPARE(BaseDatabase.path(), path);
    QCOMPARE(m.menus, QList<bool> { true });
    QVERIFY(errors.reports().isEmpty());
}

void TestBaseList::openCommandLeavesCommandsOffWithoutConnection()
{
    UiHarness h(uitest::noDatabase());
    Maintenance m;
    m.install();
    verrors::Recorder errors;
    const QString path = makeDatabase(h, QStringLiteral("Zajeta.db"));
    const QString question = QStringLiteral("Dodać bazę: Zajeta do podręcznej listy baz?");
    // While the question is open another station takes the file for itself (a compaction).
    dao::Database other;
    // Called for each prompt text; only the shortlist question triggers the exclusive open, so the
    // connection attempt after it finds the file taken.
    h.prompts().whenAsked([&](const QString &text) {
        if (text != question)
            return;
        dao::OpenOptions options;
        options.exclusive = true;
        other = dao::Database::open(path, options);
    });
    h.prompts().answerFile(path);
    h.prompts().answer(Answer::No, question);
    QVERIFY(BaseOpen(*h.host().cmbBaza(), &h.host()));
    // Open still returns true and selects the file although the connection then fails.
    QCOMPARE(h.host().cmbBaza()->Value().toString(), path);
    QVERIFY(!BaseConnected);
    QCOMPARE(m.menus, QList<bool> { false });
    QCOMPARE(errors.procedures(), QStringList { QStringLiteral("BaseConnect") });
    // The callback is removed before other closes, so no later prompt opens the file again.
    h.prompts().whenAsked({});
    other.close();
}

void TestBaseList::listToControlAndReplicaCommands()
{
    UiHarness h;
    for (const char *name : { "Pierwsza.db", "Druga.db", "Trzecia.db" }) {
        BaseListItem item;
        item.Name = QString::fromLatin1(name);
        item.Path = QStringLiteral("/dane/") + item.Name;
        BaseList << item;
    }
    // Changed after being added: the refill below must show the new name and path.
    BaseList[1].Name = QStringLiteral("Zmieniona.db");
    BaseList[1].Path = QStringLiteral("/dane/Zmieniona.db");
    vui::KelCombo *c = h.host().cmbBaza();
    c->AddEntry(QStringLiteral("/stara"), QStringLiteral("stara"));
    // The stale "/stara" entry is gone afterwards; texts drop ".db" and values are the paths.
    BaseListToControl(*c);
    QCOMPARE(selectorTexts(c),
        (QStringList {
            QStringLiteral("Pierwsza"), QStringLiteral("Zmieniona"), QStringLiteral("Trzecia") }));
    QCOMPARE(c->entry(1).value.toString(), QStringLiteral("/dane/Zmieniona.db"));

    // The replica commands follow the open entry's "Replika" value.
    BaseList.clear();
    c->Clear();
    // Connects the harness database so MenuReplikaEnable has an open entry to look up.
    usersfixture::openAsCurrent(h.databasePath());
    QAction *utworz = h.host().action(QStringLiteral("mnuNarzRepUtworz"));
    QAction *wczytaj = h.host().action(QStringLiteral("mnuNarzRepWczytaj"));
    // The entry's folder is the open database, with Replika "1".
    shortlistEntry(QStringLiteral("test"), h.databasePath(), QStringLiteral("1"),
        { QStringLiteral("Replika"), QStringLiteral("1") });
    MenuReplikaEnable();
    QVERIFY(utworz->isEnabled() && wczytaj->isEnabled());
    RegSave(RegKeyBazy + QStringLiteral("\\test"), QStringLiteral("Replika"), QStringLiteral("0"));
    MenuReplikaEnable();
    QVERIFY(!utworz->isEnabled() && !wczytaj->isEnabled());
    RegSave(RegKeyBazy + QStringLiteral("\\test"), QStringLiteral("Replika"), QStringLiteral("1"));
    // Without a connection utworz stays off even with Replika "1".
    BaseDisconnect();
    MenuReplikaEnable();
    QVERIFY(!utworz->isEnabled());
}

QTEST_MAIN(TestBaseList)
#include "test_baselist.moc"
