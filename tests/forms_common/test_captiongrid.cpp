// Grids addressed by the captions of their header row.

#include "forms_common/captiongrid.h"
#include "platform/ui/flexgrid.h"

#include <QtTest>

namespace {

// A grid with the captions of its header row and its data rows (cells separated by tabs).
void fill(vui::FlexGrid &grid, const QStringList &captions, const QStringList &rows)
{
    // Row 0 gets the captions and data row r goes to grid row r + 1, so an empty rows list gives a
    // grid with only a header. A row with fewer tab-separated cells than captions leaves its last
    // cells as they were.
    grid.setCols(int(captions.size()));
    grid.setRows(int(rows.size()) + 1);
    for (int c = 0; c < captions.size(); ++c)
        grid.setTextMatrix(0, c, captions.at(c));
    for (int r = 0; r < rows.size(); ++r) {
        // For example, "1\tA\t2\tX" splits into the four cells 1, A, 2 and X, one per caption.
        const QStringList cells = rows.at(r).split(QLatin1Char('\t'));
        for (int c = 0; c < cells.size(); ++c)
            grid.setTextMatrix(r + 1, c, cells.at(c));
    }
}

vtext::Currency money(const char *text)
{
    // The parse result is dereferenced with no check, so every text passed in must parse as a
    // currency.
    return *vtext::Currency::parse(QString::fromLatin1(text));
}

} // namespace

class TestCaptionGrid : public QObject {
    Q_OBJECT

private slots:
    // The Polish locale is set once, before any test runs. The decimal commas and space-grouped
    // thousands in sumAndMin_data are read under it, so "10,50" means ten and a half.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    void lookupAndCells();
    void addColumns();
    void sumAndMin_data();
    void sumAndMin();
    void widthMoveClear();
};

void TestCaptionGrid::lookupAndCells()
{
    vui::FlexGrid grid;
    // The caption "Nazwa" appears twice, in columns 1 and 3, so the lookup below shows that the
    // leftmost match wins.
    fill(grid, { "Lp", "Nazwa", "Ilość", "Nazwa" }, { "1\tA\t2\tX", "2\tB\t3\tY" });
    QCOMPARE(GridColFind(&grid, QStringLiteral("Nazwa")), 1); // the first of two
    QCOMPARE(GridColFind(&grid, QStringLiteral("nazwa")), -1); // exact, letter case counting
    QCOMPARE(GridColFind(&grid, QStringLiteral("Nazwa ")), -1); // no trimming
    // Row 0 is the header, so row 2 is the second data row. GridCellGet reads "B" from it, and
    // GridCellSet writes only there: row 1 keeps its "2" in column 2.
    grid.setRow(2);
    QCOMPARE(GridCellGet(&grid, QStringLiteral("Nazwa")), QStringLiteral("B"));
    // An unknown caption gives an empty QString rather than a cell of some other column.
    QCOMPARE(GridCellGet(&grid, QStringLiteral("Brak")), QString());
    GridCellSet(&grid, QStringLiteral("Ilość"), QStringLiteral("7"));
    GridCellSet(&grid, QStringLiteral("Brak"), QStringLiteral("9"));
    QCOMPARE(grid.textMatrix(2, 2), QStringLiteral("7"));
    QCOMPARE(grid.textMatrix(1, 2), QStringLiteral("2"));
}

void TestCaptionGrid::addColumns()
{
    // The first two GridColAdd calls fill these two empty headers, so the column count stays 2.
    // Only the third call appends a column.
    vui::FlexGrid grid; // prepared with two empty columns
    grid.setCols(2);
    GridColAdd(&grid, QStringLiteral("Lp"), 400, 7);
    GridColAdd(&grid, QStringLiteral("Nazwa"), 3000, 1);
    QCOMPARE(grid.cols(), 2);
    GridColAdd(&grid, QStringLiteral("Ilość"), 900, 7);
    QCOMPARE(grid.cols(), 3);
    QCOMPARE(grid.textMatrix(0, 2), QStringLiteral("Ilość"));
    QCOMPARE(grid.colAlignment(2), 7);
    // A width of 15 twips either way is accepted, because the stored width may come back rounded.
    QVERIFY(qAbs(grid.colWidthTwips(1) - 3000) <= 15);
    // An empty header between filled ones is filled first.
    grid.setTextMatrix(0, 1, QString());
    // Column 1 is now an empty header between "Lp" and "Ilość", so "Cena" takes column 1 with its
    // own alignment, and the count stays 3.
    GridColAdd(&grid, QStringLiteral("Cena"), 900, 4);
    QCOMPARE(grid.cols(), 3);
    QCOMPARE(GridColFind(&grid, QStringLiteral("Cena")), 1);
    QCOMPARE(grid.colAlignment(1), 4);
}

void TestCaptionGrid::sumAndMin_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("min");
    // The sum is 10,50 + 0 + 2 = 12,5. The empty cell counts as 0, which makes it the minimum.
    QTest::newRow("Polish decimals, an empty cell") << QStringList { "10,50", "", "2" } << "12,5"
                                                    << "0";
    QTest::newRow("negative") << QStringList { "5", "-2", "7" } << "10"
                              << "-2";
    QTest::newRow("empty counts as 0") << QStringList { "5", "", "7" } << "12"
                                       << "0";
    // "abc" is left out of both results, so the sum is 5 + 7 = 12 and the minimum is 5.
    QTest::newRow("not a number is passed over") << QStringList { "abc", "5", "7" } << "12"
                                                 << "5";
    // 1234,56 + 0,0001 = 1234,5601, so the four decimal places must survive both the parse and the
    // sum.
    QTest::newRow("grouped thousands") << QStringList { "1 234,56", "0,0001" } << "1234,5601"
                                       << "0,0001";
    // With only the header row, both the sum and the minimum are 0.
    QTest::newRow("no data rows") << QStringList {} << "0"
                                  << "0";
}

void TestCaptionGrid::sumAndMin()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, sum);
    QFETCH(QString, min);
    vui::FlexGrid grid;
    fill(grid, { "Lp", "Wartość netto" }, {});
    // fill is given no data rows, so the grid is enlarged here to one row per cell plus the
    // header. Only column 1 gets values.
    grid.setRows(int(cells.size()) + 1);
    for (int r = 0; r < cells.size(); ++r)
        grid.setTextMatrix(r + 1, 1, cells.at(r));
    grid.setTextMatrix(0, 0, QStringLiteral("Lp")); // the header is never added
    QCOMPARE(GridColSum(&grid, QStringLiteral("Wartość netto")), money(sum.toLatin1().constData()));
    QCOMPARE(GridColMin(&grid, QStringLiteral("Wartość netto")), money(min.toLatin1().constData()));
    // A caption that is not in the header gives a default-constructed Currency.
    QCOMPARE(GridColSum(&grid, QStringLiteral("Brak")), vtext::Currency());
}

void TestCaptionGrid::widthMoveClear()
{
    vui::FlexGrid grid;
    fill(grid, { "Lp", "Nazwa", "Ilość" }, { "1\tA\t2", "2\tB\t3" });
    // A width of 0 hides the column and a nonzero width shows it again. Lookup by caption works
    // either way.
    GridColWidthSet(&grid, QStringLiteral("Nazwa"), 0);
    QVERIFY(grid.isColumnHidden(1));
    QCOMPARE(GridColFind(&grid, QStringLiteral("Nazwa")), 1); // hidden, still found
    GridColWidthSet(&grid, QStringLiteral("Nazwa"), 1500);
    QVERIFY(!grid.isColumnHidden(1));

    // The whole column moves, data included, and "Lp" and "Nazwa" shift one place right. Row 2's
    // "3" therefore ends up in column 0.
    GridColMove(&grid, QStringLiteral("Ilość"), 0);
    QCOMPARE(GridColFind(&grid, QStringLiteral("Ilość")), 0);
    QCOMPARE(GridColFind(&grid, QStringLiteral("Lp")), 1);
    QCOMPARE(grid.textMatrix(2, 0), QStringLiteral("3"));

    GridColsClear(&grid);
    // Two rows remain: the header, with its captions in the moved order, and one data row whose
    // cells are all empty.
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("Lp"));
    for (int c = 0; c < grid.cols(); ++c)
        QCOMPARE(grid.textMatrix(1, c), QString());
}

QTEST_MAIN(TestCaptionGrid)
#include "test_captiongrid.moc"
