// The sort order of list windows: a header click changes the order term by term, and an order
// text reaches SQL only as parsed terms.

#include "forms_common/sortorder.h"
#include "platform/db/error.h"

#include <QtTest>

namespace {

const QString kNumberOrder
    = QStringLiteral("fadok.rok DESC, fadok.miesiac DESC, Val(fadok.numer) DESC ");
const QString kAscending
    = QStringLiteral("fadok.rok ASC, fadok.miesiac ASC, Val(fadok.numer) ASC ");

} // namespace

class TestSortOrder : public QObject {
    Q_OBJECT

private slots:
    void click_data();
    void click();
    void selectionAndUnknownOrders();
    void termsForSql();
};

void TestSortOrder::click_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("numberColumn");
    QTest::addColumn<QString>("after");

    // A list without a number column, starting from "1".
    QTest::newRow("A: first click on the sorted column") << "1" << 0 << false << -1 << "1 DESC";
    QTest::newRow("B: again") << "1 DESC" << 0 << false << -1 << "1 ASC";
    QTest::newRow("A: and back") << "1 ASC" << 0 << false << -1 << "1 DESC";
    QTest::newRow("B: a new column") << "1 DESC" << 4 << false << -1 << "5 ASC";
    QTest::newRow("G: ctrl adds the column") << "1 DESC" << 2 << true << -1 << "1 DESC, 3 ASC";
    QTest::newRow("F: ctrl flips its term")
        << "1 DESC, 3 ASC" << 2 << true << -1 << "1 DESC, 3 DESC";
    QTest::newRow("E: ctrl flips back") << "1 DESC, 3 DESC" << 2 << true << -1 << "1 DESC, 3 ASC";
    QTest::newRow("B: plain click drops the others")
        << "1 DESC, 3 DESC" << 2 << false << -1 << "3 ASC";
    QTest::newRow("F: a middle term flips in place")
        << "2 ASC, 4 DESC, 1 ASC" << 3 << true << -1 << "2 ASC, 4 ASC, 1 ASC";
    QTest::newRow("F: a bare position counts as ascending") << "1" << 0 << true << -1 << "1 DESC";
    QTest::newRow("G: untouched terms keep their text") << "1" << 1 << true << -1 << "1, 2 ASC";
    // The term of column 12 is not the term of column 1 (nor of 2).
    QTest::newRow("1 is not 12: plain click") << "12 ASC" << 0 << false << -1 << "1 ASC";
    QTest::newRow("1 is not 12: ctrl click") << "12 DESC" << 0 << true << -1 << "12 DESC, 1 ASC";
    QTest::newRow("2 is not 12: ctrl click")
        << "12 DESC, 2 ASC" << 1 << true << -1 << "12 DESC, 2 DESC";
    QTest::newRow("A needs every term ascending")
        << "1 ASC, 12 DESC" << 0 << false << -1 << "1 ASC";

    // The sales-document list: number column 2 and its number order.
    QTest::newRow("D: number column, descending order")
        << kNumberOrder << 2 << false << 2 << kAscending;
    QTest::newRow("C: number column, ascending order")
        << kAscending << 2 << false << 2 << kNumberOrder;
    QTest::newRow("C: number column from a position") << "1" << 2 << false << 2 << kNumberOrder;
    QTest::newRow("G: ctrl adds a column after the number order")
        << kNumberOrder << 4 << true << 2
        << "fadok.rok DESC, fadok.miesiac DESC, Val(fadok.numer) DESC, 5 ASC";
    QTest::newRow("H: ctrl flips the number order where it stands")
        << "5 ASC, " + kNumberOrder << 2 << true << 2 << "5 ASC, " + kAscending;
    QTest::newRow("I: and back") << "5 ASC, " + kAscending << 2 << true << 2
                                 << "5 ASC, " + kNumberOrder;
    QTest::newRow("J: ctrl appends the number order")
        << "5 ASC" << 2 << true << 2 << "5 ASC, " + kNumberOrder;
}

void TestSortOrder::click()
{
    QFETCH(QString, before);
    QFETCH(int, column);
    QFETCH(bool, ctrl);
    QFETCH(int, numberColumn);
    QFETCH(QString, after);
    QString order = before;
    const QString numberOrder = numberColumn >= 0 ? kNumberOrder : QString();
    QVERIFY(GridSortOrder(order, column, column, column, numberColumn, numberOrder, ctrl));
    QCOMPARE(order, after);
    // The new order is one the window can put into its query.
    QVERIFY(!SortOrderTerms(order, numberOrder, 20).isEmpty());
}

void TestSortOrder::selectionAndUnknownOrders()
{
    // Several selected columns: the order stays.
    QString order = QStringLiteral("1 DESC");
    QVERIFY(!GridSortOrder(order, 2, 1, 3, -1, QString(), false));
    QVERIFY(!GridSortOrder(order, 2, 3, 3, -1, QString(), false));
    QCOMPARE(order, QStringLiteral("1 DESC"));
    // An order that is not made of known terms (a damaged setting) is left as it is; the window's
    // refresh falls back to its first column.
    for (const QString &bad : { QStringLiteral("1; DROP TABLE swkon"), QStringLiteral("nazwa DESC"),
             QStringLiteral("1 DESC,"), QStringLiteral("0 ASC") }) {
        order = bad;
        QVERIFY2(!GridSortOrder(order, 0, 0, 0, -1, QString(), false), qPrintable(bad));
        QCOMPARE(order, bad);
    }
}

void TestSortOrder::termsForSql()
{
    const QList<vui::SortTerm> terms
        = SortOrderTerms(QStringLiteral("3 desc, ") + kAscending, kNumberOrder, 5);
    QCOMPARE(terms.size(), 2);
    QCOMPARE(terms.at(0).column, 3);
    QVERIFY(terms.at(0).descending);
    QCOMPARE(terms.at(1).expression, kAscending.trimmed());

    for (const QString &bad : { QString(), QStringLiteral("6"), QStringLiteral("1, swkon.nazwa"),
             QStringLiteral("1 DESC; DELETE FROM swkon"), QStringLiteral("(SELECT 1)") }) {
        try {
            SortOrderTerms(bad, kNumberOrder, 5);
            QFAIL(qPrintable(QStringLiteral("accepted: ") + bad));
        } catch (const dao::Error &e) {
            QCOMPARE(e.number(), dao::err::OrderByRejected);
        }
    }
}

QTEST_GUILESS_MAIN(TestSortOrder)
#include "test_sortorder.moc"
