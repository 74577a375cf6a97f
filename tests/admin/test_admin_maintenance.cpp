// Compaction and copy of real database files: what the user is asked and told, what lies in the
// folders afterwards, what the shortlist entry holds, and how both behave while another process
// (a second workstation) has the database in the middle of a change.
//
// The program runs itself with "--writer" as that second workstation: it opens the database,
// inserts rows inside a write transaction, says "gotowe" and waits for "commit" or "rollback".
// With "--idle" it only opens the database, says "gotowe" and waits.

#include "admin/maintenance.h"
#include "admin/schedule.h"
#include "core/regstore.h"
#include "fileopsfixture.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/errors/errors.h"
#include "support/uiharness.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using fileops::damage;
using fileops::rowCounts;
using uitest::HarnessOptions;
using uitest::UiHarness;
using vui::Answer;

namespace {

// Drives the copy (BaseToArchiw) and the compaction (BaseDefrag) against real database files
// through a UI harness, then inspects prompts, folders, registry entries and error reports. Each
// test builds a World, which supplies a closed database, working and copy folders, a fixed clock
// and an error recorder. It queues the prompt answers in the order they will be asked, calls the
// operation, and calls verify before inspecting what was asked. Writer starts this same executable
// as a child that runs runWriter and keeps the file open. main sends argv to that child mode, to
// the self-killing compaction mode, or to the QTest run. kWriterRows is the number of rows each
// writing child inserts, used to predict totals after its commit.
constexpr int kWriterRows = 200;
const QString kEntry = QStringLiteral("test"); // the harness's database is test.db
// The expected title of the error prompt, compared against the last prompt asked in the failing
// compaction and copy tests.
const QString kDefragTitle = QStringLiteral("Błąd defragmentacji bazy");
const QString kCopyTitle = QStringLiteral("Błąd kopiowania bazy");

// Parses only the exact "yyyy-MM-dd HH:mm:ss" shape, so at("2024-03-31 09:30:00") gives that
// moment; any other shape yields an invalid QDateTime.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Every setEntry and entryValue call goes under this one key, which is derived from kEntry, so all
// tests work on the entry of the harness's test.db.
QString entryKey()
{
    return admin::databaseEntryKey(kEntry);
}

void setEntry(const QString &name, const QString &value)
{
    RegSave(entryKey(), name, value);
}

// Returns "(brak)" when no value is stored, so a test can tell an absent value from a stored empty
// string.
QString entryValue(const QString &name)
{
    const QVariant v = RegKeyValueQuery(entryKey(), name);
    return v.isValid() ? v.toString() : QStringLiteral("(brak)");
}

// Sums the per-table counts from rowCounts into one figure; an empty hash gives 0.
qint64 total(const QHash<QString, qint64> &counts)
{
    qint64 n = 0;
    for (qint64 c : counts)
        n += c;
    return n;
}

// Tests compare this SHA-256 before and after a failed operation to show that the database is
// byte-for-byte unchanged; a file that cannot be opened gives an empty array.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are included so the dot-prefixed work and lock files show up, directories are
    // left out, and the list is sorted by name, so expected lists must be written in that order; a
    // folder that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A compaction's work file in folder for the copy named name.
QString workName(const QString &folder, const QString &name)
{
    // The name comes from dao::siblingTempName with the tag "defrag" and contains this process's
    // id, which compactionClearsWhatAKilledCompactionLeft swaps out to imitate another process's
    // file.
    return dao::siblingTempName(QDir(folder).filePath(name), QStringLiteral("defrag"));
}

// A second workstation with the database open: holding a write transaction open, or idle.
class Writer {
public:
    // Starts this executable with --writer or --idle, the path and the password; the child counts
    // as ready only if its first line arrives within 30 seconds and trims to "gotowe", after
    // runWriter has opened the file.
    Writer(const QString &path, const QString &password, bool writing = true)
    {
        m_process.start(QCoreApplication::applicationFilePath(),
            { writing ? QStringLiteral("--writer") : QStringLiteral("--idle"), path, password });
        m_ready = m_process.waitForReadyRead(30000)
            && m_process.readLine().trimmed() == QByteArrayLiteral("gotowe");
    }
    // Kills a child that is still running, so a test that fails or ends early does not leave the
    // database open in another process.
    ~Writer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool ready() const { return m_ready; }
    // Ends the transaction; true when the writer succeeded.
    bool finish(bool commit)
    {
        // The command is a single line that runWriter reads with fgets; closing the write channel
        // afterwards means a child still reading sees end of input instead of blocking.
        m_process.write(commit ? "commit\n" : "rollback\n");
        m_process.closeWriteChannel();
        // True only for a normal exit with code 0; runWriter returns 3 when stdin ends before a
        // line and 2 when an exception was caught, and both count as failure.
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    // Stays false unless the constructor saw the child's ready line, and tests check it before
    // relying on the file being held open.
    bool m_ready = false;
};

// Child side of Writer. It opens the database and begins a write transaction. In writing mode it
// inserts kWriterRows rows into dbpar and holds them uncommitted while it waits for one line. Only
// a line starting with "commit" commits, and anything else rolls back.
int runWriter(const QString &path, const QString &password, bool writing)
{
    try {
        dao::OpenOptions o;
        o.password = password;
        dao::Database db = dao::Database::open(path, o);
        db.beginTrans(dao::TransMode::Write);
        // Each inserted row gets a distinct Indpar ("stanowisko 0" to "stanowisko 199"), so after
        // a commit the total grows by exactly kWriterRows.
        if (writing) {
            for (int i = 0; i < kWriterRows; ++i)
                db.execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES (?, ?)"),
                    { QStringLiteral("stanowisko %1").arg(i), QStringLiteral("x") });
        } else {
            db.rollback(); // idle: no lock of the engine held, only the file open
        }
        // Signals the parent only after the file is open and, in writing mode, after the rows are
        // pending, so the parent's operation always runs against the held state.
        std::fputs("gotowe\n", stdout);
        // stdout to a pipe is buffered, so without this flush the parent's waitForReadyRead would
        // time out and ready() would be false.
        std::fflush(stdout);
        // 32 bytes easily hold "commit\n" or "rollback\n"; the zero-initialised buffer keeps the
        // strncmp well defined.
        char line[32] = {};
        // With no line to read the transaction is left uncommitted and exit code 3 makes finish
        // report failure.
        if (!std::fgets(line, sizeof line, stdin))
            return 3;
        if (writing) {
            // Compares only the first six characters so the trailing newline does not matter.
            if (std::strncmp(line, "commit", 6) == 0)
                db.commitTrans();
            else
                db.rollback();
        }
        db.close();
        return 0;
    } catch (const std::exception &e) {
        // The error text goes to stderr and exit code 2 tells finish that the writer failed.
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

// One test's world: the harness's database closed (the operations never run on an open file), a
// working folder and a copy folder, the clock fixed and the error reports recorded.
struct World {
    // Builds the per-test state from harness options such as a password or sample data; the
    // operations under test expect the database closed, so the harness's connection is closed
    // before anything else.
    explicit World(const HarnessOptions &options = HarnessOptions())
        : h(options)
    {
        h.db().close();
        path = h.databasePath();
        // The working folder "robocze" and copy folder "kopie" are scratch paths, created by the
        // following lines so the tests start with both present and empty.
        work = h.scratch().file(QStringLiteral("robocze"));
        copies = h.scratch().file(QStringLiteral("kopie"));
        QDir().mkpath(work);
        QDir().mkpath(copies);
        // The compaction's working folder setting points at the new folder; tests that need TEMP
        // or a shared folder overwrite it after construction.
        RegSettings().FolderRoboczy = work;
        // The default fixed moment is 31 March 2024, which the dated daily-copy name "31-03-2024"
        // and the expected lastRunText(w.clock) values rely on.
        setClock(at("2024-03-31 09:30:00"));
        // A marker status text, so tests can tell whether an operation touched the status bar:
        // operations that never start leave it, finished ones clear it.
        h.host().setStatusText(QStringLiteral("poprzedni"));
    }
    // The clock and the hook are global, and hooks capture test locals by reference, so both are
    // reset before those locals go out of scope and before the next test runs.
    ~World()
    {
        admin::setMaintenanceClock(nullptr);
        admin::setDefragTestHook(nullptr);
    }
    // Keeps the moment for the tests' own expectations and installs a clock that returns that same
    // moment on every call.
    void setClock(const QDateTime &now)
    {
        clock = now;
        admin::setMaintenanceClock([now] { return now; });
    }
    QString copy(const QString &fileName) const { return QDir(copies).filePath(fileName); }
    // The rolling copy, "Kopia test.db", is overwritten by each copy run, unlike the dated daily
    // file.
    QString rolling() const { return copy(QStringLiteral("Kopia test.db")); }

    UiHarness h;
    // Collects the error reports raised during the test; tests check reports(), their numbers and
    // procedures().
    verrors::Recorder errors;
    QString path, work, copies;
    QDateTime clock;
};

} // namespace

// Slots ending in _data feed the slot of the same name one row at a time through QFETCH.
class TestAdminMaintenance : public QObject {
    Q_OBJECT

private slots:
    void scheduledCopy_data();
    void scheduledCopy();
    void compactionKeepsRowsAndPassword();
    void compactionSuccessMessage_data();
    void compactionSuccessMessage();
    void compactionVerificationFails();
    void compactionReopenFails_data();
    void compactionReopenFails();
    void compactionWhileAnotherStationHasTheFile_data();
    void compactionWhileAnotherStationHasTheFile();
    void compactionClearsWhatAKilledCompactionLeft();
    void compactionInASharedWorkingFolder();
    void compactionOfADamagedFile();
    void compactionTellsWhyTheWorkingFolderIsRefused();
    void compactionKilledHalfWay();
    void copyWhileAnotherStationWrites();
    void copyOverACopyInUse();
    void dailyCopy();
    void copyFailures_data();
    void copyFailures();
};

// ---- the schedule, through the copy ------------------------------------------------------------

void TestAdminMaintenance::scheduledCopy_data()
{
    // The first four columns are the text values written into the entry as they stand, so
    // malformed or empty dates can be tried.
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("lastRun");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<bool>("success"); // message H
    QTest::addColumn<QString>("status"); // the status text afterwards

    // The rows show the interval counting calendar days: 1 March plus 30 days lands on 31 March,
    // so 00:00:01 on 31 March is already due, nine hours before 10:00, while 23:59:59 on 30 March
    // is not.
    const QString march1 = QStringLiteral("2024-03-01 10:00:00");
    const QString previous = QStringLiteral("poprzedni");
    // With copying switched off nothing happens at all, so the status text keeps the World's
    // marker.
    QTest::newRow("switched off: nothing, not even the status")
        << "0"
        << "1"
        << "0"
        << "" << false << at("2024-03-31 12:00:00") << "" << false << false << false << previous;
    QTest::newRow("30 days from 1 March: not on 30 March")
        << "1"
        << "1"
        << "30" << march1 << false << at("2024-03-30 23:59:59") << "" << false << false << false
        << "";
    // An empty confirmation value means neither the question nor the success message, yet the copy
    // is made.
    QTest::newRow("30 days from 1 March: due on 31 March, silent")
        << "1"
        << ""
        << "30" << march1 << false << at("2024-03-31 00:00:01") << "" << false << true << false
        << "";
    // A last-run text that cannot be read as a date (31 February in a dotted form) is treated as
    // due.
    QTest::newRow("unreadable last run: due")
        << "1"
        << ""
        << "30"
        << "31.02.2024" << false << at("2024-03-02 08:00:00") << "" << false << true << false << "";
    QTest::newRow("question with the last run, Yes")
        << "1"
        << "1"
        << "30" << march1 << false << at("2024-03-31 00:00:01")
        << "Wykonana zostanie kopia bazy: test. Ostatni raz kopia została wykonana: 2024-03-01 "
           "10:00:00. Wykonać kopię teraz?"
        << true << true << true << "";
    // With no last run stored the question says the copy was never made, and answering No leaves
    // both the copy folder and the status text untouched.
    QTest::newRow("never copied: the question says so, No")
        << "1"
        << "1"
        << "3"
        << "" << false << at("2024-03-31 12:00:00")
        << "Wykonana zostanie kopia bazy: test. Ostatni raz kopia została wykonana: nigdy. "
           "Wykonać kopię teraz?"
        << false << false << false << previous;
    // Forcing overrides the switch, an interval not yet elapsed (the last run was four hours
    // earlier) and a confirmation of "0": the question is still asked.
    QTest::newRow("forced: off, not due, confirmation off")
        << "0"
        << "0"
        << "30"
        << "2024-03-31 08:00:00" << true << at("2024-03-31 12:00:00")
        << "Wykonana zostanie kopia bazy: test. Ostatni raz kopia została wykonana: 2024-03-31 "
           "08:00:00. Wykonać kopię teraz?"
        << true << true << true << "";
}

void TestAdminMaintenance::scheduledCopy()
{
    QFETCH(QString, enabled);
    QFETCH(QString, confirm);
    QFETCH(QString, interval);
    QFETCH(QString, lastRun);
    QFETCH(bool, forced);
    QFETCH(QDateTime, now);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(bool, copied);
    QFETCH(bool, success);
    QFETCH(QString, status);

    World w;
    // Each row replaces World's default clock with its own moment, against which due dates and the
    // stored date are measured.
    w.setClock(now);
    setEntry(QStringLiteral("Kopia"), enabled);
    setEntry(QStringLiteral("Kopia potwierdz"), confirm);
    setEntry(QStringLiteral("Kopia co dni"), interval);
    setEntry(QStringLiteral("Kopia data"), lastRun);
    setEntry(QStringLiteral("Kopia folder"), w.copies);
    // Answers are queued before the call in the order the prompts will appear; the success answer
    // carries the copy folder path that the message ends with.
    if (!question.isEmpty())
        w.h.prompts().answer(yes ? Answer::Yes : Answer::No, question);
    if (success)
        w.h.prompts().answer(Answer::Ok,
            QStringLiteral("Kopia bazy: test została wykonana poprawnie. Kopia znajduje się w "
                           "katalogu: ")
                + w.copies);

    // The password is empty because the harness database here is unencrypted; the third argument
    // forces the copy.
    BaseToArchiw(w.path, QString(), forced);

    w.h.verify();
    if (!question.isEmpty()) {
        // When a question is expected it is the first prompt asked, and it must default to No.
        const uitest::PromptRecord &q = w.h.prompts().asked().first();
        QCOMPARE(q.text, question);
        QCOMPARE(q.title, QStringLiteral("Archiwizacja bazy"));
        QCOMPARE(q.buttons, vui::Buttons::YesNo);
        QCOMPARE(q.icon, vui::Icon::Question);
        QCOMPARE(q.defaultButton, Answer::No);
    }
    if (success) {
        // The success message, when expected, is the last prompt asked.
        const uitest::PromptRecord &h = w.h.prompts().asked().last();
        QCOMPARE(h.title, QStringLiteral("Sukces"));
        QCOMPARE(h.icon, vui::Icon::Information);
    }
    QCOMPARE(QFileInfo::exists(w.rolling()), copied);
    // The stored date is rewritten as lastRunText(now) only when a copy was made; otherwise the
    // row's original text, even an unreadable one, stays.
    QCOMPARE(entryValue(QStringLiteral("Kopia data")), copied ? admin::lastRunText(now) : lastRun);
    QCOMPARE(w.h.host().statusText(), status);
    QVERIFY(w.errors.reports().isEmpty());
}

// ---- compaction --------------------------------------------------------------------------------

void TestAdminMaintenance::compactionKeepsRowsAndPassword()
{
    HarnessOptions options;
    // An encrypted database with a generated sample of 1000 documents, large enough for the
    // compaction to shrink it measurably.
    options.password = QStringLiteral("Tajne hasło");
    options.sample = true;
    options.sampleDocuments = 1000;
    World w(options);
    // Free pages for the compaction to give back.
    {
        dao::OpenOptions o;
        o.password = options.password;
        dao::Database db = dao::Database::open(w.path, o);
        // Deleting every even rowid of fapoz frees pages, which the compaction must give back for
        // the size check further down to pass.
        db.execute(QStringLiteral("DELETE FROM fapoz WHERE rowid % 2 = 0"));
        db.close();
    }
    const QHash<QString, qint64> before = rowCounts(w.path, options.password);
    // Guards that the sample is big enough for the checks to mean something; on failure the actual
    // total is printed.
    QVERIFY2(total(before) > 3000, qPrintable(QString::number(total(before))));
    const qint64 sizeBefore = QFileInfo(w.path).size();

    // No working folder set: TEMP serves, for the rest of the run.
    const QString temp = w.h.scratch().file(QStringLiteral("temp"));
    QDir().mkpath(temp);
    // TEMP is pointed at a scratch folder and restored by the guard when the test returns, even on
    // failure.
    const QByteArray oldTemp = qgetenv("TEMP");
    qputenv("TEMP", temp.toUtf8());
    const auto restoreTemp = qScopeGuard([&] { qputenv("TEMP", oldTemp); });
    // With no working folder set the compaction is expected to use TEMP and store it as the
    // setting, as checked further down.
    RegSettings().FolderRoboczy.clear();

    QString statusWhileWorking;
    QStringList workFilesWhileWorking;
    // At the Staged stage the compaction is halfway, so the hook captures the status text and the
    // work files that exist at that moment.
    admin::setDefragTestHook([&](admin::DefragStage stage, const QString &) {
        if (stage == admin::DefragStage::Staged) {
            statusWhileWorking = w.h.host().statusText();
            workFilesWhileWorking = filesIn(temp);
        }
    });
    w.h.prompts()
        .answer(Answer::Yes,
            QStringLiteral("Wykonana zostanie defragmentacja bazy: test. Ostatni raz "
                           "defragmentacja została wykonana: nigdy. Wykonać defragmentację teraz?"))
        .answer(
            Answer::Ok, QStringLiteral("Defragmentacja bazy: test została wykonana pomyślnie."));

    // Forced, so the question is asked even though the database has no entry.
    BaseDefrag(w.path, options.password, true);

    w.h.verify();
    QCOMPARE(w.h.prompts().asked().first().title, QStringLiteral("Defragmentacja bazy"));
    QCOMPARE(w.h.prompts().asked().last().title, QStringLiteral("Sukces"));
    QVERIFY(w.errors.reports().isEmpty());
    QCOMPARE(statusWhileWorking, QStringLiteral("Defragmentacja bazy test..."));
    // Both copies are work files of the compaction, for the user alone.
    QCOMPARE(workFilesWhileWorking,
        QStringList({ QFileInfo(workName(temp, QStringLiteral("test po defrag.db"))).fileName(),
            QFileInfo(workName(temp, QStringLiteral("test przed defrag.db"))).fileName(),
            QStringLiteral(".velonis-robocze.lock") }));
    QCOMPARE(w.h.host().statusText(), QString());
    // The fallback to TEMP is written back into the setting.
    QCOMPARE(RegSettings().FolderRoboczy, temp);

    // Every row, the password, and a smaller file; nothing left behind in either folder.
    QCOMPARE(rowCounts(w.path, options.password), before);
    QCOMPARE(dao::probeFile(w.path), dao::FileKind::Encrypted);
    // Opening without the password must throw NotValidPassword, showing the compacted file kept
    // its encryption.
    try {
        dao::Database::open(w.path);
        QFAIL("opened without the password");
    } catch (const dao::Error &e) {
        QCOMPARE(e.number(), dao::err::NotValidPassword);
    }
    QVERIFY(QFileInfo(w.path).size() < sizeBefore);
    QCOMPARE(filesIn(temp), QStringList());
    // Only test.db remains beside the database: no staged file, journal or lock.
    QCOMPARE(filesIn(QFileInfo(w.path).absolutePath()), QStringList({ QStringLiteral("test.db") }));
    // The forced run on a database without an entry made one holding the date alone.
    QCOMPARE(entryValue(QStringLiteral("Defragmentacja data")), admin::lastRunText(w.clock));
    // A forced run writes the date alone; the switch value stays absent.
    QCOMPARE(entryValue(QStringLiteral("Defragmentacja")), QStringLiteral("(brak)"));
}

void TestAdminMaintenance::compactionSuccessMessage_data()
{
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("success");

    // An empty confirmation skips the question but still shows the success message; "0" shows
    // neither, "1" both.
    QTest::newRow("confirmation empty: no question, message D") << "" << false << true;
    QTest::newRow("confirmation 0: silent") << "0" << false << false;
    QTest::newRow("confirmation 1: question and message D") << "1" << true << true;
}

void TestAdminMaintenance::compactionSuccessMessage()
{
    QFETCH(QString, confirm);
    QFETCH(bool, asked);
    QFETCH(bool, success);

    World w;
    // The last run of 1 February plus 30 days falls on 2 March, well before the fixed clock of 31
    // March, so the unforced run is due.
    setEntry(QStringLiteral("Defragmentacja"), QStringLiteral("1"));
    setEntry(QStringLiteral("Defragmentacja potwierdz"), confirm);
    setEntry(QStringLiteral("Defragmentacja co dni"), QStringLiteral("30"));
    setEntry(QStringLiteral("Defragmentacja data"), QStringLiteral("01.02.2024 10:00:00"));
    if (asked)
        w.h.prompts().answer(
            Answer::Yes, QStringLiteral("wykonana: 01.02.2024 10:00:00. Wykonać defragmentację"));
    if (success)
        w.h.prompts().answer(Answer::Ok, QStringLiteral("została wykonana pomyślnie."));

    // Not forced, so whether it runs depends on the entry alone.
    BaseDefrag(w.path, QString(), false);

    w.h.verify();
    QCOMPARE(entryValue(QStringLiteral("Defragmentacja data")), admin::lastRunText(w.clock));
    // Without a password the compacted file stays unencrypted.
    QCOMPARE(dao::probeFile(w.path), dao::FileKind::Plain);
    QVERIFY(w.errors.reports().isEmpty());
}

void TestAdminMaintenance::compactionVerificationFails()
{
    World w;
    const QByteArray original = fileHash(w.path);
    const QHash<QString, qint64> counts = rowCounts(w.path, QString());
    // A page in the middle of the compacted file (which has no free pages) goes bad: the file
    // still opens, its check finds the damage.
    admin::setDefragTestHook([](admin::DefragStage stage, const QString &file) {
        if (stage == admin::DefragStage::Staged)
            damage(file, fileops::middle(file));
    });
    // The question is answered without checking its text; the error message says the last version
    // of the database will be restored.
    w.h.prompts()
        .answer(Answer::Yes)
        .answer(Answer::Ok,
            QStringLiteral("Defragmentacja bazy: test nie powiodła się. Sprawdź czy baza nie jest "
                           "otwarta przez innego użytkownika lub program. Sprawdź ilość wolnego "
                           "miejsca na dysku. Zostanie przywrócona ostatnia wersja bazy."));

    BaseDefrag(w.path, QString(), true);

    w.h.verify();
    QCOMPARE(w.h.prompts().asked().last().title, kDefragTitle);
    QCOMPARE(w.h.prompts().asked().last().icon, vui::Icon::Exclamation);
    // Exactly one error report, from the BaseDefrag procedure.
    QCOMPARE(w.errors.procedures(), QStringList({ QStringLiteral("BaseDefrag") }));
    // The same hash proves the original file is back byte for byte, not just its rows.
    QCOMPARE(fileHash(w.path), original);
    QCOMPARE(rowCounts(w.path, QString()), counts);
    QCOMPARE(filesIn(w.work), QStringList());
    QCOMPARE(filesIn(QFileInfo(w.path).absolutePath()), QStringList({ QStringLiteral("test.db") }));
    // Written after success only: the forced run made no entry.
    QVERIFY(!RegKeyExists(entryKey()));
    // The status text is cleared even when the compaction fails.
    QCOMPARE(w.h.host().statusText(), QString());
}

void TestAdminMaintenance::compactionReopenFails_data()
{
    // Whether the hook also deletes the copy taken before compaction, so that restoring it fails
    // too.
    QTest::addColumn<bool>("fallbackLost");
    QTest::newRow("restored from the fallback copy") << false;
    QTest::newRow("fallback copy cannot be restored: message C") << true;
}

void TestAdminMaintenance::compactionReopenFails()
{
    QFETCH(bool, fallbackLost);

    const QString password = QStringLiteral("haslo");
    HarnessOptions options;
    options.password = password;
    World w(options);
    const QHash<QString, qint64> counts = rowCounts(w.path, password);
    // The copy taken before compaction, in the working folder, from which the database is
    // restored.
    const QString fallback = workName(w.work, QStringLiteral("test przed defrag.db"));
    // At the Placed stage the new file stands at the database's path; damaging it at offset 0
    // makes reopening fail and forces the restore.
    admin::setDefragTestHook([&](admin::DefragStage stage, const QString &file) {
        if (stage != admin::DefragStage::Placed)
            return;
        damage(file, 0);
        if (fallbackLost)
            QFile::remove(fallback);
    });
    const QString messageB = QStringLiteral("Zostanie przywrócona ostatnia wersja bazy.");
    w.h.prompts().answer(Answer::Yes).answer(Answer::Ok, messageB);
    // The extra message names the fallback copy's path (%1) and the database path (%2), where the
    // user is asked to copy it back.
    if (fallbackLost)
        w.h.prompts().answer(Answer::Ok,
            QStringLiteral("Nie można przywrócić ostatniej wersji bazy. Plik bazy znajduje się w "
                           "folderze: %1. Sprawdź ilość wolnego miejsca na dysku (opróżnij kosz), "
                           "usuń przyczynę błędu, a następnie przekopiuj plik do katalogu: %2")
                .arg(fallback, w.path));

    BaseDefrag(w.path, password, true);

    w.h.verify();
    QCOMPARE(w.h.prompts().asked().last().title, kDefragTitle);
    // Failure writes no date, so no entry value is created.
    QCOMPARE(entryValue(QStringLiteral("Defragmentacja data")), QStringLiteral("(brak)"));
    QCOMPARE(filesIn(QFileInfo(w.path).absolutePath()), QStringList({ QStringLiteral("test.db") }));
    // An error report is raised only when the restore itself fails; a successful restore brings
    // back every row and empties the working folder.
    if (fallbackLost) {
        QCOMPARE(w.errors.procedures(), QStringList({ QStringLiteral("BaseDefrag") }));
    } else {
        QVERIFY(w.errors.reports().isEmpty());
        QCOMPARE(rowCounts(w.path, password), counts);
        QCOMPARE(filesIn(w.work), QStringList());
    }
}

void TestAdminMaintenance::compactionWhileAnotherStationHasTheFile_data()
{
    QTest::addColumn<bool>("writing");
    QTest::newRow("in the middle of a change") << true;
    QTest::newRow("idle, holding no lock of the engine") << false;
}

void TestAdminMaintenance::compactionWhileAnotherStationHasTheFile()
{
    QFETCH(bool, writing);

    World w;
    const QByteArray original = fileHash(w.path);
    const qint64 rowsBefore = total(rowCounts(w.path, QString()));
    // A second process holds the file open, either with pending rows in a write transaction or
    // idle after a rollback.
    Writer writer(w.path, QString(), writing);
    QVERIFY(writer.ready());
    // The refusal is reported as a failed file copy, and the database stays as it was.
    w.h.prompts()
        .answer(Answer::Yes)
        .answer(Answer::Ok,
            QStringLiteral("Defragmentacja bazy: test nie powiodła się. Błąd kopiowania pliku. "
                           "Sprawdź czy baza nie jest otwarta przez innego użytkownika lub "
                           "program. Sprawdź ilość wolnego miejsca na dysku."));

    BaseDefrag(w.path, QString(), true);

    w.h.verify();
    QCOMPARE(w.h.prompts().asked().last().title, kDefragTitle);
    QVERIFY(w.errors.reports().isEmpty());
    QCOMPARE(fileHash(w.path), original);
    QCOMPARE(filesIn(w.work), QStringList());
    QVERIFY(!RegKeyExists(entryKey()));
    // The other station's change goes through untouched, into the file it has open.
    QVERIFY(writer.finish(true));
    // For example, with the writer's 200 rows committed the total must be rowsBefore + 200; an
    // idle writer adds none.
    const qint64 rowsAfter = rowsBefore + (writing ? kWriterRows : 0);
    QCOMPARE(total(rowCounts(w.path, QString())), rowsAfter);

    // Once it has closed the file, the compaction runs.
    w.h.prompts()
        .answer(Answer::Yes)
        .answer(
            Answer::Ok, QStringLiteral("Defragmentacja bazy: test została wykonana pomyślnie."));
    // The same call now succeeds, showing that the earlier refusal came from the open file alone.
    BaseDefrag(w.path, QString(), true);
    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    QCOMPARE(total(rowCounts(w.path, QString())), rowsAfter);
    QCOMPARE(entryValue(QStringLiteral("Defragmentacja data")), admin::lastRunText(w.clock));
    QCOMPARE(filesIn(QFileInfo(w.path).absolutePath()), QStringList({ QStringLiteral("test.db") }));
}

// ---- copy --------------------------------------------------------------------------------------

void TestAdminMaintenance::compactionClearsWhatAKilledCompactionLeft()
{
    World w;
    const QDir folder = QFileInfo(w.path).absoluteDir();
    // Runs killed after staging leave their work files beside the database, with presence files;
    // files of other databases or other shapes are nobody's work files.
    const QStringList stale { QStringLiteral(".test.db.defrag.4242.tmp"),
        QStringLiteral(".test.db.defrag.4242.tmp.lock"), QStringLiteral(".test.db.kopia.4242.tmp"),
        QStringLiteral(".test.db.naprawa.7.tmp-journal") };
    // These stay: another database's work file, a non-numeric id, and a name without the leading
    // dot.
    const QStringList kept { QStringLiteral(".inna.db.defrag.4242.tmp"),
        QStringLiteral(".test.db.defrag.x.tmp"), QStringLiteral("test.db.defrag.4242.tmp") };
    // In the working folder, a killed compaction's copies; the repair's kept copy stays.
    const QStringList staleWork { QFileInfo(workName(w.work, QStringLiteral("test przed defrag.db")))
                                      .fileName()
                                      .replace(QString::number(QCoreApplication::applicationPid()),
                                          QStringLiteral("4242")) };
    const QStringList keptWork { QStringLiteral("test przed naprawą.db") };
    // Every file gets some content, so the cleanup is tested on non-empty files.
    for (const QString &name : stale + kept) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stary");
    }
    for (const QString &name : staleWork + keptWork) {
        QFile f(QDir(w.work).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stary");
    }
    w.h.prompts()
        .answer(Answer::Yes, QStringLiteral("Wykonać defragmentację teraz?"))
        .answer(Answer::Ok, QStringLiteral("została wykonana pomyślnie."));

    BaseDefrag(w.path, QString(), true);

    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    for (const QString &name : stale)
        QVERIFY2(!QFile::exists(folder.filePath(name)), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(folder.filePath(name)), qPrintable(name));
    // Only the repair's copy remains in the working folder.
    QCOMPARE(filesIn(w.work), keptWork);
}

void TestAdminMaintenance::compactionInASharedWorkingFolder()
{
    // TEMP, where every user may write: another one keeps planting links at the names of the
    // copies the compaction once made there, to a file of the user's.
    World w;
    const QString shared = w.h.scratch().file(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(shared));
    // Mode 01777 makes the folder world-writable with the sticky bit set, like a system temporary
    // folder.
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    RegSettings().FolderRoboczy = shared;
    // The database is readable by its owner alone, which the private copies are then expected to
    // match.
    QVERIFY(::chmod(QFile::encodeName(w.path).constData(), 0600) == 0);
    const QString victim = w.h.scratch().file(QStringLiteral("ofiara.txt"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("nietknięta");
    }
    const QStringList planted { QDir(shared).filePath(QStringLiteral("test przed defrag.db")),
        QDir(shared).filePath(QStringLiteral("test po defrag.db")) };
    std::atomic<bool> stop { false };
    // Keeps recreating symlinks to the victim file at the copies' plain names until stopped;
    // QFile::link simply fails when a link already exists.
    std::thread planter([&] {
        while (!stop) {
            for (const QString &link : planted)
                QFile::link(victim, link);
            std::this_thread::yield();
        }
    });
    // The private folder expected inside the shared one is named after the real user id.
    const QString own = QStringLiteral("velonis-robocze-%1").arg(::getuid());
    const QString privateFolder = QDir(shared).filePath(own);
    QStringList sharedWhileWorking;
    QStringList privateWhileWorking;
    // At the Staged stage the hook records every non-link entry of the shared folder, and every
    // file in the private folder with its permission bits.
    admin::setDefragTestHook([&](admin::DefragStage stage, const QString &) {
        if (stage != admin::DefragStage::Staged)
            return;
        for (const QFileInfo &f : QDir(shared).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!f.isSymLink())
                sharedWhileWorking << f.fileName();
        }
        for (const QFileInfo &f : QDir(privateFolder).entryInfoList(QDir::Files | QDir::Hidden)) {
            struct stat st = {};
            ::lstat(QFile::encodeName(f.filePath()).constData(), &st);
            // The mode is formatted as three octal digits, so 0600 becomes "600".
            privateWhileWorking << QStringLiteral("%1 %2").arg(f.fileName()).arg(
                st.st_mode & 0777, 3, 8, QLatin1Char('0'));
        }
    });
    w.h.prompts().answer(Answer::Yes).answer(Answer::Ok, QStringLiteral("wykonana pomyślnie"));

    BaseDefrag(w.path, QString(), true);
    // The planter stops only after the compaction returns, so it races the whole run.
    stop = true;
    planter.join();

    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The victim's content is unchanged, so no copy was written through a planted link.
        QCOMPARE(f.readAll(), QByteArray("nietknięta"));
    }
    // Nothing was written into the shared folder itself: the copies were in a folder of the
    // user's alone, readable by the user alone.
    QCOMPARE(sharedWhileWorking, QStringList({ own }));
    // In QFile::Permissions 0x0070 are the group bits and 0x0007 the others bits, so zero means
    // only the owner can reach the folder.
    QCOMPARE(int(QFile::permissions(privateFolder) & 0x0077), 0);
    QCOMPARE(privateWhileWorking.size(), 3); // the two copies and the folder's lock
    for (const QString &file : std::as_const(privateWhileWorking))
        QVERIFY2(file.endsWith(QLatin1String(" 600")), qPrintable(file));
    // The private folder is emptied once the run ends.
    QCOMPARE(filesIn(privateFolder), QStringList());
}

void TestAdminMaintenance::compactionOfADamagedFile()
{
    World w;
    // The file is damaged before the run, so the damage is found while the compaction is starting.
    damage(w.path, fileops::middle(w.path));
    const QByteArray original = fileHash(w.path);
    // Only the question is queued: no failure message is expected, just the error report.
    w.h.prompts().answer(Answer::Yes, QStringLiteral("Wykonać defragmentację teraz?"));

    BaseDefrag(w.path, QString(), true);

    // The damage itself is told, not a copy that failed; the file is as it was.
    w.h.verify();
    QCOMPARE(w.errors.reports().size(), 1);
    // The report carries CorruptFile, not a copy error.
    QCOMPARE(w.errors.reports().first().number, dao::err::CorruptFile);
    QCOMPARE(w.errors.procedures(), QStringList({ QStringLiteral("BaseDefrag") }));
    QCOMPARE(fileHash(w.path), original);
    QCOMPARE(filesIn(w.work), QStringList());
}

// The user's own folder inside a shared working folder is taken by another user: the compaction
// does not start, and says why (not a copy that failed).
void TestAdminMaintenance::compactionTellsWhyTheWorkingFolderIsRefused()
{
    // chown to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        QSKIP("giving a folder to another user needs root: not tested here");
    World w;
    const QString shared = w.h.scratch().file(QStringLiteral("wspolny"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    RegSettings().FolderRoboczy = shared;
    const QString own
        = QDir(shared).filePath(QStringLiteral("velonis-robocze-%1").arg(::getuid()));
    QVERIFY(QDir().mkpath(own));
    // The user's own folder is handed to uid + 1, so it belongs to someone else.
    QVERIFY(::chown(QFile::encodeName(own).constData(), ::getuid() + 1, ::getgid()) == 0);
    const QByteArray original = fileHash(w.path);
    w.h.prompts().answer(Answer::Yes, QStringLiteral("Wykonać defragmentację teraz?"));

    BaseDefrag(w.path, QString(), true);

    w.h.verify();
    QCOMPARE(w.errors.reports().size(), 1);
    // The report carries CannotOpen and a description saying the folder belongs to another user.
    QCOMPARE(w.errors.reports().first().number, dao::err::CannotOpen);
    QVERIFY2(w.errors.reports().first().description.contains(
                 QStringLiteral("należy do innego użytkownika")),
        qPrintable(w.errors.reports().first().description));
    QCOMPARE(fileHash(w.path), original);
}

void TestAdminMaintenance::compactionKilledHalfWay()
{
    World w;
    // A database for its owner alone, compacted at start-up without a question, and a umask
    // that would let any new file be read by everyone.
    QVERIFY(::chmod(QFile::encodeName(w.path).constData(), 0600) == 0);
    // Switched on, with no confirmation and a zero interval, so the unforced run in the child goes
    // ahead without any prompt.
    setEntry(QStringLiteral("Defragmentacja"), QStringLiteral("1"));
    setEntry(QStringLiteral("Defragmentacja potwierdz"), QStringLiteral("0"));
    setEntry(QStringLiteral("Defragmentacja co dni"), QStringLiteral("0"));
    // Runs this executable in its --killed mode, which dies at the Staged stage.
    fileops::runUntilKilled({ QStringLiteral("--killed"), w.path, w.work });
    // Stop if the helper already failed the test, since the checks below depend on the child
    // having died at the right point.
    if (QTest::currentTestFailed())
        return;

    // Killed with its copies made: the plain copy and the compacted one in the working folder,
    // the staged file beside the database; none readable by anyone but the owner.
    const QString folder = QFileInfo(w.path).absolutePath();
    QStringList left;
    // Collects the leftover files and fails the test if any of them is readable by anyone but the
    // owner.
    fileops::leftOwnerOnly(w.path, w.work, left);
    if (QTest::currentTestFailed())
        return;
    // On failure the names found are printed.
    QVERIFY2(left.size() >= 3, qPrintable(left.join(QLatin1Char(' '))));

    // The next compaction clears all of it.
    w.h.prompts().answer(Answer::Yes).answer(Answer::Ok, QStringLiteral("wykonana pomyślnie"));
    // The next normal run removes every leftover, in both the working folder and the database's
    // folder.
    BaseDefrag(w.path, QString(), true);
    w.h.verify();
    QCOMPARE(filesIn(w.work), QStringList());
    QCOMPARE(filesIn(folder), QStringList({ QStringLiteral("test.db") }));
}

void TestAdminMaintenance::copyOverACopyInUse()
{
    World w;
    setEntry(QStringLiteral("Kopia folder"), w.copies);
    // The previous copy is planted at the rolling copy's name, with its hash kept for comparison.
    QVERIFY(QFile::copy(w.path, w.rolling()));
    const QByteArray previous = fileHash(w.rolling());
    {
        // Someone has the previous copy open: it is not pulled from under him.
        Writer reader(w.rolling(), QString(), false);
        QVERIFY(reader.ready());
        // The copy fails with a file-copy error rather than replacing the open file.
        w.h.prompts().answer(Answer::Yes).answer(Answer::Ok,
            QStringLiteral("Kopiowanie bazy: test nie powiodło się. Błąd kopiowania pliku."));
        BaseToArchiw(w.path, QString(), true);
        w.h.verify();
        QCOMPARE(fileHash(w.rolling()), previous);
        QCOMPARE(entryValue(QStringLiteral("Kopia data")), QString()); // no date: not done
    }
    // With the reader killed, the same forced copy succeeds and replaces the rolling copy.
    w.h.prompts().answer(Answer::Yes).answer(Answer::Ok, QStringLiteral("wykonana poprawnie"));
    BaseToArchiw(w.path, QString(), true);
    w.h.verify();
    QCOMPARE(rowCounts(w.rolling(), QString()), rowCounts(w.path, QString()));
    // No temporary or dated file is left in the copy folder.
    QCOMPARE(filesIn(w.copies), QStringList({ QStringLiteral("Kopia test.db") }));
}

void TestAdminMaintenance::copyWhileAnotherStationWrites()
{
    const QString password = QStringLiteral("haslo");
    HarnessOptions options;
    options.password = password;
    World w(options);
    setEntry(QStringLiteral("Kopia folder"), w.copies);
    const QHash<QString, qint64> committed = rowCounts(w.path, password);
    // The writer holds 200 uncommitted rows in an open transaction while the copy runs.
    Writer writer(w.path, password);
    QVERIFY(writer.ready());
    w.h.prompts().answer(Answer::Yes).answer(Answer::Ok, QStringLiteral("wykonana poprawnie"));

    // Forced, with the database's password.
    BaseToArchiw(w.path, password, true);

    w.h.verify();
    QVERIFY(w.errors.reports().isEmpty());
    // The copy holds what was committed, not the change in progress, and is still encrypted.
    QCOMPARE(rowCounts(w.rolling(), password), committed);
    // The copy stays encrypted like the source.
    QCOMPARE(dao::probeFile(w.rolling()), dao::FileKind::Encrypted);
    QCOMPARE(filesIn(w.copies), QStringList({ QStringLiteral("Kopia test.db") }));
    QCOMPARE(entryValue(QStringLiteral("Kopia data")), admin::lastRunText(w.clock));
    QVERIFY(writer.finish(true));
    // After the commit the database gains exactly kWriterRows rows, which the copy never saw.
    QCOMPARE(total(rowCounts(w.path, password)), total(committed) + kWriterRows);
}

void TestAdminMaintenance::dailyCopy()
{
    World w;
    setEntry(QStringLiteral("Kopia folder"), w.copies);
    setEntry(QStringLiteral("Kopia dzienna"), QStringLiteral("1"));
    // The dated name comes from the fixed clock of 31 March 2024.
    const QString daily = QStringLiteral("Kopia test z dnia 31-03-2024.db");

    // Both prompts are answered without checking their text.
    w.h.prompts().answer(Answer::Yes).answer(Answer::Ok);
    BaseToArchiw(w.path, QString(), true);
    // In name order "Kopia test z dnia ..." comes before "Kopia test.db", since the space after
    // "test" sorts before the dot.
    QCOMPARE(filesIn(w.copies), QStringList({ daily, QStringLiteral("Kopia test.db") }));
    const qint64 first = total(rowCounts(w.copy(daily), QString()));

    // Later the same day, after a change: one dated file, holding the later copy.
    {
        dao::Database db = dao::Database::open(w.path);
        // One new row, so both copies must show exactly one more row after the second run.
        db.execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('nowy', '1')"));
        db.close();
    }
    // Moving the clock within the same day keeps the same dated name, which the second run
    // overwrites.
    w.setClock(at("2024-03-31 18:00:00"));
    w.h.prompts().answer(Answer::Yes).answer(Answer::Ok);
    BaseToArchiw(w.path, QString(), true);

    w.h.verify();
    QCOMPARE(filesIn(w.copies), QStringList({ daily, QStringLiteral("Kopia test.db") }));
    QCOMPARE(total(rowCounts(w.copy(daily), QString())), first + 1);
    QCOMPARE(total(rowCounts(w.rolling(), QString())), first + 1);
    // The stored date follows the moved clock.
    QCOMPARE(entryValue(QStringLiteral("Kopia data")), QStringLiteral("2024-03-31 18:00:00"));
}

void TestAdminMaintenance::copyFailures_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");

    // A copy without a folder to go to is told so instead of the question.
    QTest::newRow("no copy folder: E, no question") << "no folder"
                                                    << "Ustaw folder kopiowania. Menu Baza, "
                                                       "polecenie Właściwości, zakładka Kopia "
                                                       "bazy.";
    QTest::newRow("copy folder missing: no question")
        << "missing folder"
        << "nie istnieje. Ustaw folder kopiowania. Menu Baza, polecenie Właściwości, zakładka "
           "Kopia bazy.";
    QTest::newRow("database unreadable: F, previous copy kept")
        << "damaged database"
        << "Kopiowanie bazy: test nie powiodło się.";
    QTest::newRow("daily copy fails: G")
        << "daily blocked"
        << "Kopiowanie pliku dziennego bazy: test nie powiodło się. Błąd kopiowania pliku. "
           "Sprawdź ilość wolnego miejsca na dysku.";
}

void TestAdminMaintenance::copyFailures()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);

    World w;
    // The archive folder setting is cleared, so every row runs with no folder from the settings.
    RegSettings().FolderArchiwum.clear();
    const QString lastRun = QStringLiteral("2024-01-01 08:00:00");
    // Every row except "no folder" stores an old date, which must survive the failure; the "no
    // folder" row keeps no entry at all.
    if (situation != QLatin1String("no folder"))
        setEntry(QStringLiteral("Kopia data"), lastRun);
    QByteArray previousCopy;
    if (situation == QLatin1String("missing folder")) {
        // The entry's folder names a scratch path that is never created.
        setEntry(QStringLiteral("Kopia folder"), w.h.scratch().file(QStringLiteral("nie ma")));
    } else if (situation == QLatin1String("damaged database")) {
        setEntry(QStringLiteral("Kopia folder"), w.copies);
        // A good previous copy is made first, then the database's header is damaged, so the copy
        // fails and the previous copy must stay.
        QVERIFY(QFile::copy(w.path, w.rolling()));
        previousCopy = fileHash(w.rolling());
        damage(w.path, 0);
    } else if (situation == QLatin1String("daily blocked")) {
        setEntry(QStringLiteral("Kopia folder"), w.copies);
        setEntry(QStringLiteral("Kopia dzienna"), QStringLiteral("1"));
        // A folder under the daily copy's name: the copy cannot be renamed onto it.
        QVERIFY(QDir().mkpath(w.copy(QStringLiteral("Kopia test z dnia 31-03-2024.db"))));
    }
    // With no usable folder no question is asked, only the error message.
    const bool folderless
        = situation == QLatin1String("no folder") || situation == QLatin1String("missing folder");
    if (!folderless)
        w.h.prompts().answer(Answer::Yes);
    w.h.prompts().answer(Answer::Ok, message);

    BaseToArchiw(w.path, QString(), true);
    // BaseToArchiwFolderCheck must return false and show the same message, which needs a second
    // queued answer.
    if (folderless) {
        // The menu command's check before it closes the windows says the same.
        w.h.prompts().answer(Answer::Ok, message);
        QVERIFY(!BaseToArchiwFolderCheck(w.path));
    }

    w.h.verify();
    // Whatever the failure, the last prompt is the copy error with an exclamation icon.
    const uitest::PromptRecord &shown = w.h.prompts().asked().last();
    QCOMPARE(shown.title, kCopyTitle);
    QCOMPARE(shown.icon, vui::Icon::Exclamation);
    QVERIFY(w.errors.reports().isEmpty());
    // A copy that never started leaves the status bar as it was.
    QCOMPARE(w.h.host().statusText(), folderless ? QStringLiteral("poprzedni") : QString());
    // Written after success only (with no entry before, none is made).
    if (situation == QLatin1String("no folder"))
        QVERIFY(!RegKeyExists(entryKey()));
    else
        QCOMPARE(entryValue(QStringLiteral("Kopia data")), lastRun);
    // The damaged-database row keeps the earlier copy byte for byte.
    if (situation == QLatin1String("damaged database"))
        QCOMPARE(fileHash(w.rolling()), previousCopy);
    // In the daily-blocked row the rolling copy is still made and holds every row.
    if (situation == QLatin1String("daily blocked"))
        QCOMPARE(rowCounts(w.rolling(), QString()), rowCounts(w.path, QString()));
    // No half-written copy is left behind.
    for (const QString &f : filesIn(w.copies))
        QVERIFY2(f == QLatin1String("Kopia test.db"), qPrintable(f));
}

int main(int argc, char **argv)
{
    // Both child modes take exactly three arguments after the program name: the mode, the path and
    // a third value.
    if (argc == 4
        && (std::strcmp(argv[1], "--writer") == 0 || std::strcmp(argv[1], "--idle") == 0)) {
        // Child modes need only a core application, not the widget one that the tests use.
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            std::strcmp(argv[1], "--writer") == 0);
    }
    if (argc == 4 && std::strcmp(argv[1], "--killed") == 0) {
        // A compaction at start-up that kills itself once its new file stands beside the database.
        QCoreApplication app(argc, argv);
        // The working folder comes from the parent's World so its leftovers can be inspected
        // there.
        RegSettings().FolderRoboczy = QString::fromLocal8Bit(argv[3]);
        // SIGKILL ends the process at once, so nothing is cleaned up and the staged and work files
        // stay on disk.
        admin::setDefragTestHook([](admin::DefragStage stage, const QString &) {
            if (stage == admin::DefragStage::Staged)
                ::raise(SIGKILL);
        });
        // Not forced, so the run depends on the entry the parent stored.
        BaseDefrag(QString::fromLocal8Bit(argv[2]), QString(), false);
        // Reached only if the hook never fired, and the non-zero code marks that.
        return 2;
    }
    // Without a child mode the process runs the test slots under a full QApplication.
    QApplication app(argc, argv);
    TestAdminMaintenance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_admin_maintenance.moc"
