#include "core/regstore.h"
#include "dravik/structure.h"
#include "platform/db/database.h"
#include "platform/settings/store.h"
#include "support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {

QString status()
{
    const auto v = vsettings::store().value(RegKeyDravik, dravik::kStatusValue);
    return v ? v->string : QStringLiteral("(brak)");
}

// The program sets the value to "?" before it starts the tool.
void markStarted()
{
    RegSave(RegKeyDravik, dravik::kStatusValue, QStringLiteral("?"));
}

QString programVersion(const QString &path, const QString &password = QString())
{
    dao::OpenOptions o;
    o.password = password;
    dao::Database db = dao::Database::open(path, o);
    return db
        .scalar(QStringLiteral("SELECT VerMajor || '.' || VerMinor FROM dbprg WHERE indprg = 'FA'"))
        .toString();
}

} // namespace

class TestDravikCommand : public QObject {
    Q_OBJECT

private slots:
    // Keying a protected file is slow on purpose; it is made once and copied.
    void initTestCase()
    {
        QVERIFY(m_protected.isValid());
        dravik::createOrUpgrade(protectedTemplate(), QStringLiteral("tajne"));
    }
    void init() { m_scratch = std::make_unique<testsupport::ScratchDir>(); }
    void cleanup() { m_scratch.reset(); }

    void reportsTheOutcome_data();
    void reportsTheOutcome();
    void toolAsTheProgramStartsIt();
    void toolRefusesOtherArguments();
    void toolMakesASampleDatabase();

private:
    QString protectedTemplate() const { return m_protected.filePath(QStringLiteral("wzor.db")); }
    QTemporaryDir m_protected;
    std::unique_ptr<testsupport::ScratchDir> m_scratch;
};

void TestDravikCommand::reportsTheOutcome_data()
{
    QTest::addColumn<QString>("file"); // how the file is prepared
    QTest::addColumn<QString>("argumentPrefix");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("missing file is created") << "missing"
                                             << "A|" << QByteArray() << 0 << "Ok";
    QTest::newRow("empty file is created") << "empty"
                                           << "A|" << QByteArray() << 0 << "Ok";
    QTest::newRow("older structure") << "older"
                                     << "A|" << QByteArray() << 0 << "Ok";
    QTest::newRow("password given") << "protected"
                                    << "A|" << QByteArray("tajne\n") << 0 << "Ok";
    QTest::newRow("password with CR LF") << "protected"
                                         << "A|" << QByteArray("tajne\r\n") << 0 << "Ok";
    QTest::newRow("wrong password") << "protected"
                                    << "A|" << QByteArray("zle\n") << 1 << "Error";
    QTest::newRow("no password") << "protected"
                                 << "A|" << QByteArray() << 1 << "Error";
    QTest::newRow("text file") << "text"
                               << "A|" << QByteArray() << 1 << "Error";
    QTest::newRow("folder") << "folder"
                            << "A|" << QByteArray() << 1 << "Error";
    QTest::newRow("no path") << "none"
                             << "A|" << QByteArray() << 2 << "Error";
    QTest::newRow("no A| prefix") << "older"
                                  << "" << QByteArray() << 2 << "Error";
}

void TestDravikCommand::reportsTheOutcome()
{
    QFETCH(QString, file);
    QFETCH(QString, argumentPrefix);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);

    QString path = m_scratch->file(QStringLiteral("baza firmy.db"));
    if (file == QLatin1String("empty")) {
        QFile(path).open(QIODevice::WriteOnly);
    } else if (file == QLatin1String("older")) {
        dao::OpenOptions o;
        o.create = true;
        dao::Database db = dao::Database::open(path, o);
        db.executeScript(
            QStringLiteral("CREATE TABLE dbprg (indprg VARCHAR(2), VerMajor SMALLINT, "
                           "VerMinor SMALLINT); INSERT INTO dbprg VALUES ('FA', 2, 15)"));
    } else if (file == QLatin1String("protected")) {
        QVERIFY(QFile::copy(protectedTemplate(), path));
    } else if (file == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("To nie jest baza danych.\n");
    } else if (file == QLatin1String("folder")) {
        path = m_scratch->path();
    } else if (file == QLatin1String("none")) {
        path.clear();
    }

    markStarted();
    QTextStream stream(&input);
    QCOMPARE(dravik::runUpgradeCommand(argumentPrefix + path, stream), exitCode);
    QCOMPARE(status(), outcome);
    if (outcome == QLatin1String("Ok"))
        QCOMPARE(programVersion(path,
                     file == QLatin1String("protected") ? QStringLiteral("tajne") : QString()),
            QStringLiteral("2.17"));
}

// The program writes the password as one line on the tool's standard input.
void TestDravikCommand::toolAsTheProgramStartsIt()
{
    const QString path = m_scratch->file(QStringLiteral("chroniona.db"));
    QVERIFY(QFile::copy(protectedTemplate(), path));
    markStarted();
    QProcess tool;
    tool.start(QStringLiteral(DRAVIK_PATH), { QStringLiteral("A|") + path });
    QVERIFY(tool.waitForStarted());
    tool.write("tajne\n");
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(status(), QStringLiteral("Ok"));
    QVERIFY(!tool.readAllStandardError().contains("tajne"));
}

void TestDravikCommand::toolRefusesOtherArguments()
{
    QProcess tool;
    tool.start(QStringLiteral(DRAVIK_PATH), { QStringLiteral("--nieznana") });
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY(QString::fromLocal8Bit(tool.readAllStandardError())
                .contains(QStringLiteral("Nieznany argument")));
}

void TestDravikCommand::toolMakesASampleDatabase()
{
    const QString path = m_scratch->file(QStringLiteral("przyklad.db"));
    const QStringList args = { QStringLiteral("--sample"), path, QStringLiteral("--contractors"),
        QStringLiteral("4"), QStringLiteral("--products"), QStringLiteral("5"),
        QStringLiteral("--documents"), QStringLiteral("7"), QStringLiteral("--lines"),
        QStringLiteral("2"), QStringLiteral("--shortlist"), QStringLiteral("Przykład") };
    QCOMPARE(QProcess::execute(QStringLiteral(DRAVIK_PATH), args), 0);
    {
        dao::Database db = dao::Database::open(path);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt(), 7);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM dboso")).toInt(), 0);
    }
    QCOMPARE(
        RegRead(RegKeyBazy + QStringLiteral("\\Przykład"), QStringLiteral("Folder"), QString()),
        path);
    // An existing file is never overwritten.
    QCOMPARE(QProcess::execute(QStringLiteral(DRAVIK_PATH), args), 1);
}

QTEST_GUILESS_MAIN(TestDravikCommand)
#include "tst_dravik_command.moc"
