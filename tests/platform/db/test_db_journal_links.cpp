// A database in a folder shared with other users: what another user puts under the name of its
// rollback journal (a link to one of her files, a FIFO, a file of her own) harms no file and
// never makes a save wait.

#include "dbfixture.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using dbfixture::errorOf;

namespace {

// Her file: its first byte 0, so the engine takes it for a journal that needs no rollback.
const QByteArray kHers = QByteArray("\0jej prywatne dane\n", 19);

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(brak)");
}

int rows(dao::Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt();
}

// One save of a station: answers the error number, 0 when it was saved.
qint32 save(const QString &path)
{
    return errorOf([&] {
        dao::Database db = dao::Database::open(path);
        db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('nowy')"));
        db.close();
    });
}

} // namespace

class TestDbJournalLinks : public QObject {
    Q_OBJECT

private slots:
    void plantedJournalHarmsNothing_data();
    void plantedJournalHarmsNothing();
    void anotherUsersJournal();
};

void TestDbJournalLinks::plantedJournalHarmsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to her file") << "link";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link-fifo";
}

void TestDbJournalLinks::plantedJournalHarmsNothing()
{
    QFETCH(QString, kind);
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("firma.db"));
    dbfixture::create(path).close();
    const QString hers = dir.file(QStringLiteral("jej.txt"));
    {
        QFile f(hers);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kHers);
    }
    const QByteArray journal = QFile::encodeName(path + QStringLiteral("-journal"));
    const QByteArray fifo = QFile::encodeName(dir.file(QStringLiteral("kolejka")));
    if (kind == QLatin1String("link")) {
        QVERIFY(::symlink(QFile::encodeName(hers).constData(), journal.constData()) == 0);
    } else if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(journal.constData(), 0666) == 0);
    } else {
        QVERIFY(::mkfifo(fifo.constData(), 0666) == 0);
        QVERIFY(::symlink(fifo.constData(), journal.constData()) == 0);
    }

    // The engine would take what stands there for a journal to roll back: the database is
    // refused (twice: nothing was left half done) and her file is untouched.
    for (int round = 0; round < 2; ++round)
        QVERIFY(save(path) != 0);
    QCOMPARE(contentOf(hers), kHers);
    // Once the name is cleared, the database is whole and saves go on.
    QVERIFY(QFile::remove(QFile::decodeName(journal)));
    {
        dao::Database db = dao::Database::open(path);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(rows(db), 0);
    }
    QCOMPARE(save(path), 0);
    dao::Database db = dao::Database::open(path);
    QCOMPARE(rows(db), 1);
    QCOMPARE(contentOf(hers), kHers);
}

// A journal that is another user's own file, which this user may not write: the save fails and
// her file stays as it was. Run as a second OS user in a child process; needs root.
void TestDbJournalLinks::anotherUsersJournal()
{
    if (::geteuid() != 0)
        QSKIP("a file of another user needs a second OS user (setuid as root): not tested here");
    testsupport::ScratchDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    const QString path = dir.file(QStringLiteral("firma.db"));
    dbfixture::create(path).close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    const QString journal = path + QStringLiteral("-journal");
    {
        QFile f(journal);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kHers);
    }
    QVERIFY(::chmod(QFile::encodeName(journal).constData(), 0600) == 0);

    QProcess other;
    other.setChildProcessModifier([] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(127);
    });
    other.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--save"), path });
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(other.exitStatus(), QProcess::NormalExit);
    QVERIFY2(other.exitCode() == 1, other.readAllStandardError().constData());
    QCOMPARE(contentOf(journal), kHers);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--save") == 0)
        return save(QString::fromLocal8Bit(argv[2])) == 0 ? 0 : 1;
    TestDbJournalLinks test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_db_journal_links.moc"
