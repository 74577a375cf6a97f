// The numbering continuity check over a month of a register, with the user's answers scripted.

#include "core/connection.h"
#include "forms_common/continuity.h"
#include "platform/errors/errors.h"
#include "support/scriptedprompts.h"
#include "support/testsupport.h"

namespace {

// A scripted answer is registered under this text followed by the number just before the gap, for
// example "2." for the month 1, 2, 4, 5.
const QString kContinuity
    = QStringLiteral("utraty ciągłości numeracji dokumentów w rejestrze za lub przed numerem: ");
const QString kChronology = QStringLiteral("utraty chronologii numeracji dokumentów");

} // namespace

class TestContinuity : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noQuestion_data();
    void noQuestion();
    void continuityBreak_data();
    void continuityBreak();
    void chronologyBreak();
    void failingQueryRollsBack();
    void checkInsideTransactionAsksNothing();
    void questionInsideTransactionFailsTheTest();
    void saveAsksOnceWhenNothingChanged();
    void saveAsksAgainWhenOutcomeChanged_data();
    void saveAsksAgainWhenOutcomeChanged();
    void refusedOrFailedWriteRollsBack();

private:
    void fill(const QVariantList &numbers, int month = 3);
    int count()
    {
        // The count covers every row of fadok, including the two extra rows that fill always adds.
        return BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt();
    }
    QString m_path;
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    std::unique_ptr<uitest::ScriptedPrompts> m_prompts;
    std::unique_ptr<verrors::Recorder> m_recorder;
};

void TestContinuity::init()
{
    m_dir = std::make_unique<testsupport::ScratchDir>();
    // The path is kept so that a test can open a second connection to the same file and act as
    // another station.
    const QString path = m_path = m_dir->file(QStringLiteral("c.db"));
    dao::OpenOptions o;
    o.create = true;
    // The table is created through a separate handle before BaseConnect opens the shared
    // BaseDatabase on the same file.
    dao::Database::open(path, o).executeScript(
        QStringLiteral("CREATE TABLE fadok (indrsp INTEGER, rok INTEGER, "
                       "miesiac INTEGER, numer VARCHAR(20));"));
    // A failed connection stops the test here, before any prompt or recorder exists.
    QVERIFY(BaseConnect(path, QString(), false, false));
    m_prompts = std::make_unique<uitest::ScriptedPrompts>();
    m_recorder = std::make_unique<verrors::Recorder>();
}

void TestContinuity::cleanup()
{
    // The prompts and the recorder go first, then the connection, and only then the scratch
    // directory, so the database file is closed before its directory is removed.
    m_recorder.reset();
    m_prompts.reset();
    BaseDisconnect();
    m_dir.reset();
}

void TestContinuity::fill(const QVariantList &numbers, int month)
{
    // Each number becomes one document of register 1 in 2024 in the given month. The number is
    // bound as a parameter, so a null QVariant is stored as SQL NULL.
    for (const QVariant &n : numbers)
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO fadok VALUES (1, 2024, ?, ?)"), { month, n });
    // Another register and another month never count.
    BaseDatabase.execute(QStringLiteral("INSERT INTO fadok VALUES (2, 2024, 3, '17')"));
    // After fill, the table therefore holds numbers.size() + 2 rows, and later counts are built on
    // that.
    BaseDatabase.execute(QStringLiteral("INSERT INTO fadok VALUES (1, 2024, 4, '40')"));
}

void TestContinuity::noQuestion_data()
{
    QTest::addColumn<QVariantList>("numbers");
    // The month is passed as text and the year as an int, matching the arguments of
    // CiagloscNumeracji. number is the document being saved.
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("number");
    QTest::newRow("1,2,3,4") << QVariantList({ "1", "2", "3", "4" }) << "3" << 2024 << "4";
    // The numbers 1 to 8 have no gap, so saving 9 asks nothing.
    QTest::newRow("last moved out")
        << QVariantList({ "1", "2", "3", "4", "5", "6", "7", "8" }) << "3" << 2024 << "9";
    QTest::newRow("full numbers count by their lead")
        << QVariantList({ "1/03/2024", "2/03/2024", "3/03/2024" }) << "3" << 2024 << "2/03/2024";
    // The mended fault: a Null number reads as 0 instead of failing every save of the month.
    QTest::newRow("Null counts as 0")
        << QVariantList({ QVariant(), "1", "2" }) << "3" << 2024 << "2";
    // "A1" is treated like the null number: as 0, with 1 and 2 still following it without a gap.
    QTest::newRow("A1 counts as 0") << QVariantList({ "A1", "1", "2" }) << "3" << 2024 << "2";
    QTest::newRow("a single document") << QVariantList({ "7" }) << "3" << 2024 << "7";
    // A new document: no check at all, even over a broken month.
    QTest::newRow("month 0") << QVariantList({ "1", "5" }) << "0" << 2024 << "5";
    QTest::newRow("year 0") << QVariantList({ "1", "5" }) << "3" << 0 << "5";
}

void TestContinuity::noQuestion()
{
    QFETCH(QVariantList, numbers);
    QFETCH(QString, month);
    QFETCH(int, year);
    QFETCH(QString, number);
    fill(numbers);
    // false means the save goes on. No prompt is shown and no error is recorded.
    QCOMPARE(CiagloscNumeracji(
                 QStringLiteral("fadok"), QStringLiteral("indrsp"), 1, month, year, true, number),
        false);
    QVERIFY(m_prompts->asked().isEmpty());
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestContinuity::continuityBreak_data()
{
    // Answers are stored as int and cast back to vui::Answer when used.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cancelSave");
    // Yes lets the save go on (false). No and Cancel both cancel it (true).
    QTest::newRow("Yes saves") << int(vui::Answer::Yes) << false;
    QTest::newRow("No rolls back") << int(vui::Answer::No) << true;
    QTest::newRow("Cancel rolls back") << int(vui::Answer::Cancel) << true;
}

void TestContinuity::continuityBreak()
{
    QFETCH(int, answer);
    QFETCH(bool, cancelSave);
    // 1, 2, 4, 5 has its gap after 2, so the question names 2 and the scripted answer is keyed to
    // "2.".
    fill({ "1", "2", "4", "5" });
    m_prompts->answer(vui::Answer(answer), kContinuity + QStringLiteral("2."));
    QCOMPARE(CiagloscNumeracji(QStringLiteral("fadok"), QStringLiteral("indrsp"), 1,
                 QStringLiteral("3"), 2024, false, QStringLiteral("5")),
        cancelSave);
    // The question offers Yes, No and Cancel, shows the question icon and defaults to No, so
    // pressing Enter cancels the save.
    const uitest::PromptRecord &asked = m_prompts->asked().first();
    QCOMPARE(asked.buttons, vui::Buttons::YesNoCancel);
    QCOMPARE(asked.icon, vui::Icon::Question);
    QCOMPARE(asked.defaultButton, vui::Answer::No);
}

void TestContinuity::chronologyBreak()
{
    // Document 5 moved to the next month: its own place is empty now.
    fill({ "1", "2", "3", "4", "6", "7", "8", "9" });
    m_prompts->answer(vui::Answer::Cancel, kChronology);
    QVERIFY(CiagloscNumeracji(QStringLiteral("fadok"), QStringLiteral("indrsp"), 1,
        QStringLiteral("3"), 2024, true, QStringLiteral("5")));
    const uitest::PromptRecord &asked = m_prompts->asked().first();
    QVERIFY(asked.text.contains(QStringLiteral("za lub przed numerem: 4. ")));
    QCOMPARE(asked.icon, vui::Icon::None);
    QCOMPARE(asked.defaultButton, vui::Answer::No);
}

void TestContinuity::failingQueryRollsBack()
{
    // The table "brak" does not exist, so the query fails. The result is true, which cancels the
    // save, and one error is recorded under CiagloscNumeracji.
    QVERIFY(CiagloscNumeracji(QStringLiteral("brak"), QStringLiteral("indrsp"), 1,
        QStringLiteral("3"), 2024, true, QStringLiteral("1")));
    QCOMPARE(m_recorder->procedures(), QStringList({ QStringLiteral("CiagloscNumeracji") }));
}

namespace {

CiagloscStan checkMarch()
{
    // The check runs on register 1, March 2024, for number 9. It only gathers state and asks
    // nothing.
    return CiagloscSprawdz(QStringLiteral("fadok"), QStringLiteral("indrsp"), 1,
        QStringLiteral("3"), 2024, true, QStringLiteral("9"));
}

bool goOn(const CiagloscStan &stan)
{
    // true means the save may go on: CiagloscPytanie asked nothing or got a Yes.
    return !CiagloscPytanie(stan);
}

// The save under test writes one document of another month.
bool writeOne(DeferredNotices &)
{
    // The document is written to month 5, so it never changes the March check. It adds one row to
    // count().
    BaseDatabase.execute(QStringLiteral("INSERT INTO fadok VALUES (1, 2024, 5, '1')"));
    return true;
}

} // namespace

void TestContinuity::checkInsideTransactionAsksNothing()
{
    fill({ "1", "2", "4", "5" });
    CiagloscStan stan;
    {
        // The transaction ends with this block, so the question about stan is asked later with no
        // transaction open.
        dao::Transaction t(BaseDatabase);
        stan = checkMarch();
    }
    QCOMPARE(stan.przerwa, CiagloscStan::Przerwa::Ciaglosc);
    // poprzedni holds the last number before the gap: 2 in 1, 2, 4, 5.
    QCOMPARE(stan.poprzedni, QStringLiteral("2"));
    QVERIFY(m_prompts->asked().isEmpty());
    // A failing check reports nothing until its question is asked.
    const CiagloscStan failed = CiagloscSprawdz(QStringLiteral("brak"), QStringLiteral("indrsp"), 1,
        QStringLiteral("3"), 2024, true, QStringLiteral("1"));
    QCOMPARE(failed.przerwa, CiagloscStan::Przerwa::Blad);
    QVERIFY(m_recorder->reports().isEmpty());
    // For a Blad state CiagloscPytanie reports the error and returns true, which cancels the save.
    QVERIFY(CiagloscPytanie(failed));
    QCOMPARE(m_recorder->procedures(), QStringList({ QStringLiteral("CiagloscNumeracji") }));
    m_prompts->answer(vui::Answer::Yes, kContinuity + QStringLiteral("2."));
    // With Yes scripted, the continuity question returns false and the save may go on.
    QVERIFY(!CiagloscPytanie(stan));
}

void TestContinuity::questionInsideTransactionFailsTheTest()
{
    // The combined form asks at once: called inside a transaction, the question breaks the rule
    // and the test harness fails the test.
    fill({ "1", "2", "4", "5" });
    m_prompts->answer(vui::Answer::No, kContinuity);
    // The read transaction t stays open to the end of the function, so the prompt is recorded
    // among those shown inside a transaction.
    dao::Transaction t(BaseDatabase, dao::TransMode::Read);
    QEXPECT_FAIL("", "a question inside a transaction fails the test", Continue);
    QVERIFY(CiagloscNumeracji(QStringLiteral("fadok"), QStringLiteral("indrsp"), 1,
        QStringLiteral("3"), 2024, true, QStringLiteral("5")));
    QCOMPARE(m_prompts->inTransaction().size(), 1);
    QVERIFY(m_prompts->inTransaction().first().startsWith(QStringLiteral("Uwaga! Doszło")));
}

void TestContinuity::saveAsksOnceWhenNothingChanged()
{
    // The break is there before the save: asked once, with no transaction open, then saved.
    fill({ "1", "2", "4", "5" });
    m_prompts->answer(vui::Answer::Yes, kContinuity + QStringLiteral("2."));
    int writes = 0;
    // SaveAfterAsking runs the check, then goOn, then the write. It returns Saved when the write
    // succeeds.
    const AskedSave result = SaveAfterAsking<CiagloscStan>(
        BaseDatabase, checkMarch, goOn,
        [&](DeferredNotices &n) {
            ++writes;
            return writeOne(n);
        },
        QStringLiteral("Test:Zapisz"));
    QCOMPARE(result, AskedSave::Saved);
    QCOMPARE(writes, 1);
    QCOMPARE(m_prompts->asked().size(), 1);
    QCOMPARE(BaseDatabase.transactionDepth(), 0);
    // 4 March numbers + 2 rows from fill + 1 written = 7.
    QCOMPARE(count(), 4 + 2 + 1);
}

void TestContinuity::saveAsksAgainWhenOutcomeChanged_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("stored");
    QTest::newRow("Yes saves") << int(vui::Answer::Yes) << int(AskedSave::Saved) << 1;
    QTest::newRow("No stores nothing") << int(vui::Answer::No) << int(AskedSave::Declined) << 0;
}

void TestContinuity::saveAsksAgainWhenOutcomeChanged()
{
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(int, stored);
    // The month runs 1 to 5 when the save checks first; while the user works, another station
    // deletes document 3. Under the lock the check finds the hole, the save rolls back and asks.
    fill({ "1", "2", "3", "4", "5" });
    m_prompts->answer(vui::Answer(answer), kContinuity + QStringLiteral("2."));
    bool first = true;
    // This lambda takes goOn's place and adds a deletion from a second connection, done once
    // before the usual answer is given.
    auto goOnWhileOtherStationWrites = [&](const CiagloscStan &stan) {
        // std::exchange returns true only on the first call and sets first to false, so the
        // deletion runs once.
        if (std::exchange(first, false)) {
            // The second connection is opened on the same file and closed before the save
            // continues.
            dao::Database other = dao::Database::open(m_path);
            other.execute(QStringLiteral(
                "DELETE FROM fadok WHERE indrsp = 1 AND miesiac = 3 AND numer = '3'"));
            other.close();
        }
        return goOn(stan);
    };
    // fill leaves 5 + 2 = 7 rows and the other station deletes one, so before is 6. A Yes leaves 7
    // and a No leaves 6.
    const int before = count() - 1;
    int writes = 0;
    const AskedSave saved = SaveAfterAsking<CiagloscStan>(
        BaseDatabase, checkMarch, goOnWhileOtherStationWrites,
        [&](DeferredNotices &n) {
            ++writes;
            return writeOne(n);
        },
        QStringLiteral("Test:Zapisz"));
    QCOMPARE(int(saved), result);
    QCOMPARE(writes, 1 + stored); // the first write was rolled back before the question
    QCOMPARE(m_prompts->asked().size(), 1);
    QCOMPARE(count(), before + stored);
}

void TestContinuity::refusedOrFailedWriteRollsBack()
{
    fill({ "1", "2", "3" });
    const int before = count();
    // A refusal's message is shown after the rollback (the harness would fail a message shown
    // inside it).
    m_prompts->answer(vui::Answer::Ok, QStringLiteral("Pole [NAZWA]"));
    // The write adds a row, queues a message and returns false. SaveAfterAsking returns Refused,
    // and the row is gone afterwards.
    QCOMPARE(SaveAfterAsking<CiagloscStan>(
                 BaseDatabase, checkMarch, goOn,
                 [](DeferredNotices &n) {
                     writeOne(n);
                     n.message(QStringLiteral("Pole [NAZWA] nie może być puste."));
                     return false;
                 },
                 QStringLiteral("Test:Zapisz")),
        AskedSave::Refused);
    QCOMPARE(count(), before);
    // An error is reported under the save's name after the rollback.
    QCOMPARE(SaveAfterAsking<CiagloscStan>(
                 BaseDatabase, checkMarch, goOn,
                 [](DeferredNotices &n) {
                     writeOne(n);
                     // The insert into the missing table fails, so the save returns Failed and its
                     // first row is rolled back too.
                     BaseDatabase.execute(QStringLiteral("INSERT INTO brak VALUES (1)"));
                     return true;
                 },
                 QStringLiteral("Test:Zapisz")),
        AskedSave::Failed);
    QCOMPARE(count(), before);
    // Only "Test:Zapisz" is recorded: the refused save recorded no error.
    QCOMPARE(m_recorder->procedures(), QStringList({ QStringLiteral("Test:Zapisz") }));
    // No transaction is left open after either outcome.
    QCOMPARE(BaseDatabase.transactionDepth(), 0);
}

QTEST_GUILESS_MAIN(TestContinuity)
#include "test_continuity.moc"
