// Stations sharing one file: what one process's open database lets another do, whole-file work
// held exclusively from start to end, and the locks of the process kept through it all.
//
// The program runs itself with "--station <database>" as the other station: it reads one
// command a line ("open shared|readonly|exclusive [password]", "begin", "commit", "close") and
// answers "ok" or "err <number>". Besides: "passwd <old> <new>" (the password change; "-" for
// none), "insert" (one row), "copy <target>", "restore <copy>" (the copy put in place of the
// database), "kill" (a write transaction left unfinished by a killed process) and "why" (the
// description of the last error).

#include "dbfixture.h"
#include "platform/db/files.h"
#include "platform/db/presence.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <grp.h>
#include <iostream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace dbfixture;

namespace {

dao::OpenOptions optionsFor(const QString &mode, const QString &password = QString())
{
    dao::OpenOptions o;
    o.password = password;
    o.readOnly = mode == QLatin1String("readonly");
    o.exclusive = mode == QLatin1String("exclusive");
    o.busyTimeoutMs = 200;
    return o;
}

int runStation(const QString &path)
{
    dao::Database db;
    QString lastError;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        const QString &command = words.first();
        try {
            if (command == QLatin1String("open"))
                db = dao::Database::open(path, optionsFor(words.value(1), words.value(2)));
            else if (command == QLatin1String("begin"))
                db.beginTrans(dao::TransMode::Write);
            else if (command == QLatin1String("commit"))
                db.commitTrans();
            else if (command == QLatin1String("close"))
                db.close();
            else if (command == QLatin1String("passwd")) {
                const auto word = [&](int i) {
                    return words.value(i) == QLatin1String("-") ? QString() : words.value(i);
                };
                dao::changePassword(path, word(1), word(2));
            } else if (command == QLatin1String("insert"))
                db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('x')"));
            else if (command == QLatin1String("kill")) {
                db.beginTrans(dao::TransMode::Write);
                for (int i = 0; i < 200; ++i)
                    db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES (?)"),
                        { QString(100, QLatin1Char('k')) });
                std::_Exit(0);
            }
            else if (command == QLatin1String("copy"))
                dao::copyDatabase(path, QString(), words.value(1));
            else if (command == QLatin1String("restore")) {
                // As the restore puts a copy in place: staged beside the database held, checked,
                // and put in place with the old file to fall back on.
                dao::OpenOptions o = optionsFor(QStringLiteral("exclusive"));
                dao::Database held = dao::Database::open(path, o);
                const QString staged
                    = dao::stageBeside(words.value(1), path, QStringLiteral("odtworzenie"));
                dao::verifiedCounts(staged, QString());
                const QString fallback = dao::siblingTempName(path, QStringLiteral("przed"));
                if (::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(fallback).constData())
                    != 0)
                    dao::raise(dao::err::CannotOpen, QStringLiteral("test"));
                std::exception_ptr failure;
                if (dao::replaceDatabase(held, staged, QString(), fallback, failure)
                    != dao::ReplaceOutcome::Replaced)
                    std::rethrow_exception(failure);
                held.close();
            } else if (command == QLatin1String("why")) {
                std::cout << lastError.toStdString() << std::endl;
                continue;
            }
            std::cout << "ok" << std::endl;
        } catch (const dao::Error &e) {
            lastError = e.description();
            std::cout << "err " << e.number() << std::endl;
        }
    }
    return 0;
}

// The other station: another process with the database.
class Station {
public:
    // asUser, when given, runs in the new process before the program: to run it as another user.
    explicit Station(const QString &path, const std::function<void()> &asUser = {})
    {
        if (asUser)
            m_process.setChildProcessModifier(asUser);
        m_process.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--station"), path });
        m_process.waitForStarted(30000);
    }
    ~Station()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Station(const Station &) = delete;
    Station &operator=(const Station &) = delete;

    // Runs one command; "ok" or "err <number>".
    QString operator()(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return QStringLiteral("(no answer)");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

QString answerFor(qint32 error)
{
    return error == 0 ? QStringLiteral("ok") : QStringLiteral("err %1").arg(error);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

int rows(dao::Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt();
}

void insertRows(dao::Database &db, int count)
{
    for (int i = 0; i < count; ++i)
        db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES (?)"), { QString::number(i) });
}

// Two users whose own groups differ and who share one more group, made for a test and removed
// with it; only root may make them.
class GroupOfTwo {
public:
    GroupOfTwo()
    {
        if (::geteuid() != 0)
            return;
        const QString tag = QString::number(::getpid() % 100000);
        m_group = QStringLiteral("vlt%1g").arg(tag);
        m_users = { QStringLiteral("vlt%1a").arg(tag), QStringLiteral("vlt%1b").arg(tag) };
        if (run(QStringLiteral("groupadd"), { m_group }) != 0)
            return;
        m_made = true;
        for (const QString &user : m_users) {
            if (run(QStringLiteral("useradd"),
                    { QStringLiteral("-M"), QStringLiteral("-U"), QStringLiteral("-G"), m_group,
                        QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"), user })
                != 0)
                return;
            m_madeUsers << user;
        }
        const struct group *g = ::getgrnam(m_group.toLocal8Bit().constData());
        m_gid = g ? g->gr_gid : 0;
    }
    ~GroupOfTwo()
    {
        for (const QString &user : m_madeUsers)
            run(QStringLiteral("userdel"), { user });
        if (m_made)
            run(QStringLiteral("groupdel"), { m_group });
    }
    GroupOfTwo(const GroupOfTwo &) = delete;
    GroupOfTwo &operator=(const GroupOfTwo &) = delete;

    bool ready() const { return m_madeUsers.size() == 2 && m_gid != 0; }
    gid_t gid() const { return m_gid; }
    // Runs in the child process: becomes user i (0 or 1) with its own group and the shared one.
    std::function<void()> asUser(int i) const
    {
        const struct passwd *pw = ::getpwnam(m_users.value(i).toLocal8Bit().constData());
        const uid_t uid = pw ? pw->pw_uid : 0;
        const gid_t own = pw ? pw->pw_gid : 0;
        const gid_t shared = m_gid;
        return [uid, own, shared] {
            const gid_t groups[] = { own, shared };
            if (uid == 0 || ::setgroups(2, groups) != 0 || ::setgid(own) != 0
                || ::setuid(uid) != 0)
                ::_exit(127);
        };
    }

private:
    static int run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

    QString m_group;
    QStringList m_users;
    QStringList m_madeUsers;
    gid_t m_gid = 0;
    bool m_made = false;
};

// A folder the members of group may write, without the bit that gives new files its group.
void makeGroupFolder(const QString &folder, gid_t group)
{
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 0, group) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0770) == 0);
}

// A database of the group (0660) with three rows.
void makeGroupDatabase(const QString &path, gid_t group)
{
    {
        dao::Database db = create(path);
        insertRows(db, 3);
        db.close();
    }
    QVERIFY(::chown(QFile::encodeName(path).constData(), 0, group) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0660) == 0);
}

struct stat statOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

class TestDbPresence : public QObject {
    Q_OBJECT

private slots:
    void stationsSeeEachOther_data();
    void stationsSeeEachOther();
    void presenceOutlivesOtherHandlesOfTheProcess();
    void staleSideFileIsUsedAgain();
    void writeLockKeptThroughProbeAndRefusedChange_data();
    void writeLockKeptThroughProbeAndRefusedChange();
    void passwordChangeWaitsForEveryStation();
    void replacementKeepsTheFileHeld_data();
    void replacementKeepsTheFileHeld();
    void groupFolderStaysOpenToEveryMember();
    void copiesStayOpenToTheGroup();
};

void TestDbPresence::stationsSeeEachOther_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<qint32>("error");

    QTest::newRow("an idle station keeps an exclusive open out") << "shared"
                                                                 << "exclusive" << 3045;
    QTest::newRow("so does a read-only one") << "readonly"
                                             << "exclusive" << 3045;
    QTest::newRow("an exclusive holder keeps a normal open out") << "exclusive"
                                                                 << "shared" << 3045;
    QTest::newRow("and a read-only one") << "exclusive"
                                         << "readonly" << 3045;
    QTest::newRow("and another exclusive one") << "exclusive"
                                               << "exclusive" << 3045;
    QTest::newRow("normal stations share the file") << "shared"
                                                    << "shared" << 0;
    QTest::newRow("read-only beside normal") << "readonly"
                                             << "shared" << 0;
}

void TestDbPresence::stationsSeeEachOther()
{
    QFETCH(QString, other);
    QFETCH(QString, mine);
    QFETCH(qint32, error);

    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("wspolna.db"));
    create(path).close();
    Station station(path);
    QCOMPARE(station(QStringLiteral("open ") + other), QStringLiteral("ok"));

    QCOMPARE(errorOf([&] { dao::Database::open(path, optionsFor(mine)).close(); }), error);

    // Once the other station has closed the file, it is free in any mode, and nothing is left
    // beside it.
    QCOMPARE(station(QStringLiteral("close")), QStringLiteral("ok"));
    dao::Database db = dao::Database::open(path, optionsFor(mine));
    QCOMPARE(rows(db), 0);
    QCOMPARE(station(QStringLiteral("open ") + other), answerFor(error));
    db.close();
    QCOMPARE(station(QStringLiteral("close")), QStringLiteral("ok"));
    QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("wspolna.db") });
}

void TestDbPresence::presenceOutlivesOtherHandlesOfTheProcess()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    create(path).close();
    dao::Database held = dao::Database::open(path);

    // Closing another connection, or any other handle on either file, leaves the presence of the
    // first one standing.
    dao::Database::open(path).close();
    for (const QString &file : { path, dao::Presence::sideFile(path) }) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        f.close();
    }
    Station station(path);
    QCOMPARE(station(QStringLiteral("open exclusive")), QStringLiteral("err 3045"));
    // Two connections of one process count as two stations.
    QCOMPARE(errorOf([&] { dao::Database::open(path, optionsFor(QStringLiteral("exclusive"))); }),
        dao::err::ExclusiveUse);

    held.close();
    QCOMPARE(station(QStringLiteral("open exclusive")), QStringLiteral("ok"));
}

void TestDbPresence::staleSideFileIsUsedAgain()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    create(path).close();
    // Left by a station that ended without closing: nobody holds a lock on it.
    QFile stale(dao::Presence::sideFile(path));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    dao::Database db = dao::Database::open(path, optionsFor(QStringLiteral("exclusive")));
    QCOMPARE(errorOf([&] { dao::Database::open(path); }), dao::err::ExclusiveUse);
    db.close();
    QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("baza.db") });
}

void TestDbPresence::writeLockKeptThroughProbeAndRefusedChange_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("action");

    QTest::newRow("probing the open file") << ""
                                           << "probe";
    QTest::newRow("refused change: re-keying") << "stare"
                                               << "change";
    QTest::newRow("refused change: adding a password") << ""
                                                       << "change";
}

void TestDbPresence::writeLockKeptThroughProbeAndRefusedChange()
{
    QFETCH(QString, password);
    QFETCH(QString, action);

    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    create(path, password).close();
    dao::Database db = dao::Database::open(path, optionsFor(QStringLiteral("shared"), password));
    Station station(path);
    QCOMPARE(station(QStringLiteral("open shared ") + password), QStringLiteral("ok"));
    db.beginTrans();
    insertRows(db, 3);
    QCOMPARE(station(QStringLiteral("begin")), QStringLiteral("err 3260"));

    if (action == QLatin1String("probe")) {
        QCOMPARE(dao::probeFile(path), dao::FileKind::Plain);
    } else {
        QCOMPARE(errorOf([&] { dao::changePassword(path, password, QStringLiteral("nowe")); }),
            dao::err::ExclusiveUse);
    }

    // The write lock of the transaction still stands against the other station.
    QCOMPARE(station(QStringLiteral("begin")), QStringLiteral("err 3260"));
    db.commitTrans();
    QCOMPARE(rows(db), 3);
    QCOMPARE(station(QStringLiteral("begin")), QStringLiteral("ok"));
    QCOMPARE(station(QStringLiteral("commit")), QStringLiteral("ok"));
}

void TestDbPresence::passwordChangeWaitsForEveryStation()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    {
        dao::Database db = create(path);
        insertRows(db, 5);
    }
    Station station(path);
    QCOMPARE(station(QStringLiteral("open shared")), QStringLiteral("ok"));
    QCOMPARE(errorOf([&] { dao::changePassword(path, QString(), QStringLiteral("Nowe")); }),
        dao::err::ExclusiveUse);
    QCOMPARE(dao::probeFile(path), dao::FileKind::Plain);

    QCOMPARE(station(QStringLiteral("close")), QStringLiteral("ok"));
    dao::changePassword(path, QString(), QStringLiteral("Nowe"));
    QCOMPARE(dao::probeFile(path), dao::FileKind::Encrypted);
    QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("baza.db") });

    // After the change the first station's write lock holds against the second as before.
    dao::Database db
        = dao::Database::open(path, optionsFor(QStringLiteral("shared"), QStringLiteral("Nowe")));
    QCOMPARE(station(QStringLiteral("open shared Nowe")), QStringLiteral("ok"));
    db.beginTrans();
    insertRows(db, 1);
    QCOMPARE(station(QStringLiteral("begin")), QStringLiteral("err 3260"));
    db.commitTrans();
    QCOMPARE(rows(db), 6);
    QCOMPARE(station(QStringLiteral("begin")), QStringLiteral("ok"));
}

void TestDbPresence::replacementKeepsTheFileHeld_data()
{
    QTest::addColumn<QString>("mishap"); // what happens right after the new file's rename
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("rowsAfter"); // -1: the database is closed
    QTest::addColumn<bool>("fallbackKept");

    QTest::newRow("new file in place, fallback copy removed")
        << "" << int(dao::ReplaceOutcome::Replaced) << 7 << false;
    QTest::newRow("new file damaged: the old one back")
        << "damage" << int(dao::ReplaceOutcome::Restored) << 4 << false;
    QTest::newRow("new file damaged, fallback copy gone: kept as it is")
        << "damage, lose fallback" << int(dao::ReplaceOutcome::Lost) << -1 << false;
    QTest::newRow("new file damaged, fallback copy unreadable: kept")
        << "damage, spoil fallback" << int(dao::ReplaceOutcome::Lost) << -1 << true;
}

void TestDbPresence::replacementKeepsTheFileHeld()
{
    QFETCH(QString, mishap);
    QFETCH(int, outcome);
    QFETCH(int, rowsAfter);
    QFETCH(bool, fallbackKept);

    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("baza.db"));
    const QString password = QStringLiteral("k");
    {
        dao::Database db = create(path, password);
        insertRows(db, 4);
    }
    const QString work = dir.file(QStringLiteral("robocze"));
    QVERIFY(QDir().mkpath(work));
    const QString fallback = QDir(work).filePath(QStringLiteral("przed.db"));
    const QString fresh = QDir(work).filePath(QStringLiteral("nowa.db"));
    dao::Database db = dao::Database::open(path, optionsFor(QStringLiteral("exclusive"), password));
    dao::backupInto(db, fallback, password);
    {
        dao::Database other = create(fresh, password);
        insertRows(other, 7);
    }
    const QString staged = dao::stageBeside(fresh, path, QStringLiteral("test"));

    Station station(path);
    QString duringReplacement;
    std::exception_ptr failure;
    const dao::ReplaceOutcome result
        = dao::replaceDatabase(db, staged, password, fallback, failure, [&] {
              duringReplacement = station(QStringLiteral("open shared k"));
              if (mishap.startsWith(QLatin1String("damage"))) {
                  QFile f(path);
                  QVERIFY(f.open(QIODevice::ReadWrite));
                  f.write(QByteArray(1024, '\x5a'));
              }
              if (mishap.endsWith(QLatin1String("lose fallback")))
                  QFile::remove(fallback);
              if (mishap.endsWith(QLatin1String("spoil fallback"))) {
                  QFile f(fallback);
                  QVERIFY(f.open(QIODevice::ReadWrite));
                  f.write(QByteArray(1024, '\x5a'));
              }
          });

    QCOMPARE(int(result), outcome);
    QCOMPARE(duringReplacement, QStringLiteral("err 3045"));
    QCOMPARE(bool(failure), result != dao::ReplaceOutcome::Replaced);
    QCOMPARE(QFile::exists(fallback), fallbackKept);
    if (rowsAfter >= 0)
        QCOMPARE(rows(db), rowsAfter);
    else
        QVERIFY(!db.isOpen());
    // Held until closed, whatever became of the file.
    QCOMPARE(station(QStringLiteral("open shared k")), QStringLiteral("err 3045"));
    db.close();
    QCOMPARE(station(QStringLiteral("open shared k")),
        rowsAfter >= 0 ? QStringLiteral("ok") : QStringLiteral("err 3031"));
    QCOMPARE(station(QStringLiteral("close")), QStringLiteral("ok"));
    QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("baza.db") });
}

// A folder of a group, without the bit that makes new files take the folder's group: whatever
// one member's station makes beside the database or puts in its place stays the group's.
void TestDbPresence::groupFolderStaysOpenToEveryMember()
{
    GroupOfTwo users;
    if (!users.ready())
        QSKIP("making a group and two users needs root (groupadd, useradd): not tested here");
    testsupport::ScratchDir scratch;
    QVERIFY(::chmod(QFile::encodeName(scratch.path()).constData(), 0711) == 0);
    const QString folder = scratch.file(QStringLiteral("wspolny"));
    const QByteArray folderName = QFile::encodeName(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("firma.db"));
    makeGroupFolder(folder, users.gid());
    makeGroupDatabase(path, users.gid());
    if (QTest::currentTestFailed())
        return;

    Station alice(path, users.asUser(0));
    Station bob(path, users.asUser(1));
    // Each sees the other's presence.
    QCOMPARE(alice(QStringLiteral("open shared")), QStringLiteral("ok"));
    QCOMPARE(statOf(dao::Presence::sideFile(path)).st_gid, users.gid());
    QCOMPARE(bob(QStringLiteral("open exclusive")), QStringLiteral("err 3045"));
    QCOMPARE(alice(QStringLiteral("close")), QStringLiteral("ok"));

    // A file put in place of the database (here by adding a password) is the group's, as the
    // database was, and the other member goes on with it; twice, the second from encrypted.
    QCOMPARE(alice(QStringLiteral("passwd - nowe")), QStringLiteral("ok"));
    QCOMPARE(statOf(path).st_gid, users.gid());
    QCOMPARE(statOf(path).st_mode & 07777, mode_t(0660));
    QCOMPARE(bob(QStringLiteral("open shared nowe")), QStringLiteral("ok"));
    QCOMPARE(bob(QStringLiteral("insert")), QStringLiteral("ok"));
    QCOMPARE(bob(QStringLiteral("close")), QStringLiteral("ok"));
    QCOMPARE(alice(QStringLiteral("passwd nowe -")), QStringLiteral("ok"));
    QCOMPARE(statOf(path).st_gid, users.gid());

    // A member killed in the middle of a save leaves a journal the other member rolls back.
    QCOMPARE(alice(QStringLiteral("open shared")), QStringLiteral("ok"));
    alice(QStringLiteral("kill"));
    const QString journal = path + QStringLiteral("-journal");
    QVERIFY(QFileInfo::exists(journal));
    QCOMPARE(statOf(journal).st_gid, users.gid());
    QCOMPARE(bob(QStringLiteral("open shared")), QStringLiteral("ok"));
    QCOMPARE(bob(QStringLiteral("insert")), QStringLiteral("ok"));
    QCOMPARE(bob(QStringLiteral("close")), QStringLiteral("ok"));
    {
        dao::Database db = dao::Database::open(path, optionsFor(QStringLiteral("shared")));
        QCOMPARE(rows(db), 5);
        db.close();
    }

    // A database of a group its user is no member of (reached by the bits for others) is not
    // replaced by a file of the user's own group: refused, the database untouched.
    QVERIFY(::chown(QFile::encodeName(path).constData(), 0, 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    Station carol(path, users.asUser(1));
    QCOMPARE(carol(QStringLiteral("passwd - nowe")), QStringLiteral("err 3051"));
    QCOMPARE(statOf(path).st_gid, gid_t(0));
    QCOMPARE(bob(QStringLiteral("open shared")), QStringLiteral("ok"));
    QCOMPARE(bob(QStringLiteral("close")), QStringLiteral("ok"));
    QCOMPARE(filesIn(folder), QStringList { QStringLiteral("firma.db") });

    // A folder the group may only read: what is missing is said, not a file nobody knows of.
    QVERIFY(::chmod(folderName.constData(), 0750) == 0);
    const QString copy = QDir(folder).filePath(QStringLiteral("kopia.db"));
    QCOMPARE(bob(QStringLiteral("copy ") + copy), QStringLiteral("err 3051"));
    QCOMPARE(bob(QStringLiteral("why")),
        QStringLiteral("Nie można otworzyć pliku bazy danych. (brak prawa zapisu w folderze %1)")
            .arg(folder));
}

// In a folder of a group whose new files take their maker's own group, each member's copy of the
// database is the group's as the database is: the other member copies over it and restores from
// it, in turn.
void TestDbPresence::copiesStayOpenToTheGroup()
{
    GroupOfTwo users;
    if (!users.ready())
        QSKIP("making a group and two users needs root (groupadd, useradd): not tested here");
    testsupport::ScratchDir scratch;
    QVERIFY(::chmod(QFile::encodeName(scratch.path()).constData(), 0711) == 0);
    const QString folder = scratch.file(QStringLiteral("wspolny"));
    const QString copies = scratch.file(QStringLiteral("kopie"));
    const QString path = QDir(folder).filePath(QStringLiteral("firma.db"));
    makeGroupFolder(folder, users.gid());
    makeGroupFolder(copies, users.gid());
    makeGroupDatabase(path, users.gid());
    if (QTest::currentTestFailed())
        return;

    Station alice(path, users.asUser(0));
    Station bob(path, users.asUser(1));
    const QString copy = QDir(copies).filePath(QStringLiteral("Kopia-firma.db"));
    for (int round = 0; round < 2; ++round) {
        Station &maker = round == 0 ? alice : bob;
        Station &other = round == 0 ? bob : alice;
        QCOMPARE(maker(QStringLiteral("copy ") + copy), QStringLiteral("ok"));
        QCOMPARE(statOf(copy).st_gid, users.gid());
        QCOMPARE(statOf(copy).st_mode & 07777, mode_t(0660));
        // The other member puts it in place of the database, and copies over it.
        QCOMPARE(other(QStringLiteral("restore ") + copy), QStringLiteral("ok"));
        QCOMPARE(other(QStringLiteral("copy ") + copy), QStringLiteral("ok"));
        QCOMPARE(statOf(path).st_gid, users.gid());
        QCOMPARE(statOf(path).st_mode & 07777, mode_t(0660));
        QCOMPARE(maker(QStringLiteral("open shared")), QStringLiteral("ok"));
        QCOMPARE(maker(QStringLiteral("insert")), QStringLiteral("ok"));
        QCOMPARE(maker(QStringLiteral("close")), QStringLiteral("ok"));
    }
    dao::Database db = dao::Database::open(path, optionsFor(QStringLiteral("shared")));
    QCOMPARE(rows(db), 5);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--station") == 0) {
        QCoreApplication app(argc, argv);
        return runStation(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestDbPresence test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_db_presence.moc"
