// The numbering continuity check over a month of a register, with the user's answers scripted.

#include "core/connection.h"
#include "forms_common/continuity.h"
#include "platform/errors/errors.h"
#include "support/scriptedprompts.h"
#include "support/testsupport.h"

namespace {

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

private:
    void fill(const QVariantList &numbers, int month = 3);
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    std::unique_ptr<uitest::ScriptedPrompts> m_prompts;
    std::unique_ptr<verrors::Recorder> m_recorder;
};

void TestContinuity::init()
{
    m_dir = std::make_unique<testsupport::ScratchDir>();
    const QString path = m_dir->file(QStringLiteral("c.db"));
    dao::OpenOptions o;
    o.create = true;
    dao::Database::open(path, o).executeScript(
        QStringLiteral("CREATE TABLE fadok (indrsp INTEGER, rok INTEGER, "
                       "miesiac INTEGER, numer VARCHAR(20));"));
    QVERIFY(BaseConnect(path, QString(), false, false));
    m_prompts = std::make_unique<uitest::ScriptedPrompts>();
    m_recorder = std::make_unique<verrors::Recorder>();
}

void TestContinuity::cleanup()
{
    m_recorder.reset();
    m_prompts.reset();
    BaseDisconnect();
    m_dir.reset();
}

void TestContinuity::fill(const QVariantList &numbers, int month)
{
    for (const QVariant &n : numbers)
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO fadok VALUES (1, 2024, ?, ?)"), { month, n });
    // Another register and another month never count.
    BaseDatabase.execute(QStringLiteral("INSERT INTO fadok VALUES (2, 2024, 3, '17')"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO fadok VALUES (1, 2024, 4, '40')"));
}

void TestContinuity::noQuestion_data()
{
    QTest::addColumn<QVariantList>("numbers");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("number");
    QTest::newRow("1,2,3,4") << QVariantList({ "1", "2", "3", "4" }) << "3" << 2024 << "4";
    QTest::newRow("last moved out")
        << QVariantList({ "1", "2", "3", "4", "5", "6", "7", "8" }) << "3" << 2024 << "9";
    QTest::newRow("full numbers count by their lead")
        << QVariantList({ "1/03/2024", "2/03/2024", "3/03/2024" }) << "3" << 2024 << "2/03/2024";
    // The mended fault: a Null number reads as 0 instead of failing every save of the month.
    QTest::newRow("Null counts as 0")
        << QVariantList({ QVariant(), "1", "2" }) << "3" << 2024 << "2";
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
    QCOMPARE(CiagloscNumeracji(
                 QStringLiteral("fadok"), QStringLiteral("indrsp"), 1, month, year, true, number),
        false);
    QVERIFY(m_prompts->asked().isEmpty());
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestContinuity::continuityBreak_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cancelSave");
    QTest::newRow("Yes saves") << int(vui::Answer::Yes) << false;
    QTest::newRow("No rolls back") << int(vui::Answer::No) << true;
    QTest::newRow("Cancel rolls back") << int(vui::Answer::Cancel) << true;
}

void TestContinuity::continuityBreak()
{
    QFETCH(int, answer);
    QFETCH(bool, cancelSave);
    fill({ "1", "2", "4", "5" });
    m_prompts->answer(vui::Answer(answer), kContinuity + QStringLiteral("2."));
    QCOMPARE(CiagloscNumeracji(QStringLiteral("fadok"), QStringLiteral("indrsp"), 1,
                 QStringLiteral("3"), 2024, false, QStringLiteral("5")),
        cancelSave);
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
    QVERIFY(CiagloscNumeracji(QStringLiteral("brak"), QStringLiteral("indrsp"), 1,
        QStringLiteral("3"), 2024, true, QStringLiteral("1")));
    QCOMPARE(m_recorder->procedures(), QStringList({ QStringLiteral("CiagloscNumeracji") }));
}

QTEST_GUILESS_MAIN(TestContinuity)
#include "test_continuity.moc"
