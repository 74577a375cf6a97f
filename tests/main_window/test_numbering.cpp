// Document numbering: the next free number, the last number of a period, templates, closed
// months, the number key, and a number fixed under the write lock on two stations.

#include "core/connection.h"
#include "core/errorreport.h"
#include "main_window/numbering.h"
#include "platform/db/error.h"
#include "platform/errors/errors.h"
#include "platform/ui/prompts.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QProcess>

namespace {

// Answers every message with OK and keeps its text; a message shown while the program's
// connection holds a transaction fails the test.
class RecordingPrompts : public vui::Prompts {
public:
    // Texts of the messages shown, in order; init clears the list, so each slot sees only its own
    // messages.
    QStringList messages;
    // Records the text even after a failure has been marked, and answers Ok so the code under test
    // carries on as if the user had confirmed.
    vui::Answer message(const vui::MessageRequest &r, QWidget *) override
    {
        // A transactionDepth() above zero means a save is open on BaseDatabase, so any message
        // that arrives from inside such a save is caught here.
        if (BaseDatabase.transactionDepth() > 0)
            QTest::qFail(qPrintable(QStringLiteral("Komunikat w trakcie transakcji: ") + r.text),
                __FILE__, __LINE__);
        messages << r.text;
        return vui::Answer::Ok;
    }
    // The remaining requests answer as a user who cancels: no text, no file, no folder, no printer
    // and no colour.
    std::optional<QString> input(const vui::InputRequest &, QWidget *) override { return {}; }
    std::optional<QString> file(const vui::FileRequest &, QWidget *) override { return {}; }
    std::optional<QString> folder(const vui::FolderRequest &, QWidget *) override { return {}; }
    bool printer(QPrinter &, QWidget *) override { return false; }
    std::optional<QColor> color(const vui::ColorRequest &, QWidget *) override { return {}; }
};

// The number an editor shows (no transaction needed) and the number a save fixes.
QString propose(qint32 reg, const QVariant &date)
{
    // Only the numer field of the result is kept. fadok holds the documents, swrsp holds the
    // registers' numbering settings and datawyst is the date column; every call in this file uses
    // these same three names.
    return NumerPropozycja(
        QStringLiteral("fadok"), QStringLiteral("swrsp"), QStringLiteral("datawyst"), reg, date)
        .numer;
}

// Returns the whole result so callers can check odmowa and the notices. Outside a write
// transaction the result is a refusal, as numerNowyRefusesOutsideWriteTransaction shows.
NumerNowyWynik fix(qint32 reg, const QVariant &date)
{
    return NumerNowy(
        QStringLiteral("fadok"), QStringLiteral("swrsp"), QStringLiteral("datawyst"), reg, date);
}

} // namespace

// Each slot starts from a fresh database file built by init, and cleanup drops the program's
// connection, so no slot sees another slot's registers or documents.
class TestNumbering : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numberUtworz_data();
    void numberUtworz();
    void yearlyOrderIsBySequenceValue();
    void monthlyRestartsAndSkipsTakenNumbers();
    void registerWithoutAutoOrTemplate();
    void emptyPeriodAndLastOfRegister();
    void templateWithoutNumberEnds();
    void closedMonth();
    void emptyRegisterAndKey();
    void templateParts();
    void numberFixedUnderWriteLock();
    void largestNumberStopsTheSearch_data();
    void largestNumberStopsTheSearch();
    void numerNowyRefusesOutsideWriteTransaction();
    void nothingShownWhileTheLockIsHeld();
    void twoProcessesNeverShareANumber();

private:
    // Owns the scratch folder that holds the database file; cleanup resets it only after the
    // connection is closed.
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    QString m_path;
    // Installed as the program's prompts for the length of one slot; m_previous keeps whatever was
    // installed before, so cleanup can put it back.
    RecordingPrompts m_prompts;
    vui::Prompts *m_previous = nullptr;
    // NumEdycja is always stored as 0; szablon is the template text, such as "Numer/Rok[4]".
    void addRegister(int id, const QString &szablon, bool autoNum, bool monthly);
    // Miesiac and Rok are taken from the date, so a document's period always matches its Datawyst;
    // closed is stored in Wskzam.
    void addDocument(int reg, const QString &number, const QDate &date, bool closed = false);
};

void TestNumbering::init()
{
    m_dir = std::make_unique<testsupport::ScratchDir>();
    m_path = m_dir->file(QStringLiteral("n.db"));
    // The schema is written through a separate handle opened with create. That handle is closed
    // before BaseConnect, so the program's connection is the only one left on the file.
    dao::OpenOptions o;
    o.create = true;
    dao::Database db = dao::Database::open(m_path, o);
    // UNIQUE (Indrsp, Numer) with NOCASE collation makes a second document with the same number in
    // one register fail to insert, ignoring case, so a number taken twice cannot be stored twice.
    db.executeScript(QStringLiteral(
        "CREATE TABLE swrsp (Indrsp INTEGER PRIMARY KEY, NumSzablon VARCHAR(50), NumAuto BOOLEAN, "
        "NumEdycja BOOLEAN, NumMiesieczna BOOLEAN);"
        "CREATE TABLE fadok (Indrsp INTEGER, Numer VARCHAR(20) COLLATE NOCASE, Datawyst DATETIME, "
        "Miesiac TINYINT, Rok SMALLINT, Wskzam BOOLEAN DEFAULT 0, UNIQUE (Indrsp, Numer));"));
    db.close();
    QVERIFY(BaseConnect(m_path, QString(), false, false));
    m_prompts.messages.clear();
    // setPrompts returns the prompts it replaces, which are kept for cleanup.
    m_previous = vui::setPrompts(&m_prompts);
}

void TestNumbering::cleanup()
{
    // The prompts are restored and the connection dropped before the scratch folder is removed,
    // because the database file lives inside that folder.
    vui::setPrompts(m_previous);
    BaseDisconnect();
    m_dir.reset();
}

void TestNumbering::addRegister(int id, const QString &szablon, bool autoNum, bool monthly)
{
    // Values bind in column order: Indrsp, NumSzablon, NumAuto, NumEdycja, NumMiesieczna.
    BaseDatabase.execute(QStringLiteral("INSERT INTO swrsp VALUES (?, ?, ?, 0, ?)"),
        { id, szablon, autoNum, monthly });
}

void TestNumbering::addDocument(int reg, const QString &number, const QDate &date, bool closed)
{
    // Values bind in column order: Indrsp, Numer, Datawyst, Miesiac, Rok, Wskzam.
    BaseDatabase.execute(QStringLiteral("INSERT INTO fadok VALUES (?, ?, ?, ?, ?, ?)"),
        { reg, number, date, date.month(), date.year(), closed });
}

// Each row gives a sequence value, a date, a template and the expected text. For 15 on 5 March
// 2024, "Numer/Miesiąc/Rok[4]" gives "15/03/2024", with the month padded to two digits, and Rok[2]
// gives 24. Text between tokens is copied as it is. A month token without a date gives the error
// text, a template with no date token needs no date, and lower-case "rok[4]" is not a token.
void TestNumbering::numberUtworz_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("szablon");
    QTest::addColumn<QString>("expected");
    const QDate march(2024, 3, 5);
    QTest::newRow("month and year") << 15 << march << "Numer/Miesiąc/Rok[4]"
                                    << "15/03/2024";
    QTest::newRow("short year and text") << 7 << march << "Numer/Rok[2]/FV"
                                         << "7/24/FV";
    QTest::newRow("short year") << 3 << march << "Numer/Rok[2]"
                                << "3/24";
    QTest::newRow("no date") << 3 << QDate() << "Numer/Miesiąc"
                             << "? - Błędna data";
    QTest::newRow("no date, plain") << 3 << QDate() << "Numer/A"
                                    << "3/A";
    QTest::newRow("case-sensitive tokens") << 4 << march << "Numer/rok[4]"
                                           << "4/rok[4]";
}

void TestNumbering::numberUtworz()
{
    QFETCH(int, number);
    QFETCH(QDate, date);
    QFETCH(QString, szablon);
    QFETCH(QString, expected);
    // An invalid date is passed as a null QVariant, the form the numbering functions take for no
    // date.
    QCOMPARE(NumberUtworz(number, date.isValid() ? QVariant(date) : QVariant(), szablon), expected);
}

// The numbers 1/2024 to 10/2024 show that the order follows the numeric value. As text, "9/2024"
// would sort after "10/2024", yet the proposal follows 10.
void TestNumbering::yearlyOrderIsBySequenceValue()
{
    addRegister(1, QStringLiteral("Numer/Rok[4]"), true, false);
    // Month 1 + i % 12 dates document i in month i + 1, so 10/2024 falls on 1 November 2024, the
    // date that NumerOstatni then reports.
    for (int i = 1; i <= 10; ++i)
        addDocument(1, QStringLiteral("%1/2024").arg(i), QDate(2024, 1 + i % 12, 1));
    const QDate d(2024, 12, 1);
    QCOMPARE(propose(1, d), QStringLiteral("11/2024"));
    qint32 last = 0;
    QVariant lastDate;
    // NumerOstatni returns the period's last number as text, fills last with its sequence value
    // and fills lastDate with its date.
    QCOMPARE(NumerOstatni(QStringLiteral("fadok"), QStringLiteral("swrsp"),
                 QStringLiteral("datawyst"), 1, d, last, lastDate),
        QStringLiteral("10/2024"));
    QCOMPARE(last, 10);
    QCOMPARE(lastDate.toDate(), QDate(2024, 11, 1));
}

void TestNumbering::monthlyRestartsAndSkipsTakenNumbers()
{
    addRegister(1, QStringLiteral("Numer/Rok[4]"), true, true);
    addDocument(1, QStringLiteral("1/2024"), QDate(2024, 1, 10));
    addDocument(1, QStringLiteral("2/2024"), QDate(2024, 1, 11));
    // February starts at 1 again, but 1/2024 and 2/2024 are taken in January.
    QCOMPARE(propose(1, QDate(2024, 2, 1)), QStringLiteral("3/2024"));
    // With the month in the template, February's "1/02/2024" cannot collide with January's
    // "5/01/2024", so the count restarts at 1.
    addRegister(2, QStringLiteral("Numer/Miesiąc/Rok[4]"), true, true);
    addDocument(2, QStringLiteral("5/01/2024"), QDate(2024, 1, 10));
    QCOMPARE(propose(2, QDate(2024, 2, 1)), QStringLiteral("1/02/2024"));
    // Monthly numbering without a date: the user is told, nothing is proposed.
    qint32 last = 0;
    QVariant lastDate;
    QCOMPARE(NumerOstatni(QStringLiteral("fadok"), QStringLiteral("swrsp"),
                 QStringLiteral("datawyst"), 2, QVariant(), last, lastDate),
        QString());
    // One message and an empty result: no number is guessed without a date.
    QCOMPARE(m_prompts.messages.size(), 1);
    QVERIFY(m_prompts.messages.at(0).startsWith(QStringLiteral("Brak daty dokumentu.")));
}

void TestNumbering::registerWithoutAutoOrTemplate()
{
    // Register 1 has automatic numbering off, so nothing is proposed. Register 2 has no template
    // and register 99 does not exist, and both give the "?" marker.
    addRegister(1, QStringLiteral("Numer"), false, false);
    addRegister(2, QString(), true, false);
    const QDate d(2024, 5, 5);
    QCOMPARE(propose(1, d), QString());
    QCOMPARE(propose(2, d), QStringLiteral("?"));
    QCOMPARE(propose(99, d), QStringLiteral("?"));
    // -1 shows whether NumerOstatni writes last at all.
    qint32 last = -1;
    QVariant lastDate;
    QCOMPARE(NumerOstatni(QStringLiteral("fadok"), QStringLiteral("swrsp"),
                 QStringLiteral("datawyst"), 2, d, last, lastDate),
        QString());
    // Only this message is in the list, so the three proposals above showed nothing.
    QCOMPARE(m_prompts.messages,
        QStringList {
            QStringLiteral("Brak definicji sposobu numeracji. Zdefiniuj sposób numeracji - "
                           "menu Narzędzia polecenie Parametry rejestru.") });
    // A read returns false both for a missing key and for a null key; after the failed read, n
    // still holds "Numer" as its template.
    NumeracjaRejestru n;
    QVERIFY(!NumerSzablonOdczyt(QStringLiteral("swrsp"), 99, n));
    QCOMPARE(n.NumSzablon, QStringLiteral("Numer"));
    QVERIFY(!NumerSzablonOdczyt(QStringLiteral("swrsp"), QVariant(), n));
}

void TestNumbering::emptyPeriodAndLastOfRegister()
{
    addRegister(1, QStringLiteral("Numer/Rok[4]"), true, false);
    qint32 last = -1;
    QVariant lastDate;
    // With no document in the period, NumerOstatni formats sequence value 0 as "0/2025" and gives
    // 31 December 2000 as the last date.
    QCOMPARE(NumerOstatni(QStringLiteral("fadok"), QStringLiteral("swrsp"),
                 QStringLiteral("datawyst"), 1, QDate(2025, 1, 1), last, lastDate),
        QStringLiteral("0/2025"));
    QCOMPARE(last, 0);
    QCOMPARE(lastDate.toDate(), QDate(2000, 12, 31));
    // The register as a whole is empty too, so NumerOstatniKartoteki returns an empty string.
    QCOMPARE(NumerOstatniKartoteki(QStringLiteral("fadok"), QStringLiteral("swrsp"),
                 QStringLiteral("datawyst"), 1, lastDate),
        QString());
    // The three documents are inserted out of date order, and 10/2023 has the highest value. The
    // register's last number is still 2/2024, the document with the latest date, and that date
    // comes back in lastDate.
    addDocument(1, QStringLiteral("9/2023"), QDate(2023, 12, 30));
    addDocument(1, QStringLiteral("2/2024"), QDate(2024, 1, 3));
    addDocument(1, QStringLiteral("10/2023"), QDate(2023, 12, 31));
    QCOMPARE(NumerOstatniKartoteki(QStringLiteral("fadok"), QStringLiteral("swrsp"),
                 QStringLiteral("datawyst"), 1, lastDate),
        QStringLiteral("2/2024"));
    QCOMPARE(lastDate.toDate(), QDate(2024, 1, 3));
}

void TestNumbering::templateWithoutNumberEnds()
{
    // A template without "Numer" makes every candidate the same text, "FV", which is already
    // taken, so the search ends with "?" instead of going on.
    addRegister(1, QStringLiteral("FV"), true, false);
    addDocument(1, QStringLiteral("FV"), QDate(2024, 1, 1));
    QCOMPARE(propose(1, QDate(2024, 1, 2)), QStringLiteral("?"));
}

void TestNumbering::closedMonth()
{
    addRegister(1, QStringLiteral("Numer"), true, false);
    addRegister(2, QStringLiteral("Numer"), true, false);
    // Register 1 has one closed and one open document in March 2024 and is reported closed.
    addDocument(1, QStringLiteral("1"), QDate(2024, 3, 1), true);
    addDocument(1, QStringLiteral("2"), QDate(2024, 3, 2));
    addDocument(2, QStringLiteral("1"), QDate(2024, 4, 2));
    QVERIFY(ZamknietyRejestr(QStringLiteral("fadok"), QStringLiteral("swrsp"), 1, 3, 2024));
    // Register 2 has no March document, and its April document is open, so both checks give false;
    // a null register gives true for April 2024.
    QVERIFY(!ZamknietyRejestr(
        QStringLiteral("fadok"), QStringLiteral("swrsp"), 2, 3, 2024)); // no documents
    QVERIFY(!ZamknietyRejestr(QStringLiteral("fadok"), QStringLiteral("swrsp"), 2, 4, 2024));
    QVERIFY(
        ZamknietyRejestr(QStringLiteral("fadok"), QStringLiteral("swrsp"), QVariant(), 4, 2024));
}

void TestNumbering::emptyRegisterAndKey()
{
    addRegister(1, QStringLiteral("Numer/Miesiąc/Rok[4]"), true, false);
    for (int i = 1; i <= 3; ++i)
        addDocument(1, QStringLiteral("%1/03/2024").arg(i), QDate(2024, 3, i));
    qint32 count = -1;
    // PustaKartoteka returns false and writes the count for a register with documents. For a
    // register with none it returns true and leaves count unwritten; a null register also counts
    // as empty.
    QVERIFY(!PustaKartoteka(QStringLiteral("fadok"), QStringLiteral("swrsp"), 1, count));
    QCOMPARE(count, 3);
    count = -1;
    QVERIFY(PustaKartoteka(QStringLiteral("fadok"), QStringLiteral("swrsp"), 2, count));
    QCOMPARE(count, -1);
    QVERIFY(PustaKartoteka(QStringLiteral("fadok"), QStringLiteral("swrsp"), QVariant(), count));

    addDocument(1, QStringLiteral("123456/03/2024"), QDate(2024, 3, 9));
    QString key;
    // The key is the stored document's year and month followed by its sequence value padded to ten
    // digits: "3/03/2024", dated 3 March 2024, gives "202403" + "0000000003".
    QVERIFY(NumerKlucz(
        QStringLiteral("fadok"), QStringLiteral("swrsp"), 1, QStringLiteral("3/03/2024"), key));
    QCOMPARE(key, QStringLiteral("202403") + QStringLiteral("0000000003"));
    // 123456 pads to "0000123456", so keys of six-digit numbers still sort by value.
    QVERIFY(NumerKlucz(QStringLiteral("fadok"), QStringLiteral("swrsp"), 1,
        QStringLiteral("123456/03/2024"), key));
    QCOMPARE(key, QStringLiteral("2024030000123456")); // past 99,999 the order still holds
    // A number with quotes is a value, not SQL.
    QVERIFY(!NumerKlucz(
        QStringLiteral("fadok"), QStringLiteral("swrsp"), 1, QStringLiteral("1' OR '1'='1"), key));
}

void TestNumbering::templateParts()
{
    // NumSzablonSklej joins the number, month, year and text parts, drops the empty ones and puts
    // "/" before the text, so "FV" becomes "/FV".
    QCOMPARE(
        NumSzablonSklej(QStringLiteral("Numer"), QString(), QStringLiteral("/Rok[4]"), QString()),
        QStringLiteral("Numer/Rok[4]"));
    QCOMPARE(NumSzablonSklej(QStringLiteral("Numer"), QStringLiteral("/Miesiąc"),
                 QStringLiteral("/Rok[4]"), QStringLiteral("FV")),
        QStringLiteral("Numer/Miesiąc/Rok[4]/FV"));
    QCOMPARE(NumSzablonSklej(QStringLiteral("Numer"), QString(), QString(), QString()),
        QStringLiteral("Numer"));

    struct Case {
        QString szablon, part2, part3, text;
    };
    // "keep" marks the outputs NumSzablonRozbierz leaves alone. A row expecting "keep" shows that
    // part was not written; an empty QString shows it was cleared.
    const QString keep = QStringLiteral("keep");
    const Case cases[] = {
        { QStringLiteral("Numer/Rok[4]"), QStringLiteral("/Rok[4]"), keep, QString() },
        { QStringLiteral("Numer/Rok[4]/Miesiąc"), QStringLiteral("/Rok[4]"),
            QStringLiteral("/Miesiąc"), keep },
        { QStringLiteral("Numer/ABC"), keep, keep, QStringLiteral("ABC") },
        { QStringLiteral("Numer/Miesiąc/Rok[2]/FV"), QStringLiteral("/Miesiąc"),
            QStringLiteral("/Rok[2]"), QStringLiteral("FV") },
        { QStringLiteral("Numer/Rok[2]/FV"), QStringLiteral("/Rok[2]"), keep,
            QStringLiteral("FV") },
    };
    for (const Case &c : cases) {
        // Reset for each case, so an output written by an earlier case cannot pass for this one.
        QString p2 = keep, p3 = keep, text = keep;
        NumSzablonRozbierz(c.szablon, p2, p3, text);
        QCOMPARE(p2, c.part2);
        QCOMPARE(p3, c.part3);
        QCOMPARE(text, c.text);
    }
}

void TestNumbering::numberFixedUnderWriteLock()
{
    addRegister(1, QStringLiteral("Numer/Rok[4]"), true, false);
    addDocument(1, QStringLiteral("1/2024"), QDate(2024, 1, 1));
    // Station A takes the number inside its saving transaction.
    BaseDatabase.beginTrans();
    // The number is taken inside the open write transaction, one past the stored 1/2024.
    const NumerNowyWynik fixed = fix(1, QDate(2024, 2, 1));
    QVERIFY(!fixed.odmowa);
    QVERIFY(fixed.notices.isEmpty());
    const QString number = fixed.numer;
    QCOMPARE(number, QStringLiteral("2/2024"));
    // Station B cannot begin its own save until A is done, so it cannot take the same number.
    dao::OpenOptions o;
    // A 50 ms busy timeout makes the second station's begin fail quickly instead of waiting for A.
    o.busyTimeoutMs = 50;
    dao::Database other = dao::Database::open(m_path, o);
    try {
        // While A's transaction is open, beginTrans on the second handle throws LockedByOtherUser,
        // so B cannot reach its own numbering before A commits.
        other.beginTrans();
        QFAIL("the second station got the write lock");
    } catch (const dao::Error &e) {
        QCOMPARE(e.number(), dao::err::LockedByOtherUser);
    }
    // The document goes in inside A's transaction, so the number and its document become visible
    // together on commit.
    addDocument(1, number, QDate(2024, 2, 1));
    BaseDatabase.commitTrans();
    // After A commits, B can begin and sees 2/2024 stored exactly once.
    other.beginTrans();
    QCOMPARE(
        other.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Numer = '2/2024'")).toInt(),
        1);
    other.rollback();
    // A save that fails gives its number back: nothing is skipped.
    BaseDatabase.beginTrans();
    const QString third = fix(1, QDate(2024, 2, 2)).numer;
    addDocument(1, third, QDate(2024, 2, 2));
    // The rollback removes the document, so the next proposal offers the same third number again.
    BaseDatabase.rollback();
    QCOMPARE(propose(1, QDate(2024, 2, 2)), third);
}

void TestNumbering::largestNumberStopsTheSearch_data()
{
    // Rows store numbers at or above 2147483647, the largest qint32, in January and February; the
    // search for a February number must stop there.
    QTest::addColumn<QStringList>("january"); // numbers stored in January 2024
    QTest::addColumn<QStringList>("february");
    QTest::addColumn<QString>("named"); // the number the notice names
    // February holds the largest qint32 value itself, so no next number exists.
    QTest::newRow("the last number at the end")
        << QStringList() << QStringList { "2147483647/2024" } << "2147483647/2024";
    // 3000000000 does not fit in qint32; the notice names it as it was stored.
    QTest::newRow("a number typed beyond the end, as it was typed")
        << QStringList() << QStringList { "3000000000/2024" } << "3000000000/2024";
    // February's search starts after 2147483646 and reaches 2147483647, which January already
    // holds; no number is left beyond it.
    QTest::newRow("the search climbs to the end past a number taken in another month")
        << QStringList { "2147483647/2024" } << QStringList { "2147483646/2024" }
        << "2147483647/2024";
}

void TestNumbering::largestNumberStopsTheSearch()
{
    QFETCH(QStringList, january);
    QFETCH(QStringList, february);
    QFETCH(QString, named);
    // Monthly numbering: February's search passes the numbers January already holds.
    addRegister(1, QStringLiteral("Numer/Rok[4]"), true, true);
    for (const QString &n : january)
        addDocument(1, n, QDate(2024, 1, 5));
    for (const QString &n : february)
        addDocument(1, n, QDate(2024, 2, 5));
    // NumerPrzepelnienie is the notice text, with %1 for the number in the way.
    const QString message = NumerPrzepelnienie.arg(named);
    // The proposal and the number fixed under the lock give the marker, never a number that
    // wrapped round to -2147483648; the notice names the number in the way.
    const NumerNowyWynik proposed = NumerPropozycja(QStringLiteral("fadok"),
        QStringLiteral("swrsp"), QStringLiteral("datawyst"), 1, QDate(2024, 2, 10));
    QCOMPARE(proposed.numer, NumerBrakSzablonu);
    QCOMPARE(proposed.notices.texts(), QStringList { message });
    BaseDatabase.beginTrans();
    const NumerNowyWynik fixed = fix(1, QDate(2024, 2, 10));
    // Rolled back before any check, so a failed comparison, which returns from the slot, does not
    // leave the transaction open.
    BaseDatabase.rollback();
    QCOMPARE(fixed.numer, NumerBrakSzablonu);
    QCOMPARE(fixed.notices.texts(), QStringList { message });
    QVERIFY(message.contains(QStringLiteral("wpisz numer nowego dokumentu ręcznie")));
}

void TestNumbering::numerNowyRefusesOutsideWriteTransaction()
{
    addRegister(1, QStringLiteral("Numer/Rok[4]"), true, false);
    addDocument(1, QStringLiteral("1/2024"), QDate(2024, 1, 1));
    const QDate d(2024, 2, 1);
    verrors::Recorder recorder;
    // Each refusal gives the marker, sets odmowa and carries exactly one error notice from
    // NumerNowy whose description is NumerPozaTransakcja. The notice is shown and reported only
    // when show() is called on it.
    auto refused = [&](const char *where) {
        const NumerNowyWynik r = fix(1, d);
        QVERIFY2(r.odmowa, where);
        QCOMPARE(r.numer, NumerBrakSzablonu);
        QCOMPARE(r.notices.notices().size(), 1);
        const DeferredNotices::Notice &n = r.notices.notices().first();
        QVERIFY(n.error);
        QCOMPARE(n.info.procedure, QStringLiteral("NumerNowy"));
        QCOMPARE(n.info.description, NumerPozaTransakcja);
        // Nothing is shown or reported until the caller does it.
        QVERIFY(m_prompts.messages.isEmpty());
        QVERIFY(recorder.reports().isEmpty());
        // r is const, so a copy is shown.
        DeferredNotices toShow = r.notices;
        toShow.show();
        QCOMPARE(recorder.procedures(), QStringList { QStringLiteral("NumerNowy") });
        // Cleared so the next refusal is counted on its own.
        recorder.clear();
    };
    refused("no transaction");
    // A read transaction holds no write lock: another station could store the same number.
    BaseDatabase.beginTrans(dao::TransMode::Read);
    refused("read transaction");
    BaseDatabase.rollback();
    // The proposal needs no transaction; a write transaction gives the same number.
    QCOMPARE(propose(1, d), QStringLiteral("2/2024"));
    // dao::Transaction opens a write transaction; the number taken equals the proposal above.
    dao::Transaction t(BaseDatabase);
    QCOMPARE(fix(1, d).numer, QStringLiteral("2/2024"));
    // Taking a number inserts nothing: the table still holds only 1/2024.
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt(), 1);
}

void TestNumbering::nothingShownWhileTheLockIsHeld()
{
    // Monthly numbering without a date tells the user; a missing register table is a trapped
    // error. Inside the save both wait for the caller, who shows them after the rollback.
    addRegister(1, QStringLiteral("Numer/Rok[4]"), true, true);
    verrors::Recorder recorder;
    NumerNowyWynik noDate;
    NumerNowyWynik noTable;
    {
        // The transaction lives only in this block; both results are checked after it ends.
        dao::Transaction t(BaseDatabase);
        noDate = fix(1, QVariant());
        // "brak" is not a table in the schema, so reading the template fails, and the error
        // becomes a notice named after NumerSzablonOdczyt.
        noTable = NumerNowy(QStringLiteral("fadok"), QStringLiteral("brak"),
            QStringLiteral("datawyst"), 1, QDate(2024, 1, 1));
    }
    QVERIFY(m_prompts.messages.isEmpty());
    QVERIFY(recorder.reports().isEmpty());
    // A missing date is a message to the user, not a refusal.
    QVERIFY(!noDate.odmowa);
    QCOMPARE(noDate.notices.texts(),
        QStringList {
            QStringLiteral("Brak daty dokumentu. Przy numeracji miesięcznej wymagane jest "
                           "wprowadzenie daty wystawienia dokumentu.") });
    QCOMPARE(noTable.numer, NumerBrakSzablonu);
    QCOMPARE(noTable.notices.texts(), QStringList { QStringLiteral("NumerSzablonOdczyt:brak") });
    // Showing sends the date text to the prompts and the table error to the recorder, one each.
    noDate.notices.show();
    noTable.notices.show();
    QCOMPARE(m_prompts.messages.size(), 1);
    QCOMPARE(recorder.procedures(), QStringList { QStringLiteral("NumerSzablonOdczyt:brak") });
    QVERIFY(noDate.notices.isEmpty()); // shown once
}

namespace {

// One workstation saving documents: each save takes its number inside its own transaction.
int runWriter(const QString &path, int saves)
{
    // Exit codes: 2 when the connection fails, 4 on a refusal or any notice, 3 on a database error
    // other than the two lock errors, and 0 after all saves.
    if (!BaseConnect(path, QString(), false, false))
        return 2;
    for (int i = 0; i < saves; ++i) {
        // Retries one save until it commits; only the lock errors loop back.
        for (;;) {
            try {
                // Each attempt has its own transaction; an exception leaves the block before
                // commit.
                dao::Transaction t(BaseDatabase);
                const NumerNowyWynik fixed = fix(1, QDate(2024, 5, 1));
                // With a date and a plain yearly template no notice is expected here, so any
                // notice ends the writer with 4.
                if (fixed.odmowa || !fixed.notices.isEmpty())
                    return 4;
                const QString number = fixed.numer;
                BaseDatabase.execute(
                    QStringLiteral("INSERT INTO fadok VALUES (1, ?, '2024-05-01', 5, 2024, 0)"),
                    { number });
                // Commit, then break to the next save; a number the other writer had already
                // stored would fail the insert on the UNIQUE constraint instead.
                t.commit();
                break;
            } catch (const dao::Error &e) {
                // The other station holds the write lock: try again, as a user would.
                if (e.number() != dao::err::LockedByOtherUser
                    && e.number() != dao::err::CouldNotUpdateLocked)
                    return 3;
            }
        }
    }
    BaseDisconnect();
    return 0;
}

} // namespace

void TestNumbering::twoProcessesNeverShareANumber()
{
    addRegister(1, QStringLiteral("Numer/Rok[4]"), true, false);
    // The program's connection is dropped, so the two writers are the only connections on the file
    // while they run.
    BaseDisconnect();
    constexpr int kSaves = 40;
    QList<QProcess *> writers;
    for (int i = 0; i < 2; ++i) {
        // Each writer is this same executable, started with --writer, the database path and the
        // save count; main sends it to runWriter.
        auto *p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--writer"), m_path, QString::number(kSaves) });
        writers << p;
    }
    for (QProcess *p : writers) {
        // Each writer gets up to two minutes; exit code 0 means all 40 of its saves committed.
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
    }
    QVERIFY(BaseConnect(m_path, QString(), false, false));
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt(), 2 * kSaves);
    // Every number from 1 to 80 exactly once: none shared, none skipped.
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(DISTINCT Numer) FROM fadok")).toInt(),
        2 * kSaves);
    // With 80 rows, 80 distinct numbers and a largest value of 80, numbering from 1 leaves no gap.
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT max(val(Numer)) FROM fadok")).toInt(),
        2 * kSaves);
}

int main(int argc, char *argv[])
{
    // QApplication is created on both paths, so a writer runs under the same application setup as
    // the tests.
    QApplication app(argc, argv);
    // argc of 4 is the program name plus the flag, the path and the count.
    if (argc == 4 && qstrcmp(argv[1], "--writer") == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    TestNumbering test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_numbering.moc"
