// Statements, transactions and the engine compatibility the program's queries rely on.

#include "dbfixture.h"
#include "platform/db/functions.h"
#include "support/testsupport.h"

using namespace dbfixture;

class TestDbSql : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nestedTransactionRollback();
    void transactionGuardRollsBackOnThrow();
    void commitWithoutBeginIsAnError();
    void duplicateKeyIs3022();
    void errorNumbersOfBadStatements_data();
    void errorNumbersOfBadStatements();
    void valuesRoundTrip();
    void polishOrder();
    void likeFoldsPolishLetters_data();
    void likeFoldsPolishLetters();
    void userPatternKeepsPercentAndUnderscoreLiteral();
    void engineFunctions_data();
    void engineFunctions();

private:
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    dao::Database m_db;
    int count() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt(); }
    void insert(const QString &name)
    {
        m_db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES (?)"), { name });
    }
};

void TestDbSql::init()
{
    m_dir = std::make_unique<testsupport::ScratchDir>();
    // Each test function gets a fresh file in its own scratch directory, so rows and open
    // transactions never carry over from one test to the next.
    m_db = create(m_dir->file(QStringLiteral("t.db")));
}

void TestDbSql::cleanup()
{
    // The connection is closed first, so t.db is no longer in use when its scratch directory is
    // dropped.
    m_db.close();
    m_dir.reset();
}

void TestDbSql::nestedTransactionRollback()
{
    m_db.beginTrans();
    insert(QStringLiteral("outer"));
    // A second beginTrans nests instead of failing, and transactionDepth counts both levels.
    m_db.beginTrans();
    insert(QStringLiteral("inner"));
    QCOMPARE(m_db.transactionDepth(), 2);
    m_db.rollback(); // only the inner work goes
    // After the inner rollback the row "outer" is still there, so one row is left.
    QCOMPARE(count(), 1);
    m_db.beginTrans();
    insert(QStringLiteral("inner2"));
    m_db.commitTrans(); // kept inside the outer transaction
    m_db.rollback(); // the outer rollback undoes everything, the committed inner part too
    QCOMPARE(m_db.transactionDepth(), 0);
    QCOMPARE(count(), 0);

    // With every level committed the work stays: "a" and "b" give two rows once the outermost
    // commitTrans has run.
    m_db.beginTrans();
    insert(QStringLiteral("a"));
    m_db.beginTrans();
    insert(QStringLiteral("b"));
    m_db.commitTrans();
    m_db.commitTrans();
    QCOMPARE(count(), 2);
}

void TestDbSql::transactionGuardRollsBackOnThrow()
{
    try {
        // When execute throws, the guard is left without commit, so leaving the try block rolls
        // back; "x" goes with the refused row, giving depth 0 and no rows.
        dao::Transaction t(m_db);
        insert(QStringLiteral("x"));
        // Nazwa is required: the engine refuses a Null
        m_db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES (?)"), { QVariant() });
        t.commit();
        QFAIL("the insert of a Null name must fail");
    } catch (const dao::Error &e) {
        QCOMPARE(e.number(), dao::err::FieldRequired);
        QVERIFY(e.source().startsWith(QLatin1String("DAO")));
    }
    QCOMPARE(m_db.transactionDepth(), 0);
    QCOMPARE(count(), 0);
}

void TestDbSql::commitWithoutBeginIsAnError()
{
    // errorOf gives the number of the dao::Error each call throws; at depth 0 both commit and
    // rollback are refused.
    QCOMPARE(errorOf([&] { m_db.commitTrans(); }), dao::err::NoTransaction);
    QCOMPARE(errorOf([&] { m_db.rollback(); }), dao::err::NoTransaction);
}

void TestDbSql::duplicateKeyIs3022()
{
    m_db.execute(QStringLiteral("INSERT INTO swkon (Nazwa, Symbol) VALUES ('A', 'ABC')"));
    // The key compares case-insensitively, as the suite's keys always did.
    try {
        m_db.execute(QStringLiteral("INSERT INTO swkon (Nazwa, Symbol) VALUES ('B', 'abc')"));
        QFAIL("duplicate accepted");
    } catch (const dao::Error &e) {
        QCOMPARE(e.number(), dao::err::DuplicateKey);
        QVERIFY(e.description().contains(QLatin1String("UNIQUE"))); // the engine's own words kept
    }
}

void TestDbSql::errorNumbersOfBadStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("number");
    // Position 12 is past the one selected column, so opening fails.
    QTest::newRow("order by out of range") << "SELECT Nazwa FROM swkon ORDER BY 12 DESC" << 3138;
    QTest::newRow("no table") << "SELECT * FROM nietabela" << 3078;
    QTest::newRow("no column") << "SELECT Brak FROM swkon" << 3061;
    QTest::newRow("syntax") << "SELEC Nazwa FROM swkon" << 3075;
    QTest::newRow("two statements") << "DELETE FROM swkon; DELETE FROM swkon" << 3001;
    // An unbound ? is reported with the same number as an unknown column, 3061.
    QTest::newRow("parameter missing") << "SELECT * FROM swkon WHERE Nazwa = ?" << 3061;
}

void TestDbSql::errorNumbersOfBadStatements()
{
    QFETCH(QString, sql);
    QFETCH(int, number);
    QCOMPARE(errorOf([&] { m_db.openRecordset(sql); }), number);
}

void TestDbSql::valuesRoundTrip()
{
    const QDate day(2024, 2, 29);
    m_db.execute(
        QStringLiteral("INSERT INTO swkon (Nazwa, Aktywny, Saldo, Data) VALUES (?, ?, ?, ?)"),
        { QStringLiteral("A"), false, QVariant::fromValue(vtext::Currency::fromRaw(123456789)),
            day });
    dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM swkon"));
    // Looked up as "aktywny", the column is still found, and it comes back as a Bool though the
    // engine keeps an integer.
    QCOMPARE(rs.value(QStringLiteral("aktywny")).typeId(), QMetaType::Bool);
    QCOMPARE(rs.value(QStringLiteral("Aktywny")).toBool(), false);
    QCOMPARE(rs.value(QStringLiteral("Saldo")).value<vtext::Currency>().raw(), 123456789);
    QCOMPARE(rs.value(QStringLiteral("Data")).toDate(), day);
    // Besides values, fieldInfo carries the column's layer type, validation text and source table.
    QCOMPARE(rs.fieldInfo(QStringLiteral("Saldo")).type, dao::FieldType::Currency);
    QCOMPARE(
        rs.fieldInfo(QStringLiteral("Nazwa")).validationText, QStringLiteral("Nazwa kontrahenta"));
    QCOMPARE(rs.fieldInfo(QStringLiteral("Nazwa")).sourceTable, QStringLiteral("swkon"));
    // Yes/No is stored as the suite stores it: -1 and 0.
    m_db.execute(QStringLiteral("UPDATE swkon SET Aktywny = ?"), { true });
    // One scalar checks both storage class and value: typeof gives "integer" and the value "-1",
    // joined as "integer-1".
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT typeof(Aktywny) || Aktywny FROM swkon")).toString(),
        QStringLiteral("integer-1"));
    // A test against zero sees the stored -1 as set, where a test for = 1 would not.
    QCOMPARE(
        m_db.scalar(QStringLiteral("SELECT count(*) FROM swkon WHERE Aktywny <> 0")).toInt(), 1);
}

void TestDbSql::polishOrder()
{
    const QStringList expected = {
        QStringLiteral("10"),
        QStringLiteral("9a"),
        QStringLiteral("a"),
        QStringLiteral("Ą"),
        QStringLiteral("ąb"),
        QStringLiteral("b"),
        QStringLiteral("c"),
        QStringLiteral("ć"),
        QStringLiteral("d"),
        QStringLiteral("e"),
        QStringLiteral("ę"),
        QStringLiteral("l"),
        QStringLiteral("Łąka"),
        QStringLiteral("Łąkę"),
        QStringLiteral("łza"),
        QStringLiteral("m"),
        QStringLiteral("n"),
        QStringLiteral("ń"),
        QStringLiteral("o"),
        QStringLiteral("ó"),
        QStringLiteral("s"),
        QStringLiteral("Śląsk"),
        QStringLiteral("z"),
        QStringLiteral("ź"),
        QStringLiteral("Żaba"),
        QStringLiteral("żółw"),
        QStringLiteral("Żółw 12"),
        QStringLiteral("żółw 7"),
    };
    // Digits come before letters, compared character by character ("10" before "9a"); texts that
    // begin alike part where they differ, also inside a two-byte letter ("Ą" and "ąb").
    QStringList shuffled = expected;
    // After the reversal, index 3 holds "Żaba" and index 17 holds "ę"; swapping them means the
    // input is not simply sorted backwards, so the sort must do the work.
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[3], shuffled[17]);
    for (const QString &s : shuffled)
        insert(s);
    QStringList got;
    dao::Recordset rs = m_db.openRecordset(
        QStringLiteral("SELECT Nazwa FROM swkon ORDER BY Nazwa COLLATE POLISH"));
    for (; !rs.eof(); rs.moveNext())
        got << rs.value(0).toString();
    QCOMPARE(got, expected);
    // The lists order by the collation's sort key (plain bytes): the same order. Values that are
    // not text pass as they are, as the collation leaves them.
    got.clear();
    // Ordering by polishkey compares keys as plain bytes and must give the same list as the
    // collation.
    rs = m_db.openRecordset(QStringLiteral("SELECT Nazwa FROM swkon ORDER BY polishkey(Nazwa)"));
    for (; !rs.eof(); rs.moveNext())
        got << rs.value(0).toString();
    QCOMPARE(got, expected);
    QCOMPARE(
        m_db.scalar(QStringLiteral("SELECT polishkey('ŻÓŁW') = polishkey('żółw')")).toInt(), 1);
    // The three checks are joined with AND, so the scalar is 1 only if an integer, a Null and a
    // blob each keep their value and type.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT polishkey(12) = 12 AND polishkey(NULL) IS NULL "
                                        "AND typeof(polishkey(x'00')) = 'blob'"))
                 .toInt(),
        1);
    // Case is ignored: "a" and "A" are equal in the collation.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT 'ŻÓŁW' = 'żółw' COLLATE POLISH")).toInt(), 1);
}

void TestDbSql::likeFoldsPolishLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    // LIKE folds the case of Polish letters: lower ż matches the pattern's Ż, and ÓŁ is found
    // inside "żółw".
    QTest::newRow("ż folds to Ż") << "żółw"
                                  << "Ż%" << true;
    QTest::newRow("ÓŁ inside") << "żółw"
                               << "%ÓŁ%" << true;
    // Folding covers case only: plain z, o and l do not match ż, ó and ł.
    QTest::newRow("accents differ") << "zolw"
                                    << "żółw" << false;
    // _ stands for one character, here ó, although ó takes two bytes in UTF-8.
    QTest::newRow("underscore one letter") << "Łódź"
                                           << "Ł_dź" << true;
    // A single _ cannot cover the two characters ó and d.
    QTest::newRow("underscore not two") << "Łódź"
                                        << "Ł_ź" << false;
    QTest::newRow("ascii case") << "Kowalski"
                                << "kOW%" << true;
    QTest::newRow("percent runs") << "abcabc"
                                  << "%b%c" << true;
    // "abcabd" has a b followed later by a c, but the pattern also needs c as the very last
    // character.
    QTest::newRow("no suffix") << "abcabd"
                               << "%b%c" << false;
}

void TestDbSql::likeFoldsPolishLetters()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(
        m_db.scalar(QStringLiteral("SELECT ? LIKE ?"), { text, pattern }).toInt(), matches ? 1 : 0);
}

void TestDbSql::userPatternKeepsPercentAndUnderscoreLiteral()
{
    insert(QStringLiteral("Rabat 10%"));
    insert(QStringLiteral("Rabat 100"));
    insert(QStringLiteral("a_b"));
    insert(QStringLiteral("axb"));
    insert(QStringLiteral("c\\d"));
    // The C++ literal "\\" puts a single backslash into the SQL as the escape character.
    const QString sql = QStringLiteral("SELECT count(*) FROM swkon WHERE Nazwa LIKE ? ESCAPE '\\'");
    auto n
        = [&](const QString &user) { return m_db.scalar(sql, { dao::likePattern(user) }).toInt(); };
    // Trace: "*10%" becomes a pattern ending in a literal %, so "Rabat 10%" matches and "Rabat
    // 100" does not.
    QCOMPARE(n(QStringLiteral("*10%")), 1);
    // The match ignores case, so "rabat*" finds both Rabat rows.
    QCOMPARE(n(QStringLiteral("rabat*")), 2);
    // A typed _ matches only itself ("a_b", not "axb"); a typed ? matches either.
    QCOMPARE(n(QStringLiteral("a_b")), 1);
    QCOMPARE(n(QStringLiteral("a?b")), 2);
    QCOMPARE(n(QStringLiteral("c\\d")), 1);
    QCOMPARE(n(QStringLiteral("*")), 5);
}

void TestDbSql::engineFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");
    // val skips the leading blank and reads digits up to the "/", giving the integer 12.
    QTest::newRow("val prefix") << "val(' 12/2024')" << QVariant(12LL);
    QTest::newRow("val decimal") << "val('3.5x')" << QVariant(3.5);
    QTest::newRow("val text") << "val('abc')" << QVariant(0LL);
    // The values compare as numbers, so 7 is below 10 even though "7" sorts after "10" as text.
    QTest::newRow("val order key") << "val('7') < val('10')" << QVariant(1LL);
    QTest::newRow("iif true") << "iif(2 > 1, 'Było', 'Jest')" << QVariant(QStringLiteral("Było"));
    // A Null condition counts as false and picks the third argument.
    QTest::newRow("iif null") << "iif(NULL, 1, 2)" << QVariant(2LL);
    // substr with -2 keeps the last two characters: '0' || '3' is "03", which follows "2024" to
    // give "202403".
    QTest::newRow("cstr") << "cstr(2024) || substr('0' || cstr(3), -2)"
                          << QVariant(QStringLiteral("202403"));
    // Trace: val('12/A') is 12, cstr gives "12", padding gives "0000012", and its last five
    // characters are "00012".
    QTest::newRow("number key") << "substr('00000' || cstr(val('12/A')), -5)"
                                << QVariant(QStringLiteral("00012"));
    QTest::newRow("cstr of fraction") << "cstr(2.5)" << QVariant(QStringLiteral("2,5"));
    // ccur rounds to four decimal places: 1.23456 gives 1.2346.
    QTest::newRow("ccur rounds") << "ccur(1.23456)" << QVariant(1.2346);
    QTest::newRow("chr") << "'a' || chr(9) || 'b'" << QVariant(QStringLiteral("a\tb"));
    // A day.month.year text comes back in year-month-day form.
    QTest::newRow("datevalue pl") << "datevalue('05.03.2024')"
                                  << QVariant(QStringLiteral("2024-03-05"));
    // concat skips a Null instead of making the whole result Null.
    QTest::newRow("concat null") << "concat('a', NULL, 'b')" << QVariant(QStringLiteral("ab"));
}

void TestDbSql::engineFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    // Each expression runs as a single-column SELECT, and its one value is compared.
    const QVariant got = m_db.scalar(QStringLiteral("SELECT ") + expression);
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestDbSql)
#include "test_db_sql.moc"
