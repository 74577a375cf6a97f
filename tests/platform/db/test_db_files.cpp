// Whole-file operations: compacting, copying a database in use (while its stations go on saving)
// and changing its password; the work files they make (never through a link, never more readable
// than the database) and how a later holder of the file clears those a killed run left.

#include "dbfixture.h"
#include "platform/db/files.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
    void holderClearsWhatKilledRunsLeft();
    void killedCopyToANewNameIsClearedWithItsFolder();
    void fullDiskIsToldAsSuch();
    void passwordChangeOnAFileSizeLimit();
    void copyOfAnInterruptedSave();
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

    // A station that merely opens the file clears nothing; the one that holds it exclusively
    // clears what only a killed run can have left.
    dao::Database::open(path).close();
    for (const QString &name : stale + kept)
        QVERIFY2(QFileInfo::exists(dir.file(name)), qPrintable(name));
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

QTEST_GUILESS_MAIN(TestDbFiles)
#include "test_db_files.moc"
