// Opening database files: passwords, files that are no database, read-only and exclusive use.

#include "dbfixture.h"
#include "platform/db/files.h"
#include "support/testsupport.h"

#include <QFile>

using namespace dbfixture;

// Each slot makes its files in its own ScratchDir, so no test depends on files left by another.
class TestDbOpen : public QObject {
    Q_OBJECT

private slots:
    void plainFileOpensWithoutKeyAndIgnoresPassword();
    void encryptedFileNeedsItsPassword();
    void fileKinds();
    void readOnlyRefusesWrites();
    void exclusiveLockSeenBySecondConnection();
    void sharedOpenLetsTwoConnectionsWork();
};

void TestDbOpen::plainFileOpensWithoutKeyAndIgnoresPassword()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("plain.db"));
    create(path).execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('A')"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A file made without a password starts with the standard 16-byte SQLite header, so it is
    // stored unencrypted.
    QCOMPARE(f.read(16), QByteArray("SQLite format 3\0", 16));
    f.close();

    // A password given for an unencrypted file is ignored: the open succeeds and encrypted() stays
    // false.
    dao::OpenOptions o;
    o.password = QStringLiteral("whatever");
    dao::Database db = dao::Database::open(path, o);
    QVERIFY(!db.encrypted());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt(), 1);
}

void TestDbOpen::encryptedFileNeedsItsPassword()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("secret.db"));
    create(path, QStringLiteral("Tajne1"))
        .execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('Żółw')"));
    // Creating with a password gives a file that probeFile reports as Encrypted.
    QCOMPARE(dao::probeFile(path), dao::FileKind::Encrypted);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("swkon")); // nothing readable in the file
    f.close();

    dao::OpenOptions o;
    // Opening with no password fails with NotValidPassword, and so does a password that differs
    // only in letter case.
    QCOMPARE(errorOf([&] { dao::Database::open(path, o); }), dao::err::NotValidPassword);
    o.password = QStringLiteral("tajne1"); // passwords respect letter case
    QCOMPARE(errorOf([&] { dao::Database::open(path, o); }), dao::err::NotValidPassword);
    o.password = QStringLiteral("Tajne1");
    dao::Database db = dao::Database::open(path, o);
    QVERIFY(db.encrypted());
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT Nazwa FROM swkon")).toString(), QStringLiteral("Żółw"));
}

void TestDbOpen::fileKinds()
{
    testsupport::ScratchDir dir;
    dao::OpenOptions o;
    // A missing file is not created by the open: it fails with FileNotFound.
    QCOMPARE(errorOf([&] { dao::Database::open(dir.file(QStringLiteral("none.db")), o); }),
        dao::err::FileNotFound);

    const QString odd = dir.file(QStringLiteral("odd.db"));
    QFile f(odd);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is a text file, not a database");
    f.close();
    // Text in the file is told apart in two ways: probeFile answers NotDatabase, and open throws
    // NotADatabase.
    QCOMPARE(dao::probeFile(odd), dao::FileKind::NotDatabase);
    QCOMPARE(errorOf([&] { dao::Database::open(odd, o); }), dao::err::NotADatabase);

    // An empty file is a new database without structure.
    const QString empty = dir.file(QStringLiteral("empty.db"));
    f.setFileName(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // A zero-byte file opens without error and has no tables.
    dao::Database db = dao::Database::open(empty, o);
    QVERIFY(db.tableNames().isEmpty());
    QVERIFY(!db.tableExists(QStringLiteral("dbprg")));

    // Random bytes of a page multiple look encrypted: a key that does not open them is 3031.
    const QString noise = dir.file(QStringLiteral("noise.db"));
    f.setFileName(noise);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1024, '\x5a'));
    f.close();
    o.password = QStringLiteral("x");
    QCOMPARE(errorOf([&] { dao::Database::open(noise, o); }), dao::err::NotValidPassword);
}

void TestDbOpen::readOnlyRefusesWrites()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("ro.db"));
    create(path).execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('A')"));
    dao::OpenOptions o;
    o.readOnly = true;
    // A read-only open reports readOnly(), and an INSERT through execute throws ReadOnly.
    dao::Database db = dao::Database::open(path, o);
    QVERIFY(db.readOnly());
    QCOMPARE(errorOf([&] { db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('B')")); }),
        dao::err::ReadOnly);
    // A recordset from a read-only database is not updatable, and edit throws ReadOnly. The count
    // stays 1, so the refused writes added no row.
    dao::Recordset rs = db.openTable(QStringLiteral("swkon"));
    QVERIFY(!rs.updatable());
    QCOMPARE(errorOf([&] { rs.edit(); }), dao::err::ReadOnly);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt(), 1);
}

void TestDbOpen::exclusiveLockSeenBySecondConnection()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("ex.db"));
    create(path).close();
    dao::OpenOptions ex;
    ex.exclusive = true;
    // The holder keeps its exclusive open until it is closed further down.
    dao::Database holder = dao::Database::open(path, ex);

    dao::OpenOptions other;
    // A 50 ms busy timeout keeps any wait on the lock short before the second open is refused.
    other.busyTimeoutMs = 50;
    // The second open is refused with ExclusiveUse both as a normal open and as another exclusive
    // one.
    QCOMPARE(errorOf([&] { dao::Database::open(path, other); }), dao::err::ExclusiveUse);
    other.exclusive = true;
    QCOMPARE(errorOf([&] { dao::Database::open(path, other); }), dao::err::ExclusiveUse);

    // The holder itself works normally, and the file is free once it is closed.
    holder.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('A')"));
    holder.close();
    other.exclusive = false;
    // After the holder closes, a normal open sees the row it inserted: a count of 1.
    QCOMPARE(dao::Database::open(path, other)
                 .scalar(QStringLiteral("SELECT count(*) FROM swkon"))
                 .toInt(),
        1);
}

void TestDbOpen::sharedOpenLetsTwoConnectionsWork()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("shared.db"));
    // Both connections open this encrypted file with the same password and a short busy timeout.
    create(path, QStringLiteral("k")).close();
    dao::OpenOptions o;
    o.password = QStringLiteral("k");
    o.busyTimeoutMs = 50;
    dao::Database a = dao::Database::open(path, o);
    dao::Database b = dao::Database::open(path, o);
    a.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('A')"));
    // Connection b sees the row that connection a inserted outside any transaction.
    QCOMPARE(b.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt(), 1);

    // A write transaction takes the write lock at its start: the second station waits, then
    // is told the file is locked, instead of both numbering the same document.
    a.beginTrans();
    QCOMPARE(errorOf([&] { b.beginTrans(); }), dao::err::LockedByOtherUser);
    // The refused beginTrans leaves b with no transaction open, so b can start one cleanly later.
    QCOMPARE(b.transactionDepth(), 0);
    a.commitTrans();
    // Once a commits, the write lock is free and b's transaction begins and commits.
    b.beginTrans();
    b.commitTrans();
}

QTEST_GUILESS_MAIN(TestDbOpen)
#include "test_db_open.moc"
