// The sums strip under a list grid: values, column widths, height, scrolling, and the main
// window's sums command.

#include "core/connection.h"
#include "forms_common/filters.h"
#include "forms_common/sumsrow.h"
#include "platform/errors/errors.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/gridformat.h"
#include "platform/ui/host.h"
#include "platform/ui/modal.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"
#include "testlist.h"

#include <QAction>
#include <QHeaderView>

using uitest::UiHarness;

namespace {

// The harness with its main window on the screen and the shared database set.
struct Fixture {
    UiHarness h { uitest::sampleData(15) };
    TestList *list = nullptr;
    Fixture()
    {
        BaseDatabase = h.db();
        h.host().show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.host()));
        list = openTestList(documentList(), h.db());
        QApplication::processEvents();
    }
    ~Fixture() { BaseDatabase = dao::Database(); }
    vui::FlexGrid *sums() { return list->sumsStrip()->gridSuma; }
    int stripTwips()
    {
        return qRound(vui::pixelsToTwips(list->sumsStrip(), list->sumsStrip()->height()));
    }
};

} // namespace

class TestSumsRow : public QObject {
    Q_OBJECT

private slots:
    void values();
    void widths();
    void height();
    void scrolling();
    void menuFollowsActiveWindow();
};

void TestSumsRow::values()
{
    Fixture f;
    f.list->KarSumuj(true);
    QVERIFY(!f.list->sumsStrip()->isHidden());
    QCOMPARE(f.list->grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.sums()->cols(), f.list->grid()->columnCount() + 1);
    const int rows = f.list->DataSource()->rowCount();
    QCOMPARE(f.sums()->textMatrix(0, 2), QString::number(rows)); // the count, no format
    const QVariant netto = f.h.db().scalar(QStringLiteral("SELECT sum(WartNetto) FROM fadok"));
    QCOMPARE(f.sums()->textMatrix(0, 6), vui::formatValue(netto, QStringLiteral("#,##0.00")));
    QVERIFY(f.sums()->textMatrix(0, 6).contains(QLatin1Char(',')));
    QCOMPARE(f.sums()->textMatrix(0, 1), QString()); // null under the first column

    // The list's conditions (a user filter with its parameter) reach the sums; no row: the count
    // 0 and empty sums.
    const QString where = QStringLiteral(" And ( fadok.WartNetto < ? )");
    UserFilterParamsSet(f.list, where, { -1.0e12 });
    f.list->KarRefresh(true, where);
    QCOMPARE(f.list->DataSource()->rowCount(), 0);
    QCOMPARE(f.sums()->textMatrix(0, 2), QStringLiteral("0"));
    QCOMPARE(f.sums()->textMatrix(0, 6), QString());

    // A sum query the engine rejects leaves the cells and reports.
    verrors::Recorder recorder;
    GridSumExecute(QStringLiteral("SELECT nonsense FROM"), f.list->grid(), f.sums());
    QCOMPARE(recorder.procedures(), QStringList { QStringLiteral("GridSumExecute") });
    QCOMPARE(f.sums()->textMatrix(0, 2), QStringLiteral("0"));

    f.list->KarSumuj(false);
    QVERIFY(f.list->sumsStrip()->isHidden());
    QCOMPARE(f.list->grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

void TestSumsRow::widths()
{
    Fixture f;
    vui::DataGrid *grid = f.list->grid();
    grid->setColumnVisible(3, false);
    f.list->KarSumuj(true);
    for (int k = 0; k < grid->columnCount(); ++k) {
        const int expected = grid->isColumnVisible(k) ? grid->columnWidthTwips(k) : 0;
        QCOMPARE(f.sums()->colWidthTwips(k + 1), expected);
    }
    // The fixed first column covers the record selectors: every sum stands under its column.
    QApplication::processEvents();
    QVERIFY(f.sums()->isColumnHidden(0));
    auto left = [&](QAbstractItemView *view, int x) {
        return view->viewport()->mapTo(f.list, QPoint(x, 0)).x();
    };
    for (int k : { 0, 1, 5 }) {
        QCOMPARE(left(f.sums(), f.sums()->columnViewportPosition(k + 1)),
            left(grid, grid->columnViewportPosition(k)));
    }
    // A column resized follows; resized to nothing it is hidden in the strip too.
    grid->setColumnWidthTwips(5, 2400);
    QCOMPARE(f.sums()->colWidthTwips(6), grid->columnWidthTwips(5));
    grid->setColumnWidth(5, 0);
    QCOMPARE(f.sums()->colWidthTwips(6), 0);
}

void TestSumsRow::height()
{
    Fixture f;
    vui::DataGrid *grid = f.list->grid();
    f.list->KarSumuj(true);
    QApplication::processEvents();
    // The sums grid's width less 270 twips (18 pixels at 96 dpi) against the visible columns.
    const int room = f.sums()->width() - vui::twipsToPixels(f.sums(), 270);
    QVERIFY(room > 100);
    const int columns = grid->columnCount();
    auto spread = [&](int total) {
        for (int k = 0; k < columns; ++k)
            grid->setColumnWidth(k, total / columns + (k < total % columns ? 1 : 0));
        GridSumHight(grid, f.list->sumsStrip(), f.sums());
    };
    spread(room); // exactly as wide: room for the scroll bar
    QCOMPARE(f.list->sumsStrip()->height(), vui::twipsToPixels(f.list->sumsStrip(), 490));
    spread(room - 1);
    QCOMPARE(f.list->sumsStrip()->height(), vui::twipsToPixels(f.list->sumsStrip(), 260));
    QCOMPARE(GridLeftCol(grid), 0);
    QCOMPARE(GridLeftCol(f.sums()), 1);
}

void TestSumsRow::scrolling()
{
    Fixture f;
    vui::DataGrid *grid = f.list->grid();
    for (int k = 0; k < grid->columnCount(); ++k)
        grid->setColumnWidthTwips(k, 3000);
    QApplication::processEvents();
    GridSetLeftCol(grid, 3);
    QCOMPARE(GridLeftCol(grid), 3);
    f.list->KarSumuj(true);
    QApplication::processEvents();
    QCOMPARE(f.stripTwips() >= 480, true); // the sums grid needs its scroll bar
    QCOMPARE(GridLeftCol(grid), 3); // the list keeps its first visible column
    QCOMPARE(GridLeftCol(f.sums()), 4); // and the strip shows the matching one
    QCOMPARE(
        f.sums()->viewport()->mapTo(f.list, QPoint(f.sums()->columnViewportPosition(4), 0)).x(),
        grid->viewport()->mapTo(f.list, QPoint(grid->columnViewportPosition(3), 0)).x());

    int key = Qt::Key_Right;
    GridSumScroll(key, grid, f.sums());
    QCOMPARE(GridLeftCol(f.sums()), 5);
    // The strip's scrolling scrolls the list.
    QCOMPARE(GridLeftCol(grid), 4);
    key = Qt::Key_Left;
    GridSumScroll(key, grid, f.sums());
    QCOMPARE(GridLeftCol(f.sums()), 4);
    GridSetLeftCol(f.sums(), 1);
    QCOMPARE(GridLeftCol(grid), 0);
    GridSumScroll(key, grid, f.sums()); // Left on the first column: nothing
    QCOMPARE(GridLeftCol(f.sums()), 1);
    key = Qt::Key_A;
    GridSumScroll(key, grid, f.sums());
    QCOMPARE(GridLeftCol(f.sums()), 1);
}

void TestSumsRow::menuFollowsActiveWindow()
{
    Fixture f;
    QAction *button = f.h.host().toolButton(QStringLiteral("Sumuj"));
    QAction *item = f.h.host().action(QStringLiteral("mnuKarSumuj"));
    f.list->KarSumuj(true);
    MenuSumujSync();
    QVERIFY(item->isChecked());
    QVERIFY(button->isEnabled());
    QVERIFY(button->isChecked());
    f.list->KarSumuj(false);
    MenuSumujSync();
    QVERIFY(!item->isChecked());
    QVERIFY(button->isEnabled());
    QVERIFY(!button->isChecked());

    // The contractors list has no strip: the button is off and not pressed, the menu untouched.
    item->setChecked(true);
    TestList *contractors = openTestList(contractorList(), f.h.db());
    QCOMPARE(vui::windows().activeWindow(), contractors);
    MenuSumujSync();
    QVERIFY(!button->isEnabled());
    QVERIFY(!button->isChecked());
    QVERIFY(item->isChecked());

    // A window that is no list leaves both as they were.
    button->setEnabled(true);
    QDialog picker;
    picker.setObjectName(QStringLiteral("dajTEST"));
    vui::windows().add(&picker);
    picker.show();
    picker.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QCOMPARE(vui::windows().activeWindow(), &picker);
    MenuSumujSync();
    QVERIFY(button->isEnabled());
    QVERIFY(item->isChecked());
    vui::windows().remove(&picker);
}

QTEST_MAIN(TestSumsRow)
#include "test_sumsrow.moc"
