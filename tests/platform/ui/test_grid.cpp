// The list grid: the order as parsed terms, the query model that pages by key, the display
// formats, and the grid's current row, marked rows and column selection.

#include "platform/db/error.h"
#include "platform/text/currency.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridformat.h"
#include "platform/ui/gridquery.h"
#include "platform/ui/querymodel.h"
#include "support/uiharness.h"

#include <QHeaderView>
#include <QSignalSpy>

#include <sqlite3.h>

using uitest::UiHarness;
using vui::DataGrid;
using vui::QueryListModel;
using vui::QuerySpec;
using vui::SortTerm;

namespace {

const QString kNumberOrder
    = QStringLiteral("fadok.rok DESC, fadok.miesiac DESC, Val(fadok.numer) DESC ");
const QChar kNbsp(0x00A0);

// Documents 1/03/2024 .. n/03/2024 of register 1, buyers in turn.
void fillDocuments(dao::Database &db, int n)
{
    db.execute(QStringLiteral("INSERT INTO swfpl (nazwa) VALUES ('Przelew')"));
    for (const char *name : { "Zenon", "Łukasz", "Żabka", "Lech" })
        db.execute(
            QStringLiteral("INSERT INTO swkon (nazwa) VALUES (?)"), { QString::fromUtf8(name) });
    db.beginTrans();
    for (int i = 1; i <= n; ++i) {
        db.execute(
            QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Indkon, Indfpl, "
                           "WartBrutto, Zaplacono, Wskzam, Miesiac, Rok) "
                           "VALUES (1, 'FVAT', ?, ?, ?, 1, ?, 0, ?, 3, 2024)"),
            { QStringLiteral("%1/03/2024").arg(i), QDate(2024, 3, 1 + i % 28), 1 + i % 4,
                QVariant::fromValue(vtext::Currency::fromRaw(qint64(i) * 1005000)),
                i % 2 ? -1 : 0 });
    }
    db.commitTrans();
}

QuerySpec documents(const QList<SortTerm> &order)
{
    QuerySpec q;
    q.columns = { QStringLiteral("fadok.Indrsp"), QStringLiteral("fadok.Numer"),
        QStringLiteral("fadok.Datawyst"), QStringLiteral("swkon.nazwa"),
        QStringLiteral("fadok.WartBrutto"), QStringLiteral("fadok.Wskzam"),
        QStringLiteral("swfpl.nazwa"),
        QStringLiteral("fadok.WartBrutto - fadok.Zaplacono As [DoZaplaty]") };
    q.from = QStringLiteral("fadok, swkon, swfpl");
    q.where = QStringLiteral(
        "fadok.Indkon = swkon.Indkon And fadok.Indfpl = swfpl.Indfpl And fadok.Indrsp = ?");
    q.params = { 1 };
    q.order = order;
    return q;
}

SortTerm byNumber()
{
    SortTerm t;
    t.expression = kNumberOrder;
    return t;
}

SortTerm byColumn(int column, bool descending = false)
{
    SortTerm t;
    t.column = column;
    t.descending = descending;
    return t;
}

// The grid shown over the model, at a size in pixels.
void showGrid(DataGrid &grid, QueryListModel &model, int width = 600, int height = 300)
{
    grid.setDataSource(&model);
    grid.resize(width, height);
    grid.show();
}

// True when a statement of the connection is still stepping (holding a read lock).
bool statementOpen(dao::Database &db)
{
    for (sqlite3_stmt *st = sqlite3_next_stmt(db.handle(), nullptr); st;
         st = sqlite3_next_stmt(db.handle(), st)) {
        if (sqlite3_stmt_busy(st))
            return true;
    }
    return false;
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void sortOrderParsing_data();
    void sortOrderParsing();
    void modelReadsPagesByKeyAndHoldsNoStatement();
    void firstRowsAtOnceTheRestAfter();
    void wholeSortReadsItsFirstRowsUnlessAViewKeepsARow();
    void orderByColumnsUsesPolishAlphabet();
    void formatsInPolishForm_data();
    void formatsInPolishForm();
    void cellsShowColumnFormats();
    void refreshKeepsCurrentRow();
    void markedRowsFollowTheirKeys();
    void findFirst();
    void headClickSelectsTheColumn();
    void compositeKeys();
};

void TestGrid::sortOrderParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("bare position") << "1" << true << "1 ASC";
    QTest::newRow("two terms") << "1 DESC, 3 ASC" << true << "1 DESC, 3 ASC";
    QTest::newRow("lower case, no blank") << "12 desc,2" << true << "12 DESC, 2 ASC";
    QTest::newRow("number order") << kNumberOrder << true << kNumberOrder.trimmed();
    QTest::newRow("number order ascending")
        << "fadok.rok ASC, fadok.miesiac ASC, Val(fadok.numer) ASC " << true
        << "fadok.rok ASC, fadok.miesiac ASC, Val(fadok.numer) ASC";
    QTest::newRow("number order and a column")
        << kNumberOrder + ", 5 ASC" << true << kNumberOrder.trimmed() + ", 5 ASC";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("injection") << "1; DROP TABLE fadok" << false << "";
    QTest::newRow("a column name") << "nazwa" << false << "";
    QTest::newRow("an unknown expression") << "Val(fadok.numer) DESC" << false << "";
    QTest::newRow("position 0") << "0 ASC" << false << "";
    QTest::newRow("beyond the columns") << "37" << false << "";
    QTest::newRow("trailing comma") << "1 DESC," << false << "";
    QTest::newRow("prefix of the number order") << "fadok.rok DESC" << false << "";
}

void TestGrid::sortOrderParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, normalised);
    const auto terms = vui::parseSortOrder(text, { kNumberOrder }, 36);
    QCOMPARE(terms.has_value(), accepted);
    if (terms)
        QCOMPARE(vui::sortOrderText(*terms), normalised);
}

void TestGrid::modelReadsPagesByKeyAndHoldsNoStatement()
{
    UiHarness h;
    fillDocuments(h.db(), 300);
    QueryListModel model;
    model.setDatabase(h.db());
    model.setPaging(16, 4);
    model.setQuery(documents({ byNumber() }));
    QCOMPARE(model.recordCount(), 300);
    QCOMPARE(model.fieldCount(), 8);
    QCOMPARE(model.pageReads(), 0);
    QVERIFY(!statementOpen(h.db()));

    QCOMPARE(model.value(0, 1).toString(), QStringLiteral("300/03/2024"));
    QCOMPARE(model.value(299, 1).toString(), QStringLiteral("1/03/2024"));
    QCOMPARE(model.value(15, 1).toString(), QStringLiteral("285/03/2024"));
    QCOMPARE(model.pageReads(), 2);
    QCOMPARE(model.value(7, 4).value<vtext::Currency>(), vtext::Currency::fromRaw(293 * 1005000));
    QCOMPARE(model.fieldType(2), dao::FieldType::Date);
    QCOMPARE(model.fieldType(5), dao::FieldType::Boolean);
    QCOMPARE(model.fieldName(7), QStringLiteral("DoZaplaty"));
    QCOMPARE(model.fieldName(3), QStringLiteral("nazwa"));
    QVERIFY(!statementOpen(h.db()));

    // Only a few pages stay: the first is read again after four others.
    for (int r : { 50, 80, 120, 160 })
        model.value(r, 1);
    const int reads = model.pageReads();
    model.value(0, 1);
    QCOMPARE(model.pageReads(), reads + 1);

    // Another connection writes at once while the grid is open (no read lock left behind).
    dao::OpenOptions o;
    o.busyTimeoutMs = 0;
    dao::Database other = dao::Database::open(h.databasePath(), o);
    QCOMPARE(
        other.execute(QStringLiteral("UPDATE fadok SET Uwagi = 'x' WHERE Numer = '5/03/2024'")), 1);
    other.close();

    QCOMPARE(model.recordSource(),
        QStringLiteral("SELECT fadok.Indrsp, fadok.Numer, fadok.Datawyst, swkon.nazwa, "
                       "fadok.WartBrutto, fadok.Wskzam, swfpl.nazwa, fadok.WartBrutto - "
                       "fadok.Zaplacono As [DoZaplaty] FROM fadok, swkon, swfpl WHERE "
                       "fadok.Indkon = swkon.Indkon And fadok.Indfpl = swfpl.Indfpl And "
                       "fadok.Indrsp = ? ORDER BY ")
            + kNumberOrder.trimmed());
    QVERIFY(model.memoryBytes() < 300 * 300);
}

void TestGrid::firstRowsAtOnceTheRestAfter()
{
    UiHarness h;
    fillDocuments(h.db(), 600);
    QueryListModel model;
    model.setDatabase(h.db());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setQuery(documents({ byNumber() }));
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 256);
    QVERIFY(model.canFetchMore(QModelIndex()));
    QCOMPARE(model.value(0, 1).toString(), QStringLiteral("600/03/2024"));
    QVERIFY(!statementOpen(h.db()));
    // The rest of the keys arrive on the next turn of the event loop, as inserted rows.
    QTRY_VERIFY(model.isComplete());
    QCOMPARE(model.rowCount(), 600);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.value(599, 1).toString(), QStringLiteral("1/03/2024"));

    // The program never sees the partial list: a row beyond the first ones reads the rest now.
    model.refresh();
    QCOMPARE(model.rowCount(), 256);
    QCOMPARE(model.value(400, 1).toString(), QStringLiteral("200/03/2024"));
    QCOMPARE(model.rowCount(), 600);
    model.refresh();
    QCOMPARE(model.rowOf(model.bookmark(590)), 590);
    model.refresh();
    QCOMPARE(model.recordCount(), 600);

    // A document added between the two reads: the list is shown anew, not patched.
    model.refresh();
    h.db().execute(
        QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Indkon, Indfpl, Miesiac, Rok) "
                       "VALUES (1, 'FVAT', '601/03/2024', 1, 1, 3, 2024)"));
    reset.clear();
    model.ensureComplete();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 601);
    QCOMPARE(model.value(0, 1).toString(), QStringLiteral("601/03/2024"));
}

void TestGrid::wholeSortReadsItsFirstRowsUnlessAViewKeepsARow()
{
    // Sorted by the buyer the engine sorts every row before the first: opening reads the first
    // rows from the query with a LIMIT (the engine keeps only those while it reads the rest), and
    // every key follows on the next turn of the event loop, in the same order (the list grows,
    // it is not shown anew).
    UiHarness h;
    fillDocuments(h.db(), 30000);
    QueryListModel model;
    model.setDatabase(h.db());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.setQuery(documents({ byColumn(4), byColumn(5, true) }));
    QVERIFY(!model.isComplete());
    QCOMPARE(model.rowCount(), 256);
    // 7,500 documents a buyer, "Lech" first, its largest amount first.
    QCOMPARE(model.value(0, 3).toString(), QStringLiteral("Lech"));
    QCOMPARE(model.value(0, 1).toString(), QStringLiteral("29999/03/2024"));
    QTRY_VERIFY(model.isComplete());
    QCOMPARE(model.rowCount(), 30000);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.value(7499, 3).toString(), QStringLiteral("Lech"));
    QCOMPARE(model.value(7500, 3).toString(), QStringLiteral("Łukasz"));
    QCOMPARE(model.value(29999, 3).toString(), QStringLiteral("Żabka"));
    QVERIFY(!statementOpen(h.db()));

    // In the number order the index gives the year and month and the engine sorts one month at
    // a time: the first rows come after the sort of one month and the rest waits.
    model.setQuery(documents({ byNumber() }));
    QVERIFY(!model.isComplete());
    QCOMPARE(model.rowCount(), 256);
    QCOMPARE(model.value(0, 1).toString(), QStringLiteral("30000/03/2024"));
    QTRY_VERIFY(model.isComplete());
    QCOMPARE(model.rowCount(), 30000);

    // A grid standing on a row deep in the list looks for it after the refresh: the whole sort
    // then reads every key at once (not its first rows and then every row sorted again).
    model.setQuery(documents({ byColumn(4), byColumn(5, true) }));
    QTRY_VERIFY(model.isComplete());
    DataGrid grid;
    showGrid(grid, model);
    grid.setRow(20000);
    const QVariant key = grid.bookmark();
    const qsizetype grown = inserted.size();
    model.refresh();
    QVERIFY(model.isComplete());
    QCOMPARE(inserted.size(), grown);
    QCOMPARE(grid.bookmark(), key);
    QCOMPARE(grid.row(), 20000);

    // Standing among the first rows, a refresh of the same query reads only the first rows:
    // the row is found among them.
    grid.setRow(5);
    const QVariant near = grid.bookmark();
    model.refresh();
    QVERIFY(!model.isComplete());
    QCOMPARE(grid.bookmark(), near);
    QCOMPARE(grid.row(), 5);
    QTRY_VERIFY(model.isComplete());
}

void TestGrid::orderByColumnsUsesPolishAlphabet()
{
    UiHarness h;
    fillDocuments(h.db(), 8);
    QueryListModel model;
    model.setDatabase(h.db());
    model.setQuery(documents({ byColumn(4), byColumn(5, true) }));
    QStringList names;
    for (int r = 0; r < model.rowCount(); r += 2)
        names << model.value(r, 3).toString();
    QCOMPARE(names, (QStringList { "Lech", "Łukasz", "Zenon", "Żabka" }));
    // Within one buyer, the larger amount first.
    QVERIFY(
        model.value(0, 4).value<vtext::Currency>() > model.value(1, 4).value<vtext::Currency>());

    // A term beyond the select list is refused as the engine refused it; the model is empty.
    try {
        model.setQuery(documents({ byColumn(9) }));
        QFAIL("no error");
    } catch (const dao::Error &e) {
        QCOMPARE(e.number(), dao::err::OrderByRejected);
    }
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.isOpen());
}

void TestGrid::formatsInPolishForm_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    const QVariant amount = QVariant::fromValue(vtext::Currency::fromRaw(12345000));
    QTest::newRow("amount") << amount << "#,##0.00"
                            << QString(QStringLiteral("1") + kNbsp + QStringLiteral("234,50"));
    QTest::newRow("currency") << amount << "Currency"
                              << QString(QStringLiteral("1") + kNbsp + QStringLiteral("234,50 zł"));
    QTest::newRow("rate") << QVariant(4.25) << "#0.0000"
                          << "4,2500";
    QTest::newRow("general number") << QVariant(2.5) << "General Number"
                                    << "2,5";
    QTest::newRow("short date") << QVariant(QDate(2024, 3, 5)) << "Short Date"
                                << "05.03.2024";
    QTest::newRow("stored date text") << QVariant(QStringLiteral("2024-03-05")) << "Short Date"
                                      << "05.03.2024";
    QTest::newRow("month format") << QVariant(QDate(2024, 3, 5)) << "mm.yyyy"
                                  << "03.2024";
    QTest::newRow("date and minutes")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7))) << "dd.mm.yyyy hh:nn"
        << "05.03.2024 14:07";
    QTest::newRow("yes") << QVariant(true) << "Yes/No"
                         << "Tak";
    QTest::newRow("no") << QVariant(0) << "Yes/No"
                        << "Nie";
    QTest::newRow("percent") << QVariant(0.23) << "Percent"
                             << "23,00%";
    QTest::newRow("null") << QVariant() << "#,##0.00"
                          << "";
    QTest::newRow("no format") << QVariant(1234.5) << ""
                               << "1234,5";
    QTest::newRow("text under a number format") << QVariant(QStringLiteral("abc")) << "#,##0.00"
                                                << "abc";
}

void TestGrid::formatsInPolishForm()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(vui::formatValue(value, format), text);
}

void TestGrid::cellsShowColumnFormats()
{
    UiHarness h;
    fillDocuments(h.db(), 3);
    QueryListModel model;
    model.setDatabase(h.db());
    auto column = [](const QString &caption, const QString &format = QString()) {
        vui::GridColumn c;
        c.caption = caption;
        c.format = format;
        return c;
    };
    model.setColumns({ column(QStringLiteral("Rejestr")), column(QStringLiteral("Numer")),
        column(QStringLiteral("Data wyst."), QStringLiteral("Short Date")),
        column(QStringLiteral("Nazwa kontrahenta")),
        column(QStringLiteral("Wartość brutto"), QStringLiteral("#,##0.00")),
        column(QStringLiteral("Zamknięty"), QStringLiteral("Yes/No")) });
    model.setQuery(documents({ byColumn(2) }));
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Wartość brutto"));
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("nazwa"));
    const QModelIndex amount = model.index(1, 4);
    QCOMPARE(model.data(amount).toString(), QStringLiteral("201,00"));
    QCOMPARE(model.data(amount, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
        Qt::AlignRight);
    QCOMPARE(model.data(model.index(0, 5)).toString(), QStringLiteral("Tak"));
    QCOMPARE(model.data(model.index(1, 5)).toString(), QStringLiteral("Nie"));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("02.03.2024"));
    QCOMPARE(
        model.data(model.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft,
        Qt::AlignLeft);
    // The designed columns stay when the query changes.
    model.setQuery(documents({ byColumn(2, true) }));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Data wyst."));
}

void TestGrid::refreshKeepsCurrentRow()
{
    UiHarness h;
    fillDocuments(h.db(), 40);
    QueryListModel model;
    model.setDatabase(h.db());
    model.setQuery(documents({ byNumber() }));
    DataGrid grid;
    showGrid(grid, model);
    grid.setRow(10);
    const QVariant key = grid.bookmark();
    QCOMPARE(model.value(10, 1).toString(), QStringLiteral("30/03/2024"));
    const int line = grid.row() - grid.topRow();

    // A new document sorts first: the current row moves down with its key.
    h.db().execute(
        QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Indkon, Indfpl, Miesiac, Rok) "
                       "VALUES (1, 'FVAT', '41/03/2024', 1, 1, 3, 2024)"));
    model.refresh();
    QCOMPARE(grid.bookmark(), key);
    QCOMPARE(grid.row(), 11);
    QCOMPARE(grid.row() - grid.topRow(), line);

    // The current document deleted: the cursor stays at the same place in the list.
    h.db().execute(QStringLiteral("DELETE FROM fadok WHERE Numer = '30/03/2024'"));
    model.refresh();
    QCOMPARE(grid.row(), 11);
    QCOMPARE(model.value(grid.row(), 1).toString(), QStringLiteral("29/03/2024"));

    QVERIFY(!grid.setBookmark(QVariant(qint64(999999))));
    QVERIFY(grid.setBookmark(model.bookmark(0)));
    QCOMPARE(grid.row(), 0);
}

void TestGrid::markedRowsFollowTheirKeys()
{
    UiHarness h;
    fillDocuments(h.db(), 20);
    QueryListModel model;
    model.setDatabase(h.db());
    model.setQuery(documents({ byNumber() }));
    DataGrid grid;
    showGrid(grid, model, 600, 400);
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.selBookmarkCount(), 0);

    // Moving the current row marks nothing.
    grid.setRow(3);
    QTest::mouseClick(
        grid.viewport(), Qt::LeftButton, {}, grid.visualRect(model.index(4, 1)).center());
    QCOMPARE(grid.row(), 4);
    QCOMPARE(grid.selBookmarkCount(), 0);

    const QVariant k5 = model.bookmark(5); // 15/03/2024
    const QVariant k2 = model.bookmark(2); // 18/03/2024
    grid.addSelBookmark(k5);
    grid.addSelBookmark(k2);
    grid.addSelBookmark(k5); // once only
    QCOMPARE(grid.selBookmarks(), (QVariantList { k5, k2 }));
    QVERIFY(grid.isRowMarked(5));
    QVERIFY(!grid.isRowMarked(4));
    QCOMPARE(grid.cellValue(1, k2).toString(), QStringLiteral("18/03/2024"));

    // Another order: the marks stay on their documents.
    model.setQuery(documents({ byColumn(2, false), byNumber() }));
    const int r5 = model.rowOf(k5);
    QCOMPARE(model.value(r5, 1).toString(), QStringLiteral("15/03/2024"));
    QVERIFY(grid.isRowMarked(r5));
    QVERIFY(grid.isRowMarked(model.rowOf(k2)));
    QCOMPARE(grid.selBookmarkCount(), 2);

    // A marked document deleted elsewhere leaves the marks on refresh.
    h.db().execute(QStringLiteral("DELETE FROM fadok WHERE Numer = '15/03/2024'"));
    model.refresh();
    QCOMPARE(grid.selBookmarks(), QVariantList { k2 });

    // Marking all keeps the earlier marks first; removing the first mark goes in list order.
    grid.markAllRows();
    QCOMPARE(grid.selBookmarkCount(), model.rowCount());
    QCOMPARE(grid.selBookmarks().first(), k2);
    grid.removeSelBookmark(0);
    QVERIFY(!grid.isRowMarked(model.rowOf(k2)));
    grid.clearSelBookmarks();
    QCOMPARE(grid.selBookmarkCount(), 0);

    // The record selector marks the row and makes it current; with Ctrl it adds.
    QHeaderView *selectors = grid.verticalHeader();
    const int y6 = selectors->sectionViewportPosition(6) + selectors->sectionSize(6) / 2;
    const int y8 = selectors->sectionViewportPosition(8) + selectors->sectionSize(8) / 2;
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, QPoint(4, y6));
    QCOMPARE(grid.row(), 6);
    QCOMPARE(grid.selBookmarks(), QVariantList { model.bookmark(6) });
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(4, y8));
    QCOMPARE(grid.selBookmarks(), (QVariantList { model.bookmark(6), model.bookmark(8) }));
}

void TestGrid::findFirst()
{
    UiHarness h;
    fillDocuments(h.db(), 30);
    QueryListModel model;
    model.setDatabase(h.db());
    model.setPaging(8, 2);
    model.setQuery(documents({ byNumber() }));
    QCOMPARE(model.findFirst(1, QStringLiteral("12/03/2024")), 18);
    QCOMPARE(model.findFirst(1, QStringLiteral("12/03/2024"), 19), -1);
    QCOMPARE(model.findFirst(1, QStringLiteral("brak")), -1);
    // Żabka buys documents 2, 6, 10, ...: from row 5 (document 25) on, the first is 22.
    const int r = model.findFirst(3, QString::fromUtf8("Żabka"), 5);
    QCOMPARE(r, 8);
    QCOMPARE(model.value(r, 1).toString(), QStringLiteral("22/03/2024"));
    // By a condition of the program's own, over the pages.
    const int p = model.findFirst(
        [&](int row) { return model.value(row, 1).toString().startsWith(QLatin1String("3/")); });
    QCOMPARE(model.value(p, 1).toString(), QStringLiteral("3/03/2024"));
}

void TestGrid::headClickSelectsTheColumn()
{
    UiHarness h;
    fillDocuments(h.db(), 3);
    QueryListModel model;
    model.setDatabase(h.db());
    model.setQuery(documents({ byNumber() }));
    DataGrid grid;
    showGrid(grid, model, 900, 300);
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy heads(&grid, &DataGrid::headClick);
    QHeaderView *header = grid.horizontalHeader();

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(
            header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2));
    QCOMPARE(heads.size(), 1);
    QCOMPARE(heads.first().first().toInt(), 2);
    QCOMPARE(grid.selStartCol(), 2);
    QCOMPARE(grid.selEndCol(), 2);
    grid.setColumnSelection(4, 3);
    QCOMPARE(grid.selStartCol(), 3);
    QCOMPARE(grid.selEndCol(), 4);

    grid.setColumnWidthTwips(1, 1440);
    QCOMPARE(grid.columnWidthTwips(1), 1440);
    QCOMPARE(grid.columnLeftTwips(2) - grid.columnLeftTwips(1), 1440);
    grid.setColumnVisible(0, false);
    QVERIFY(!grid.isColumnVisible(0));
    QCOMPARE(grid.columnCount(), 8);
}

void TestGrid::compositeKeys()
{
    UiHarness h;
    fillDocuments(h.db(), 25);
    QueryListModel model;
    model.setDatabase(h.db());
    model.setPaging(10, 3);
    QuerySpec q = documents({ byNumber() });
    q.keys = { QStringLiteral("fadok.Indrsp"), QStringLiteral("fadok.Numer") };
    model.setQuery(q);
    QCOMPARE(model.rowCount(), 25);
    const QVariant key = model.bookmark(13);
    QCOMPARE(key.toList(), (QVariantList { 1, QStringLiteral("12/03/2024") }));
    QCOMPARE(model.rowOf(key), 13);
    QCOMPARE(model.value(13, 1).toString(), QStringLiteral("12/03/2024"));
    QCOMPARE(model.value(24, 1).toString(), QStringLiteral("1/03/2024"));
    QCOMPARE(model.findFirst(1, QStringLiteral("20/03/2024")), 5);
}

QTEST_MAIN(TestGrid)
#include "test_grid.moc"
