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

private:
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    dao::Database m_db;
};

void TestDbRecordset::init()
{
    m_dir = std::make_unique<testsupport::ScratchDir>();
    m_db = create(m_dir->file(QStringLiteral("t.db")));
    for (const char *name : { "Adam", "Barbara", "Cezary", "Dorota" })
        m_db.execute(
            QStringLiteral("INSERT INTO swkon (Nazwa) VALUES (?)"), { QString::fromUtf8(name) });
}

void TestDbRecordset::cleanup()
{
    m_db.close();
    m_dir.reset();
}

void TestDbRecordset::emptyRecordsetIsAtBothEnds()
{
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
    QCOMPARE(m_db.openRecordsetCount(), 1);
    QCOMPARE(rs.recordCount(), 4);
    QVERIFY(!rs.bof());
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Adam"));
    rs.movePrevious();
    QVERIFY(rs.bof());
    QCOMPARE(errorOf([&] { rs.movePrevious(); }), dao::err::NoCurrentRecord);
    rs.moveLast();
    QCOMPARE(rs.absolutePosition(), 3);
    const dao::Bookmark last = rs.bookmark();
    rs.moveNext();
    QVERIFY(rs.eof());
    rs.setBookmark(last);
    QCOMPARE(rs.value(1).toString(), QStringLiteral("Dorota"));

    auto startsWith = [](const QString &p) {
        return [p](const dao::Recordset &r) { return r.value(1).toString().startsWith(p); };
    };
    QVERIFY(rs.findFirst(startsWith(QStringLiteral("B"))));
    QCOMPARE(rs.absolutePosition(), 1);
    QVERIFY(!rs.findNext(startsWith(QStringLiteral("A"))));
    QVERIFY(rs.noMatch());
    QCOMPARE(rs.absolutePosition(), 1); // the cursor stays where it was
    QVERIFY(rs.findPrevious(startsWith(QStringLiteral("A"))));
    QCOMPARE(rs.absolutePosition(), 0);
    QVERIFY(rs.findLast([](const dao::Recordset &) { return true; }));
    QCOMPARE(rs.value(1).toString(), QStringLiteral("Dorota"));

    // A snapshot keeps its rows when the table changes; requery reads them again.
    m_db.execute(QStringLiteral("DELETE FROM swkon"));
    QCOMPARE(rs.recordCount(), 4);
    rs.requery();
    QVERIFY(rs.eof() && rs.bof());
    rs.close();
    QCOMPARE(m_db.openRecordsetCount(), 0);
}

void TestDbRecordset::addNewGivesCounterAndDefaults()
{
    dao::Recordset rs = m_db.openTable(QStringLiteral("SWKON"), QStringLiteral("Nazwa LIKE ?"),
        { QStringLiteral("a%") }, QStringLiteral("Nazwa"));
    QCOMPARE(rs.recordCount(), 1);
    rs.addNew();
    QCOMPARE(rs.editMode(), dao::EditMode::AddNew);
    QCOMPARE(rs.value(QStringLiteral("Aktywny")).toBool(), true); // the column's default
    rs.setValue(QStringLiteral("nazwa"), QStringLiteral("Edward"));
    rs.setValue(QStringLiteral("Saldo"), 10.00005); // rounded to four decimals, half to even
    rs.update();
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Adam")); // cursor stayed
    rs.setBookmark(rs.lastModified());
    QCOMPARE(rs.value(QStringLiteral("Indkon")).toInt(), 5);
    QCOMPARE(rs.value(QStringLiteral("Saldo")).value<vtext::Currency>().raw(), 100000);
    QCOMPARE(m_db.lastInsertId(), 5);
    QCOMPARE(
        m_db.scalar(QStringLiteral("SELECT Aktywny * 1 FROM swkon WHERE Indkon = 5")).toInt(), -1);
}

void TestDbRecordset::editAndDeleteWriteThrough()
{
    dao::Recordset rs
        = m_db.openTable(QStringLiteral("swkon"), QString(), {}, QStringLiteral("Indkon"));
    rs.moveNext();
    rs.edit();
    rs.setValue(QStringLiteral("Symbol"), QStringLiteral("BAR"));
    rs.cancelUpdate();
    QVERIFY(rs.isNull(QStringLiteral("Symbol")));
    rs.edit();
    rs.setValue(QStringLiteral("Symbol"), QStringLiteral("BAR"));
    rs.update();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT Nazwa FROM swkon WHERE Symbol = 'bar'")).toString(),
        QStringLiteral("Barbara"));

    rs.deleteRecord();
    QCOMPARE(errorOf([&] { rs.value(0); }), dao::err::RecordDeleted);
    rs.moveNext();
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Cezary"));
    QCOMPARE(rs.recordCount(), 3);
    rs.movePrevious(); // skips the deleted row
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Adam"));
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt(), 3);

    // A row another station deleted meanwhile cannot be updated.
    m_db.execute(QStringLiteral("DELETE FROM swkon WHERE Nazwa = 'Adam'"));
    rs.edit();
    rs.setValue(QStringLiteral("Symbol"), QStringLiteral("X"));
    QCOMPARE(errorOf([&] { rs.update(); }), dao::err::RecordDeleted);
}

void TestDbRecordset::engineRulesOnUpdate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("number");
    QTest::newRow("required null") << "Nazwa" << QVariant() << 3314;
    QTest::newRow("zero length not allowed") << "Nazwa" << QVariant(QString("")) << 3315;
    QTest::newRow("text too long") << "Symbol" << QVariant(QString("ABCDEFGHIJK")) << 3163;
    QTest::newRow("not a date") << "Data" << QVariant(QString("jutro")) << 3421;
    QTest::newRow("not an amount") << "Saldo" << QVariant(QString("dużo")) << 3421;
    QTest::newRow("duplicate key") << "Symbol" << QVariant(QString("dup")) << 3022;
}

void TestDbRecordset::engineRulesOnUpdate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, number);
    m_db.execute(QStringLiteral("UPDATE swkon SET Symbol = 'DUP' WHERE Nazwa = 'Adam'"));
    dao::Recordset rs = m_db.openTable(QStringLiteral("swkon"), QStringLiteral("Nazwa = 'Dorota'"));
    const qint32 got = errorOf([&] {
        rs.edit();
        rs.setValue(field, value);
        rs.update();
    });
    QCOMPARE(got, number);
    rs.cancelUpdate();
    QCOMPARE(rs.value(QStringLiteral("Nazwa")).toString(), QStringLiteral("Dorota"));
}

void TestDbRecordset::snapshotIsNotUpdatable()
{
    dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM swkon"));
    QVERIFY(!rs.updatable());
    QCOMPARE(errorOf([&] { rs.addNew(); }), dao::err::ReadOnly);
    QCOMPARE(errorOf([&] { rs.update(); }), dao::err::UpdateWithoutEdit);
}

void TestDbRecordset::fieldsByNameIgnoreCase()
{
    dao::Recordset rs = m_db.openRecordset(
        QStringLiteral("SELECT Nazwa AS [Kontrahent], count(*) AS n FROM swkon"));
    QCOMPARE(rs.fieldIndex(QStringLiteral("KONTRAHENT")), 0);
    QCOMPARE(rs.fieldIndex(QStringLiteral("brak")), -1);
    QCOMPARE(errorOf([&] { rs.value(QStringLiteral("brak")); }), dao::err::ItemNotFound);
    QCOMPARE(rs.value(QStringLiteral("N")).toInt(), 4);
    QCOMPARE(rs.fieldInfo(1).sourceTable, QString()); // an expression
}

QTEST_GUILESS_MAIN(TestDbRecordset)
#include "test_db_recordset.moc"
