// Settings kept in the database (dbpar), the program table test and the connection state.

#include "core/basepar.h"
#include "core/connection.h"
#include "core/errorreport.h"
#include "platform/db/error.h"
#include "support/beforefirstwrite.h"
#include "support/testsupport.h"

// Each slot gets a new file with dbpar and dbprg tables, so rows() counts only what that slot
// wrote.
class TestBasePar : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readInsertsDefaultOnce();
    void saveCutsKeyAndReplaces();
    void saveRefusesValueThatDoesNotFit();
    void readOnlyDatabaseAnswersDefault();
    void nullValueIsReported();
    void keyWrittenByAnotherStationMeanwhile_data();
    void keyWrittenByAnotherStationMeanwhile();
    void programExists();
    void connectAndDisconnect();

private:
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    QString m_path;
    dao::Database m_db;
    // Created after the schema is made, so it holds only reports raised by the slot itself.
    std::unique_ptr<verrors::Recorder> m_recorder;
    // Number of rows in dbpar, to tell whether a read or save inserted one.
    int rows() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM dbpar")).toInt(); }
};

void TestBasePar::init()
{
    m_dir = std::make_unique<testsupport::ScratchDir>();
    m_path = m_dir->file(QStringLiteral("p.db"));
    dao::OpenOptions o;
    o.create = true;
    m_db = dao::Database::open(m_path, o);
    // Indpar is a 50-character NOCASE primary key and wartosc holds up to 255; dbprg lists one
    // program, FA at 2.17.
    m_db.executeScript(QStringLiteral(
        "CREATE TABLE dbpar (Indpar VARCHAR(50) NOT NULL COLLATE NOCASE PRIMARY KEY, "
        "wartosc VARCHAR(255) COLLATE NOCASE);"
        "CREATE TABLE dbprg (Indprg VARCHAR(2) NOT NULL COLLATE NOCASE PRIMARY KEY, VerMajor "
        "INTEGER, "
        "VerMinor INTEGER);"
        "INSERT INTO dbprg VALUES ('FA', 2, 17);"));
    m_recorder = std::make_unique<verrors::Recorder>();
}

void TestBasePar::cleanup()
{
    // Reverse order of setup: reporting stops, the global connection and this handle close, then
    // the folder holding p.db is removed.
    m_recorder.reset();
    BaseDisconnect();
    m_db.close();
    m_dir.reset();
}

void TestBasePar::readInsertsDefaultOnce()
{
    QCOMPARE(BaseParRead(m_db, QStringLiteral("BaseReadOnly"), QStringLiteral("0")),
        QStringLiteral("0"));
    // The first read inserts the key with its default and returns it.
    QCOMPARE(rows(), 1);
    // Keys compare without regard to letter case; the stored value wins over a new default.
    QCOMPARE(BaseParRead(m_db, QStringLiteral("BASEREADONLY"), QStringLiteral("1")),
        QStringLiteral("0"));
    // Still one row: BASEREADONLY and BaseReadOnly are the same key under NOCASE.
    QCOMPARE(rows(), 1);
    QCOMPARE(BaseParRead(m_db, QStringLiteral("UPRADFADOK"), QString()), QString());
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestBasePar::saveCutsKeyAndReplaces()
{
    const QString key60 = QString(60, QLatin1Char('k'));
    BaseParSave(m_db, key60, QStringLiteral("a"));
    BaseParSave(m_db, key60, QStringLiteral("b"));
    // A 60-character key is stored as its first 50, and the second save replaced the value rather
    // than adding a row.
    QCOMPARE(rows(), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"),
                     { key60.left(50) })
                 .toString(),
        QStringLiteral("b"));
    // 255 characters, the column's full width, come back whole.
    BaseParSave(m_db, QStringLiteral("x"), QString(255, QLatin1Char('v')));
    QCOMPARE(BaseParRead(m_db, QStringLiteral("x"), QString()).size(), 255);
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestBasePar::saveRefusesValueThatDoesNotFit()
{
    BaseParSave(m_db, QStringLiteral("UPRADSWRSP"), QStringLiteral("stara"));
    // 300 characters exceed the 255 of wartosc: one FieldTooSmall report, and "stara" stays.
    BaseParSave(m_db, QStringLiteral("UPRADSWRSP"), QString(300, QLatin1Char('1')));
    QCOMPARE(m_recorder->reports().size(), 1);
    QCOMPARE(m_recorder->reports().at(0).procedure, QStringLiteral("BaseParSave"));
    QCOMPARE(m_recorder->reports().at(0).number, dao::err::FieldTooSmall);
    QCOMPARE(BaseParRead(m_db, QStringLiteral("UPRADSWRSP"), QString()), QStringLiteral("stara"));
}

void TestBasePar::readOnlyDatabaseAnswersDefault()
{
    dao::OpenOptions o;
    o.readOnly = true;
    dao::Database ro = dao::Database::open(m_path, o);
    // On a read-only connection the default comes back, nothing is inserted (rows() through m_db
    // sees 0) and nothing is reported.
    QCOMPARE(
        BaseParRead(ro, QStringLiteral("RapStandard"), QStringLiteral("1")), QStringLiteral("1"));
    QVERIFY(m_recorder->reports().isEmpty());
    QCOMPARE(rows(), 0);
}

void TestBasePar::nullValueIsReported()
{
    m_db.execute(QStringLiteral("INSERT INTO dbpar (Indpar) VALUES ('pusty')"));
    // A NULL value gives an empty string, not the default "d", and one report under BaseParRead.
    QCOMPARE(BaseParRead(m_db, QStringLiteral("pusty"), QStringLiteral("d")), QString());
    QCOMPARE(m_recorder->reports().size(), 1);
    QCOMPARE(m_recorder->reports().at(0).procedure, QStringLiteral("BaseParRead"));
}

void TestBasePar::keyWrittenByAnotherStationMeanwhile_data()
{
    QTest::addColumn<bool>("save"); // BaseParSave, else BaseParRead
    QTest::addColumn<QString>("expected"); // what this station then reads
    // Two stations starting on a file at once both find the key missing.
    QTest::newRow("read: the other station's default stands") << false << QStringLiteral("B");
    QTest::newRow("save: this station's value replaces it") << true << QStringLiteral("A");
}

void TestBasePar::keyWrittenByAnotherStationMeanwhile()
{
    QFETCH(bool, save);
    QFETCH(QString, expected);
    // A second connection to the same file acts as the other station.
    dao::Database station = dao::Database::open(m_path);
    {
        // The guard runs the insert of 'B' just before m_db's first write, so the key is already
        // there when this station writes.
        testsupport::BeforeFirstWrite meanwhile(m_db, [&] {
            station.execute(
                QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('RapStandard', 'B')"));
        });
        // Save: its A replaces B. Read: B is returned and the default A is not written.
        if (save)
            BaseParSave(m_db, QStringLiteral("RapStandard"), QStringLiteral("A"));
        else
            QCOMPARE(BaseParRead(m_db, QStringLiteral("RapStandard"), QStringLiteral("A")),
                expected);
        QVERIFY(meanwhile.ran()); // the other station did write in between
    }
    // The guard's block ends first, then the second connection closes.
    station.close();
    QVERIFY(m_recorder->reports().isEmpty());
    QCOMPARE(rows(), 1);
    QCOMPARE(BaseParRead(m_db, QStringLiteral("RapStandard"), QString()), expected);
}

void TestBasePar::programExists()
{
    QVERIFY(BaseProgramExists(m_db, QStringLiteral("FA")));
    // The program code matches regardless of letter case.
    QVERIFY(BaseProgramExists(m_db, QStringLiteral("fa")));
    QVERIFY(!BaseProgramExists(m_db, QStringLiteral("KB")));
    m_db.execute(QStringLiteral("DROP TABLE dbprg"));
    QVERIFY(!BaseProgramExists(m_db, QStringLiteral("FA"))); // an unreadable table proves nothing
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestBasePar::connectAndDisconnect()
{
    // The third argument asks for read-only mode, which both BaseReadOnlyMode and the connection
    // show.
    QVERIFY(BaseConnect(m_path, QStringLiteral("ignored for a plain file"), true, false));
    QVERIFY(BaseConnected);
    QVERIFY(BaseReadOnlyMode);
    QVERIFY(BaseDatabase.readOnly());
    // A recordset held on the global connection, to see it closed by the failed switch.
    BaseRecordset = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM dbprg"));
    // Switching to a file that cannot be opened leaves nothing open and keeps the old password.
    QVERIFY(
        !BaseConnect(m_dir->file(QStringLiteral("brak.db")), QStringLiteral("x"), false, false));
    QVERIFY(!BaseConnected);
    QVERIFY(!BaseRecordset.isOpen());
    // The "x" of the failed attempt is not kept.
    QCOMPARE(BasePassword, QStringLiteral("ignored for a plain file"));
    QCOMPARE(m_recorder->reports().size(), 1);
    QCOMPARE(m_recorder->reports().at(0).procedure, QStringLiteral("BaseConnect"));
    QCOMPARE(m_recorder->reports().at(0).number, dao::err::FileNotFound);
    BaseDisconnect(); // nothing open: nothing happens, nothing reported
    QCOMPARE(m_recorder->reports().size(), 1);
}

QTEST_GUILESS_MAIN(TestBasePar)
#include "test_basepar.moc"
