// The database file operations against other stations and kills: one that has open the file an
// operation would write over (save as onto it, rename onto its name) makes the operation refuse,
// and a run killed half-way leaves nothing more readable than the database, the next operation
// clearing what it left.

#include "fileopsfixture.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using fileops::World;
using vui::Answer;

namespace {

const QString kPassword = QStringLiteral("tajne1");

// Another program's writer of path (key: its password, "" when plain), killed in the middle of a
// save: its journal stays beside the file, to be rolled into whatever file stands at path next.
void leaveHotJournal(const QString &path, const QString &key)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray password = key.toUtf8();
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (!password.isEmpty())
            sqlite3_key(db, password.constData(), int(password.size()));
        // A small cache spills the changed pages into the file before the end.
        sqlite3_exec(db,
            "PRAGMA cache_size=5; BEGIN; CREATE TABLE zapis (a); WITH RECURSIVE n(i) AS (SELECT 1 "
            "UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO zapis SELECT "
            "randomblob(200) FROM n;",
            nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
}

} // namespace

class TestAdminFileOpsKills : public QObject {
    Q_OBJECT
private slots:
    void replacingAFileInUse_data();
    void replacingAFileInUse();
    void killedHalfWay_data();
    void killedHalfWay();
    void staleJournalBesideTheTarget_data();
    void staleJournalBesideTheTarget();
};

void TestAdminFileOpsKills::replacingAFileInUse_data()
{
    QTest::addColumn<QString>("op");
    QTest::newRow("save as over it") << "zapisz";
    QTest::newRow("rename onto it") << "nazwa";
}

void TestAdminFileOpsKills::replacingAFileInUse()
{
    QFETCH(QString, op);
    World w(kPassword);
    // Another database beside this one, with one row of its own, that a station has open.
    const QString other = w.h.scratch().file(QStringLiteral("inna.db"));
    dao::copyDatabase(w.path, kPassword, other);
    {
        dao::OpenOptions o;
        o.password = kPassword;
        dao::Database db = dao::Database::open(other, o);
        db.execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('inna', '1')"));
    }
    const QHash<QString, qint64> otherCounts = fileops::rowCounts(other, kPassword);
    auto &p = w.h.prompts();
    // The operation, with the message its refusal shows (none: it goes through).
    const auto run = [&](const QString &refused) {
        if (op == QLatin1String("zapisz")) {
            p.answerFile(other).answer(Answer::Yes, QStringLiteral("istnieje na dysku"));
            if (!refused.isEmpty())
                p.answer(Answer::Ok, refused);
            BaseSaveAs(w.path);
            return true;
        }
        p.answer(Answer::Yes, QStringLiteral("Baza danych o nazwie: inna istnieje na dysku."));
        if (!refused.isEmpty())
            p.answer(Answer::Ok, refused);
        return BaseRename(w.path, QStringLiteral("test"), QStringLiteral("inna"));
    };
    {
        fileops::Station station(other, kPassword);
        QVERIFY(station.ready());
        const bool done = run(op == QLatin1String("zapisz")
                ? QStringLiteral("Aby wykonać kopię bazy wymagane jest zamknięcie innych aplikacji "
                                 "korzystających z bazy.")
                : QStringLiteral("Błąd zmiany nazwy bazy: test. Sprawź czy baza nie jest otwarta "
                                 "przez inny program i/lub użytkownika."));
        QVERIFY(!done || op == QLatin1String("zapisz"));
        w.h.verify();
        // The file the station has open is the one it had, whole; this database is as it was.
        QCOMPARE(fileops::rowCounts(other, kPassword), otherCounts);
        w.unchanged();
        QCOMPARE(BaseDatabase.path(), w.path);
        QVERIFY(BaseConnected);
    }
    // Once nobody has it open, it is replaced.
    QVERIFY(run(QString()));
    w.h.verify();
    const QString now = op == QLatin1String("zapisz") ? other : BaseDatabase.path();
    QCOMPARE(now, other);
    QCOMPARE(fileops::rowCounts(other, kPassword), w.counts);
    QVERIFY(w.errors.reports().isEmpty());
}

void TestAdminFileOpsKills::killedHalfWay_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("password");
    QTest::newRow("adding the password, the new file staged") << "haslo" << QString();
    QTest::newRow("removing the password, the new file staged") << "haslo" << kPassword;
    QTest::newRow("repair, the new file staged") << "naprawa" << kPassword;
    QTest::newRow("repair, just renamed onto the database") << "naprawa po" << QString();
}

void TestAdminFileOpsKills::killedHalfWay()
{
    QFETCH(QString, op);
    QFETCH(QString, password);
    World w(password);
    BaseDisconnect();
    // The database is its owner's alone, and any new file would be readable by everyone.
    QVERIFY(::chmod(QFile::encodeName(w.path).constData(), 0600) == 0);
    fileops::runUntilKilled({ QStringLiteral("--killed"), op, w.path,
        password.isEmpty() ? QStringLiteral("-") : password, w.work });
    if (QTest::currentTestFailed())
        return;

    // What the killed run left (there is something), none of it readable by others.
    QStringList left;
    fileops::leftOwnerOnly(w.path, w.work, left);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(left.size() > 1, qPrintable(left.join(QLatin1Char(' '))));

    // The next operation that holds the file (a repair) clears it all and finds every row.
    admin::repairDatabase(w.path, password, QDir(w.work).filePath(QStringLiteral("naprawa.db")));
    QCOMPARE(fileops::filesIn(QFileInfo(w.path).absolutePath()),
        QStringList({ QStringLiteral("test.db") }));
    QStringList kept = fileops::filesIn(w.work);
    kept.removeAll(QStringLiteral("test przed naprawą.db")); // kept by the killed repair by design
    QCOMPARE(kept, QStringList({ QStringLiteral("naprawa.db") }));
    w.unchanged();
}

void TestAdminFileOpsKills::staleJournalBesideTheTarget_data()
{
    QTest::addColumn<QString>("op");
    QTest::newRow("save as onto it, twice") << "zapisz";
    QTest::newRow("rename onto its name") << "nazwa";
}

// A file replaced by a save as or a rename leaves behind the journal its killed writer left: the
// database put there is never rolled back with another file's pages.
void TestAdminFileOpsKills::staleJournalBesideTheTarget()
{
    QFETCH(QString, op);
    World w(kPassword);
    const QString folder = op == QLatin1String("zapisz")
        ? w.h.scratch().file(QStringLiteral("inne"))
        : QFileInfo(w.path).absolutePath();
    QDir().mkpath(folder);
    const QString other = QDir(folder).filePath(QStringLiteral("stara.db"));
    {
        dao::OpenOptions o;
        o.create = true;
        dao::Database db = dao::Database::open(other, o);
        db.execute(QStringLiteral("CREATE TABLE stare (a)"));
        db.execute(QStringLiteral("INSERT INTO stare VALUES ('stary')"));
    }
    const QString journal = other + QStringLiteral("-journal");
    auto &p = w.h.prompts();
    for (int run = 0; run < (op == QLatin1String("zapisz") ? 2 : 1); ++run) {
        leaveHotJournal(other, run == 0 ? QString() : kPassword);
        QVERIFY(QFileInfo::exists(journal));
        if (op == QLatin1String("zapisz")) {
            p.answerFile(other).answer(Answer::Yes, QStringLiteral("istnieje na dysku"));
            BaseSaveAs(w.path);
            QCOMPARE(BaseDatabase.path(), w.path);
        } else {
            p.answer(Answer::Yes, QStringLiteral("Baza danych o nazwie: stara istnieje na dysku."));
            QVERIFY(BaseRename(w.path, QStringLiteral("test"), QStringLiteral("stara")));
            QCOMPARE(BaseDatabase.path(), other);
        }
        w.h.verify();
        QVERIFY(BaseConnected);
        QVERIFY(!QFileInfo::exists(journal));
        BaseDisconnect();
        QCOMPARE(fileops::rowCounts(other, kPassword), w.counts);
        BaseReopen();
    }
    QVERIFY(w.errors.reports().isEmpty());
}

// The killed run, in a process of its own: "--killed <op> <database> <password or -> <working
// folder>" runs the operation and kills itself with SIGKILL at its stage.
int runKilled(int argc, char **argv)
{
    if (argc != 6 || std::strcmp(argv[1], "--killed") != 0)
        return -1;
    QCoreApplication app(argc, argv);
    const QString op = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    QString password = QString::fromLocal8Bit(argv[4]);
    if (password == QLatin1String("-"))
        password.clear();
    const QString work = QString::fromLocal8Bit(argv[5]);
    using S = admin::FileOpStage;
    const S at = op == QLatin1String("haslo") ? S::PasswordStaged
        : op == QLatin1String("naprawa")      ? S::RepairExported
                                              : S::RepairPlaced;
    admin::setFileOpsTestHook([at](S stage, const QString &) {
        if (stage == at)
            ::raise(SIGKILL);
    });
    try {
        if (op == QLatin1String("haslo"))
            admin::changeDatabasePassword(
                path, password, password.isEmpty() ? QStringLiteral("nowe1") : QString());
        else
            admin::repairDatabase(
                path, password, QDir(work).filePath(QStringLiteral("test przed naprawą.db")));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 2; // not killed
}

int main(int argc, char **argv)
{
    const int station = fileops::runStation(argc, argv);
    if (station >= 0)
        return station;
    const int killed = runKilled(argc, argv);
    if (killed >= 0)
        return killed;
    QApplication app(argc, argv);
    TestAdminFileOpsKills test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_admin_fileops_kills.moc"
