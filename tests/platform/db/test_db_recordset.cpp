// The cursor rules of recordsets and writing through an updatable one.

#include "dbfixture.h"
#include "support/testsupport.h"

using namespace dbfixture;

class TestDbRecordset : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyRecordsetIsAtBothEnds();
    void navigationBookmarksAndFind();
    void addNewGivesCounterAndDefaults();
    void editAndDeleteWriteThrough();
    void engineRulesOnUpdate_data();
    void engineRulesOnUpdate();
    void snapshotIsNotUpdatable();
    void fieldsByNameIgnoreCase();
    void valuesAsStored_data();
    void valuesAsStored();
    void manyAndLongRows();

private:
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    dao::Database m_db;
};

void TestDbRecordset::init()
{
    // Each test gets a fresh scratch directory and a database built by the fixture's create(), so
    // state never leaks between tests.
    m_dir = std::make_unique<testsupport::ScratchDir>();
    m_db = create(m_dir->file(QStringLiteral("t.db")));
    // The four rows get counter values 1 to 4 in this order, which later tests rely on: the next
    // AddNew gets 5, and ordering by Indkon or Nazwa gives the same sequence.
    for (const char *name : { "Adam", "Barbara", "Cezary", "Dorota" })
        m_db.execute(
            QStringLiteral("INSERT INTO swkon (Nazwa) VALUES (?)"), { QString::fromUtf8(name) });
}

void TestDbRecordset::cleanup()
{
    // The database is closed before the scratch directory is removed, so the file is no longer
    // open when it is deleted.
    m_db.close();
    m_dir.reset();
}

void TestDbRecordset::emptyRecordsetIsAtBothEnds()
{
    // WHERE 0 selects no rows, so the cursor has no record and both bof and eof are true at once.
    dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM swkon WHERE 0"));
    QVERIFY(rs.bof());
    QVERIFY(rs.eof());
    QCOMPARE(rs.recordCount(), 0);
    QCOMPARE(errorOf([&] { rs.moveFirst(); }), dao::err::NoCurrentRecord);
    QCOMPARE(errorOf([&] { rs.value(0); }), dao::err::NoCurrentRecord);
}

void TestDbRecordset::navigationBookmarksAndFind()
{
    dao::Recordset rs
        = m_db.openRecordset(QStringLiteral("SELECT Indkon, Nazwa FROM swkon ORDER BY Nazwa"));
    // The database counts its open recordsets; closing this one at the end brings the count back
    // to 0.
    QCOMPARE(m_db.openRecordsetCount(), 1);
    QCOMPARE(rs.recordCount(), 4);
    QVERIFY(!rs.bof());
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Adam"));
    // Moving back from the first row leaves the cursor before the first row. A further
    // movePrevious from there is an error rather than a no-op.
    rs.movePrevious();
    QVERIFY(rs.bof());
    QCOMPARE(errorOf([&] { rs.movePrevious(); }), dao::err::NoCurrentRecord);
    rs.moveLast();
    // Positions start at zero, so the last of four rows is at 3.
    QCOMPARE(rs.absolutePosition(), 3);
    const dao::Bookmark last = rs.bookmark();
    rs.moveNext();
    QVERIFY(rs.eof());
    rs.setBookmark(last);
    QCOMPARE(rs.value(1).toString(), QStringLiteral("Dorota"));

    // Builds a predicate on column 1 (Nazwa) for the find methods, which call it with the
    // recordset positioned on each candidate row.
    auto startsWith = [](const QString &p) {
        return [p](const dao::Recordset &r) { return r.value(1).toString().startsWith(p); };
    };
    QVERIFY(rs.findFirst(startsWith(QStringLiteral("B"))));
    QCOMPARE(rs.absolutePosition(), 1);
    // From Barbara at position 1, no row after it starts with "A". The failed find sets noMatch
    // and does not move the cursor.
    QVERIFY(!rs.findNext(startsWith(QStringLiteral("A"))));
    QVERIFY(rs.noMatch());
    QCOMPARE(rs.absolutePosition(), 1); // the cursor stays where it was
    QVERIFY(rs.findPrevious(startsWith(QStringLiteral("A"))));
    QCOMPARE(rs.absolutePosition(), 0);
    QVERIFY(rs.findLast([](const dao::Recordset &) { return true; }));
    QCOMPARE(rs.value(1).toString(), QStringLiteral("Dorota"));

    // A snapshot keeps its rows when the table changes; requery reads them again.
    m_db.execute(QStringLiteral("DELETE FROM swkon"));
    // The recordset still counts its four rows after the table was emptied. Only requery reads the
    // table again, which then leaves the recordset empty.
    QCOMPARE(rs.recordCount(), 4);
    rs.requery();
    QVERIFY(rs.eof() && rs.bof());
    rs.close();
    QCOMPARE(m_db.openRecordsetCount(), 0);
}

void TestDbRecordset::addNewGivesCounterAndDefaults()
{
    // The arguments are table, filter, filter parameters and sort. The upper-case table name still
    // opens swkon, and the pattern "a%" matches only Adam, so LIKE here ignores case.
    dao::Recordset rs = m_db.openTable(QStringLiteral("SWKON"), QStringLiteral("Nazwa LIKE ?"),
        { QStringLiteral("a%") }, QStringLiteral("Nazwa"));
    QCOMPARE(rs.recordCount(), 1);
    rs.addNew();
    QCOMPARE(rs.editMode(), dao::EditMode::AddNew);
    QCOMPARE(rs.value(QStringLiteral("Aktywny")).toBool(), true); // the column's default
    // Field names are matched without regard to case, so "nazwa" sets Nazwa.
    rs.setValue(QStringLiteral("nazwa"), QStringLiteral("Edward"));
    // 10.00005 scaled by 10000 is 100000.5, which rounds half to even to raw 100000, as checked
    // below.
    rs.setValue(QStringLiteral("Saldo"), 10.00005); // rounded to four decimals, half to even
    rs.update();
    // After update from AddNew, the cursor is back on the row it was on before. The new row is
    // reached through lastModified.
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Adam")); // cursor stayed
    rs.setBookmark(rs.lastModified());
    QCOMPARE(rs.value(QStringLiteral("Indkon")).toInt(), 5);
    QCOMPARE(rs.value(QStringLiteral("Saldo")).value<vtext::Currency>().raw(), 100000);
    QCOMPARE(m_db.lastInsertId(), 5);
    // Multiplying by 1 reads the stored number behind the yes/no column: true is stored as -1.
    QCOMPARE(
        m_db.scalar(QStringLiteral("SELECT Aktywny * 1 FROM swkon WHERE Indkon = 5")).toInt(), -1);
}

void TestDbRecordset::editAndDeleteWriteThrough()
{
    dao::Recordset rs
        = m_db.openTable(QStringLiteral("swkon"), QString(), {}, QStringLiteral("Indkon"));
    // Sorted by Indkon, the cursor starts on Adam, and this moves it to Barbara.
    rs.moveNext();
    rs.edit();
    rs.setValue(QStringLiteral("Symbol"), QStringLiteral("BAR"));
    // cancelUpdate discards the pending value, so Symbol is still null on the current row.
    rs.cancelUpdate();
    QVERIFY(rs.isNull(QStringLiteral("Symbol")));
    rs.edit();
    rs.setValue(QStringLiteral("Symbol"), QStringLiteral("BAR"));
    rs.update();
    // The row was written as 'BAR' but is found with 'bar', so this comparison ignores case.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT Nazwa FROM swkon WHERE Symbol = 'bar'")).toString(),
        QStringLiteral("Barbara"));

    // After deleting, the cursor stays on the deleted row. Reading it raises RecordDeleted until
    // the cursor moves.
    rs.deleteRecord();
    QCOMPARE(errorOf([&] { rs.value(0); }), dao::err::RecordDeleted);
    rs.moveNext();
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Cezary"));
    QCOMPARE(rs.recordCount(), 3);
    // Barbara is gone from the recordset too, so one step back from Cezary lands on Adam, and the
    // count is 3.
    rs.movePrevious(); // skips the deleted row
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Adam"));
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt(), 3);

    // A row another station deleted meanwhile cannot be updated.
    m_db.execute(QStringLiteral("DELETE FROM swkon WHERE Nazwa = 'Adam'"));
    rs.edit();
    rs.setValue(QStringLiteral("Symbol"), QStringLiteral("X"));
    // The row under the cursor was removed by SQL behind the recordset's back. Update finds it
    // missing and raises RecordDeleted.
    QCOMPARE(errorOf([&] { rs.update(); }), dao::err::RecordDeleted);
}

void TestDbRecordset::engineRulesOnUpdate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("number");
    // The number column is the error number update must raise for each field and value.
    QTest::newRow("required null") << "Nazwa" << QVariant() << 3314;
    QTest::newRow("zero length not allowed") << "Nazwa" << QVariant(QString("")) << 3315;
    QTest::newRow("text too long") << "Symbol" << QVariant(QString("ABCDEFGHIJK")) << 3163;
    QTest::newRow("not a date") << "Data" << QVariant(QString("jutro")) << 3421;
    QTest::newRow("not an amount") << "Saldo" << QVariant(QString("dużo")) << 3421;
    // "dup" collides with Adam's Symbol 'DUP', set in the test body, so the key check ignores
    // case.
    QTest::newRow("duplicate key") << "Symbol" << QVariant(QString("dup")) << 3022;
}

void TestDbRecordset::engineRulesOnUpdate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, number);
    // Adam's Symbol is set in every row of the test, so only the duplicate-key row depends on it.
    m_db.execute(QStringLiteral("UPDATE swkon SET Symbol = 'DUP' WHERE Nazwa = 'Adam'"));
    dao::Recordset rs = m_db.openTable(QStringLiteral("swkon"), QStringLiteral("Nazwa = 'Dorota'"));
    // Edit, set and update run in one errorOf, so whichever of the three steps fails reports the
    // number.
    const qint32 got = errorOf([&] {
        rs.edit();
        rs.setValue(field, value);
        rs.update();
    });
    QCOMPARE(got, number);
    // After the failed update, cancelUpdate leaves the edit and the row is unchanged.
    rs.cancelUpdate();
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Dorota"));
}

void TestDbRecordset::snapshotIsNotUpdatable()
{
    dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM swkon"));
    QVERIFY(!rs.updatable());
    QCOMPARE(errorOf([&] { rs.addNew(); }), dao::err::ReadOnly);
    // Update with no pending edit reports UpdateWithoutEdit, a different error from the read-only
    // one addNew gives.
    QCOMPARE(errorOf([&] { rs.update(); }), dao::err::UpdateWithoutEdit);
}

void TestDbRecordset::fieldsByNameIgnoreCase()
{
    dao::Recordset rs = m_db.openRecordset(
        QStringLiteral("SELECT Nazwa AS [Kontrahent], count(*) AS n FROM swkon"));
    QCOMPARE(rs.fieldIndex(QStringLiteral("KONTRAHENT")), 0);
    // An unknown name gives -1 from fieldIndex, but reading a value by that name raises
    // ItemNotFound.
    QCOMPARE(rs.fieldIndex(QStringLiteral("brak")), -1);
    QCOMPARE(errorOf([&] { rs.value(QStringLiteral("brak")); }), dao::err::ItemNotFound);
    QCOMPARE(rs.value(QStringLiteral("N")).toInt(), 4);
    // A computed column has no source table, and sourceTable is an empty QString.
    QCOMPARE(rs.fieldInfo(1).sourceTable, QString()); // an expression
}

// Every kind of stored value comes back as the QVariant the field type gives, through the
// compact form the recordset keeps its rows in.
void TestDbRecordset::valuesAsStored_data()
{
    QTest::addColumn<QString>("column"); // of the table "typy", or an expression
    QTest::addColumn<QString>("stored"); // SQL literal
    QTest::addColumn<QVariant>("expected");

    const auto day = [](int y, int m, int d) { return QVariant(QDate(y, m, d)); };
    QTest::newRow("null") << "t"
                          << "NULL" << QVariant();
    QTest::newRow("yes/no") << "b"
                            << "-1" << QVariant(true);
    QTest::newRow("small integer") << "s"
                                   << "-7" << QVariant(-7);
    QTest::newRow("long beyond 32 bits") << "l"
                                         << "5000000000" << QVariant(qlonglong(5000000000));
    QTest::newRow("text in a long") << "l"
                                    << "'12a'" << QVariant(QStringLiteral("12a"));
    QTest::newRow("currency") << "c"
                              << "-1234.5678"
                              << QVariant::fromValue(vtext::Currency::fromRaw(-12345678));
    QTest::newRow("double") << "d"
                            << "2.5" << QVariant(2.5);
    QTest::newRow("date") << "dt"
                          << "'2024-02-29'" << day(2024, 2, 29);
    QTest::newRow("date and time")
        << "dt"
        << "'2024-03-05 10:20:30'" << QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    QTest::newRow("no such day") << "dt"
                                 << "'2024-02-30'" << QVariant(QStringLiteral("2024-02-30"));
    // The expected value is whatever dao::parseIsoDate returns for this text, so the row checks
    // agreement with that parser.
    QTest::newRow("year zero") << "dt"
                               << "'0000-01-01'" << dao::parseIsoDate(QStringLiteral("0000-01-01"));
    QTest::newRow("not a date") << "dt"
                                << "'jutro'" << QVariant(QStringLiteral("jutro"));
    QTest::newRow("polish text") << "t"
                                 << "'Żółć'" << QVariant(QStringLiteral("Żółć"));
    QTest::newRow("empty text") << "t"
                                << "''" << QVariant(QStringLiteral(""));
    QTest::newRow("bytes") << "bin"
                           << "x'00ff'" << QVariant(QByteArray("\x00\xff", 2));
    QTest::newRow("no bytes") << "bin"
                              << "x''" << QVariant(QByteArray());
    // Columns containing a space are expressions and ignore the stored literal. The row inserted
    // for them only makes the SELECT return one row.
    QTest::newRow("expression integer") << "5 * 2"
                                        << "NULL" << QVariant(qlonglong(10));
    QTest::newRow("expression real") << "0.5 + 1"
                                     << "NULL" << QVariant(1.5);
    QTest::newRow("expression text") << "'a' || 'b'"
                                     << "NULL" << QVariant(QStringLiteral("ab"));
}

void TestDbRecordset::valuesAsStored()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);
    m_db.executeScript(QStringLiteral("CREATE TABLE typy (b BOOLEAN, s SMALLINT, l INTEGER, "
                                      "c DECIMAL(19,4), d DOUBLE, dt DATETIME, t VARCHAR(20), "
                                      "bin BLOB)"));
    // Plain column names have no spaces, so a space marks an expression.
    const bool expression = column.contains(QLatin1Char(' '));
    if (!expression)
        m_db.execute(QStringLiteral("INSERT INTO typy (%1) VALUES (%2)").arg(column, stored));
    else
        m_db.execute(QStringLiteral("INSERT INTO typy (t) VALUES (NULL)"));
    dao::Recordset rs = m_db.openRecordset(
        QStringLiteral("SELECT 1 As [first], %1 As [v], 'after' As [last] FROM typy").arg(column));
    for (int pass = 0; pass < 2; ++pass) { // made once, then kept for the row
        const QVariant v = rs.value(QStringLiteral("v"));
        // Type and value are both compared, because QVariant equality alone can treat values of
        // different types as equal.
        QCOMPARE(v.typeId(), expected.typeId());
        QCOMPARE(v, expected);
        // Checks null against empty: a NULL field must give a null string, while the "empty text"
        // row must give an empty but non-null one.
        QCOMPARE(v.toString().isNull(), expected.toString().isNull());
    }
    QCOMPARE(rs.value(2).toString(), QStringLiteral("after"));
    QCOMPARE(rs.value(0).toInt(), 1);
}

// Rows of every length, some longer than a block of the store, and a row rewritten by Update.
void TestDbRecordset::manyAndLongRows()
{
    for (int i = 0; i < 300; ++i)
        m_db.execute(QStringLiteral("INSERT INTO swkon (Nazwa, Symbol, Saldo) VALUES (?, ?, ?)"),
            { QStringLiteral("K%1").arg(i), QString(i * i, QLatin1Char('x')), i / 100.0 });
    dao::Recordset rs = m_db.openRecordset(QStringLiteral(
        "SELECT Nazwa, Symbol, Saldo FROM swkon WHERE Nazwa LIKE 'K%' ORDER BY Indkon"));
    // This change comes after the snapshot was opened, so the loop below must still see the old
    // balances.
    m_db.executeScript(QStringLiteral("UPDATE swkon SET Saldo = 0"));
    int n = 0;
    // The loop stops at eof with n equal to the row count. A movePrevious from eof then lands on
    // the last row.
    for (; !rs.eof(); rs.moveNext(), ++n) {
        QCOMPARE(rs.value(2).value<vtext::Currency>().raw(), qint64(n) * 100);
        QCOMPARE(rs.value(0).toString(), QStringLiteral("K%1").arg(n));
        QCOMPARE(rs.value(1).toString().size(), n * n);
    }
    QCOMPARE(n, 300);
    rs.movePrevious();
    QCOMPARE(rs.value(0).toString(), QStringLiteral("K299"));

    dao::Recordset t = m_db.openTable(
        QStringLiteral("swkon"), QStringLiteral("Nazwa = ?"), { QStringLiteral("K5") });
    // K5 was inserted with 5*5 = 25 characters.
    QCOMPARE(t.value(QStringLiteral("Symbol")).toString(), QString(25, QLatin1Char('x')));
    t.edit();
    t.setValue(QStringLiteral("Symbol"), QStringLiteral("NOWY"));
    t.update();
    // After update on an open table, the current row shows the written value without a requery.
    QCOMPARE(t.value(QStringLiteral("Symbol")).toString(), QStringLiteral("NOWY"));
    t.edit();
    // The table was opened after the UPDATE, so it reads the zeroed balance.
    QCOMPARE(t.value(QStringLiteral("Saldo")).value<vtext::Currency>().raw(), 0);
    t.cancelUpdate();
}

QTEST_GUILESS_MAIN(TestDbRecordset)
#include "test_db_recordset.moc"
