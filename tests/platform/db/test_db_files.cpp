// Whole-file operations: compacting, copying a database in use and changing its password.

#include "dbfixture.h"
#include "platform/db/files.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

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

QTEST_GUILESS_MAIN(TestDbFiles)
#include "test_db_files.moc"
