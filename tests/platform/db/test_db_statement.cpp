// The statement helper: refused binds map to the layer's errors and leave the statement usable,
// no statement keeps running (and holding a read lock) after a row callback throws, bound text is
// a copy, and a cached text may run again inside its own rows.

#include "dbfixture.h"
#include "platform/db/statement.h"
#include "support/testsupport.h"

#include <sqlite3.h>

using namespace dbfixture;

namespace {

const QString kSource = QStringLiteral("test");

// The statements of the connection that are part-way through their rows.
int runningStatements(const dao::Database &db)
{
    int n = 0;
    for (sqlite3_stmt *st = sqlite3_next_stmt(db.handle(), nullptr); st;
         st = sqlite3_next_stmt(db.handle(), st))
        n += sqlite3_stmt_busy(st) ? 1 : 0;
    return n;
}

} // namespace

class TestDbStatement : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refusedBindIsMappedAndLeavesStatementUsable_data();
    void refusedBindIsMappedAndLeavesStatementUsable();
    void throwingRowCallbackLeavesNoStatementRunning_data();
    void throwingRowCallbackLeavesNoStatementRunning();
    void boundTextIsCopied_data();
    void boundTextIsCopied();
    void cachedTextRunsAgainInsideItsOwnRows();
    void boundValuesKeepTheirTypes_data();
    void boundValuesKeepTheirTypes();
    void cachedStatementRunWithoutBindHasNoOldValues();

private:
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    QString m_path;
    dao::Database m_db;

    void insert(const QString &name)
    {
        m_db.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES (?)"), { name });
    }
    // Another station writes and commits: refused while any statement of ours holds a read lock.
    qint32 otherStationWrites()
    {
        dao::OpenOptions o;
        o.busyTimeoutMs = 100;
        dao::Database other = dao::Database::open(m_path, o);
        return errorOf([&] {
            dao::Transaction t(other);
            other.execute(QStringLiteral("INSERT INTO swkon (Nazwa) VALUES ('inna stacja')"));
            t.commit();
        });
    }
};

void TestDbStatement::init()
{
    m_dir = std::make_unique<testsupport::ScratchDir>();
    m_path = m_dir->file(QStringLiteral("t.db"));
    m_db = create(m_path);
    insert(QStringLiteral("Adam"));
    insert(QStringLiteral("Bąk"));
    insert(QStringLiteral("Ćma"));
}

void TestDbStatement::cleanup()
{
    m_db.close();
    m_dir.reset();
}

void TestDbStatement::refusedBindIsMappedAndLeavesStatementUsable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<int>("error");
    const QString insertName = QStringLiteral("INSERT INTO swkon (Nazwa) VALUES (?)");
    const QString insertTwo = QStringLiteral("INSERT INTO swkon (Nazwa, Symbol) VALUES (?, ?)");
    QTest::newRow("text longer than the connection allows")
        << insertName << QVariantList { QString(300, QLatin1Char('x')) }
        << int(dao::err::InvalidArgument);
    QTest::newRow("second value refused after the first was bound")
        << insertTwo << QVariantList { QStringLiteral("Ela"), QString(300, QLatin1Char('y')) }
        << int(dao::err::InvalidArgument);
    QTest::newRow("bytes longer than the connection allows")
        << insertName << QVariantList { QByteArray(300, 'b') } << int(dao::err::InvalidArgument);
    QTest::newRow("one parameter missing")
        << insertTwo << QVariantList { QStringLiteral("Ela") } << int(dao::err::UnknownName);
    QTest::newRow("one parameter too many")
        << insertName << QVariantList { QStringLiteral("Ela"), 1 } << int(dao::err::UnknownName);
}

void TestDbStatement::refusedBindIsMappedAndLeavesStatementUsable()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(int, error);
    sqlite3_limit(m_db.handle(), SQLITE_LIMIT_LENGTH, 200);

    QCOMPARE(errorOf([&] { m_db.execute(sql, params); }), error);
    QCOMPARE(runningStatements(m_db), 0);

    // The same cached statement runs with good values; nothing of the refused ones remains.
    QVariantList good { QStringLiteral("Ela") };
    if (sql.contains(QLatin1String("Symbol")))
        good << QStringLiteral("E1");
    QCOMPARE(m_db.execute(sql, good), 1);
    QCOMPARE(
        m_db.scalar(QStringLiteral("SELECT count(*) FROM swkon WHERE Nazwa = 'Ela'")).toInt(), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM swkon")).toInt(), 4);
    QCOMPARE(otherStationWrites(), 0);
}

void TestDbStatement::throwingRowCallbackLeavesNoStatementRunning_data()
{
    QTest::addColumn<bool>("cached");
    QTest::newRow("statement from the cache") << true;
    QTest::newRow("statement of its own") << false;
}

void TestDbStatement::throwingRowCallbackLeavesNoStatementRunning()
{
    QFETCH(bool, cached);
    const QString sql = QStringLiteral("SELECT Nazwa FROM swkon WHERE Indkon > ? ORDER BY Indkon");
    int seen = 0;
    try {
        auto st = cached ? std::make_unique<dao::Statement>(m_db, sql, kSource)
                         : std::make_unique<dao::Statement>(m_db.handle(), sql, kSource);
        st->bind({ 0 }).forEachRow([&](const dao::Statement &row) {
            ++seen;
            if (row.text(0) == QLatin1String("Adam"))
                throw std::runtime_error("callback");
        });
        QFAIL("the callback's exception did not pass through");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(seen, 1);
    QCOMPARE(runningStatements(m_db), 0);
    QCOMPARE(otherStationWrites(), 0);

    // The text runs again from its first row, and sees the other station's row.
    dao::Statement again(m_db, sql, kSource);
    QStringList names;
    again.bind({ 1 }).forEachRow([&](const dao::Statement &row) { names << row.text(0); });
    QCOMPARE(names,
        QStringList(
            { QStringLiteral("Bąk"), QStringLiteral("Ćma"), QStringLiteral("inna stacja") }));
}

void TestDbStatement::boundTextIsCopied_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");
    const QString utf8 = QStringLiteral("UTF-8");
    // SQLite converts text bound in another encoding than the file's at once, but keeps a
    // pointer to text in the file's own: in a UTF-16 file bound text must be a copy.
    const QString utf16 = QStringLiteral("UTF-16le");
    QTest::newRow("Polish letters") << QStringLiteral("Źdźbło Żółć") << utf8;
    QTest::newRow("Polish letters, UTF-16 file") << QStringLiteral("Źdźbło Żółć") << utf16;
    QTest::newRow("empty text stays text, not Null") << QString(QLatin1String("")) << utf8;
    QTest::newRow("character outside the basic plane")
        << QString::fromUtf8("a\xF0\x9F\x98\x80z") << utf16;
    QTest::newRow("long text") << QString(10000, QChar(0x0105)) << utf8;
    // Short texts are encoded on the stack, longer ones and those with a surrogate by Qt.
    QTest::newRow("one, two and three bytes a letter") << QStringLiteral("A ą € 中") << utf8;
    QTest::newRow("character outside the basic plane, UTF-8 file")
        << QString::fromUtf8("a\xF0\x9F\x98\x80z") << utf8;
    QTest::newRow("text filling the stack buffer") << QString(341, QChar(0x20AC)) << utf8;
    QTest::newRow("text just past the stack buffer") << QString(342, QChar(0x20AC)) << utf8;
}

void TestDbStatement::boundValuesKeepTheirTypes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");
    QTest::newRow("no value") << QVariant() << "null";
    QTest::newRow("a typed Null text") << QVariant(QMetaType::fromType<QString>()) << "null";
    QTest::newRow("a typed Null number") << QVariant(QMetaType::fromType<int>()) << "null";
    QTest::newRow("int") << QVariant(-7) << "integer";
    QTest::newRow("long long") << QVariant(qint64(1) << 40) << "integer";
    QTest::newRow("double") << QVariant(12.5) << "real";
    QTest::newRow("bool") << QVariant(true) << "integer";
    QTest::newRow("text") << QVariant(QStringLiteral("Łódź")) << "text";
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01", 2)) << "blob";
}

void TestDbStatement::boundValuesKeepTheirTypes()
{
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    dao::Statement st(m_db, QStringLiteral("SELECT typeof(?1), ?1 = ?2"), kSource);
    st.bind({ value, value });
    QVERIFY(st.step());
    QCOMPARE(st.text(0), type);
    if (type != QLatin1String("null"))
        QCOMPARE(st.integer(1), 1);
}

void TestDbStatement::cachedStatementRunWithoutBindHasNoOldValues()
{
    // The values of a statement's last run stay bound in the cache until its next run binds its
    // own; a run that binds none sees Null, not what the last one bound.
    {
        dao::Statement st(m_db, QStringLiteral("SELECT ?"), kSource);
        st.bind({ 42 });
        QVERIFY(st.step());
        QCOMPARE(st.integer(0), 42);
    }
    dao::Statement again(m_db, QStringLiteral("SELECT ?"), kSource);
    QVERIFY(again.step());
    QVERIFY(again.isNull(0));
    // Written in place or as a list, the same parameters.
    const QVariantList list { 3, QStringLiteral("x") };
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT ? || ?"), list).toString(), QStringLiteral("3x"));
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT ? || ?"), { 3, QStringLiteral("x") }).toString(),
        QStringLiteral("3x"));
}

void TestDbStatement::boundTextIsCopied()
{
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    dao::OpenOptions o;
    o.create = true;
    dao::Database db = dao::Database::open(m_dir->file(QStringLiteral("enc.db")), o);
    db.executeScript(QStringLiteral("PRAGMA encoding = '%1'; CREATE TABLE t (x)").arg(encoding));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA encoding")).toString(), encoding);

    dao::Statement st(db, QStringLiteral("SELECT ?, typeof(?)"), kSource);
    // Deep copies made for the call and gone before the step; their heap is then reused.
    st.bind({ QString(text.constData(), text.size()), QString(text.constData(), text.size()) });
    QStringList reuse;
    for (int i = 0; i < 200; ++i)
        reuse << QString(text.size() + 1, QLatin1Char('#'));
    QVERIFY(st.step());
    QCOMPARE(st.text(0), text);
    QCOMPARE(st.text(1), QStringLiteral("text"));
}

void TestDbStatement::cachedTextRunsAgainInsideItsOwnRows()
{
    // Inside its rows the same text runs again, and the cache is emptied past its size:
    // neither may reset or finalise the statement still stepping.
    const QString sql = QStringLiteral("SELECT Nazwa FROM swkon ORDER BY Indkon");
    QStringList outer;
    dao::Statement st(m_db, sql, kSource);
    st.forEachRow([&](const dao::Statement &row) {
        outer << row.text(0);
        QCOMPARE(m_db.scalar(sql).toString(), QStringLiteral("Adam"));
        for (int i = 0; i < 120; ++i)
            m_db.scalar(QStringLiteral("SELECT %1").arg(i));
    });
    QCOMPARE(outer,
        QStringList({ QStringLiteral("Adam"), QStringLiteral("Bąk"), QStringLiteral("Ćma") }));
    QVERIFY(!st.step()); // at its end it does not start over
}

QTEST_GUILESS_MAIN(TestDbStatement)
#include "test_db_statement.moc"
