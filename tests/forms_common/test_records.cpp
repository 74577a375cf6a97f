// The record helpers: the record check, the empty-value conventions, the neighbouring row and
// the small splitters and fillers.

#include "core/connection.h"
#include "forms_common/records.h"
#include "platform/errors/errors.h"
#include "platform/ui/host.h"
#include "support/fakehost.h"
#include "support/scriptedprompts.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace {

// Builds one catalog field definition. Text fields get size 50 to match the VARCHAR(50) columns,
// and other types get 0. By default a field is optional, accepts zero-length text and has no
// validation text.
dao::FieldDef field(const char *name, dao::FieldType type, bool required = false,
    bool allowZeroLength = true, const QString &validationText = QString())
{
    dao::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = type == dao::FieldType::Text ? 50 : 0;
    f.required = required;
    f.allowZeroLength = allowZeroLength;
    f.validationText = validationText;
    return f;
}

// The messages RstCheck shows. %1 is the field's caption in capitals: the validation text when set
// ("SKRÓT KONTRAHENTA"), otherwise the field name ("NAZWA").
const QString kRequired = QStringLiteral(
    "Wymagane jest wprowadzenie danych do pola [%1]. Wprowadź dane i spróbuj ponownie.");
const QString kEmpty
    = QStringLiteral("Pole [%1] nie może być puste. Wprowadź dane i spróbuj ponownie.");

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void check_data();
    void check();
    void checkFailures();
    void messageBelongsToTheActiveWindow();
    void toText();
    void emptyToNull_data();
    void emptyToNull();
    void toNumber();
    void neighbour();
    void okresSplit_data();
    void okresSplit();
    void pathSplit_data();
    void pathSplit();
    void comboPopulate();

private:
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    std::unique_ptr<uitest::ScriptedPrompts> m_prompts;
    std::unique_ptr<verrors::Recorder> m_recorder;
};

// Each test gets its own scratch database. It is created with three rows, its catalog is written
// and it is closed. It is then connected as the global BaseDatabase, and RstCheck reads its field
// rules from that catalog.
void TestRecords::init()
{
    m_dir = std::make_unique<testsupport::ScratchDir>();
    const QString path = m_dir->file(QStringLiteral("r.db"));
    dao::OpenOptions o;
    o.create = true;
    dao::Database db = dao::Database::open(path, o);
    // Row 1 (Alfa) fills every column, with aktywny -1 and kwota 12.5. Row 2 (Beta) has aktywny 0
    // and a Null kwota, and row 3 (Gamma) sets only nazwa and skrot. The toText, toNumber,
    // neighbour and comboPopulate tests rely on this order and these values.
    db.executeScript(QStringLiteral(
        "CREATE TABLE swkon (indkon INTEGER PRIMARY KEY AUTOINCREMENT, nazwa VARCHAR(50), "
        "skrot VARCHAR(50), uwagi VARCHAR(50), aktywny INTEGER, data TEXT, kwota REAL);"
        "INSERT INTO swkon (nazwa, skrot, aktywny, data, kwota) VALUES ('Alfa', 'A', -1, "
        "'2024-03-15', 12.5);"
        "INSERT INTO swkon (nazwa, skrot, aktywny, kwota) VALUES ('Beta', 'B', 0, NULL);"
        "INSERT INTO swkon (nazwa, skrot) VALUES ('Gamma', 'G');"));
    dao::TableDef def;
    def.name = QStringLiteral("swkon");
    dao::FieldDef counter = field("indkon", dao::FieldType::Long, true);
    counter.counter = true;
    def.fields = { counter, field("nazwa", dao::FieldType::Text, true, false),
        field("skrot", dao::FieldType::Text, false, false, QStringLiteral("Skrót kontrahenta")),
        field("uwagi", dao::FieldType::Text), field("aktywny", dao::FieldType::Boolean),
        field("data", dao::FieldType::Date), field("kwota", dao::FieldType::Currency) };
    dao::writeCatalog(db, def);
    db.close();
    // QVERIFY ends init, and so the test, if the connection fails.
    QVERIFY(BaseConnect(path, QString(), false, false));
    m_prompts = std::make_unique<uitest::ScriptedPrompts>();
    m_recorder = std::make_unique<verrors::Recorder>();
}

// verifyAllUsed fails the test if a scripted answer was never used. The connection is closed
// before the scratch directory holding its file is removed.
void TestRecords::cleanup()
{
    m_recorder.reset();
    m_prompts->verifyAllUsed();
    m_prompts.reset();
    BaseDisconnect();
    m_dir.reset();
}

// Fields are checked in table order and only the first failure is shown. Null fails the required
// rule but passes the zero-length rule. An empty text passes the required rule and then fails the
// zero-length rule of a field that refuses it.
void TestRecords::check_data()
{
    QTest::addColumn<QVariant>("nazwa");
    QTest::addColumn<QVariant>("skrot");
    QTest::addColumn<QString>("message"); // empty: the record passes
    QTest::newRow("all set") << QVariant("Delta") << QVariant("D") << QString();
    QTest::newRow("required Null") << QVariant() << QVariant("D") << kRequired.arg("NAZWA");
    QTest::newRow("zero length refused")
        << QVariant("Delta") << QVariant("") << kEmpty.arg("SKRÓT KONTRAHENTA");
    QTest::newRow("Null passes the zero-length rule")
        << QVariant("Delta") << QVariant() << QString();
    QTest::newRow("required before zero length, first field first")
        << QVariant("") << QVariant("") << kEmpty.arg("NAZWA");
    QTest::newRow("two failing fields: the earlier")
        << QVariant() << QVariant("") << kRequired.arg("NAZWA");
}

void TestRecords::check()
{
    QFETCH(QVariant, nazwa);
    QFETCH(QVariant, skrot);
    QFETCH(QString, message);
    dao::Recordset rs = BaseDatabase.openTable(QStringLiteral("swkon"));
    rs.addNew();
    rs.setValue(QStringLiteral("nazwa"), nazwa);
    rs.setValue(QStringLiteral("skrot"), skrot);
    // An answer is scripted only when a message is expected. Any unexpected prompt would then find
    // no answer, and an expected one left unused fails cleanup.
    if (!message.isEmpty())
        m_prompts->answer(vui::Answer::Ok, message);
    QCOMPARE(RstCheck(BaseDatabase, rs, QStringLiteral("SWKON")), message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(m_prompts->asked().size(), 1);
        QCOMPARE(m_prompts->asked().first().text, message);
        QCOMPARE(m_prompts->asked().first().icon, vui::Icon::Information);
        // A failed check leaves the record in AddNew, so the caller decides whether to fix, save
        // or cancel it.
        QCOMPARE(rs.editMode(), dao::EditMode::AddNew); // neither written nor cancelled
    }
    // Inside a transaction the silent form keeps its message for the caller to show afterwards.
    {
        dao::Transaction t(BaseDatabase);
        DeferredNotices notices;
        // The DeferredNotices overload shows nothing. The asked count below stays at its earlier
        // value, 0 or 1, because only the first call prompted.
        QCOMPARE(RstCheck(BaseDatabase, rs, QStringLiteral("SWKON"), notices), message.isEmpty());
        QCOMPARE(notices.texts(), message.isEmpty() ? QStringList() : QStringList { message });
    }
    QCOMPARE(m_prompts->asked().size(), message.isEmpty() ? 0 : 1);
    // A record that fails its rules produces a message, never an error report.
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestRecords::checkFailures()
{
    // Each of three error cases returns false and is reported under "RstCheck": a table with no
    // catalog entry (BRAK), a recordset whose fields do not belong to the table, and a closed
    // recordset.
    dao::Recordset rs = BaseDatabase.openTable(QStringLiteral("swkon"));
    rs.edit();
    QVERIFY(!RstCheck(BaseDatabase, rs, QStringLiteral("BRAK")));
    dao::Recordset other
        = BaseDatabase.openRecordset(QStringLiteral("SELECT nazwa AS inna FROM swkon"));
    QVERIFY(!RstCheck(BaseDatabase, other, QStringLiteral("SWKON")));
    other.close();
    QVERIFY(!RstCheck(BaseDatabase, other, QStringLiteral("SWKON")));
    QCOMPARE(m_recorder->procedures(),
        QStringList({ QStringLiteral("RstCheck"), QStringLiteral("RstCheck"),
            QStringLiteral("RstCheck") }));
    // The silent form keeps the failure until the caller reports it, after its transaction.
    m_recorder->clear();
    // Inside the transaction the failure is only stored. notices.show() reports it afterwards,
    // once the transaction has ended.
    DeferredNotices notices;
    {
        dao::Transaction t(BaseDatabase);
        QVERIFY(!RstCheck(BaseDatabase, rs, QStringLiteral("BRAK"), notices));
    }
    QVERIFY(m_recorder->reports().isEmpty());
    QVERIFY(notices.hasErrors());
    notices.show();
    QCOMPARE(m_recorder->procedures(), QStringList { QStringLiteral("RstCheck") });
}

// The check's message on the program's own message box, shown while a dictionary is the active
// window over the main window: the box belongs to the dictionary, and when it closes the keyboard
// is back in the dictionary's box it was in (not in the main window, where Alt+B opens a menu).
void TestRecords::messageBelongsToTheActiveWindow()
{
    uitest::FakeHost main;
    // setHost returns the previous host, which is put back after the check.
    vui::MainWindowHost *previousHost = vui::setHost(&main);
    main.show();
    QDialog dictionary(&main, Qt::Dialog);
    dictionary.setObjectName(QStringLiteral("sloSWVAT"));
    auto *box = new QLineEdit(&dictionary);
    dictionary.show();
    dictionary.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &dictionary);
    box->setFocus();

    // With no prompts installed, RstCheck falls back to a real QMessageBox. The scripted prompts
    // are kept so they can be restored.
    vui::Prompts *scripted = vui::setPrompts(nullptr); // the program's own message box
    QWidget *shownOver = nullptr;
    QString shownText;
    QTimer answer;
    answer.setInterval(10);
    // The message box runs its own modal loop inside RstCheck, so a 10 ms timer polls for it. On
    // the first tick that finds it, the timer stops, records the box's parent and text, and clicks
    // its first button.
    connect(&answer, &QTimer::timeout, [&] {
        auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!m)
            return;
        answer.stop();
        shownOver = m->parentWidget();
        shownText = m->text();
        m->buttons().first()->click();
    });
    answer.start();
    dao::Recordset rs = BaseDatabase.openTable(QStringLiteral("swkon"));
    rs.addNew();
    // Only skrot is set, so the required nazwa is Null and the check fails with kRequired.
    rs.setValue(QStringLiteral("skrot"), QStringLiteral("D"));
    const bool passed = RstCheck(BaseDatabase, rs, QStringLiteral("SWKON"));
    // Both globals are restored before any assertion, because a failing QVERIFY returns at once
    // and would leave them swapped.
    vui::setPrompts(scripted);
    vui::setHost(previousHost);

    QVERIFY(!passed);
    QCOMPARE(shownText, kRequired.arg("NAZWA"));
    QCOMPARE(shownOver, &dictionary);
    // Activation after the box closes is asynchronous, hence QTRY rather than an immediate
    // compare.
    QTRY_COMPARE(QApplication::activeWindow(), &dictionary);
    QCOMPARE(QApplication::focusWidget(), box);
}

void TestRecords::toText()
{
    // Opening on the indkon index makes Alfa the current row.
    dao::Recordset rs
        = BaseDatabase.openTable(QStringLiteral("swkon"), QString(), {}, QStringLiteral("indkon"));
    QCOMPARE(RstToText(rs, QStringLiteral("nazwa")), QVariant(QStringLiteral("Alfa")));
    // Booleans come back as the integers 1 and 0, dates as dd.MM.yyyy, and currency with a decimal
    // comma. A Null date and an unknown field both give an invalid QVariant, but only the unknown
    // field is reported.
    QCOMPARE(RstToText(rs, QStringLiteral("aktywny")), QVariant(1));
    QCOMPARE(RstToText(rs, QStringLiteral("data")), QVariant(QStringLiteral("15.03.2024")));
    QCOMPARE(RstToText(rs, QStringLiteral("kwota")), QVariant(QStringLiteral("12,5")));
    rs.moveNext();
    QCOMPARE(RstToText(rs, QStringLiteral("aktywny")), QVariant(0));
    QVERIFY(!RstToText(rs, QStringLiteral("data")).isValid());
    QVERIFY(!RstToText(rs, QStringLiteral("brak")).isValid());
    QCOMPARE(m_recorder->procedures(), QStringList({ QStringLiteral("RstToText(.brak)") }));
}

void TestRecords::emptyToNull_data()
{
    // Only an empty text becomes Null. A blank, a zero and Null itself pass through unchanged.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("empty text") << QVariant(QString()) << QVariant();
    QTest::newRow("text") << QVariant("x") << QVariant("x");
    QTest::newRow("blank is a text") << QVariant(" ") << QVariant(" ");
    QTest::newRow("zero") << QVariant(0) << QVariant(0);
    QTest::newRow("Null") << QVariant() << QVariant();
}

void TestRecords::emptyToNull()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QCOMPARE(EmptyToNull(value), expected);
}

void TestRecords::toNumber()
{
    dao::Recordset rs
        = BaseDatabase.openRecordset(QStringLiteral("SELECT kwota FROM swkon ORDER BY indkon"));
    QCOMPARE(RstToNumber(rs, QStringLiteral("kwota")).toDouble(), 12.5);
    rs.moveNext();
    // A Null number becomes 0, while an unknown field gives an invalid QVariant and is reported.
    QCOMPARE(RstToNumber(rs, QStringLiteral("kwota")), QVariant(0));
    QVERIFY(!RstToNumber(rs, QStringLiteral("brak")).isValid());
    QCOMPARE(m_recorder->procedures(), QStringList({ QStringLiteral("RstToNumber:brak") }));
}

void TestRecords::neighbour()
{
    dao::Recordset rs
        = BaseDatabase.openRecordset(QStringLiteral("SELECT nazwa FROM swkon ORDER BY indkon"));
    rs.moveNext(); // Beta
    // The neighbour is the next row, or the previous one when the cursor is on the last row. The
    // cursor itself stays put, as the value(0) checks show.
    QCOMPARE(RstNeighbourValue(rs, QStringLiteral("nazwa")), QVariant(QStringLiteral("Gamma")));
    QCOMPARE(rs.value(0), QVariant(QStringLiteral("Beta")));
    rs.moveLast();
    QCOMPARE(RstNeighbourValue(rs, QStringLiteral("nazwa")), QVariant(QStringLiteral("Beta")));
    QCOMPARE(rs.value(0), QVariant(QStringLiteral("Gamma")));
    dao::Recordset one
        = BaseDatabase.openRecordset(QStringLiteral("SELECT nazwa FROM swkon WHERE indkon = 1"));
    // A single-row set has no neighbour: it returns an invalid value without a report.
    QVERIFY(!RstNeighbourValue(one, QStringLiteral("nazwa")).isValid());
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestRecords::okresSplit_data()
{
    // The preset outputs of 7 and 1999 show which parts a case leaves untouched. Without a usable
    // dot, nothing changes. A month of 300 exceeds quint8's 255, so only the year is set. A year
    // of 40000 exceeds qint16's 32767, so only the month is set. Null or non-numeric text sets
    // both to 0. Blanks before either part are skipped.
    QTest::addColumn<QVariant>("period");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    // The outputs start as 7 and 1999.
    QTest::newRow("12.2023") << QVariant("12.2023") << 12 << 2023;
    QTest::newRow("Null") << QVariant() << 0 << 0;
    QTest::newRow("no dot") << QVariant("2023") << 7 << 1999;
    QTest::newRow("dot first") << QVariant(".2023") << 7 << 1999;
    QTest::newRow("leading blanks") << QVariant(" 3. 2024") << 3 << 2024;
    QTest::newRow("month too big") << QVariant("300.2024") << 7 << 2024;
    QTest::newRow("year too big") << QVariant("3.40000") << 3 << 1999;
    QTest::newRow("not a number") << QVariant("x.y") << 0 << 0;
}

void TestRecords::okresSplit()
{
    QFETCH(QVariant, period);
    QFETCH(int, month);
    QFETCH(int, year);
    quint8 m = 7;
    qint16 y = 1999;
    OkresSplit(period, m, y);
    QCOMPARE(int(m), month);
    QCOMPARE(int(y), year);
}

// The split is at the last backslash or slash. "C:\" gives the folder "C:" and an empty name, and
// a bare name gives an empty folder.
void TestRecords::pathSplit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("windows") << "C:\\Dane\\baza.mdb"
                             << "C:\\Dane"
                             << "baza.mdb";
    QTest::newRow("root") << "C:\\"
                          << "C:"
                          << "";
    QTest::newRow("bare name") << "baza.db"
                               << ""
                               << "baza.db";
    QTest::newRow("linux") << "/home/jan/baza.db"
                           << "/home/jan"
                           << "baza.db";
}

void TestRecords::pathSplit()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    // The outputs start as "x" and "y", which proves both are overwritten in every case.
    QString f = QStringLiteral("x"), n = QStringLiteral("y");
    PathSplit(path, f, n);
    QCOMPARE(f, folder);
    QCOMPARE(n, file);
}

void TestRecords::comboPopulate()
{
    const QString sql = QStringLiteral("SELECT nazwa FROM swkon ORDER BY nazwa");
    // An editable combo takes any text in its edit part.
    QComboBox editable;
    editable.setEditable(true);
    editable.addItem(QStringLiteral("stare"));
    ComboPopulate(&editable, sql, QStringLiteral("Omega"));
    // The old item "stare" is cleared, leaving only the three query rows.
    QCOMPARE(editable.count(), 3);
    QCOMPARE(editable.itemText(0), QStringLiteral("Alfa"));
    QCOMPARE(editable.currentText(), QStringLiteral("Omega"));

    // A list-only combo gets a text it does not list as a further item.
    QComboBox list;
    ComboPopulate(&list, sql, QStringLiteral("Omega"));
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.itemText(3), QStringLiteral("Omega"));
    QCOMPARE(list.currentText(), QStringLiteral("Omega"));
    ComboPopulate(&list, sql, QStringLiteral("Beta"));
    QCOMPARE(list.count(), 3);
    // A listed text selects its row. In name order, Beta is index 1.
    QCOMPARE(list.currentIndex(), 1);
    ComboPopulate(&list, sql, QString());
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.currentText(), QString());

    // A Null in the first column stops the filling; the rows read so far stay.
    ComboPopulate(
        &list, QStringLiteral("SELECT kwota FROM swkon ORDER BY indkon"), QStringLiteral("x"));
    // The kwota rows are 12.5, Null and Null, so filling stops at the second row. Only "12,5" is
    // listed, the text "x" is not added, and one report is recorded.
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.itemText(0), QStringLiteral("12,5"));
    QCOMPARE(m_recorder->procedures(), QStringList({ QStringLiteral("ComboPopulate") }));
}

QTEST_MAIN(TestRecords)
#include "test_records.moc"
