// Window layouts per caption and screen width: grid columns and row height, cool-bar bands, and
// the filter indication of the status bar.

#include "core/regstore.h"
#include "forms_common/coolbar.h"
#include "forms_common/layouts.h"
#include "platform/errors/errors.h"
#include "platform/settings/store.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"
#include "testlist.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>

using uitest::UiHarness;

namespace {

const QString kCaption = QStringLiteral("Kontrahenci");

QString columnsKey(int screen)
{
    return RegSettings().ProgramKey + QStringLiteral("\\Kol Kontrahenci\\")
        + QString::number(screen);
}

QString stored(const QString &key, const QString &value)
{
    return RegKeyValueQuery(key, value).toString();
}

// A fresh list window with the grid as designed.
TestList *freshList(UiHarness &h)
{
    TestList *list = openTestList(contractorList(), h.db());
    for (int c = 0; c < list->grid()->columnCount(); ++c)
        list->grid()->setColumnWidthTwips(c, 1200);
    return list;
}

} // namespace

class TestLayouts : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetLayoutScreenWidth(0); }
    void numbers_data();
    void numbers();
    void columnsPerScreenWidth();
    void storedValues();
    void columnsFailure();
    void bands();
    void filterStatus();
};

void TestLayouts::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number"); // -999: no number
    QTest::newRow("whole") << "1500" << qint64(1500);
    QTest::newRow("decimal comma ends it") << "1234,5" << qint64(1234);
    QTest::newRow("point: ties to even") << "1234.5" << qint64(1234);
    QTest::newRow("point: ties to even up") << "1235.5" << qint64(1236);
    QTest::newRow("point: rounds") << "1234.7" << qint64(1235);
    QTest::newRow("minus one") << "-1" << qint64(-1);
    QTest::newRow("blanks before") << "  300" << qint64(300);
    QTest::newRow("text") << "abc" << qint64(-999);
    QTest::newRow("empty") << "" << qint64(-999);
}

void TestLayouts::numbers()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QCOMPARE(LayoutNumber(text).value_or(-999), number);
}

void TestLayouts::columnsPerScreenWidth()
{
    UiHarness h(uitest::sampleData(2));
    SetLayoutScreenWidth(1024);
    TestList *list = freshList(h);
    vui::DataGrid *grid = list->grid();
    grid->setColumnWidthTwips(0, 2010);
    grid->setColumnWidthTwips(1, 4500);
    grid->setColumnVisible(2, false);
    grid->verticalHeader()->setDefaultSectionSize(vui::twipsToPixels(grid, 405));
    ColumnsSaveWidth(grid, kCaption, QStringLiteral("1"));
    QCOMPARE(RegRead(RegSettings().ProgramKey, QStringLiteral("Kol Kontrahenci"), QString()),
        QStringLiteral("1"));
    QCOMPARE(stored(columnsKey(1024), QStringLiteral("Kol 1 Width")),
        QString::number(grid->columnWidthTwips(1)));
    QCOMPARE(stored(columnsKey(1024), QStringLiteral("Kol 2 Width")), QStringLiteral("0"));
    QCOMPARE(stored(columnsKey(1024), QStringLiteral("Row Height")), QStringLiteral("405"));
    const int width1 = grid->columnWidthTwips(1);

    // Another screen width keeps its own layout.
    SetLayoutScreenWidth(1280);
    grid->setColumnVisible(2, true);
    grid->setColumnWidthTwips(1, 1500);
    ColumnsSaveWidth(grid, kCaption, QStringLiteral("1"));
    vui::unloadWindow(list);

    SetLayoutScreenWidth(1024);
    list = freshList(h);
    ColumnsSetWidth(list->grid(), kCaption);
    QCOMPARE(list->grid()->columnWidthTwips(1), width1);
    QVERIFY(list->grid()->isColumnHidden(2)); // saved hidden, comes back hidden
    list->grid()->setColumnVisible(2, true);
    QCOMPARE(list->grid()->columnWidthTwips(2), 1200); // and was not widened
    QCOMPARE(list->grid()->rowHeightPixels(), vui::twipsToPixels(list->grid(), 405));
    vui::unloadWindow(list);

    SetLayoutScreenWidth(1280);
    list = freshList(h);
    ColumnsSetWidth(list->grid(), kCaption);
    QVERIFY(qAbs(list->grid()->columnWidthTwips(1) - 1500) <= 15);
    QVERIFY(!list->grid()->isColumnHidden(2));

    // "0" writes only the switch: the next opening keeps the designed widths.
    ColumnsSaveWidth(list->grid(), kCaption, QStringLiteral("0"));
    vui::unloadWindow(list);
    list = freshList(h);
    ColumnsSetWidth(list->grid(), kCaption);
    QCOMPARE(list->grid()->columnWidthTwips(1), 1200);
    QVERIFY(!stored(columnsKey(1280), QStringLiteral("Kol 1 Width")).isEmpty());
}

void TestLayouts::storedValues()
{
    UiHarness h(uitest::sampleData(2));
    SetLayoutScreenWidth(800);
    RegSave(RegSettings().ProgramKey, QStringLiteral("Kol Kontrahenci"), QStringLiteral("1"));
    const QString key = columnsKey(800);
    RegSave(key, QStringLiteral("Kol 0 Width"), QStringLiteral("1234,5"));
    RegSave(key, QStringLiteral("Kol 1 Width"), QStringLiteral("abc")); // no number: as designed
    RegSave(key, QStringLiteral("Kol 2 Width"), QStringLiteral("0"));
    RegSave(key, QStringLiteral("Kol 3 Width"), QStringLiteral("-1"));
    RegSave(key, QStringLiteral("Row Height"), QStringLiteral("226"));
    TestList *list = freshList(h);
    const int designedRow = list->grid()->rowHeightPixels();
    ColumnsSetWidth(list->grid(), kCaption);
    vui::DataGrid *grid = list->grid();
    QVERIFY(qAbs(grid->columnWidthTwips(0) - 1234) <= 15);
    QVERIFY(grid->isColumnVisible(1));
    QCOMPARE(grid->columnWidthTwips(1), 1200);
    QVERIFY(grid->isColumnHidden(2));
    QVERIFY(grid->isColumnVisible(3));
    QCOMPARE(grid->rowHeightPixels(), designedRow); // 226 is not applied
    // A missing width is written as "-1" while it is read (its key exists).
    QCOMPARE(stored(key, QStringLiteral("Kol 5 Width")), QStringLiteral("-1"));

    RegSave(key, QStringLiteral("Row Height"), QStringLiteral("227"));
    ColumnsSetWidth(grid, kCaption);
    QCOMPARE(grid->rowHeightPixels(), vui::twipsToPixels(grid, 227));
}

void TestLayouts::columnsFailure()
{
    UiHarness h(uitest::sampleData(2));
    SetLayoutScreenWidth(800);
    RegSave(RegSettings().ProgramKey, QStringLiteral("Kol Kontrahenci"), QStringLiteral("1"));
    RegSave(columnsKey(800), QStringLiteral("Kol 0 Width"), QStringLiteral("1500"));
    TestList *list = freshList(h);
    // The store cannot be changed (its lock file cannot be opened): writing the missing value of
    // column 1 fails.
    const QString lock = vsettings::Store::defaultFilePath() + QStringLiteral(".lock");
    QFile::remove(lock);
    QVERIFY(QDir().mkpath(lock));
    verrors::Recorder recorder;
    ColumnsSetWidth(list->grid(), kCaption);
    QCOMPARE(
        recorder.procedures(), QStringList { QStringLiteral("ColumnsSetWidth:Kontrahenci:1") });
    QVERIFY(QDir(lock).removeRecursively());
    // The window goes on with the widths it has: the first column restored, the rest designed.
    QVERIFY(qAbs(list->grid()->columnWidthTwips(0) - 1500) <= 15);
    QCOMPARE(list->grid()->columnWidthTwips(1), 1200);
}

void TestLayouts::bands()
{
    UiHarness h(uitest::noDatabase());
    SetLayoutScreenWidth(1024);
    const QString caption = QStringLiteral("Velonis VAT");
    auto makeBar = [] {
        auto *bar = new CoolBar;
        bar->resize(1000, 30);
        for (int i = 0; i < 3; ++i)
            bar->addBand(new QLabel(QStringLiteral("pasek")), 600, 1500);
        return bar;
    };
    // Nothing stored: the last band becomes 5000 twips wide.
    std::unique_ptr<CoolBar> bar(makeBar());
    BarsSetWidth(bar.get(), caption, 1);
    QCOMPARE(bar->bandWidth(3), 5000);
    QCOMPARE(bar->bandWidth(1), 1500);

    bar->setBandWidth(1, 2400);
    bar->setBandWidth(2, 3300);
    bar->setBandWidth(3, 4000);
    BarsSaveWidth(bar.get(), caption);
    const QString key = RegSettings().ProgramKey + QStringLiteral("\\Bar Velonis VAT\\1024");
    QCOMPARE(stored(key, QStringLiteral("Bar 2 Width")), QStringLiteral("3300"));

    bar.reset(makeBar());
    BarsSetWidth(bar.get(), caption, 1);
    QCOMPARE(bar->bandWidth(1), 2400);
    QCOMPARE(bar->bandWidth(2), 3300);
    QCOMPARE(bar->bandWidth(3), 4000);
    QCOMPARE(bar->rowCount(), 1);

    // On a narrower bar the restored bands wrap into two rows: all go to their minimum widths.
    bar.reset(makeBar());
    bar->resize(500, 30);
    BarsSetWidth(bar.get(), caption, 1);
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(bar->bandWidth(n), 600);
    // A picker is laid out for two rows: its bands keep their widths.
    bar.reset(makeBar());
    bar->resize(vui::twipsToPixels(bar.get(), 6000), 30);
    BarsSetWidth(bar.get(), caption, 2);
    QCOMPARE(bar->rowCount(), 2);
    QCOMPARE(bar->bandWidth(2), 3300);
}

void TestLayouts::filterStatus()
{
    UiHarness h(uitest::sampleData(2));
    TestList *list = freshList(h);
    FiltrStatusShow(QString(), QStringLiteral("Stali klienci"), list);
    QCOMPARE(h.host().statusText(), QStringLiteral("Filtr: Stali klienci"));
    QVERIFY(h.host().filterPanelEnabled());
    QVERIFY(list->updatesEnabled());
    h.host().setStatusText(QStringLiteral("Kopiowanie wierszy do schowka...."));
    FiltrStatusShow(QString(), QString(), list);
    QCOMPARE(h.host().statusText(), QString());
    QVERIFY(!h.host().filterPanelEnabled());

    // Shown while the list's frame is frozen (the list brought to the front, a broadcast reaching
    // it): the list draws again once its frame thaws, and a list frozen by its own work stays so.
    QWidget frame;
    auto *framed = new QWidget(&frame);
    for (int round = 0; round < 2; ++round) {
        frame.setUpdatesEnabled(false);
        FiltrStatusShow(QString(), QStringLiteral("Stali klienci"), framed);
        frame.setUpdatesEnabled(true);
        QVERIFY(framed->updatesEnabled());
    }
    framed->setUpdatesEnabled(false);
    FiltrStatusShow(QString(), QStringLiteral("Stali klienci"), framed);
    QVERIFY(!framed->updatesEnabled());
}

QTEST_MAIN(TestLayouts)
#include "test_layouts.moc"
