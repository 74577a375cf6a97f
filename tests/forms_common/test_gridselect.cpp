// Selecting rows, copying them to the clipboard and the progress bar, on a list window over the
// sample data.

#include "core/connection.h"
#include "forms_common/copytext.h"
#include "forms_common/gridselect.h"
#include "forms_common/progress.h"
#include "platform/errors/errors.h"
#include "platform/text/vb.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"
#include "testlist.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QProgressBar>

using uitest::UiHarness;

namespace {

// The copy ends every line with CR LF, the last one included. A missing final CR LF gives a marker
// line, so comparisons fail visibly. For example, "a\r\nb\r\n" becomes ["a", "b"].
QStringList clipboardLines()
{
    QString text = QGuiApplication::clipboard()->text();
    if (!text.endsWith(QLatin1String("\r\n")))
        return { QStringLiteral("<no CR LF at the end>") };
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// One caption per grid column, each with a trailing tab. columnCount counts hidden columns too,
// matching what the copy writes.
QString headerLine(TestList *list)
{
    QString h;
    for (int c = 0; c < list->grid()->columnCount(); ++c)
        h += list->grid()->columnCaption(c) + QLatin1Char('\t');
    return h;
}

// A row as the copy writes it: every field's plain text followed by a tab.
QString recordLine(TestList *list, int row)
{
    QString line;
    for (int f = 0; f < list->DataSource()->fieldCount(); ++f)
        line += CopyCellText(list->DataSource()->value(row, f)) + QLatin1Char('\t');
    return line;
}

// Posted rather than sent, so the key is delivered only when the copy processes events, that is,
// while it runs.
void pressEsc(QWidget *target)
{
    QCoreApplication::postEvent(
        target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

} // namespace

class TestGridSelect : public QObject {
    Q_OBJECT

private slots:
    void progress();
    void markAll();
    void copyEverything();
    void copySelectedRows();
    void copyWithoutRows();
    void escDuringCopy();
    void rowSelectAndMissingList();
    void sortByHeader();
};

void TestGridSelect::progress()
{
    UiHarness h(uitest::noDatabase());
    QProgressBar *bar = h.host().Probar();
    // The bar shows one step less than ProgressPos. After the first step from 0 the bar reads 0;
    // after ten steps it reads 9.
    ProgressStart(0, 10);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 10);
    ProgressStep();
    QCOMPARE(bar->value(), 0);
    for (int i = 1; i < 10; ++i)
        ProgressStep();
    QCOMPARE(bar->value(), 9);
    // Far beyond 16 bits.
    ProgressStart(5, 100000);
    for (int i = 0; i < 40000; ++i)
        ProgressStep();
    QCOMPARE(bar->value(), 40004);
    QCOMPARE(ProgressPos, 40005);
    ProgressReset();
    QCOMPARE(bar->value(), 5);
    QCOMPARE(ProgressPos, 5);
    // An empty range shows an empty bar, not a busy indicator.
    ProgressStart(0, 0);
    QVERIFY(bar->maximum() > bar->minimum());
    ProgressReset();
}

void TestGridSelect::markAll()
{
    UiHarness h(uitest::sampleData(12));
    TestList *list = openTestList(contractorList(), h.db());
    vui::DataGrid *grid = list->grid();
    const int rows = list->DataSource()->rowCount();
    // Enough rows for the view to scroll, which gives meaning to the later checks that marking all
    // leaves row and topRow unchanged.
    QVERIFY(rows > 20);
    grid->setRow(7);
    grid->addSelBookmark(list->DataSource()->bookmark(3));
    const int top = grid->topRow();
    KarMarkAll();
    // The count equals the row count, so the already selected row 3 is not added twice; it stays
    // first and the rest follow.
    QCOMPARE(grid->selBookmarkCount(), rows);
    QCOMPARE(grid->selBookmarks().first(), list->DataSource()->bookmark(3)); // kept, first
    QCOMPARE(grid->row(), 7);
    QCOMPARE(grid->topRow(), top);
    QCOMPARE(h.host().statusText(), QString());
}

void TestGridSelect::copyEverything()
{
    UiHarness h(uitest::sampleData(12));
    TestList *list = openTestList(documentList(), h.db());
    vui::DataGrid *grid = list->grid();
    const int rows = list->DataSource()->rowCount();
    QVERIFY(rows >= 12);
    grid->setColumnVisible(4, false); // a hidden column is copied as well
    KarMarkAll();
    // After copying, the selection is cleared, the status text is empty and the progress bar is
    // back at its minimum.
    KarCopyRows();
    const QStringList lines = clipboardLines();
    QCOMPARE(lines.size(), rows + 1);
    QCOMPARE(lines.first(), headerLine(list));
    QVERIFY(lines.first().contains(QStringLiteral("Nabywca\t")));
    for (int r = 0; r < rows; ++r)
        QCOMPARE(lines.at(r + 1), recordLine(list, r));
    // Plain Polish forms, no column format: the amount with a decimal comma and no grouping, the
    // date alone.
    const QStringList first = lines.at(1).split(QLatin1Char('\t'));
    const QVariant netto = list->DataSource()->value(0, 5);
    QCOMPARE(first.at(5), vtext::cstr(netto));
    QVERIFY(!first.at(5).contains(QChar(0x00A0)));
    QCOMPARE(first.at(3),
        list->DataSource()->value(0, 3).toDate().toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(grid->selBookmarkCount(), 0);
    QCOMPARE(h.host().statusText(), QString());
    QCOMPARE(h.host().Probar()->value(), h.host().Probar()->minimum());
}

void TestGridSelect::copySelectedRows()
{
    UiHarness h(uitest::sampleData(12));
    const qint64 id = h.db().scalar(QStringLiteral("SELECT min(Indkon) FROM swkon")).toLongLong();
    h.db().execute(QStringLiteral("UPDATE swkon SET nazwa = ?, Aktywny = 0 WHERE Indkon = ?"),
        { QStringLiteral("Alfa\r\nBeta\tGamma.\rDelta\nOmega"), id });
    TestListSpec spec = contractorList();
    // An extra field with no grid column; the column count stays at the spec's 8.
    spec.select.append(QStringLiteral("swkon.Indkon")); // a field without a grid column
    TestList *list = openTestList(spec, h.db());
    vui::DataGrid *grid = list->grid();
    QCOMPARE(grid->columnCount(), 8);
    const int row = list->DataSource()->rowOf(id);
    QVERIFY(row >= 0);
    grid->setRow(1);
    // Selected in this order: the copy keeps it.
    grid->addSelBookmark(list->DataSource()->bookmark(5));
    grid->addSelBookmark(list->DataSource()->bookmark(row));
    KarCopyRows();
    const QStringList lines = clipboardLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), headerLine(list));
    const QStringList cells = lines.at(2).split(QLatin1Char('\t'));
    QCOMPARE(cells.size(), grid->columnCount() + 1);
    // The copy turns the line breaks and tabs stored in the name into the text shown here, so the
    // name cannot split the record's tab-separated cells or its CR LF lines.
    QCOMPARE(cells.at(1), QStringLiteral("Alfa Beta Gamma Delta\nOmega"));
    // The boolean Aktywny = 0 is written as the Polish word for false.
    QCOMPARE(cells.at(3), QStringLiteral("Fałsz"));
    QCOMPARE(
        lines.at(1).split(QLatin1Char('\t')).at(0), list->DataSource()->value(5, 0).toString());
    QCOMPARE(grid->selBookmarkCount(), 0);
    QCOMPARE(grid->row(), 1);
}

void TestGridSelect::copyWithoutRows()
{
    UiHarness h(uitest::sampleData(12));
    TestList *list = openTestList(contractorList(), h.db());
    // Rows but none selected: the caption line only, and a bar from 0 to 0.
    KarCopyRows();
    QCOMPARE(clipboardLines(), QStringList { headerLine(list) });
    // No rows at all (0 selected of 0): the same.
    h.db().execute(QStringLiteral("DELETE FROM swkon"));
    list->KarRefresh(true);
    QCOMPARE(list->DataSource()->rowCount(), 0);
    // Cleared so that this check proves the second copy wrote the caption line again.
    QGuiApplication::clipboard()->clear();
    KarCopyRows();
    QCOMPARE(clipboardLines(), QStringList { headerLine(list) });
}

void TestGridSelect::escDuringCopy()
{
    UiHarness h(uitest::sampleData(12));
    TestList *list = openTestList(contractorList(), h.db());
    const int rows = list->DataSource()->rowCount();

    // Yes: the rows finished so far stay, the one just finished included.
    KarMarkAll();
    // The Esc arrives after the first row is copied. Answering Yes keeps the caption line and row
    // 0 only, and the selection is still cleared.
    pressEsc(list->grid());
    h.prompts().answer(vui::Answer::Yes, QStringLiteral("Przerwać kopiowanie wierszy?"));
    KarCopyRows();
    QCOMPARE(h.prompts().asked().last().title, QStringLiteral("kopiowanie wierszy do schowka"));
    QCOMPARE(h.prompts().asked().last().defaultButton, vui::Answer::No);
    QStringList lines = clipboardLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1), recordLine(list, 0));
    QCOMPARE(list->grid()->selBookmarkCount(), 0);

    // No: the copy goes on to the end.
    KarMarkAll();
    pressEsc(list->grid());
    h.prompts().answer(vui::Answer::No, QStringLiteral("Przerwać kopiowanie wierszy?"));
    KarCopyRows();
    QCOMPARE(clipboardLines().size(), rows + 1);

    // Copying a partial selection does not ask.
    list->grid()->addSelBookmark(list->DataSource()->bookmark(2));
    pressEsc(list->grid());
    KarCopyRows();
    QCOMPARE(clipboardLines().size(), 2);
    // Delivers any event still pending before the harness is torn down.
    QCoreApplication::processEvents();
}

void TestGridSelect::rowSelectAndMissingList()
{
    UiHarness h(uitest::sampleData(12));
    h.host().show();
    TestList *list = openTestList(contractorList(), h.db());
    vui::DataGrid *grid = list->grid();
    // Row positions are real pixel values only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&h.host()));
    const int y = grid->rowViewportPosition(3) + grid->rowHeight(3) / 2;
    // GridRowSelect takes a y position in twips; the middle of row 3 is converted from pixels.
    GridRowSelect(grid, vui::pixelsToTwips(grid, y));
    QCOMPARE(grid->row(), 3);
    QCOMPARE(grid->selBookmarks(), QVariantList { list->DataSource()->bookmark(3) });

    // Without a list window the selection reports, the copy says nothing.
    vui::unloadWindow(list);
    // The list must really be deleted, not just scheduled for deletion, before the calls that need
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    verrors::Recorder recorder;
    // KarMarkAll reports under its own name, while KarCopyRows adds no report, so the count stays
    // 1 and the status text stays empty.
    KarMarkAll();
    QCOMPARE(recorder.procedures(), QStringList { QStringLiteral("KarMarkAll") });
    KarCopyRows();
    QCOMPARE(recorder.reports().size(), 1);
    QCOMPARE(h.host().statusText(), QString());
}

void TestGridSelect::sortByHeader()
{
    UiHarness h(uitest::sampleData(12));
    TestList *list = openTestList(documentList(), h.db());
    // Column index 5 becomes "6 ASC": the order uses one-based column positions.
    list->headClick(5, false); // Netto ascending
    QCOMPARE(list->orderText, QStringLiteral("6 ASC"));
    const int rows = list->DataSource()->rowCount();
    for (int r = 1; r < rows; ++r) {
        QVERIFY(list->DataSource()->value(r - 1, 5).value<vtext::Currency>()
            <= list->DataSource()->value(r, 5).value<vtext::Currency>());
    }
    // The number column takes numberOrder from the spec on the first click. The second click gives
    // the ascending order over year, month and numeric number. orderText keeps a trailing space
    // that the SQL order does not end with.
    list->headClick(2, false); // the number column: its own order, descending first
    QCOMPARE(list->orderText, documentList().numberOrder);
    list->headClick(2, false);
    QCOMPARE(
        list->orderText, QStringLiteral("fadok.rok ASC, fadok.miesiac ASC, Val(fadok.numer) ASC "));
    QVERIFY(list->DataSource()->recordSource().endsWith(
        QStringLiteral("ORDER BY fadok.rok ASC, fadok.miesiac ASC, Val(fadok.numer) ASC")));
    // An order from a damaged setting never reaches the database: the list falls back to "1".
    list->orderText = QStringLiteral("1; DELETE FROM fadok");
    list->KarRefresh(true);
    QCOMPARE(list->orderText, QStringLiteral("1"));
    QCOMPARE(list->DataSource()->rowCount(), rows);
    QVERIFY(list->DataSource()->recordSource().endsWith(QStringLiteral("ORDER BY 1")));
}

QTEST_MAIN(TestGridSelect)
#include "test_gridselect.moc"
