// A database in a folder shared with other users: what another user puts under the name of its
// rollback journal (a link to one of her files, a FIFO, a file of her own) harms no file and
// never makes a save wait; nor does a FIFO or a link under any other name the database layer
// opens there (a copy's target and its side files, an export's ".lock", a super-journal, the
// source of a file copy, the presence of stations).

#include "dbfixture.h"
#include "platform/db/files.h"
#include "support/bounded.h"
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
    void plantedNamesFreezeNothing_data();
    void plantedNamesFreezeNothing();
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

void TestDbJournalLinks::plantedNamesFreezeNothing_data()
{
    QTest::addColumn<QString>("planted"); // a FIFO, or "name>target" for a link
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("error"); // what the action answers: 0, or the error it throws
    // The rolling copy's name is fixed: easy to plant before the next backup.
    QTest::newRow("FIFO as the copy's index of the write-ahead log") << "Kopia k.db-shm"
                                                                     << "copy" << 0;
    QTest::newRow("FIFO as the copy itself") << "Kopia k.db"
                                             << "copy" << 0;
    QTest::newRow("FIFO as an export's presence file") << "raport.pdf.lock"
                                                       << "sign" << 0;
    QTest::newRow("FIFO as a super-journal of the database") << "k.db-mj0A1B2C9FF"
                                                             << "exclusive" << 0;
    QTest::newRow("FIFO as the journal a super-journal lists") << "inna.db-journal"
                                                               << "exclusive" << 0;
    QTest::newRow("FIFO as a file copy's source") << "stara.db"
                                                  << "copyFile" << 3051;
    QTest::newRow("link as a file copy's source: not followed") << "stara.db>k.db"
                                                                << "copyFile" << 3051;
    QTest::newRow("FIFO as the presence file, not writable by the user") << "k.db.lock"
                                                                         << "open" << 3051;
}

// Each action runs in a child process under a time limit: before, each waited for ever in open().
void TestDbJournalLinks::plantedNamesFreezeNothing()
{
    QFETCH(QString, planted);
    QFETCH(QString, action);
    QFETCH(int, error);
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("k.db"));
    {
        dao::Database db = dbfixture::create(path);
        db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('pierwszy')"));
    }
    QFile pdf(dir.file(QStringLiteral("raport.pdf")));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    // A super-journal whose child is the FIFO.
    QFile super(dir.file(QStringLiteral("k.db-mj0A1B2C9FF")));
    if (planted == QLatin1String("inna.db-journal")) {
        QVERIFY(super.open(QIODevice::WriteOnly));
        super.write(QFile::encodeName(dir.file(planted)) + '\0');
        super.close();
    }
    const QStringList link = planted.split(QLatin1Char('>'));
    const QByteArray name = QFile::encodeName(dir.file(link.first()));
    if (link.size() == 2)
        QVERIFY(
            ::symlink(QFile::encodeName(dir.file(link.last())).constData(), name.constData()) == 0);
    else
        QVERIFY(::mkfifo(name.constData(), planted.endsWith(QLatin1String(".lock")) ? 0444 : 0666)
            == 0);

    const QString copy = dir.file(QStringLiteral("Kopia k.db"));
    const testsupport::Bounded run = testsupport::runBounded([&] {
        return dbfixture::errorOf([&] {
            if (action == QLatin1String("copy")) {
                dao::copyDatabase(path, QString(), copy);
            } else if (action == QLatin1String("sign")) {
                if (dao::databaseSign(pdf.fileName()) != dao::DatabaseSign::None)
                    dao::raise(1, QString());
            } else if (action == QLatin1String("exclusive")) {
                dao::OpenOptions o;
                o.exclusive = true;
                dao::Database::open(path, o).close();
            } else if (action == QLatin1String("copyFile")) {
                dao::copyFile(QFile::decodeName(name), dir.file(QStringLiteral("nowa.db")), 0600);
            } else {
                dao::Database::open(path).close();
            }
        });
    });
    QVERIFY2(run.finished, qPrintable(run.why));
    QCOMPARE(run.answer, error);
    if (action == QLatin1String("copy")) {
        dao::Database db = dao::Database::open(copy);
        QCOMPARE(rows(db), 1);
    }
    // A refused copy leaves nothing under the target's name.
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("nowa.db"))));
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
