// The unbound grid: header row, cells by row and column, rows added and removed, column width
// (never below its caption and figures), alignment and position; and the twips helpers used for
// its geometry.

#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"

#include <QSignalSpy>
#include <QtTest>

using vui::FlexGrid;

class TestFlexGrid : public QObject {
    Q_OBJECT

private slots:
    void cellsAndRows();
    void topRowReadsWhatWasSet();
    void columnsMoveHideAndAlign();
    void columnsFitCaptionsAndFigures();
    void twipsConversions_data();
    void twipsConversions();
};

void TestFlexGrid::cellsAndRows()
{
    FlexGrid grid;
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.cols(), 2);
    grid.setCols(3);
    grid.setTextMatrix(0, 0, QStringLiteral("L.p."));
    grid.setTextMatrix(0, 1, QStringLiteral("Nazwa towaru, usługi"));
    grid.setTextMatrix(0, 2, QStringLiteral("Wartość netto"));
    grid.setTextMatrix(1, 0, QStringLiteral("1"));
    grid.addItem(QStringLiteral("2\tKrzesło\t10,50"));
    grid.addItem(QStringLiteral("3\tStół"));
    QCOMPARE(grid.rows(), 4);
    QCOMPARE(grid.textMatrix(2, 1), QStringLiteral("Krzesło"));
    QCOMPARE(grid.textMatrix(3, 2), QString());
    QCOMPARE(grid.textMatrix(9, 9), QString());
    grid.addItem(QStringLiteral("1a\tWstawiony"), 2);
    QCOMPARE(grid.textMatrix(2, 1), QStringLiteral("Wstawiony"));
    grid.removeItem(2);
    grid.removeItem(0); // the header row stays
    QCOMPARE(grid.rows(), 4);
    QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("L.p."));

    // The current cell never rests on the header row.
    QSignalSpy moved(&grid, &FlexGrid::rowColChange);
    grid.setRow(2);
    grid.setCol(1);
    QCOMPARE(grid.row(), 2);
    QCOMPARE(grid.col(), 1);
    QCOMPARE(grid.cellText(), QStringLiteral("Krzesło"));
    QVERIFY(!moved.isEmpty());
    grid.setRow(0);
    QCOMPARE(grid.row(), 2);
    QCOMPARE(grid.rowSel(), 2);
    grid.setRows(2);
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.textMatrix(0, 2), QStringLiteral("Wartość netto"));
}

void TestFlexGrid::topRowReadsWhatWasSet()
{
    // Scrolling code remembers the top row and puts it back: the two must agree.
    FlexGrid g;
    g.setRows(40);
    g.resize(300, 120);
    g.show();
    QCOMPARE(g.topRow(), 1);
    for (int r : { 1, 5, 12 }) {
        g.setTopRow(r);
        QCOMPARE(g.topRow(), r);
    }
}

void TestFlexGrid::columnsMoveHideAndAlign()
{
    FlexGrid grid;
    grid.setCols(4);
    const QStringList captions { "A", "B", "C", "D" };
    for (int c = 0; c < 4; ++c) {
        grid.setTextMatrix(0, c, captions.at(c));
        grid.setTextMatrix(1, c, captions.at(c).toLower());
    }
    grid.setColAlignment(1, 7);
    grid.setColWidthTwips(1, 1440);
    QCOMPARE(grid.colWidthTwips(1), 1440);
    grid.setColPosition(1, 3);
    QStringList header, row;
    for (int c = 0; c < 4; ++c) {
        header << grid.textMatrix(0, c);
        row << grid.textMatrix(1, c);
    }
    QCOMPARE(header, (QStringList { "A", "C", "D", "B" }));
    QCOMPARE(row, (QStringList { "a", "c", "d", "b" }));
    QCOMPARE(grid.colAlignment(3), 7);
    QCOMPARE(grid.colAlignment(1), 1);
    QCOMPARE(grid.item(1, 3)->textAlignment() & Qt::AlignRight, int(Qt::AlignRight));
    QCOMPARE(grid.colWidthTwips(3), 1440);

    // Width 0 hides the column; it keeps its caption.
    grid.setColWidthTwips(0, 0);
    QVERIFY(grid.isColumnHidden(0));
    QCOMPARE(grid.colWidthTwips(0), 0);
    QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("A"));
}

// A width in twips narrower than the caption (bold, as the caption row paints it) or than a
// figure of the column gives way to the text; words of data rows may be cut. A grid whose widths
// come from elsewhere keeps them exactly.
void TestFlexGrid::columnsFitCaptionsAndFigures()
{
    FlexGrid grid;
    grid.setCols(3);
    const QString caption = QStringLiteral("Wartość brutto");
    grid.setTextMatrix(0, 0, caption);
    grid.setTextMatrix(0, 1, QStringLiteral("Nazwa"));
    grid.setTextMatrix(0, 2, QStringLiteral("Lp"));
    QFont bold = grid.font();
    bold.setBold(true);
    const int captionPx = QFontMetrics(bold).horizontalAdvance(caption);
    // the regular face is narrower: a width between the two cuts the bold caption
    QVERIFY(grid.fontMetrics().horizontalAdvance(caption) < captionPx);
    const int tooNarrow = qRound(vui::pixelsToTwips(&grid, captionPx - 2));
    grid.setColWidthTwips(0, tooNarrow);
    QVERIFY2(grid.columnWidth(0) > captionPx, qPrintable(QString::number(grid.columnWidth(0))));
    // a wide width stays as given
    grid.setColWidthTwips(1, 3000);
    QCOMPARE(grid.colWidthTwips(1), 3000);

    // figures of data rows, as they come, whether by cell or by row; words do not widen
    grid.setColWidthTwips(1, 300);
    grid.setColWidthTwips(2, 300);
    const int narrow = grid.columnWidth(2);
    const int name = grid.columnWidth(1);
    grid.addItem(QStringLiteral("1 234 567,89\tKrzesło biurowe obrotowe\t1"));
    grid.setTextMatrix(1, 2, QStringLiteral("28.12.2026"));
    const int amount = grid.fontMetrics().horizontalAdvance(QStringLiteral("1 234 567,89"));
    const int date = grid.fontMetrics().horizontalAdvance(QStringLiteral("28.12.2026"));
    QVERIFY(grid.columnWidth(0) > amount);
    QVERIFY(grid.columnWidth(2) > date && date > narrow);
    QCOMPARE(grid.columnWidth(1), name);
    // a hidden column stays hidden
    grid.setColWidthTwips(1, 0);
    grid.setTextMatrix(0, 1, QStringLiteral("Nazwa towaru lub usługi"));
    QVERIFY(grid.isColumnHidden(1));
    QCOMPARE(grid.colWidthTwips(1), 0);

    FlexGrid sums;
    sums.setRows(1);
    sums.setColumnsFitTexts(false);
    sums.setTextMatrix(0, 0, QStringLiteral("1 234 567,89"));
    sums.setColWidthTwips(0, 600); // above the narrowest column Qt's header allows
    sums.setTextMatrix(0, 0, QStringLiteral("9 999 999,99"));
    QCOMPARE(sums.colWidthTwips(0), 600);
}

void TestFlexGrid::twipsConversions_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("an inch at 96 dpi") << 1440.0 << 96.0 << 96;
    QTest::newRow("15 twips a pixel") << 30.0 << 96.0 << 2;
    QTest::newRow("an inch at 120 dpi") << 1440.0 << 120.0 << 120;
    QTest::newRow("rounding") << 22.0 << 96.0 << 1;
    QTest::newRow("negative") << -30.0 << 96.0 << -2;
}

void TestFlexGrid::twipsConversions()
{
    QFETCH(double, twips);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    QCOMPARE(vui::twipsToPixels(twips, dpi), pixels);
    QCOMPARE(vui::pixelsToTwips(96.0, 96.0), 1440.0);
    QCOMPARE(vui::twipsToMm(567.0), 10.0);
    QCOMPARE(vui::mmToTwips(20.0), 1134.0);
    QCOMPARE(vui::twipsToPoints(240.0), 12.0);
}

QTEST_MAIN(TestFlexGrid)
#include "test_flexgrid.moc"
