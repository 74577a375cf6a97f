// The export dialog's rules without widgets: the options filled per format code from the
// confirmed parameters or the defaults, the file name after a change of format, the proposed
// name and the names the file system refuses.

#include "report_ui/exportoptions.h"
#include "support/testsupport.h"

#include <QtTest>

// Each slot checks one rule of the export options code through plain calls, so no widget is needed
// and the class runs under QTEST_GUILESS_MAIN.
class TestExportRules : public QObject {
    Q_OBJECT

private slots:
    void fillOptions_data();
    void fillOptions();
    void constantWidthZeroKeepsLastWidth();
    void changeExtension_data();
    void changeExtension();
    void names();
    void formatTable();
};

// One row per group of codes, confirmed (changed values) and not confirmed (the defaults).
void TestExportRules::fillOptions_data()
{
    // Each row's expected text is the format code followed by the fields of its group, joined by
    // '|' in the order fillOptions lists them, with booleans written as 0 or 1.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("expected");

    // Unconfirmed rows show the defaults: ',' as field delimiter, '"' as string delimiter and both
    // format-as-report flags off.
    QTest::newRow("CSV, defaults") << 5 << false << "5|,|\"|0|0";
    QTest::newRow("CSV, confirmed") << 5 << true << "5|;|'|1|1";
    QTest::newRow("DIF, confirmed") << 2 << true << "2|;|'|1|1";
    // Code 7 takes the confirmed delimiters ';' and ''' but keeps both flags at 0, unlike codes 5
    // and 2, which take them from the parameters.
    QTest::newRow("7 confirmed: the format flags untouched") << 7 << true << "7|;|'|0|0";
    QTest::newRow("7 defaults") << 7 << false << "7|,|\"|0|0";
    // Code 9 leaves both delimiters empty and both flags off, even with confirmed parameters.
    QTest::newRow("9: nothing but the code") << 9 << true << "9|||0|0";
    QTest::newRow("Excel, defaults") << 30 << false << "30|10|0|0|1|0";
    // The confirmed width 12.5 becomes 12, rounding half to even. The other fields follow p:
    // headings on, constant width on, tabular off because wierszTabular is false, and functions
    // on.
    QTest::newRow("Excel, confirmed, 12.5 halves to even") << 22 << true << "22|12|1|1|0|1";
    // The HTML file name is the one passed to ExpFillOptions, whether confirmed or not; only the
    // two page flags follow the parameters.
    QTest::newRow("HTML, defaults") << 24 << false << "24|/r.html|0|0";
    QTest::newRow("HTML, confirmed") << 32 << true << "32|/r.html|1|1";
    // PDF and RTF share one shape: the all-pages flag, the first page and the last page. Their
    // defaults differ only in the last page, 100 for PDF and 1 for RTF.
    QTest::newRow("PDF, defaults: all, 1 to 100") << 31 << false << "31|1|1|100";
    QTest::newRow("PDF, confirmed 2 to 3") << 31 << true << "31|0|2|3";
    QTest::newRow("RTF, defaults: all, 1 to 1") << 35 << false << "35|1|1|1";
    QTest::newRow("RTF, confirmed") << 35 << true << "35|0|2|3";
    QTest::newRow("8: nothing more") << 8 << true << "8";
}

void TestExportRules::fillOptions()
{
    QFETCH(int, code);
    QFETCH(bool, confirmed);
    QFETCH(QString, expected);
    // Every field differs from the defaults seen in the unconfirmed rows, so each confirmed row
    // shows which fields its code takes from p.
    ExpParams p;
    p.wszystkie = false;
    p.odStrony = 2;
    p.doStrony = 3;
    p.separator = QStringLiteral(";");
    p.delimiter = QStringLiteral("'");
    p.formatLiczby = p.formatDaty = true;
    p.naglowki = p.funkcje = p.szerStala = true;
    p.szerKolumn = 12.5;
    p.wierszTabular = false;
    p.htmlStrony = p.htmlNawigator = true;
    report::ExportOptions o;
    // A null pointer stands for parameters not confirmed, which makes ExpFillOptions use the
    // defaults.
    ExpFillOptions(o, code, confirmed ? &p : nullptr, QStringLiteral("/r.html"));
    const auto b = [](bool v) { return QString::number(int(v)); };
    QStringList got { QString::number(o.FormatType) };
    // The switch picks the fields of the code's group. A code in no group, such as 8, checks only
    // FormatType.
    switch (code) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 9:
        got << o.CharFieldDelimiter << o.CharStringDelimiter << b(o.NumberFormatAsReport)
            << b(o.DateFormatAsReport);
        break;
    case 22:
    case 28:
    case 30:
        got << QString::number(o.ExcelConstantColumnWidth) << b(o.ExcelTabHasColumnHeadings)
            << b(o.ExcelUseConstantColumnWidth) << b(o.ExcelUseTabularFormat)
            << b(o.ExcelUseWorksheetFunctions);
        break;
    case 24:
    case 25:
    case 32:
        got << o.HTMLFileName << b(o.HTMLEnableSeparatedPages) << b(o.HTMLHasPageNavigator);
        break;
    case 31:
        got << b(o.PDFExportAllPages) << QString::number(o.PDFFirstPageNumber)
            << QString::number(o.PDFLastPageNumber);
        break;
    case 35:
        got << b(o.RTFExportAllPages) << QString::number(o.RTFFirstPageNumber)
            << QString::number(o.RTFLastPageNumber);
        break;
    }
    QCOMPARE(got.join(u'|'), expected);
}

// A constant width of 0 leaves ExcelConstantColumnWidth as the options object already held it,
// instead of writing 0.
void TestExportRules::constantWidthZeroKeepsLastWidth()
{
    ExpParams zero;
    zero.szerStala = true;
    zero.szerKolumn = 0;
    report::ExportOptions fresh;
    // A fresh object holds 0, so the result stays 0.
    ExpFillOptions(fresh, 30, &zero, QString());
    QCOMPARE(fresh.ExcelConstantColumnWidth, 0); // none before in this run
    report::ExportOptions run;
    // The unconfirmed fill sets the default width 10 first. The later fill with width 0 keeps
    // those 10 while still switching constant width on.
    ExpFillOptions(run, 30, nullptr, QString());
    ExpFillOptions(run, 30, &zero, QString());
    QCOMPARE(run.ExcelConstantColumnWidth, 10);
    QVERIFY(run.ExcelUseConstantColumnWidth);
}

// Each row gives the current file, the new format's pattern and the name expected. The new
// extension is the pattern's, so "*.csv" gives ".csv".
void TestExportRules::changeExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // Everything from the first dot of the file name onward is replaced, so "raport.2024.pdf" with
    // "*.csv" gives "raport.csv".
    QTest::newRow("the first dot counts") << "/r/raport.2024.pdf"
                                          << "*.csv"
                                          << "/r/raport.csv";
    QTest::newRow("to HTML") << "/r/raport.2024.pdf"
                             << "*.html"
                             << "/r/raport.html";
    // Without a dot in the file name nothing changes, even when a folder in the path has one.
    QTest::newRow("no dot: unchanged") << "/r/raport"
                                       << "*.csv"
                                       << "/r/raport";
    QTest::newRow("empty name: unchanged") << "/r/"
                                           << "*.csv"
                                           << "/r/";
    QTest::newRow("a dot in the folder only") << "/r.d/raport"
                                              << "*.csv"
                                              << "/r.d/raport";
    // A bare name with no folder follows the same rule: "a.b.pdf" with "*.txt" becomes "a.txt".
    QTest::newRow("no folder") << "a.b.pdf"
                               << "*.txt"
                               << "a.txt";
}

void TestExportRules::changeExtension()
{
    QFETCH(QString, file);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(ExpChangeExtension(file, pattern), expected);
}

void TestExportRules::names()
{
    // ExpProposedName turns '/', '\\' and tab into '-', so a document number such as "3/05/2024"
    // can become part of a file name.
    QCOMPARE(
        ExpProposedName(QStringLiteral("FVAT Nr 3/05/2024")), QStringLiteral("FVAT Nr 3-05-2024"));
    QCOMPARE(ExpProposedName(QStringLiteral("a\\b\tc")), QStringLiteral("a-b-c"));
    // ExpNameInvalid accepts ';' but refuses control characters, "." and "..", and names of 256
    // UTF-8 bytes. Each 'ą' takes two bytes, so 127 of them make 254 bytes and pass.
    QVERIFY(!ExpNameInvalid(QStringLiteral("raport;1.pdf")));
    QVERIFY(!ExpNameInvalid(QString(127, u'ą'))); // 254 bytes
    QVERIFY(ExpNameInvalid(QString(128, u'ą'))); // 256 bytes
    QVERIFY(ExpNameInvalid(QStringLiteral("a\nb.pdf")));
    QVERIFY(ExpNameInvalid(QStringLiteral(".")));
    QVERIFY(ExpNameInvalid(QStringLiteral("..")));
}

void TestExportRules::formatTable()
{
    // The table holds 15 formats. ExpFormatFind returns null for a code that is not in it, such as
    // 1.
    QCOMPARE(ExpFormats().size(), size_t(15));
    QCOMPARE(QString::fromUtf8(ExpFormatFind(5)->text),
        QStringLiteral("Dane rodzielone przecinkami (CSV)"));
    QCOMPARE(QString::fromUtf8(ExpFormatFind(9)->filter),
        QStringLiteral("Tekst formatowany znakiem tablulacji (*.ttx)"));
    QCOMPARE(QString::fromUtf8(ExpFormatFind(22)->filter),
        QStringLiteral("Microsoft Excel 5.0  (*.xls)"));
    // Codes 8 and 14 have no parameters, and for them the dialog disables its parameters button,
    // as formatChange checks.
    QVERIFY(!ExpFormatFind(8)->parametry);
    QVERIFY(!ExpFormatFind(14)->parametry);
    QVERIFY(!ExpFormatFind(1));
    // Every code in the table must be accepted by report::isExportFormat.
    for (const ExpFormat &f : ExpFormats())
        QVERIFY(report::isExportFormat(f.code));
}

QTEST_GUILESS_MAIN(TestExportRules)
#include "test_exportrules.moc"
