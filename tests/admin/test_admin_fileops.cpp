// The database file operations on real files: save as, repair, rename, restore and the password
// change. Whatever step fails, the database still opens with its entry's password and holds the
// same rows, and the program has it open again (or said to restart); another workstation that
// merely has the file open makes the operations that replace or rename it refuse (see also
// test_admin_fileops_kills.cpp).

#include "admin/dlgbazawlas.h"
#include "admin/schedule.h"
#include "core/logindialogs.h"
#include "fileopsfixture.h"
#include "main_window/workingstate.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include <unistd.h>

using fileops::World;
using uitest::UiHarness;
using vui::Answer;

namespace {

const QString kPassword = QStringLiteral("tajne1");

// A window the operations must close first.
class Probe : public QWidget {
public:
    Probe()
    {
        // The object name is what restoreRefused and password look up afterwards: a Probe still
        // found in vui::windows() means the operation did not close the other windows. Registering
        // the widget there gives the operation a window it has to close, so it asks the closing
        // question first.
        setObjectName(QStringLiteral("karTEST"));
        vui::windows().add(this);
    }
};

// A copy of the database with one more parameter row, in the copies folder.
QString makeCopy(World &w, const QString &fileName, const QString &password)
{
    // The copy is written to the copies folder under the database's current password. It is
    // re-keyed only when another password is asked for, so a copy meant to match the database
    // opens with the entry's own password and brings up no password dialog.
    const QString target = w.copy(fileName);
    dao::copyDatabase(w.path, w.entry().Password, target);
    if (password != w.entry().Password)
        dao::changePassword(target, w.entry().Password, password);
    // The extra dbpar row marked 'z kopii' tells a restored copy from the original. After a
    // restore the tests count that row: 1 means the copy is now the database, 0 means it is not.
    dao::OpenOptions o;
    o.password = password;
    dao::Database db = dao::Database::open(target, o);
    db.execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('z kopii', '1')"));
    db.close();
    return target;
}

// The password dialog answered with a new password.
void typeNewPassword(UiHarness &h, const QString &password)
{
    // The handler is queued for the next modal dialog named dlgBazaHaslo. It writes the same
    // password into both line edits before pressing OK, so it must be set up before the click that
    // opens the dialog.
    h.onModal(QStringLiteral("dlgBazaHaslo"), [password](QDialog &d) {
        UiHarness::find<QLineEdit>(&d, QStringLiteral("txtOpis"))->setText(password);
        UiHarness::find<QLineEdit>(&d, QStringLiteral("txtHaslo"))->setText(password);
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
}

// Runs one operation with the answers of its main road; failureText: the message its failure
// shows (empty: the failure goes to the error reporter).
void runOperation(World &w, const QString &op, const QString &failureText)
{
    // Prompt answers are queued in the order the operation asks. failureMessage is therefore
    // queued after each branch's own questions, because the failure message comes last. With an
    // empty failureText nothing is queued, and the failure is expected at the error reporter
    // instead.
    auto &p = w.h.prompts();
    const auto failureMessage = [&] {
        if (!failureText.isEmpty())
            p.answer(Answer::Ok, failureText);
    };
    if (op == QLatin1String("zapisz")) {
        // Save as is pointed at "kopia" in the copies folder. chosenDatabasePath turns that into
        // kopia.db, which injectedFailures then checks was never left behind.
        p.answerFile(w.copy(QStringLiteral("kopia")));
        failureMessage();
        BaseSaveAs(w.path);
    } else if (op == QLatin1String("napraw")) {
        p.answer(
            Answer::Yes, QStringLiteral("Wykonana zostanie próba naprawy bazy danych test.db"));
        failureMessage();
        BaseReapir(w.path);
    } else if (op == QLatin1String("nazwa")) {
        failureMessage();
        // This branch asserts that BaseRename returns false. It is only used where the rename must
        // fail (an injected failure or another station holding the file); a successful rename is
        // tested separately.
        QVERIFY(!BaseRename(w.path, QStringLiteral("test"), QStringLiteral("nowa")));
    } else if (op == QLatin1String("odtworz")) {
        // The copy keeps the entry's password, so restoring it asks no password. The queued
        // questions are just the file choice and the replace question.
        const QString copy = makeCopy(w, QStringLiteral("Kopia test.db"), w.entry().Password);
        p.answerFile(copy);
        p.answer(Answer::Yes, QStringLiteral("Aktualna wersja bazy: ") + w.path);
        failureMessage();
        BaseFromArchiw(w.path);
    } else if (op.startsWith(QLatin1String("haslo"))) {
        auto *dlg = new dlgBazaWlas;
        vui::windows().add(dlg);
        // What the button does depends on the entry. With no password it opens the dialog and adds
        // "nowe1". With a password it only asks whether to remove it. So one "haslo" row tests
        // adding and the other tests removing.
        if (w.entry().Password.isEmpty())
            typeNewPassword(w.h, QStringLiteral("nowe1"));
        else
            p.answer(Answer::Yes, QStringLiteral("Usunąć hasło bazy danych?"));
        failureMessage();
        UiHarness::click(dlg, QStringLiteral("cmdHaslo"));
        // The dialog is unloaded right after the click, so no dlgBazaWlas window is left in
        // vui::windows() for the assertions that follow.
        vui::unloadWindow(dlg);
    } else if (op == QLatin1String("zmiana hasla")) {
        // A password kept but changed: the file is re-keyed in place.
        BaseDisconnect();
        // The hook makes the re-key fail, so changeDatabasePassword must throw dao::Error; QFAIL
        // catches a call that returns normally. The error is caught here and never reaches the
        // error reporter, which is why injectedFailures skips the report count for this op.
        try {
            admin::changeDatabasePassword(w.path, w.entry().Password, QStringLiteral("inne1"));
            QFAIL("no failure");
        } catch (const dao::Error &) {
        }
        // The program reconnects with the entry's unchanged password. The assertions that follow
        // then show that the old password still opens the file after the failed re-key.
        BaseConnect(w.path, w.entry().Password, false, false);
    }
}

} // namespace

class TestAdminFileOps : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after every test function and every data row, so each one starts from
    // a freshly reset core.
    void cleanup() { usersfixture::resetCore(); }
    void nameRules_data();
    void nameRules();
    void injectedFailures_data();
    void injectedFailures();
    void anotherStationHasTheFile_data();
    void anotherStationHasTheFile();
    void saveAs();
    void fullDisk_data();
    void fullDisk();
    void repairDamagedIndex();
    void repairUnreadableTable();
    void rename();
    void renameRefused_data();
    void renameRefused();
    void renameKeepsAnotherFilesEntry();
    void restore();
    void restoreOverDamagedDatabase();
    void restoreFromACopyChosenThroughALink();
    void restoreOnlyTheCopyChosen_data();
    void restoreOnlyTheCopyChosen();
    void restoreKeepsAnotherDatabaseOfTheName_data();
    void restoreKeepsAnotherDatabaseOfTheName();
    void restoreRefused_data();
    void restoreRefused();
    void password();
};

// ---- rules --------------------------------------------------------------------------------------

void TestAdminFileOps::nameRules_data()
{
    // Each row pairs the path the user chose with the path the database is saved to. Only a final
    // ".db" in lower case, or ".DB" in capitals, counts as the extension: "/k/x.Db" keeps its
    // ".Db" and gets ".db" added, giving "/k/x.Db.db".
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("path");
    QTest::newRow("no extension: added") << "/k/x"
                                         << "/k/x.db";
    QTest::newRow("capitals: written in lower case") << "/k/x.DB"
                                                     << "/k/x.db";
    QTest::newRow("lower case: kept once") << "/k/x.db"
                                           << "/k/x.db";
    QTest::newRow("mixed case: a second extension") << "/k/x.Db"
                                                    << "/k/x.Db.db";
    // ".db" in the middle of a folder or file name is not taken as the extension. Both rows end up
    // with ".db" appended to the whole name.
    QTest::newRow("\".db\" inside a folder name stays") << "/k/kopie.db.d/x"
                                                        << "/k/kopie.db.d/x.db";
    QTest::newRow("\".db\" inside a file name stays") << "/k/a.dbase"
                                                      << "/k/a.dbase.db";
}

void TestAdminFileOps::nameRules()
{
    QFETCH(QString, chosen);
    QFETCH(QString, path);
    // The checks after this line do not use the row's columns, so they run again for each of the
    // six rows.
    QCOMPARE(admin::chosenDatabasePath(chosen), path);

    // New names and the renamed path (the file keeps its own extension).
    QVERIFY(admin::databaseNameAccepted(QStringLiteral("Nowa baza 2")));
    // Refused: the empty name, "." and "..", and any name with a forward or backward slash,
    // including "..\x". This matches the rows renameRefused expects to be refused.
    for (const char *bad : { "", ".", "..", "a/b", "..\\x", "a\\b" })
        QVERIFY2(!admin::databaseNameAccepted(QString::fromLatin1(bad)), bad);
    // renamedPath swaps only the file's base name and keeps its folder and its own extension. For
    // example "/d/baza.sqlite" with "b" gives "/d/b.sqlite", and a file with no extension gets
    // none added.
    QCOMPARE(admin::renamedPath(QStringLiteral("/d/Dane/Dane.db"), QStringLiteral("Nowa")),
        QStringLiteral("/d/Dane/Nowa.db"));
    QCOMPARE(admin::renamedPath(QStringLiteral("/d/baza.sqlite"), QStringLiteral("b")),
        QStringLiteral("/d/b.sqlite"));
    QCOMPARE(
        admin::renamedPath(QStringLiteral("/d/baza"), QStringLiteral("b")), QStringLiteral("/d/b"));
}

// ---- every road keeps the database --------------------------------------------------------------

void TestAdminFileOps::injectedFailures_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("stage");
    // When damaging is true, the hook damages the stage's file and lets the step go on. The
    // operation then has to notice the damage on its own, for instance in the check of the new
    // file.
    QTest::addColumn<bool>("damaging"); // damage the stage's file instead of failing the step
    QTest::addColumn<QString>("password");
    // A non-empty message is queued as an Ok answer after the operation's questions. An empty one
    // means exactly one report at the error reporter, except for "zmiana hasla".
    QTest::addColumn<QString>("message"); // empty: reported to the error reporter

    using S = admin::FileOpStage;
    // none is used both as an empty password (the World gets a database without kPassword) and as
    // "no message". Rows take turns between none and kPassword so each operation is tried on both
    // kinds of file.
    const QString none;
    const QString copyFailed = QStringLiteral("Aby wykonać kopię bazy wymagane jest zamknięcie");
    const QString renameCopy = QStringLiteral("Błąd kopiowania pliku: ");
    const QString renameStep = QStringLiteral("Błąd zmiany nazwy bazy: test. Sprawź czy baza nie "
                                              "jest otwarta przez inny program i/lub użytkownika.");
    const QString restoreCopy = QStringLiteral("Przywrócona zostanie pierwotna wersja bazy.");
    QTest::newRow("save as: the copy")
        << "zapisz" << int(S::SaveAsCopy) << false << kPassword << copyFailed;
    QTest::newRow("repair: the export")
        << "napraw" << int(S::RepairExported) << false << none << none;
    QTest::newRow("repair: the check of the new file")
        << "napraw" << int(S::RepairExported) << true << kPassword << none;
    QTest::newRow("repair: the new file fails in place")
        << "napraw" << int(S::RepairPlaced) << true << none << none;
    QTest::newRow("rename: the kept copy")
        << "nazwa" << int(S::RenameCopy) << false << none << renameCopy;
    QTest::newRow("rename: the exclusive use")
        << "nazwa" << int(S::RenameLock) << false << kPassword << renameStep;
    QTest::newRow("rename: the rename")
        << "nazwa" << int(S::RenameMove) << false << none << renameStep;
    QTest::newRow("restore: keeping the current version")
        << "odtworz" << int(S::RestoreKeep) << false << none
        << QStringLiteral("Błąd kopiowania pliku bazy: ");
    QTest::newRow("restore: staging the copy")
        << "odtworz" << int(S::RestoreStaged) << false << kPassword << restoreCopy;
    QTest::newRow("restore: the staged copy is damaged")
        << "odtworz" << int(S::RestoreStaged) << true << none << restoreCopy;
    QTest::newRow("restore: the copy fails in place")
        << "odtworz" << int(S::RestorePlaced) << true << kPassword << restoreCopy;
    // Adding runs on a database without a password and removing on one with kPassword.
    // runOperation picks between the two by looking at the entry's password.
    QTest::newRow("password: adding") << "haslo" << int(S::PasswordChange) << false << none << none;
    QTest::newRow("password: removing")
        << "haslo" << int(S::PasswordChange) << false << kPassword << none;
    QTest::newRow("password: changing")
        << "zmiana hasla" << int(S::PasswordChange) << false << kPassword << none;
}

void TestAdminFileOps::injectedFailures()
{
    QFETCH(QString, op);
    QFETCH(int, stage);
    QFETCH(bool, damaging);
    QFETCH(QString, password);
    QFETCH(QString, message);

    // World is built with the row's password. The later checks compare the entry, the rows and the
    // folder contents against that same starting state.
    World w(password);
    // The hook is called at each stage with the file that stage works on; only the row's stage is
    // acted on. When not damaging, fileops::injected() is called first. The Placed stages are
    // damaged at offset 0, every other stage at fileops::middle(file).
    admin::setFileOpsTestHook([&](admin::FileOpStage s, const QString &file) {
        if (int(s) != stage)
            return;
        if (!damaging)
            fileops::injected();
        fileops::damage(file,
            s == admin::FileOpStage::RepairPlaced || s == admin::FileOpStage::RestorePlaced
                ? 0
                : fileops::middle(file));
    });

    runOperation(w, op, message);

    w.h.verify();
    // Exactly one report is expected when no message was queued. The password change is left out
    // because runOperation catches its dao::Error itself.
    if (message.isEmpty() && op != QLatin1String("zmiana hasla"))
        QCOMPARE(w.errors.reports().size(), 1);
    // Whatever failed, the entry keeps its password and path, w.unchanged() compares the rows, and
    // the program is connected to the same file again.
    QCOMPARE(w.entry().Password, password);
    QCOMPARE(w.entry().Path, w.path);
    w.unchanged();
    QVERIFY(BaseConnected);
    QCOMPARE(BaseDatabase.path(), w.path);
    // Nothing half-done is left beside the database, and no target was half-written.
    QCOMPARE(fileops::filesIn(QFileInfo(w.path).absolutePath()),
        QStringList({ QStringLiteral("test.db") }));
    QVERIFY(!QFileInfo::exists(w.copy(QStringLiteral("kopia.db"))));
}

void TestAdminFileOps::anotherStationHasTheFile_data()
{
    QTest::addColumn<QString>("op");
    // An empty message means one report whose number is dao::err::ExclusiveUse. A non-empty one is
    // the Ok message the refusal shows.
    QTest::addColumn<QString>("message"); // empty: reported (3045)
    // Only operations that rewrite, rename or replace the file have rows here; save as only reads
    // the database.
    QTest::newRow("repair") << "napraw" << QString();
    QTest::newRow("rename") << "nazwa"
                            << "Błąd zmiany nazwy bazy: test.";
    QTest::newRow("restore") << "odtworz"
                             << "Błąd usuwania pliku bazy: ";
    QTest::newRow("password") << "haslo"
                              << "Baza jest otwarta przez innego użytkownika lub program. Hasło "
                                 "nie zostało zmienione.";
}

void TestAdminFileOps::anotherStationHasTheFile()
{
    QFETCH(QString, op);
    QFETCH(QString, message);

    World w(kPassword);
    {
        // The Station's scope ends at the closing brace. The file is held during the first part of
        // the test and released for the second.
        fileops::Station station(w.path, kPassword);
        // ready() is checked before the operation runs, so the refusal cannot come from a station
        // that has not opened the file yet.
        QVERIFY(station.ready());
        runOperation(w, op, message);
        w.h.verify();
        if (message.isEmpty()) {
            QCOMPARE(w.errors.reports().size(), 1);
            QCOMPARE(w.errors.reports().first().number, dao::err::ExclusiveUse);
        }
        // Refused by the station, the operation leaves the rows, the entry's password and the
        // connection as they were.
        w.unchanged();
        QCOMPARE(w.entry().Password, kPassword);
        QVERIFY(BaseConnected);
    }
    // Once the station has closed the file, the operation runs.
    auto &p = w.h.prompts();
    if (op == QLatin1String("napraw")) {
        // Repair asks one question and then reports success. The two answers are chained in the
        // order they are asked.
        p.answer(Answer::Yes).answer(Answer::Ok, QStringLiteral("zakończyła się sukcesem."));
        BaseReapir(w.path);
        w.unchanged();
    } else if (op == QLatin1String("nazwa")) {
        // Once the file is free the rename succeeds. This also shows w.path lies in the scratch
        // folder, since the program now uses nowa.db there.
        QVERIFY(BaseRename(w.path, QStringLiteral("test"), QStringLiteral("nowa")));
        QCOMPARE(BaseDatabase.path(), w.h.scratch().file(QStringLiteral("nowa.db")));
    } else if (op == QLatin1String("odtworz")) {
        // The copy keeps kPassword so no password dialog appears. Its 'z kopii' row is counted
        // below to prove the restore ran.
        p.answerFile(makeCopy(w, QStringLiteral("Kopia test.db"), kPassword));
        p.answer(Answer::Yes);
        BaseFromArchiw(w.path);
        QVERIFY(BaseDatabase
                    .scalar(QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = 'z kopii'"))
                    .toInt()
            == 1);
    } else {
        // The entry still has kPassword, so the button asks to remove it. Afterwards the file must
        // probe as Plain and the entry must hold an empty password.
        p.answer(Answer::Yes, QStringLiteral("Usunąć hasło bazy danych?"));
        auto *dlg = new dlgBazaWlas;
        vui::windows().add(dlg);
        UiHarness::click(dlg, QStringLiteral("cmdHaslo"));
        vui::unloadWindow(dlg);
        QCOMPARE(w.entry().Password, QString());
        QCOMPARE(dao::probeFile(w.path), dao::FileKind::Plain);
    }
    w.h.verify();
    QVERIFY(BaseConnected);
}

// ---- save as ------------------------------------------------------------------------------------

void TestAdminFileOps::saveAs()
{
    World w(kPassword);
    auto &p = w.h.prompts();
    // Capitals: written as ".db"; the copy keeps the password; the program goes on with its own
    // database, and the copy is on no list.
    Probe probe;
    // "Archiwum.DB" tests the capitals rule from nameRules. The Yes answers the closing question
    // that the open Probe window brings up.
    p.answerFile(w.copy(QStringLiteral("Archiwum.DB")))
        .answer(Answer::Yes, QStringLiteral("Przed zapisaniem bazy wymagane jest zamknięcie"));
    BaseSaveAs(w.path);
    w.h.verify();
    const QString target = w.copy(QStringLiteral("Archiwum.db"));
    // The copy has the same row counts as the database and is still encrypted, so the copy keeps
    // the password.
    QCOMPARE(fileops::rowCounts(target, kPassword), w.counts);
    QCOMPARE(dao::probeFile(target), dao::FileKind::Encrypted);
    QCOMPARE(BaseDatabase.path(), w.path);
    // The program still lists one database, and no entry key was written for Archiwum: save as
    // does not add the copy to any list.
    QCOMPARE(BaseList.size(), 1);
    QVERIFY(!RegKeyExists(admin::databaseEntryKey(QStringLiteral("Archiwum"))));
    QCOMPARE(w.h.prompts().asked().first().title, QStringLiteral("Zapisz bazę: test jako..."));

    // An existing file: asked first (Yes the default); No leaves it, Yes replaces it.
    QFile::resize(target, 0);
    p.answerFile(target).answer(Answer::No,
        QStringLiteral("Plik o nazwie %1 istnieje na dysku. "
                       "Zastapić istniejący plik?")
            .arg(target));
    BaseSaveAs(w.path);
    QCOMPARE(QFileInfo(target).size(), 0);
    // The replace question defaults to Yes; the test checks defaultButton on the last recorded
    // prompt.
    QCOMPARE(w.h.prompts().asked().last().defaultButton, Answer::Yes);
    p.answerFile(target).answer(Answer::Yes);
    BaseSaveAs(w.path);
    QCOMPARE(fileops::rowCounts(target, kPassword), w.counts);

    // The database's own path, also spelt another way, is refused before anything closes.
    for (const QString &own :
        { w.path, QFileInfo(w.path).absolutePath() + QStringLiteral("/./test") }) {
        p.answerFile(own).answer(Answer::Ok,
            QStringLiteral("Nie można zapisać bazy w miejsce istniejącej bazy: ") + w.path);
        BaseSaveAs(w.path);
    }
    w.h.verify();
    w.unchanged();
    QVERIFY(BaseConnected);
    // None of the save-as runs, whether refused, declined or replacing, reached the error
    // reporter.
    QVERIFY(w.errors.reports().isEmpty());
}

void TestAdminFileOps::fullDisk_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("failure"); // the message the failure shows
    QTest::newRow("save as") << "zapisz"
                             << QStringLiteral("Aby wykonać kopię bazy wymagane jest zamknięcie");
    // Restore fails at copying from the archive and save as at making the copy. Each row names the
    // message text that the prompt callback waits for.
    QTest::newRow("restore") << "odtworz" << QStringLiteral("Błąd kopiowania pliku z archiwum: ");
}

void TestAdminFileOps::fullDisk()
{
    QFETCH(QString, op);
    QFETCH(QString, failure);
    World w;
    // The disk fills up as the copy is written (after the last question), and has room again by
    // the time the user reads the failure.
    testsupport::FullDisk disk;
    // For save as the disk fills at the SaveAsCopy stage, which is after every question has been
    // answered.
    admin::setFileOpsTestHook([&disk](admin::FileOpStage stage, const QString &) {
        if (stage == admin::FileOpStage::SaveAsCopy)
            disk.set();
    });
    // For restore the disk fills when the replace question is asked, its last question, and clears
    // as soon as the failure message starts to show. The check of the message's title then sees
    // the state at the moment of failure.
    w.h.prompts().whenAsked([&](const QString &text) {
        if (text.startsWith(QStringLiteral("Aktualna wersja bazy: ")))
            disk.set();
        else if (text.startsWith(failure))
            disk.lift();
    });

    runOperation(w, op, failure);

    // The callback is cleared here because it holds a reference to disk, which is destroyed at the
    // end of the function. Later prompts must not reach it.
    w.h.prompts().whenAsked({});
    w.h.verify();
    // The message's title tells why: the disk, not a file that cannot be opened.
    const QString why = w.h.prompts().asked().last().title;
    // The title must give the full disk as the reason and not a file that could not be opened.
    // qPrintable(why) puts the actual title into the failure output.
    QVERIFY2(why.contains(QStringLiteral("Brak miejsca na dysku.")), qPrintable(why));
    QVERIFY2(!why.contains(QStringLiteral("Nie można otworzyć")), qPrintable(why));
    w.unchanged();
    QVERIFY(BaseConnected);
}

// ---- repair -------------------------------------------------------------------------------------

// Gives the plain database at path an index whose entries no longer match its table: the file
// reads, its check complains.
void damageIndex(const QString &path)
{
    {
        dao::Database db = dao::Database::open(path);
        // Twenty rows with wartosc falling from 100 to 81 give the index enough entries for a
        // mismatch to show.
        for (int i = 0; i < 20; ++i)
            db.execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES (?, ?)"),
                { QStringLiteral("p%1").arg(i), QString::number(100 - i) });
        db.execute(QStringLiteral("CREATE INDEX test_idx ON dbpar (wartosc)"));
        // writable_schema lets the UPDATE rewrite the index's stored definition to a column other
        // than the one its entries were built on. The data pages stay as they are, so the file
        // still reads.
        db.execute(QStringLiteral("PRAGMA writable_schema = ON"));
        db.execute(QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX test_idx ON dbpar "
                                  "(Indpar)' WHERE name = 'test_idx'"));
        // The first connection is closed and a new one opened, so the rewritten schema is loaded
        // from disk before integrityCheck runs.
        db.close();
    }
    dao::Database db = dao::Database::open(path);
    QVERIFY(dao::integrityCheck(db) != QLatin1String("ok"));
    db.close();
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so comparing it to real content fails
    // rather than throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestAdminFileOps::repairDamagedIndex()
{
    World w;
    // The program lets go of the file before damageIndex writes to it, and BaseReopen connects it
    // again afterwards.
    BaseDisconnect();
    damageIndex(w.path);
    BaseReopen();
    // The counts are taken again because damageIndex added twenty rows. rowCounts reports the
    // damaged check under "(integrity)". QVERIFY on remove() confirms that key was there, and
    // without it these counts become the baseline for unchanged().
    w.counts = fileops::rowCounts(w.path, QString());
    QVERIFY(w.counts.remove(QStringLiteral("(integrity)")));
    // The permissions are saved so the test can check that the repaired file, which replaces the
    // original, keeps the original's mode.
    const qint64 mode = qint64(QFile::permissions(w.path));
    w.h.prompts()
        .answer(Answer::Yes,
            QStringLiteral("Wykonana zostanie próba naprawy bazy danych test.db. Naprawić bazę "
                           "danych?"))
        .answer(
            Answer::Ok, QStringLiteral("Operacja naprawy bazy: test.db zakończyła się sukcesem."));

    BaseReapir(w.path);

    w.h.verify();
    QCOMPARE(w.h.prompts().asked().first().defaultButton, Answer::Yes);
    QCOMPARE(w.h.prompts().asked().last().title, QStringLiteral("Komunikat"));
    QVERIFY(w.errors.reports().isEmpty());
    QVERIFY(BaseConnected);
    QCOMPARE(dao::integrityCheck(BaseDatabase), QStringLiteral("ok"));
    w.unchanged();
    QCOMPARE(qint64(QFile::permissions(w.path)), mode);
    // The old file, as it was, in the working folder and for its owner alone.
    const QString kept = QDir(w.work).filePath(QStringLiteral("test przed naprawą.db"));
    QCOMPARE(fileops::filesIn(w.work), QStringList({ QStringLiteral("test przed naprawą.db") }));
    QCOMPARE(
        QFile::permissions(kept) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QCOMPARE(w.h.host().statusText(), QString());

    // A path spelt in other letters than the file on disk: nothing at all.
    BaseReapir(w.h.scratch().file(QStringLiteral("TEST.db")));
    w.h.verify();
}

void TestAdminFileOps::repairUnreadableTable()
{
    World w;
    // The swkon table's root page and the page size locate that table's first page in the file.
    // Pages are numbered from 1, so with root 5 and page size 4096 the damage starts at offset
    // 16384.
    const qint64 root
        = BaseDatabase
              .scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'swkon'"))
              .toLongLong();
    const qint64 pageSize = BaseDatabase.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    BaseDisconnect();
    fileops::damage(w.path, (root - 1) * pageSize);
    // The damaged bytes are read while the program is disconnected, to prove afterwards that the
    // failed repair left the file byte for byte as it was.
    QFile f(w.path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    BaseReopen();
    w.h.prompts().answer(Answer::Yes);

    BaseReapir(w.path);

    w.h.verify();
    // The failure goes to the error reporter under the procedure BaseReapir, and no message box is
    // shown.
    QCOMPARE(w.errors.procedures(), QStringList({ QStringLiteral("BaseReapir") }));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == before);
    QVERIFY(BaseConnected);
    QCOMPARE(fileops::filesIn(QFileInfo(w.path).absolutePath()),
        QStringList({ QStringLiteral("test.db") }));
}

// ---- rename -------------------------------------------------------------------------------------

void TestAdminFileOps::rename()
{
    // This test builds its own harness instead of a World. The database is put in a folder named
    // Dane, as Dane.db, next to the test database already on the selector.
    uitest::UiHarness h;
    h.db().close();
    verrors::Recorder errors;
    const QString work = h.scratch().file(QStringLiteral("robocze"));
    QDir().mkpath(work);
    RegSettings().FolderRoboczy = work;
    // Dane.db in a folder named Dane, with another database before it on the selector.
    const QString folder = h.scratch().file(QStringLiteral("Dane"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Dane.db");
    QVERIFY(QFile::copy(h.databasePath(), path));
    fileops::openAs(h.databasePath(), QStringLiteral("test"));
    fileops::openAs(path, QStringLiteral("Dane"));
    RegBaseKeySave(QStringLiteral("Dane"), path);
    // "Kopia co dni" is set to a switch value that must move with the entry to the new name.
    RegSave(admin::databaseEntryKey(QStringLiteral("Dane")), QStringLiteral("Kopia co dni"),
        QStringLiteral("7"));
    BaseReopen();
    const auto counts = fileops::rowCounts(path, QString());

    // The same name: nothing at all.
    QVERIFY(BaseRename(path, QStringLiteral("Dane"), QStringLiteral("Dane")));
    QVERIFY(QFileInfo::exists(path));

    QVERIFY(BaseRename(path, QStringLiteral("Dane"), QStringLiteral("Nowa")));

    h.verify();
    QVERIFY(errors.reports().isEmpty());
    const QString renamed = folder + QStringLiteral("/Nowa.db");
    // After the rename only Nowa.db is in the folder, with the same rows, and the program is
    // connected to it.
    QCOMPARE(fileops::filesIn(folder), QStringList({ QStringLiteral("Nowa.db") }));
    QCOMPARE(fileops::rowCounts(renamed, QString()), counts);
    QCOMPARE(BaseDatabase.path(), renamed);
    // The selector lists both by name, the renamed one selected; the entry follows.
    vui::KelCombo *selector = h.host().cmbBaza();
    QCOMPARE(selector->count(), 2);
    QCOMPARE(selector->Text(), QStringLiteral("Nowa"));
    QCOMPARE(selector->Value().toString(), renamed);
    QCOMPARE(BaseListCurrent()->Name, QStringLiteral("Nowa.db"));
    QCOMPARE(BaseListCurrent()->Path, renamed);
    // The shortlist entry moved with its switches; the kept copy stays in the working folder.
    QVERIFY(!RegKeyExists(admin::databaseEntryKey(QStringLiteral("Dane"))));
    const QString key = admin::databaseEntryKey(QStringLiteral("Nowa"));
    QCOMPARE(RegRead(key, QStringLiteral("Folder"), QString()), renamed);
    QCOMPARE(RegRead(key, QStringLiteral("Kopia co dni"), QString()), QStringLiteral("7"));
    QCOMPARE(fileops::filesIn(work), QStringList({ QStringLiteral("Dane przed zmianą nazwy.db") }));
    QCOMPARE(fileops::rowCounts(
                 QDir(work).filePath(QStringLiteral("Dane przed zmianą nazwy.db")), QString()),
        counts);

    // A database without a shortlist entry gets a new one, active, with the defaults.
    QVERIFY(BaseRename(renamed, QStringLiteral("Nowa"), QStringLiteral("Trzecia")));
    // The Trzecia entry is deleted so that the next rename works on a database with no entry. Its
    // new Czwarta entry must then get Aktywna 1 and "Defragmentacja co dni" 30.
    RegKeyDeleteTree(RegKeyBazy, QStringLiteral("Trzecia"));
    QVERIFY(BaseRename(folder + QStringLiteral("/Trzecia.db"), QStringLiteral("Trzecia"),
        QStringLiteral("Czwarta")));
    const QString fourth = admin::databaseEntryKey(QStringLiteral("Czwarta"));
    QCOMPARE(RegRead(fourth, QStringLiteral("Aktywna"), QString()), QStringLiteral("1"));
    QCOMPARE(
        RegRead(fourth, QStringLiteral("Defragmentacja co dni"), QString()), QStringLiteral("30"));
    QCOMPARE(RegRead(fourth, QStringLiteral("Folder"), QString()),
        folder + QStringLiteral("/Czwarta.db"));
    QVERIFY(BaseConnected);
    // The core is reset here as well, since this test set up its own harness and registry state
    // instead of a World.
    usersfixture::resetCore();
}

void TestAdminFileOps::renameRefused_data()
{
    QTest::addColumn<QString>("newName");
    // When existing is true, inna.db is created first and the overwrite question is answered No.
    // Otherwise the name is refused with kBadNameText before anything is asked.
    QTest::addColumn<bool>("existing"); // a file of that name exists and the user says No
    QTest::newRow("a folder in the name") << "../inna" << false;
    QTest::newRow("a backslash in the name") << "a\\b" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("an existing file, No") << "inna" << true;
}

void TestAdminFileOps::renameRefused()
{
    QFETCH(QString, newName);
    QFETCH(bool, existing);

    World w;
    if (existing) {
        QVERIFY(QFile::copy(w.path, w.h.scratch().file(QStringLiteral("inna.db"))));
        // Renaming over the existing file would delete it. The question must default to No, which
        // is checked after the rename.
        w.h.prompts().answer(Answer::No,
            QStringLiteral("Baza danych o nazwie: inna istnieje na dysku. Baza może zawierać dane. "
                           "Zamiana nazwy bazy spowoduje usunięcie istniejącego pliku bazy. "
                           "Operacja jest nieodwracalna. Kontynuować?"));
    } else {
        w.h.prompts().answer(Answer::Ok, admin::kBadNameText);
    }

    // In every row BaseRename returns false, and the file, the entry's path and the connection
    // stay as they were.
    QVERIFY(!BaseRename(w.path, QStringLiteral("test"), newName));

    w.h.verify();
    if (existing)
        QCOMPARE(w.h.prompts().asked().last().defaultButton, Answer::No);
    w.unchanged();
    QVERIFY(BaseConnected);
    QCOMPARE(w.entry().Path, w.path);
}

void TestAdminFileOps::renameKeepsAnotherFilesEntry()
{
    World w;
    verrors::Recorder errors;
    // "Dom" is the entry of a file of that name elsewhere, with a schedule of its own.
    RegBaseKeySave(QStringLiteral("test"), w.path);
    // "Dom" is already the entry of a file at another path, with its own "Kopia" switch. The
    // rename must neither take that entry over nor change it.
    RegBaseKeySave(QStringLiteral("Dom"), QStringLiteral("/inny/Dom.db"));
    RegSave(admin::databaseEntryKey(QStringLiteral("Dom")), QStringLiteral("Kopia"),
        QStringLiteral("1"));

    QVERIFY(BaseRename(w.path, QStringLiteral("test"), QStringLiteral("Dom")));

    const QString renamed = QFileInfo(w.path).absolutePath() + QStringLiteral("/Dom.db");
    QCOMPARE(BaseDatabase.path(), renamed);
    const QString other = admin::databaseEntryKey(QStringLiteral("Dom"));
    QCOMPARE(RegRead(other, QStringLiteral("Folder"), QString()), QStringLiteral("/inny/Dom.db"));
    QCOMPARE(RegRead(other, QStringLiteral("Kopia"), QString()), QStringLiteral("1"));
    // Since the name is taken, the renamed file's entry becomes "Dom (2)". The file itself is
    // still Dom.db.
    QCOMPARE(RegRead(admin::databaseEntryKey(QStringLiteral("Dom (2)")), QStringLiteral("Folder"),
                 QString()),
        renamed);
    QVERIFY(!RegKeyExists(admin::databaseEntryKey(QStringLiteral("test"))));
    // The selector shows the entry's name, which the properties dialog and the copies use.
    QCOMPARE(w.h.host().cmbBaza()->Text(), QStringLiteral("Dom (2)"));
    QCOMPARE(w.entry().Entry, QStringLiteral("Dom (2)"));
    QVERIFY(errors.reports().isEmpty());
}

// ---- restore ------------------------------------------------------------------------------------

void TestAdminFileOps::restore()
{
    World w(kPassword);
    // With the register-combo hook installed, reconnecting reloads cmbSpRejestr. This is how
    // register 77, which exists only in the copy, shows up after the restore.
    BaseSetUserHooks hooks;
    hooks.rejestrComboWczytaj = RejestrComboWczytaj;
    BaseSetUserHooksInstall(hooks);
    // The copy has another password and a register of its own.
    const QString copy = makeCopy(w, QStringLiteral("Kopia test.db"), QStringLiteral("inne1"));
    {
        dao::OpenOptions o;
        o.password = QStringLiteral("inne1");
        dao::Database db = dao::Database::open(copy, o);
        db.execute(
            QStringLiteral("INSERT INTO swrsp (indrsp, nazwa) VALUES (77, 'Rejestr z kopii')"));
        db.close();
    }
    // The copy's modification time is set to a fixed stamp. The replace question shows that stamp
    // as day.month.year, so the expected text can be written exactly.
    const QDateTime stamp(QDate(2024, 3, 31), QTime(10, 0));
    QFile c(copy);
    QVERIFY(c.open(QIODevice::ReadWrite));
    QVERIFY(c.setFileTime(stamp, QFileDevice::FileModificationTime));
    c.close();
    Probe probe;
    auto &p = w.h.prompts();
    // The file chooser comes first. Then the closing question, because the Probe window is open.
    // Then the replace question, which names the database, the copy and the file in the working
    // folder where the current version goes.
    p.answerFile(copy)
        .answer(Answer::Yes, QStringLiteral("Przed odtworzeniem bazy wymagane jest zamknięcie"))
        .answer(Answer::Yes,
            QStringLiteral("Aktualna wersja bazy: %1 zostanie zastąpiona kopią: %2 z dnia "
                           "31.03.2024. Przed zastąpieniem aktualna wersja bazy zostanie "
                           "skopiowana do pliku: %3. Zastąpić aktualną wersję bazy kopią?")
                .arg(w.path, copy, QDir(w.work).filePath(QStringLiteral("test.db"))));
    // The copy's password differs from the entry's, so the restore asks for it. The handler types
    // inne1 and presses OK.
    w.h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
        UiHarness::find<QLineEdit>(&d, QStringLiteral("txtHaslo"))
            ->setText(QStringLiteral("inne1"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });

    BaseFromArchiw(w.path);

    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    const uitest::PromptRecord &chooser = p.asked().first();
    QCOMPARE(chooser.text, QStringLiteral("Odtwórz z kopi: test"));
    // The replace question defaults to No.
    QCOMPARE(p.asked().last().defaultButton, Answer::No);
    // The copy is the database now, under the copy's password, which the entry took.
    QCOMPARE(w.entry().Password, QStringLiteral("inne1"));
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = 'z kopii'"))
            .toInt(),
        1);
    QVERIFY(BaseConnected);
    QVERIFY(w.h.host().cmbSpRejestr()->Exists(77));
    // The replaced version is kept in the working folder under the database's file name.
    QCOMPARE(fileops::filesIn(w.work), QStringList({ QStringLiteral("test.db") }));
    QCOMPARE(
        fileops::rowCounts(QDir(w.work).filePath(QStringLiteral("test.db")), kPassword), w.counts);
    QCOMPARE(fileops::filesIn(QFileInfo(w.path).absolutePath()),
        QStringList({ QStringLiteral("test.db") }));
}

void TestAdminFileOps::restoreOverDamagedDatabase()
{
    // A sound copy, then the database damaged: the restore is what the user reaches for.
    World w;
    // The copy is made before the damage, so it is sound while the database it replaces is not.
    const QString copy = makeCopy(w, QStringLiteral("Kopia test.db"), QString());
    BaseDisconnect();
    damageIndex(w.path);
    // The damaged bytes are kept in order to check that the version moved to the working folder
    // was copied as it was, damage included.
    const QByteArray damaged = bytesOf(w.path);
    BaseReopen();
    w.h.prompts()
        .answerFile(copy)
        .answer(Answer::Yes, QStringLiteral("Zastąpić aktualną wersję bazy kopią?"));

    BaseFromArchiw(w.path);

    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    QVERIFY(BaseConnected);
    QCOMPARE(dao::integrityCheck(BaseDatabase), QStringLiteral("ok"));
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = 'z kopii'"))
            .toInt(),
        1);
    // The version replaced is kept as it was, damage and all.
    QCOMPARE(bytesOf(QDir(w.work).filePath(QStringLiteral("test.db"))), damaged);
}

// The user picks the copy through a link of his own (to the archive folder): the copy it leads
// to is restored. Before, it was refused after the question ("plik jest dowiązaniem
// symbolicznym").
void TestAdminFileOps::restoreFromACopyChosenThroughALink()
{
    World w;
    const QString copy = makeCopy(w, QStringLiteral("Kopia test.db"), QString());
    const QString link = w.h.scratch().file(QStringLiteral("skrot do kopii.db"));
    // A symbolic link in the scratch folder points at the real copy, and the user chooses the
    // link.
    QVERIFY(QFile::link(copy, link));
    w.h.prompts().answerFile(link).answer(
        Answer::Yes, QStringLiteral("Zastąpić aktualną wersję bazy kopią?"));

    BaseFromArchiw(w.path);

    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    QVERIFY(BaseConnected);
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = 'z kopii'"))
            .toInt(),
        1);
    // The link and the copy it leads to stay as they were.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), copy);
    QVERIFY(QFileInfo(copy).isFile());
}

void TestAdminFileOps::restoreOnlyTheCopyChosen_data()
{
    QTest::addColumn<QString>("chosen"); // the name chosen, in the scratch folder
    // An empty meanwhile changes nothing. "file" puts a copy of the private database in the copy's
    // place, and "link" puts another owner's link to it there. The swap happens inside the replace
    // question's callback.
    QTest::addColumn<QString>("meanwhile"); // what stands there instead once the question is open
    QTest::addColumn<bool>("restored");
    QTest::newRow("another member's link in the copies folder")
        << "kopie/cudza.db" << "" << false;
    QTest::newRow("his own link to another member's link") << "moje/lancuch.db" << "" << false;
    QTest::newRow("another user's link in the folder only he writes")
        << "moje/obca.db" << "" << true;
    QTest::newRow("the copy replaced by another file while the question is open")
        << "kopie/Kopia test.db" << "file" << false;
    QTest::newRow("the copy replaced by another member's link while the question is open")
        << "kopie/Kopia test.db" << "link" << false;
}

// The copies folder is the group's (02775); the user's private database lies in prywatny (0700).
// A copy is restored only as the file the user chose, reached through links nobody else could
// have placed. Before, every link was followed and the copy read by its name again after the
// question: another member's link to the private database, or one put in place of the copy while
// the question was open, had the private database restored into the shared file.
void TestAdminFileOps::restoreOnlyTheCopyChosen()
{
    QFETCH(QString, chosen);
    QFETCH(QString, meanwhile);
    QFETCH(bool, restored);
    // Every row that creates links owned by someone else needs root for lchown. Those are the rows
    // whose chosen name lacks "Kopia" and the "link" row. Only the "file" row runs as an ordinary
    // user.
    if ((!chosen.contains(QLatin1String("Kopia")) || meanwhile == QLatin1String("link"))
        && ::geteuid() != 0)
        QSKIP("another user's link needs root (lchown): not tested here");
    World w;
    const auto scratch = [&w](const QString &name) { return w.h.scratch().file(name); };
    // prywatny can be entered only by its owner. kopie is group-writable with the setgid bit. moje
    // is writable only by its owner.
    for (const auto &[folder, mode] :
        { std::pair { "prywatny", 0700 }, { "kopie", 02775 }, { "moje", 0755 } }) {
        const QString path = scratch(QString::fromLatin1(folder));
        QVERIFY(QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0);
    }
    const QString copy = makeCopy(w, QStringLiteral("Kopia test.db"), QString());
    // makeCopy puts the copy in the kopie folder, where the test's links and swaps expect it.
    QCOMPARE(copy, scratch(QStringLiteral("kopie/Kopia test.db")));
    const QString own = scratch(QStringLiteral("prywatny/prywatna.db"));
    // The private database is marked with a 'prywatne' row. That row must never turn up in the
    // restored database in any row of the table.
    dao::copyDatabase(w.path, QString(), own);
    {
        dao::Database db = dao::Database::open(own);
        db.execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('prywatne', '1')"));
        db.close();
    }
    // The link lambda creates a symbolic link. When others is true it also hands the link to
    // another owner with lchown, which requires root. It returns false if either step fails.
    const auto link = [](const QString &target, const QString &name, bool others) {
        const QByteArray at = QFile::encodeName(name);
        return ::symlink(QFile::encodeName(target).constData(), at.constData()) == 0
            && (!others || ::lchown(at.constData(), 65534, 65534) == 0);
    };
    // The three links are built only for rows that do not choose the copy directly. cudza in kopie
    // points to the private database under another owner. lancuch in moje is the user's own link
    // to cudza. obca in moje is another owner's link to the real copy.
    if (chosen != QLatin1String("kopie/Kopia test.db")) {
        QVERIFY(link(QStringLiteral("../prywatny/prywatna.db"),
            scratch(QStringLiteral("kopie/cudza.db")), true));
        QVERIFY(link(QStringLiteral("../kopie/cudza.db"),
            scratch(QStringLiteral("moje/lancuch.db")), false));
        QVERIFY(link(copy, scratch(QStringLiteral("moje/obca.db")), true));
    }
    auto &p = w.h.prompts();
    p.answerFile(scratch(chosen));
    // The callback runs while the replace question is open. It removes the copy and puts a file or
    // a link in its place, so the restore must use the file that was chosen, not the name read
    // again.
    p.answer(Answer::Yes, QStringLiteral("Zastąpić aktualną wersję bazy kopią?"), [&] {
        if (meanwhile.isEmpty())
            return;
        QVERIFY(QFile::remove(copy));
        if (meanwhile == QLatin1String("file"))
            QVERIFY(QFile::copy(own, copy));
        else
            QVERIFY(link(own, copy, true));
    });
    // A refused restore answers Ok to the copy error, which names the chosen path; a restored row
    // queues nothing more.
    if (!restored)
        p.answer(
            Answer::Ok, QStringLiteral("Błąd kopiowania pliku z archiwum: ") + scratch(chosen));

    BaseFromArchiw(w.path);

    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    QVERIFY(BaseConnected);
    const auto rows = [](const char *key) {
        return BaseDatabase
            .scalar(QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = ?"),
                { QString::fromLatin1(key) })
            .toInt();
    };
    // Whatever the row, no 'prywatne' row is restored. 'z kopii' is found only when the row
    // expects the copy to be restored.
    QCOMPARE(rows("prywatne"), 0);
    QCOMPARE(rows("z kopii"), restored ? 1 : 0);
    if (!restored)
        w.unchanged();
}

void TestAdminFileOps::restoreKeepsAnotherDatabaseOfTheName_data()
{
    QTest::addColumn<QString>("other"); // what makes the file in the working folder special
    QTest::addColumn<QString>("answer"); // to the question about it; "" when none is asked
    QTest::addColumn<QString>("kept"); // the file the replaced version went to

    QTest::newRow("Nie: the first free name") << "" << "Nie" << "test (3).db";
    QTest::newRow("Tak: replaced") << "" << "Tak" << "test.db";
    QTest::newRow("offered by the program: never replaced") << "listed" << "" << "test (3).db";
    QTest::newRow("open at another station: never replaced") << "held" << "" << "test (3).db";
}

// The working folder holds another database of the same file name (and a "(2)" one): the restore
// asks before it replaces it, names the file it keeps the current version in, and never replaces
// a database the program offers or another station has open.
void TestAdminFileOps::restoreKeepsAnotherDatabaseOfTheName()
{
    QFETCH(QString, other);
    QFETCH(QString, answer);
    QFETCH(QString, kept);
    World w;
    const QString copy = makeCopy(w, QStringLiteral("Kopia test.db"), QString());
    const QString sameName = QDir(w.work).filePath(QStringLiteral("test.db"));
    // Two other databases named test.db and test (2).db, each with its own fadok table, sit in the
    // working folder. The first free name for the kept version is therefore test (3).db.
    for (const QString &file : { sameName, QDir(w.work).filePath(QStringLiteral("test (2).db")) }) {
        dao::OpenOptions o;
        o.create = true;
        dao::Database db = dao::Database::open(file, o);
        db.execute(QStringLiteral("CREATE TABLE fadok (Indfad INTEGER PRIMARY KEY)"));
        db.execute(QStringLiteral("INSERT INTO fadok VALUES (500)"));
        db.close();
    }
    const QByteArray before = bytesOf(sameName);
    if (other == QLatin1String("listed")) {
        BaseListItem item;
        item.Path = sameName;
        item.Entry = QStringLiteral("test (inna)");
        BaseList.append(item);
    }
    // A "held" row has a Station keep that file open for the whole restore. station.reset() closes
    // it before the test ends.
    std::optional<fileops::Station> station;
    if (other == QLatin1String("held")) {
        station.emplace(sameName, QString());
        QVERIFY(station->ready());
    }
    const QString keptPath = QDir(w.work).filePath(kept);
    auto &p = w.h.prompts();
    p.answerFile(copy);
    // Only a file that is neither listed nor held brings up the question. Tak replaces it and Nie
    // keeps the version in test (3).db. The question's text names both files.
    if (!answer.isEmpty())
        p.answer(answer == QLatin1String("Tak") ? Answer::Yes : Answer::No,
            QStringLiteral("W folderze roboczym istnieje plik: %1. Może to być inna baza danych o "
                           "tej samej nazwie. Zastąpić go aktualną wersją bazy? Nie - aktualna "
                           "wersja bazy zostanie zapisana w pliku: %2.")
                .arg(sameName, QDir(w.work).filePath(QStringLiteral("test (3).db"))));
    // The last question names keptPath. This shows that the file the restore decided on is the one
    // the question reports.
    p.answer(Answer::Yes,
        QStringLiteral("Przed zastąpieniem aktualna wersja bazy zostanie skopiowana do pliku: %1.")
            .arg(keptPath));

    BaseFromArchiw(w.path);

    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    if (!answer.isEmpty())
        QCOMPARE(p.asked().at(1).defaultButton, Answer::No);
    QVERIFY(BaseConnected);
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = 'z kopii'"))
            .toInt(),
        1);
    // Wherever it went, the kept file holds the database's rows from before the restore.
    QCOMPARE(fileops::rowCounts(keptPath, QString()), w.counts);
    // Unless the row allowed it to be replaced, the other database of the same name is byte for
    // byte as it was.
    if (kept != QLatin1String("test.db"))
        QCOMPARE(bytesOf(sameName), before);
    station.reset();
    if (other == QLatin1String("listed"))
        BaseList.removeLast();
}

void TestAdminFileOps::restoreRefused_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral("Błąd kopiowania pliku z archiwum: ");
    QTest::newRow("not a database") << "text" << refused;
    QTest::newRow("damaged") << "damaged" << refused;
    QTest::newRow("another program's database") << "foreign" << refused;
    QTest::newRow("password asked, cancelled") << "password" << refused;
    QTest::newRow("No to the question") << "no" << QString();
    QTest::newRow("the database's own folder as working folder") << "own folder"
                                                                 << "Błędny folder roboczy: ";
}

void TestAdminFileOps::restoreRefused()
{
    QFETCH(QString, copy);
    QFETCH(QString, message);

    World w;
    // chosen starts as the copy's path in the copies folder. Every row except "text" points it at
    // a real copy made by makeCopy.
    QString chosen = w.copy(QStringLiteral("Kopia test.db"));
    if (copy == QLatin1String("text")) {
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' do not open as a plain database. The restore then takes the file for a
        // possibly encrypted one and asks its password, which is cancelled here.
        f.write(QByteArray(4096, 'x'));
        // Not a plain database: it may be an encrypted one, whose password is asked.
        w.h.onModal(QStringLiteral("dlgBazaHaslo"),
            [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdAnuluj")); });
    } else {
        // The "password" row's copy is keyed with inne1, so the restore asks for a password and
        // the handler cancels the dialog.
        chosen = makeCopy(w, QStringLiteral("Kopia test.db"),
            copy == QLatin1String("password") ? QStringLiteral("inne1") : QString());
        if (copy == QLatin1String("damaged"))
            fileops::damage(chosen, fileops::middle(chosen));
        // The "foreign" copy is a valid database with one dbprg row removed. The row name and the
        // expected refusal show the restore tells it apart from the program's own databases.
        if (copy == QLatin1String("foreign")) {
            dao::Database db = dao::Database::open(chosen);
            db.execute(QStringLiteral("DELETE FROM dbprg WHERE Indprg = 'FA'"));
            db.close();
        }
        if (copy == QLatin1String("password"))
            w.h.onModal(QStringLiteral("dlgBazaHaslo"),
                [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdAnuluj")); });
    }
    // Making the database's own folder the working folder is refused at once with an Ok message.
    // No closing question comes before it, so the Probe window stays open.
    if (copy == QLatin1String("own folder"))
        RegSettings().FolderRoboczy = QFileInfo(w.path).absolutePath();
    Probe probe;
    auto &p = w.h.prompts();
    p.answerFile(chosen);
    if (copy == QLatin1String("own folder")) {
        p.answer(Answer::Ok, message);
    } else {
        // All other rows pass the closing question and the replace question. "no" declines the
        // replace and shows no message; the rest get the refusal message, which ends with the
        // chosen path.
        p.answer(Answer::Yes, QStringLiteral("Przed odtworzeniem bazy"));
        p.answer(copy == QLatin1String("no") ? Answer::No : Answer::Yes,
            QStringLiteral("Zastąpić aktualną wersję bazy kopią?"));
        if (!message.isEmpty())
            p.answer(Answer::Ok, message + chosen);
    }

    BaseFromArchiw(w.path);

    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    w.unchanged();
    QVERIFY(BaseConnected);
    // Refused before anything closed: the other window is still there.
    QCOMPARE(vui::windows().find(QStringLiteral("karTEST")) != nullptr,
        copy == QLatin1String("own folder"));
}

// ---- password -----------------------------------------------------------------------------------

void TestAdminFileOps::password()
{
    World w;
    auto *dlg = new dlgBazaWlas;
    vui::windows().add(dlg);
    auto *button = UiHarness::find<QPushButton>(dlg, QStringLiteral("cmdHaslo"));
    // The button's text follows the file's state: the add text while there is no password, the
    // remove text once there is one.
    QCOMPARE(button->text(), QStringLiteral("Wprowadź hasło..."));

    // Set: the file takes it, the entry too; the file no longer opens without it.
    typeNewPassword(w.h, QStringLiteral("Abc12345678901"));
    button->click();
    w.h.verify();
    QCOMPARE(w.entry().Password, QStringLiteral("Abc12345678901"));
    QCOMPARE(button->text(), QStringLiteral("Usuń hasło..."));
    QVERIFY(!UiHarness::find<QWidget>(dlg, QStringLiteral("labHasloJest"))->isHidden());
    QVERIFY(BaseConnected);
    BaseDisconnect();
    // With the program disconnected, opening the file without a password must throw dao::Error
    // numbered NotValidPassword.
    try {
        dao::Database::open(w.path);
        QFAIL("opened without the password");
    } catch (const dao::Error &e) {
        QCOMPARE(e.number(), dao::err::NotValidPassword);
    }
    BaseConnect(w.path, w.entry().Password, false, false);
    w.unchanged();

    // Changed while it stays: re-keyed in place; the old one is refused after.
    BaseDisconnect();
    // admin::changeDatabasePassword re-keys the file but leaves the entry alone. The entry is set
    // to the new password by hand further down before reconnecting.
    admin::changeDatabasePassword(w.path, w.entry().Password, QStringLiteral("drugie"));
    try {
        dao::OpenOptions o;
        o.password = QStringLiteral("Abc12345678901");
        dao::Database::open(w.path, o);
        QFAIL("opened with the old password");
    } catch (const dao::Error &e) {
        QCOMPARE(e.number(), dao::err::NotValidPassword);
    }
    w.entry().Password = QStringLiteral("drugie");
    BaseConnect(w.path, w.entry().Password, false, false);

    // Removed, with another window open: both questions, the window closed, the dialog kept.
    Probe probe;
    // Removing asks whether to remove the password and then, because the Probe window is open,
    // asks to close it, in that order.
    w.h.prompts()
        .answer(Answer::Yes,
            QStringLiteral(
                "Zabezpieczenie bazy hasłem zostanie usunięte. Usunąć hasło bazy danych?"))
        .answer(Answer::Yes, QStringLiteral("Zmiana hasła wymaga zamknięcia bazy"));
    button->click();
    w.h.verify();
    QCOMPARE(w.h.prompts().asked().last().title, QStringLiteral("Zapisanie nowego hasła"));
    QCOMPARE(w.entry().Password, QString());
    QCOMPARE(dao::probeFile(w.path), dao::FileKind::Plain);
    // The Probe window was closed, but the dialog the click came from is still registered, and the
    // button is back to the add text.
    QVERIFY(!vui::windows().find(QStringLiteral("karTEST")));
    QVERIFY(vui::windows().contains(dlg));
    QCOMPARE(button->text(), QStringLiteral("Wprowadź hasło..."));
    w.unchanged();
    QVERIFY(w.errors.reports().isEmpty());
    vui::unloadWindow(dlg);
}

int main(int argc, char **argv)
{
    // When fileops::runStation returns zero or more, the process exits with that value and no
    // tests run. Only a negative value goes on to QApplication and QTest::qExec.
    const int station = fileops::runStation(argc, argv);
    if (station >= 0)
        return station;
    QApplication app(argc, argv);
    TestAdminFileOps test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_admin_fileops.moc"
