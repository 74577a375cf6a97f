// Whole-file operations: compacting, copying a database in use (while its stations go on saving)
// and changing its password; the work files they make (never through a link, never more readable
// than the database) and how a later holder of the file clears those a killed run left.

#include "dbfixture.h"
#include "platform/db/files.h"
#include "platform/db/presence.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dbfixture;

namespace {

void fill(dao::Database &db, int rows)
{
    dao::Transaction t(db);
    for (int i = 0; i < rows; ++i)
        db.execute(QStringLiteral("INSERT INTO swkon (Nazwa, Symbol) VALUES (?, ?)"),
            { QStringLiteral("Kontrahent %1").arg(i), QString::number(i) });
    t.commit();
}

int rows(const QString &path, const QString &password = QString())
{
    dao::OpenOptions o;
    o.password = password;
    dao::Database db = dao::Database::open(path, o);
    return db.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt();
}

int modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(brak)");
}

// A umask for the scope of a test.
struct Umask {
    explicit Umask(mode_t mask)
        : previous(::umask(mask))
    {
    }
    ~Umask() { ::umask(previous); }
    mode_t previous;
};

// A writer of path killed in the middle of a save, through the engine alone: its journal, with
// the pages it was changing, stays beside the file, to be rolled back into whatever file stands
// at path when it is next opened.
void leaveHotJournal(const QString &path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // A small cache spills the changed pages into the file before the end.
        sqlite3_exec(db,
            "PRAGMA cache_size=5; BEGIN; CREATE TABLE zapis (a); WITH RECURSIVE n(i) AS (SELECT 1 "
            "UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO zapis SELECT "
            "randomblob(200) FROM n; UPDATE swkon SET Nazwa = 'przerwany';",
            nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

// Another program that has path open through the engine alone (it knows nothing of the presence
// of stations) until the object goes: in a read transaction, or idle with a write-ahead log.
class EngineOnlyReader {
public:
    EngineOnlyReader(const QString &path, bool writeAheadLog)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(m_release[1]);
            sqlite3 *db = nullptr;
            sqlite3_open_v2(
                QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db,
                writeAheadLog ? "PRAGMA journal_mode=WAL; SELECT count(*) FROM swkon;"
                              : "BEGIN; SELECT count(*) FROM swkon;",
                nullptr, nullptr, nullptr);
            char c = 'x';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(m_release[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char c = 0;
        m_ready = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~EngineOnlyReader()
    {
        ::close(m_release[1]);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    bool ready() const { return m_ready; }

private:
    pid_t m_child = -1;
    int m_release[2] = { -1, -1 };
    bool m_ready = false;
};

} // namespace

class TestDbFiles : public QObject {
    Q_OBJECT

private slots:
    void compactKeepsEveryRowAndShrinks();
    void compactRefusesExistingTarget();
    void copyOfOpenDatabaseKeepsEveryRow();
    void copyTakesRowsStillInWriteAheadLog();
    void passwordAddChangeRemove();
    void failedPasswordChangeLeavesFileAlone();
    void liveCopyLetsStationsSave_data();
    void liveCopyLetsStationsSave();
    void newFileNeverThroughALink();
    void workFilesAsOpenAsTheDatabase_data();
    void workFilesAsOpenAsTheDatabase();
    void copiesWhereTheShareRefusesModeChanges();
    void workFileNameKeepsAPercentSign();
    void holderClearsWhatKilledRunsLeft();
    void killedCopyToANewNameIsClearedWithItsFolder();
    void fullDiskIsToldAsSuch();
    void passwordChangeOnAFileSizeLimit();
    void copyOfAnInterruptedSave();
    void copyOverAStaleJournal_data();
    void copyOverAStaleJournal();
    void copyOntoAFileAnotherProgramHasOpen_data();
    void copyOntoAFileAnotherProgramHasOpen();
    void sideFilesOfADatabaseAreNeverReplaced_data();
    void sideFilesOfADatabaseAreNeverReplaced();
    void killedPasswordChangeLeftOverAtTheNextOpening_data();
    void killedPasswordChangeLeftOverAtTheNextOpening();
    void lostPasswordChangeKeepsTheOldFile();
};

void TestDbFiles::compactKeepsEveryRowAndShrinks()
{
    testsupport::ScratchDir dir;
    const QString src = dir.file(QStringLiteral("baza.db"));
    dao::Database db = create(src, QStringLiteral("pw"));
    fill(db, 3000);
    db.execute(QStringLiteral("DELETE FROM swkon WHERE Indkon > 1000"));
    db.close();
    const QString dst = dir.file(QStringLiteral("baza po defrag.db"));
    dao::compactDatabase(src, QStringLiteral("pw"), dst, QStringLiteral("pw"));
    QCOMPARE(rows(dst, QStringLiteral("pw")), 1000);
    QVERIFY(QFileInfo(dst).size() < QFileInfo(src).size());
    QCOMPARE(dao::probeFile(dst), dao::FileKind::Encrypted);
    // The catalogue travels with the tables.
    dao::OpenOptions o;
    o.password = QStringLiteral("pw");
    dao::Database copy = dao::Database::open(dst, o);
    QCOMPARE(copy.tableDef(QStringLiteral("swkon")).field(QStringLiteral("Nazwa"))->validationText,
        QStringLiteral("Nazwa kontrahenta"));
    QCOMPARE(dao::integrityCheck(copy), QStringLiteral("ok"));
}

void TestDbFiles::compactRefusesExistingTarget()
{
    testsupport::ScratchDir dir;
    const QString src = dir.file(QStringLiteral("a.db"));
    create(src).close();
    const QString dst = dir.file(QStringLiteral("b.db"));
    QFile f(dst);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    QCOMPARE(errorOf([&] { dao::compactDatabase(src, QString(), dst, QString()); }),
        dao::err::CannotOpen);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep me"));
}

void TestDbFiles::copyOfOpenDatabaseKeepsEveryRow()
{
    testsupport::ScratchDir dir;
    const QString src = dir.file(QStringLiteral("live.db"));
    dao::Database station = create(src, QStringLiteral("pw"));
    fill(station, 500);
    // Another station is in the middle of its own work; the copy takes the committed state.
    station.beginTrans();
    station.execute(QStringLiteral("DELETE FROM swkon"));
    const QString dst = dir.file(QStringLiteral("Kopia live.db"));
    QFile old(dst);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1024, 'x')); // an older copy is replaced
    old.close();
    dao::copyDatabase(src, QStringLiteral("pw"), dst);
    station.rollback();
    QCOMPARE(rows(dst, QStringLiteral("pw")), 500);
    QCOMPARE(QDir(dir.path())
                 .entryList(QStringList { QStringLiteral("*.tmp") }, QDir::Hidden | QDir::Files)
                 .size(),
        0);
}

void TestDbFiles::copyTakesRowsStillInWriteAheadLog()
{
    // The file alone is not the database while committed rows wait in the log: a byte copy of
    // it would lose them.
    testsupport::ScratchDir dir;
    const QString src = dir.file(QStringLiteral("wal.db"));
    dao::Database station = create(src, QStringLiteral("pw"));
    QCOMPARE(station.scalar(QStringLiteral("PRAGMA journal_mode=WAL")).toString(),
        QStringLiteral("wal"));
    fill(station, 300);
    QVERIFY(QFileInfo(src + QStringLiteral("-wal")).size() > 0);
    const QString dst = dir.file(QStringLiteral("Kopia wal.db"));
    dao::copyDatabase(src, QStringLiteral("pw"), dst);
    QCOMPARE(rows(dst, QStringLiteral("pw")), 300);
}

void TestDbFiles::passwordAddChangeRemove()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("p.db"));
    dao::Database db = create(path);
    fill(db, 50);
    db.close();

    dao::changePassword(path, QString(), QStringLiteral("Pierwsze"));
    QCOMPARE(dao::probeFile(path), dao::FileKind::Encrypted);
    QCOMPARE(rows(path, QStringLiteral("Pierwsze")), 50);

    dao::changePassword(path, QStringLiteral("Pierwsze"), QStringLiteral("Drugie ąę"));
    QCOMPARE(errorOf([&] { rows(path, QStringLiteral("Pierwsze")); }), dao::err::NotValidPassword);
    QCOMPARE(rows(path, QStringLiteral("Drugie ąę")), 50);

    dao::changePassword(path, QStringLiteral("Drugie ąę"), QString());
    QCOMPARE(dao::probeFile(path), dao::FileKind::Plain);
    QCOMPARE(rows(path), 50);
}

void TestDbFiles::failedPasswordChangeLeavesFileAlone()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("p.db"));
    dao::Database db = create(path, QStringLiteral("stare"));
    fill(db, 10);
    db.close();
    QCOMPARE(
        errorOf([&] { dao::changePassword(path, QStringLiteral("złe"), QStringLiteral("nowe")); }),
        dao::err::NotValidPassword);
    QCOMPARE(rows(path, QStringLiteral("stare")), 10);
}

void TestDbFiles::liveCopyLetsStationsSave_data()
{
    QTest::addColumn<bool>("everySlice");
    QTest::newRow("a station commits once, while the first pass runs") << false;
    QTest::newRow("the stations commit between every two slices") << true;
}

void TestDbFiles::liveCopyLetsStationsSave()
{
    QFETCH(bool, everySlice);
    testsupport::ScratchDir dir;
    const QString src = dir.file(QStringLiteral("live.db"));
    {
        dao::Database db = create(src, QStringLiteral("pw"));
        fill(db, 3000);
    }
    // Another station that will not wait at all for its commits.
    dao::OpenOptions o;
    o.password = QStringLiteral("pw");
    o.busyTimeoutMs = 0;
    dao::Database station = dao::Database::open(src, o);
    int commits = 0;
    QStringList failures;
    dao::setLiveCopyTestHook(16 * 1024, [&](int pass, qint64) {
        if (!everySlice && (pass > 1 || commits > 0))
            return;
        try {
            station.execute(QStringLiteral("INSERT INTO swkon (Nazwa, Symbol) VALUES (?, ?)"),
                { QStringLiteral("W trakcie kopii"), QStringLiteral("k%1").arg(commits) });
            ++commits;
        } catch (const dao::Error &e) {
            failures << e.description();
        }
    });
    const QString dst = dir.file(QStringLiteral("Kopia live.db"));
    dao::copyDatabase(src, QStringLiteral("pw"), dst);
    dao::setLiveCopyTestHook(0, {});

    // Every commit went through at once, and the copy is one state of the file: the last.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1String("; "))));
    QVERIFY(commits > (everySlice ? 5 : 0));
    QCOMPARE(rows(dst, QStringLiteral("pw")), 3000 + commits);
    dao::OpenOptions ro = o;
    ro.readOnly = true;
    dao::Database copy = dao::Database::open(dst, ro);
    QCOMPARE(dao::integrityCheck(copy), QStringLiteral("ok"));
}

void TestDbFiles::newFileNeverThroughALink()
{
    // Another user's link at the name of a work file, to a file of the user or to none yet.
    testsupport::ScratchDir dir;
    const QString victim = dir.file(QStringLiteral("ofiara"));
    writeFile(victim, "nietknięta");
    const QString missing = dir.file(QStringLiteral("nie ma"));
    for (const QString &to : { victim, missing }) {
        const QString link = dir.file(QStringLiteral(".baza.db.kopia.1.tmp"));
        QFile::remove(link);
        QVERIFY(QFile::link(to, link));
        QCOMPARE(errorOf([&] { ::close(dao::createNewFile(link, 0600)); }), dao::err::CannotOpen);
    }
    QCOMPARE(readFile(victim), QByteArray("nietknięta"));
    QVERIFY(!QFileInfo::exists(missing));
}

void TestDbFiles::workFilesAsOpenAsTheDatabase_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("the owner's alone") << 0600;
    QTest::newRow("readable by the group") << 0640;
    QTest::newRow("shared by the group") << 0660;
}

void TestDbFiles::workFilesAsOpenAsTheDatabase()
{
    QFETCH(int, mode);
    // The umask would let any new file be read by everyone.
    const Umask umask(0);
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("p.db"));
    {
        dao::Database db = create(path);
        fill(db, 50);
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);

    // Adding a password: the fallback copy of the plain file and the new file beside it.
    QHash<QString, int> seen;
    dao::changePassword(path, QString(), QStringLiteral("nowe"), [&](const QString &staged) {
        seen.insert(QStringLiteral("nowy plik"), modeOf(staged));
        seen.insert(QStringLiteral("kopia zapasowa"),
            modeOf(dao::siblingTempName(path, QStringLiteral("przed-haslem"))));
    });
    QCOMPARE(seen.value(QStringLiteral("nowy plik")), mode);
    QCOMPARE(seen.value(QStringLiteral("kopia zapasowa")), mode);
    QCOMPARE(modeOf(path), mode);
    // A copy anywhere, and a working copy of the owner's.
    dao::copyDatabase(path, QStringLiteral("nowe"), dir.file(QStringLiteral("Kopia p.db")));
    QCOMPARE(modeOf(dir.file(QStringLiteral("Kopia p.db"))), mode);
    dao::compactDatabase(path, QStringLiteral("nowe"), dir.file(QStringLiteral("robocza.db")),
        QString(), dao::FileAccess::OwnerOnly);
    QCOMPARE(modeOf(dir.file(QStringLiteral("robocza.db"))), 0600);
}

// A share mounted with a fixed owner (CIFS, vfat) refuses every change of a file's mode: copies and
// staged files are made all the same, with the owner's mode. Before, each failed. A file that
// takes the database's place must carry the database's mode: removing the password (which
// rewrites the file) still fails there, and leaves the database as it was.
void TestDbFiles::copiesWhereTheShareRefusesModeChanges()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("p.db"));
    {
        dao::Database db = create(path, QStringLiteral("pw"));
        fill(db, 50);
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0660) == 0);
    vfiles::setModeChangeFailure(EPERM);
    const auto restore = qScopeGuard([] { vfiles::setModeChangeFailure(0); });

    const QString copy = dir.file(QStringLiteral("Kopia p.db"));
    dao::copyDatabase(path, QStringLiteral("pw"), copy);
    QCOMPARE(rows(copy, QStringLiteral("pw")), 50);
    QCOMPARE(modeOf(copy), 0600);
    const QString staged = dao::stageBeside(copy, path, QStringLiteral("test"));
    QCOMPARE(rows(staged, QStringLiteral("pw")), 50);
    QCOMPARE(modeOf(staged), 0600);
    const QString compacted = dir.file(QStringLiteral("robocza.db"));
    dao::compactDatabase(path, QStringLiteral("pw"), compacted, QStringLiteral("pw"));
    QCOMPARE(rows(compacted, QStringLiteral("pw")), 50);

    QVERIFY(errorOf([&] { dao::changePassword(path, QStringLiteral("pw"), QString()); }) != 0);
    QCOMPARE(rows(path, QStringLiteral("pw")), 50);
    QCOMPARE(modeOf(path), 0660);
}

// A "%" and a digit in a database's name stay as they are in the names of its work files.
void TestDbFiles::workFileNameKeepsAPercentSign()
{
    const QString work
        = dao::siblingTempName(QStringLiteral("/srv/bazy/firma 100%1.db"), QStringLiteral("kopia"));
    QCOMPARE(work,
        QStringLiteral("/srv/bazy/.firma 100%1.db.kopia.")
            + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".tmp"));
}

void TestDbFiles::holderClearsWhatKilledRunsLeft()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    create(path).close();
    // A live journal of another file, and a super-journal still needed by it.
    const QString liveJournal = dir.file(QStringLiteral("inna.db-journal"));
    writeFile(liveJournal, QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, 0));
    const QStringList stale { QStringLiteral(".baza.db.defrag.4242.tmp"),
        QStringLiteral(".baza.db.przed-haslem.17.tmp"),
        QStringLiteral(".baza.db.naprawa.99.tmp-journal"),
        QStringLiteral(".baza.db.kopia.5.tmp.lock"), QStringLiteral("baza.db-mj0A1B2C9FF") };
    const QStringList kept { QStringLiteral(".inna.db.defrag.4242.tmp"),
        QStringLiteral(".baza.db.defrag.x.tmp"), QStringLiteral("baza.db.defrag.4242.tmp"),
        QStringLiteral("baza.db-mj0A1B2C9AA"), QStringLiteral("notatki.txt") };
    for (const QString &name : stale + kept)
        writeFile(dir.file(name), "stary");
    writeFile(dir.file(QStringLiteral("baza.db-mj0A1B2C9FF")),
        QFile::encodeName(dir.file(QStringLiteral(".baza.db.naprawa.99.tmp-journal"))) + '\0');
    writeFile(dir.file(QStringLiteral("baza.db-mj0A1B2C9AA")),
        QFile::encodeName(liveJournal) + '\0');

    // A station that merely opens the file clears only what a killed password change kept of the
    // old file (the file being whole); the one that holds it exclusively clears what only a killed
    // run can have left.
    dao::Database::open(path).close();
    for (const QString &name : stale + kept)
        QVERIFY2(QFileInfo::exists(dir.file(name)) != name.contains(QLatin1String("przed-haslem")),
            qPrintable(name));
    dao::OpenOptions o;
    o.exclusive = true;
    dao::Database held = dao::Database::open(path, o);
    for (const QString &name : stale)
        QVERIFY2(!QFileInfo::exists(dir.file(name)), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFileInfo::exists(dir.file(name)), qPrintable(name));
    // Its own journal, which an exclusive connection keeps, goes with it.
    held.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('na wyłączność')"));
    held.close();
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
}

// A copy to a new name holds its work file's lock while it writes; one that was killed leaves its
// work file where nobody ever holds the file it is named for, and the next opening of a database in
// that folder clears it. Whether the process in the name is alive tells nothing (it may be another
// station's): only the lock counts.
void TestDbFiles::killedCopyToANewNameIsClearedWithItsFolder()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    {
        dao::Database db = create(path);
        fill(db, 2000);
    }
    bool lockedWhileWriting = false;
    dao::setLiveCopyTestHook(16 * 1024, [&](int, qint64) {
        const QStringList work = QDir(dir.path()).entryList(
            { QStringLiteral(".Kopia.db.kopia.*.tmp") }, QDir::Files | QDir::Hidden);
        dao::WorkFileLock probe;
        lockedWhileWriting = work.size() == 1 && !probe.take(dir.file(work.first()));
    });
    dao::copyDatabase(path, QString(), dir.file(QStringLiteral("Kopia.db")));
    dao::setLiveCopyTestHook(0, {});
    QVERIFY(lockedWhileWriting);
    QCOMPARE(rows(dir.file(QStringLiteral("Kopia.db"))), 2000);

    // Left by a killed copy (process 1 is alive), with its journal; one another writer still holds
    // (a second description of the file conflicts as another process's would); this process's own.
    const QString left = dir.file(QStringLiteral(".Nowa.db.kopia.1.tmp"));
    const QString running = dir.file(QStringLiteral(".Druga.db.kopia.4242.tmp"));
    const QString own = dir.file(
        QStringLiteral(".Trzecia.db.kopia.%1.tmp").arg(QCoreApplication::applicationPid()));
    writeFile(left, QByteArray(64 * 1024, 'x'));
    writeFile(left + QStringLiteral("-journal"), "j");
    writeFile(running, "w");
    writeFile(own, "o");
    dao::WorkFileLock writer;
    QVERIFY(writer.take(running));
    dao::Database::open(path).close();
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(!QFileInfo::exists(left + QStringLiteral("-journal")));
    QVERIFY(QFileInfo::exists(running));
    QVERIFY(QFileInfo::exists(own));
    // Its writer gone, the next opening clears that one too.
    writer.release();
    dao::Database::open(path).close();
    QVERIFY(!QFileInfo::exists(running));
    QVERIFY(QFileInfo::exists(own));
}

void TestDbFiles::fullDiskIsToldAsSuch()
{
    testsupport::ScratchDir dir;
    const QString src = dir.file(QStringLiteral("baza.db"));
    dao::Database db = create(src);
    fill(db, 3000);
    db.close();
    const auto description = [](auto &&operation) {
        try {
            operation();
        } catch (const dao::Error &e) {
            return QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        return QStringLiteral("(bez błędu)");
    };

    // A copy that the disk cannot hold.
    QString copy;
    {
        testsupport::FullDisk disk;
        disk.set();
        copy = description(
            [&] { dao::copyDatabase(src, QString(), dir.file(QStringLiteral("kopia.db"))); });
    }
    QVERIFY2(copy.startsWith(QStringLiteral("3183 Brak miejsca na dysku.")), qPrintable(copy));
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("kopia.db"))));

    // A compacted copy that fills its file: the engine's English text comes last, after what it
    // means.
    db = dao::Database::open(src);
    db.execute(QStringLiteral("ATTACH DATABASE ? AS pelna KEY ''"),
        { dir.file(QStringLiteral("pelna.db")) });
    db.execute(QStringLiteral("PRAGMA pelna.max_page_count = 2"));
    const QString exported
        = description([&] { db.scalar(QStringLiteral("SELECT sqlcipher_export('pelna')")); });
    QVERIFY2(
        exported.startsWith(QStringLiteral("3183 Brak miejsca na dysku.")), qPrintable(exported));
    QVERIFY2(exported.endsWith(QStringLiteral("database or disk is full)")), qPrintable(exported));
    db.execute(QStringLiteral("DETACH DATABASE pelna"));
    db.close();
}

// A new password the disk cannot take: the engine rolls the new key back and still answers OK,
// and a file-size limit kills a process that does not ignore its signal. Told as a full disk,
// the file keeping its old password.
void TestDbFiles::passwordChangeOnAFileSizeLimit()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    {
        dao::Database db = create(path, QStringLiteral("stare"));
        fill(db, 3000);
        db.close();
    }
    const rlim_t limit = rlim_t(QFileInfo(path).size() / 2);
    int answer[2];
    QVERIFY(::pipe(answer) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        const struct rlimit small = { limit, limit };
        ::setrlimit(RLIMIT_FSIZE, &small);
        qint32 number = 0;
        try {
            dao::changePassword(path, QStringLiteral("stare"), QStringLiteral("nowe"));
        } catch (const dao::Error &e) {
            number = e.number();
        }
        (void)!::write(answer[1], &number, sizeof number);
        ::_exit(0);
    }
    ::close(answer[1]);
    qint32 number = -1;
    const bool told = ::read(answer[0], &number, sizeof number) == sizeof number;
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY2(told && WIFEXITED(status), "the process was killed by the file-size limit");
    QCOMPARE(number, dao::err::DiskFull);
    QCOMPARE(rows(path, QStringLiteral("stare")), 3000);
}

// A station killed in the middle of a save leaves its journal: a copy (which reads the file
// read-only) first has the save rolled back, and copies the database as it was before it.
void TestDbFiles::copyOfAnInterruptedSave()
{
    testsupport::ScratchDir dir;
    const QString src = dir.file(QStringLiteral("baza.db"));
    {
        dao::Database db = create(src);
        fill(db, 100);
        db.close();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        dao::Database db = dao::Database::open(src);
        db.beginTrans(dao::TransMode::Write);
        for (int i = 0; i < 2000; ++i)
            db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('przerwany')"));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(QFileInfo::exists(src + QStringLiteral("-journal")));
    for (const QString &name : { QStringLiteral("kopia.db"), QStringLiteral("kopia2.db") }) {
        dao::copyDatabase(src, QString(), dir.file(name));
        QCOMPARE(rows(dir.file(name)), 100);
    }
    QCOMPARE(rows(src), 100);
}

void TestDbFiles::copyOverAStaleJournal_data()
{
    QTest::addColumn<bool>("targetRemoved");
    QTest::newRow("a database whose writer was killed") << false;
    QTest::newRow("only its journal left") << true;
}

// A journal a killed writer left beside the copy's target belongs to the file the copy replaces:
// it goes with it, or the next station to open the copy rolls the other file's pages into it.
void TestDbFiles::copyOverAStaleJournal()
{
    QFETCH(bool, targetRemoved);
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    {
        dao::Database db = create(path);
        fill(db, 100);
    }
    const QString target = dir.file(QStringLiteral("Kopia baza.db"));
    {
        dao::Database db = create(target);
        fill(db, 10);
    }
    leaveHotJournal(target);
    const QString journal = target + QStringLiteral("-journal");
    QVERIFY(QFileInfo::exists(journal));
    if (targetRemoved)
        QVERIFY(QFile::remove(target));
    // Twice: the second copy replaces the first.
    for (int run = 0; run < 2; ++run) {
        dao::copyDatabase(path, QString(), target);
        QVERIFY(!QFileInfo::exists(journal));
        dao::Database copy = dao::Database::open(target);
        QCOMPARE(dao::integrityCheck(copy), QStringLiteral("ok"));
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt(), 100);
        copy.close();
        if (run == 0)
            leaveHotJournal(target);
    }
}

void TestDbFiles::copyOntoAFileAnotherProgramHasOpen_data()
{
    QTest::addColumn<bool>("writeAheadLog");
    QTest::newRow("in a read transaction") << false;
    QTest::newRow("idle, with a write-ahead log") << true;
}

// A program that opens the file through the engine alone shows no presence, only the engine's
// locks: the target and everything beside it stay as they are.
void TestDbFiles::copyOntoAFileAnotherProgramHasOpen()
{
    QFETCH(bool, writeAheadLog);
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    {
        dao::Database db = create(path);
        fill(db, 100);
    }
    const QString target = dir.file(QStringLiteral("inna.db"));
    {
        dao::Database db = create(target);
        fill(db, 10);
    }
    EngineOnlyReader reader(target, writeAheadLog);
    QVERIFY(reader.ready());
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QByteArray bytes = readFile(target);
    QCOMPARE(errorOf([&] { dao::copyDatabase(path, QString(), target); }), 3045);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(readFile(target), bytes);
}

void TestDbFiles::sideFilesOfADatabaseAreNeverReplaced_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stands");
    QTest::addColumn<bool>("refused");

    QTest::newRow("the presence, held by a station") << "t4.db.lock" << true << true;
    QTest::newRow("the journal") << "t4.db-journal" << true << true;
    QTest::newRow("the write-ahead log") << "t4.db-wal" << true << true;
    QTest::newRow("its index") << "t4.db-shm" << true << true;
    QTest::newRow("a journal not made yet") << "t4.db-journal" << false << true;
    QTest::newRow("a database without the extension") << "kasa-journal" << true << true;
    QTest::newRow("of a \".db\" name with no file") << "nowa.db-wal" << false << true;
    QTest::newRow("of a file that is no database") << "raport.csv.lock" << true << false;
    QTest::newRow("another name") << "t4.db.lock.csv" << true << false;
}

// A report exported onto a side file of a database would take the stations' presence or the
// engine's journal from under them: refused like the database, with the reason.
void TestDbFiles::sideFilesOfADatabaseAreNeverReplaced()
{
    QFETCH(QString, name);
    QFETCH(bool, stands);
    QFETCH(bool, refused);
    testsupport::ScratchDir dir;
    create(dir.file(QStringLiteral("t4.db"))).close();
    create(dir.file(QStringLiteral("kasa"))).close();
    writeFile(dir.file(QStringLiteral("raport.csv")), "a;b\n");
    // A station has t4.db open: its presence is held.
    const dao::Presence station
        = dao::Presence::acquire(dir.file(QStringLiteral("t4.db")), dao::Presence::Mode::Shared);
    const QString file = dir.file(name);
    if (stands && !QFileInfo::exists(file))
        writeFile(file, "x");
    const dao::DatabaseSign sign = dao::databaseSign(file);
    QCOMPARE(sign == dao::DatabaseSign::SideFile, refused);
    if (refused) {
        const QString stem = dao::sideFileOwner(file);
        QCOMPARE(dao::databaseSignText(sign, file),
            QStringLiteral("Plik: %1 jest plikiem pomocniczym bazy danych %2, który chroni ją na "
                           "innych stanowiskach.")
                .arg(file, stem));
    } else {
        QCOMPARE(sign, dao::DatabaseSign::None);
    }
}

void TestDbFiles::killedPasswordChangeLeftOverAtTheNextOpening_data()
{
    QTest::addColumn<bool>("placed");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("killed with both files staged") << false << false;
    QTest::newRow("killed just after the rename") << true << false;
    QTest::newRow("killed after the rename, the new file then damaged") << true << true;
}

// A password change killed half-way leaves the old file, in plain text when it was adding the
// password. Its owner's alone once it is no longer the database, it goes at the next opening that
// may write, once the database has proved whole; never while the database fails its check.
void TestDbFiles::killedPasswordChangeLeftOverAtTheNextOpening()
{
    QFETCH(bool, placed);
    QFETCH(bool, damaged);
    const Umask umask(0);
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("p.db"));
    {
        dao::Database db = create(path);
        fill(db, 300);
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            dao::changePassword(
                path, QString(), QStringLiteral("nowe"),
                [&](const QString &) {
                    if (!placed)
                        ::raise(SIGKILL);
                },
                [] { ::raise(SIGKILL); });
        } catch (...) {
        }
        ::_exit(2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFSIGNALED(status));
    const QString fallback = dir.file(QStringLiteral(".p.db.przed-haslem.%1.tmp").arg(child));
    QVERIFY(QFileInfo::exists(fallback));
    // Once the encrypted file is the database, the plain one is nobody's but its owner's.
    QCOMPARE(modeOf(fallback), placed ? 0600 : 0640);
    QCOMPARE(modeOf(path), 0640);
    const QString password = placed ? QStringLiteral("nowe") : QString();
    if (damaged) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() / 2 / 4096 * 4096));
        f.write(QByteArray(4096, '\x5a'));
    }
    dao::OpenOptions o;
    o.password = password;
    // A read-only opening clears nothing; the next that may write does, unless the file is bad.
    o.readOnly = true;
    errorOf([&] { dao::Database::open(path, o).close(); });
    QVERIFY(QFileInfo::exists(fallback));
    o.readOnly = false;
    errorOf([&] { dao::Database::open(path, o).close(); });
    QCOMPARE(QFileInfo::exists(fallback), damaged);
    if (!damaged)
        QCOMPARE(rows(path, password), 300);
}

// When neither the new file nor the old one can be put in place, the old one is the user's last
// version: kept under a name of its own, which no later holder of the database clears.
void TestDbFiles::lostPasswordChangeKeepsTheOldFile()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("p.db"));
    {
        dao::Database db = create(path);
        fill(db, 50);
    }
    const QString good = dir.file(QStringLiteral("dobra.db"));
    QVERIFY(QFile::copy(path, good));
    const QString fallback = dao::siblingTempName(path, QStringLiteral("przed-haslem"));
    const auto spoil = [](const QString &file) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(4096, '\x5a'));
    };
    QString why;
    try {
        dao::changePassword(path, QString(), QStringLiteral("nowe"), {}, [&] {
            spoil(path);
            spoil(fallback);
        });
        QFAIL("the change went through");
    } catch (const dao::Error &e) {
        why = e.description();
    }
    const QString kept = dir.file(QStringLiteral("p przed zmianą hasła.db"));
    QVERIFY2(why.contains(kept), qPrintable(why));
    QVERIFY(QFileInfo::exists(kept));
    QVERIFY(!QFileInfo::exists(fallback));
    QCOMPARE(modeOf(kept), 0600);
    // The user puts a good file in place; its holders clear what killed runs left, not this.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(good, path));
    dao::OpenOptions o;
    o.exclusive = true;
    dao::Database::open(path, o).close();
    dao::Database::open(path).close();
    QVERIFY(QFileInfo::exists(kept));
}

QTEST_GUILESS_MAIN(TestDbFiles)
#include "test_db_files.moc"
