// Stations sharing one file: what one process's open database lets another do, whole-file work
// held exclusively from start to end, and the locks of the process kept through it all.
//
// The program runs itself with "--station <database>" as the other station: it reads one
// command a line ("open shared|readonly|exclusive [password]", "begin", "commit", "close") and
// answers "ok" or "err <number>".

#include "dbfixture.h"
#include "platform/db/files.h"
#include "platform/db/presence.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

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
            std::cout << "ok" << std::endl;
        } catch (const dao::Error &e) {
            std::cout << "err " << e.number() << std::endl;
        }
    }
    return 0;
}

// The other station: another process with the database.
class Station {
public:
    explicit Station(const QString &path)
    {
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
