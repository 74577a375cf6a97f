// Names put into SQL text must be plain identifiers; anything else is refused before it reaches
// a statement.

#include "platform/db/error.h"
#include "platform/db/identifier.h"

#include <QtTest>

// Data-driven test: names_data gives each name one flag, and names checks both
// dao::isPlainIdentifier and dao::plainIdentifier against that same flag.
class TestDbIdentifier : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
};

void TestDbIdentifier::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("table") << "fadok" << true;
    QTest::newRow("mixed case, digits, underscore") << "Ind_rsp2" << true;
    QTest::newRow("one letter") << "a" << true;
    // These rows are refused: the first character may not be a digit or an underscore, and
    // non-ASCII letters, spaces, semicolons, quotes, brackets and a dot are all refused.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading digit") << "1fadok" << false;
    QTest::newRow("leading underscore") << "_fadok" << false;
    QTest::newRow("space") << "fa dok" << false;
    QTest::newRow("injection") << "fadok; DROP TABLE swkon" << false;
    QTest::newRow("quote") << "fadok\"" << false;
    QTest::newRow("bracket") << "[fadok]" << false;
    QTest::newRow("Polish letter") << QStringLiteral("miesiąc") << false;
    QTest::newRow("dotted") << "main.fadok" << false;
}

void TestDbIdentifier::names()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(dao::isPlainIdentifier(name), plain);
    // A plain name comes back from plainIdentifier unchanged.
    if (plain) {
        QCOMPARE(dao::plainIdentifier(name), name);
        return;
    }
    // For any other name, plainIdentifier must throw; getting to QFAIL means it returned a value.
    try {
        dao::plainIdentifier(name);
        QFAIL("a name that is not plain was accepted");
    } catch (const dao::Error &e) {
        QCOMPARE(e.number(), dao::err::InvalidArgument);
        // The error text must quote the refused name, which is not asked of the empty name.
        QVERIFY(e.description().contains(name) || name.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestDbIdentifier)

#include "test_db_identifier.moc"
