/*
 * Checks the report output paths on a two-page report laid out from the testlist resource: PDF
 * writing, printing to a file, page images, the preview widget and failure under a file-size
 * limit. The PDFs produced are read back through poppler's pdftotext and pdffonts, and the tests
 * that need them skip when initTestCase finds no pdftotext. Each page read back is identified by
 * the number in its "Strona N z M" footer, so print order is checked through the numbers it
 * yields. fileSizeLimit runs this same test program again as a child that runs only limitedWrite,
 * passing the job through an environment variable.
 */
#include "platform/report/error.h"
#include "platform/report/export.h"
#include "platform/report/output.h"
#include "platform/report/previewwidget.h"
#include "platform/report/report.h"
#include "reportfixture.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace report;
using namespace reportfixture;
using vtext::Currency;

namespace {

// Fixed layout options, so every call of twoPages lays out the same pages with the same date and
// time.
const LayoutOptions kOptions { QDateTime(QDate(2024, 3, 7), QTime(12, 0)), 1000 };

// Lays out 60 rows of Polish text and amounts, which the layout splits over two pages as the tests
// expect. Row i holds i times the raw amount 12345678, so the 60 rows sum to 1830 × 12345678 =
// 22592590740 raw, which page two shows as 2 259 259,07.
std::shared_ptr<PageModel> twoPages()
{
    Report r = Report::fromResource(QStringLiteral("testlist"));
    DataTable t({ { QStringLiteral("Nazwa"), dao::FieldType::Text },
        { QStringLiteral("Kwota"), dao::FieldType::Currency } });
    for (int i = 1; i <= 60; ++i)
        t.addRow({ QStringLiteral("Zażółć gęślą jaźń %1").arg(i),
            QVariant::fromValue(Currency::fromRaw(12345678LL * i)) });
    r.setData(t);
    return r.layout(kOptions);
}

// The text of each page of a PDF, as a reader of the file gets it.
QStringList pdfPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
            QStringLiteral("-") });
    // A run longer than 30 s or a failing pdftotext gives an empty list, which makes the callers'
    // page-count and page-number comparisons fail.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty piece after
    // the last page, which is dropped below.
    QStringList pages = nb(QString::fromUtf8(p.readAllStandardOutput())).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Reads the page number from the "Strona N z M" footer; a page without that footer yields 0.
int pageNumberIn(const QString &page)
{
    static const QRegularExpression re(QStringLiteral("Strona (\\d+) z \\d+"));
    const auto m = re.match(page);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

class TestOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfHoldsRealText();
    void printWithoutDialog_data();
    void printWithoutDialog();
    void printerErrors();
    void pageImage();
    void preview();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void limitedWrite();

private:
    // Set once in initTestCase; the tests that read PDFs back skip when it is false.
    bool m_poppler = false;
};

void TestOutput::initTestCase()
{
    m_poppler = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

void TestOutput::pdfHoldsRealText()
{
    if (!m_poppler)
        QSKIP("pdftotext (poppler-utils) is not installed");
    testsupport::ScratchDir dir;
    const auto m = twoPages();
    const QString path = dir.file(QStringLiteral("raport.pdf"));
    writePdf(*m, path);
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 2);

    // Polish texts and amounts, each page's in page order
    const QString &p1 = pages.at(0);
    const QString &p2 = pages.at(1);
    QVERIFY(p1.contains(u"Lista kontrahentów"));
    QVERIFY(p1.contains(u"Firma Żółta Łąka") && p2.contains(u"Firma Żółta Łąka"));
    QVERIFY(p1.indexOf(u"Zażółć gęślą jaźń 1 ") < p1.indexOf(u"Zażółć gęślą jaźń 2 "));
    QVERIFY(p1.contains(u"1 234,57"));
    QVERIFY(p2.contains(u"Zażółć gęślą jaźń 60"));
    QVERIFY(!p1.contains(u"Zażółć gęślą jaźń 60"));
    QVERIFY(p2.contains(u"Razem:"));
    QVERIFY(p2.indexOf(u"Zażółć gęślą jaźń 60") < p2.indexOf(u"Razem:"));
    QVERIFY(p2.contains(u"2 259 259,07")); // the exact sum of 60 amounts
    QCOMPARE(pageNumberIn(p1), 1);
    QCOMPARE(pageNumberIn(p2), 2);

    // the fonts are embedded
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), { path });
    QVERIFY(fonts.waitForFinished(30000));
    // mid(2) skips the two heading lines that pdffonts prints before its table; each remaining
    // non-blank row describes one font and must contain " yes ".
    const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n').mid(2);
    int embedded = 0;
    for (const QString &row : rows) {
        if (row.trimmed().isEmpty())
            continue;
        QVERIFY2(row.contains(u" yes "), qPrintable(row));
        ++embedded;
    }
    // Requiring at least one font row keeps an empty table from passing the loop unchecked.
    QVERIFY(embedded >= 1);

    // a page range; an unwritable path fails and leaves nothing half-written
    writePdf(*m, path, PdfOptions { 2, 2 });
    QCOMPARE(pageNumberIn(pdfPages(path).value(0)), 2);
    // The folder "brak" does not exist under the scratch folder, so the write must raise
    // OutputFailed.
    QCOMPARE(
        errorOf([&] { writePdf(*m, dir.file(QStringLiteral("brak/x.pdf"))); }), err::OutputFailed);
}

void TestOutput::printWithoutDialog_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("sequence");
    // A from and to of 0 print every page; without collation each page repeats copies times before
    // the next, with collation whole sets repeat, and a to past the last page stops at page 2.
    QTest::newRow("all pages") << 1 << false << 0 << 0 << QList<int> { 1, 2 };
    QTest::newRow("3 copies, not collated")
        << 3 << false << 0 << 0 << QList<int> { 1, 1, 1, 2, 2, 2 };
    QTest::newRow("2 copies, collated") << 2 << true << 0 << 0 << QList<int> { 1, 2, 1, 2 };
    QTest::newRow("page 2 only") << 1 << false << 2 << 2 << QList<int> { 2 };
    QTest::newRow("range beyond the end") << 2 << false << 2 << 9 << QList<int> { 2, 2 };
    QTest::newRow("from 1 to 1") << 1 << false << 1 << 1 << QList<int> { 1 };
}

void TestOutput::printWithoutDialog()
{
    if (!m_poppler)
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, sequence);
    testsupport::ScratchDir dir;
    PrintOptions o;
    o.outputFile = dir.file(QStringLiteral("druk.pdf"));
    o.copies = copies;
    o.collate = collate;
    o.fromPage = from;
    o.toPage = to;
    // With outputFile set, print writes its job as a PDF, so pdfPages reads back one entry per
    // printed sheet in the order printed.
    print(*twoPages(), o);
    QList<int> printed;
    for (const QString &page : pdfPages(o.outputFile))
        printed << pageNumberIn(page);
    QCOMPARE(printed, sequence);
}

void TestOutput::printerErrors()
{
    const auto m = twoPages();
    PrintOptions o;
    o.printerName = QStringLiteral("Drukarka, której nie ma");
    // A printer name that is not known must raise NoPrinter.
    QCOMPARE(errorOf([&] { print(*m, o); }), err::NoPrinter);
    // pageRange takes a page count and one-based from and to, and gives zero-based indices: a from
    // of 0 means all pages whatever to is, a to below from runs to the last page, and a from past
    // the count gives nothing.
    QCOMPARE(pageRange(5, 0, 3), (QList<int> { 0, 1, 2, 3, 4 }));
    QCOMPARE(pageRange(5, 4, 2), (QList<int> { 3, 4 }));
    QCOMPARE(pageRange(5, 7, 9), QList<int>());
}

void TestOutput::pageImage()
{
    const auto m = twoPages();
    const QImage img = renderPage(*m, 0, 96);
    QCOMPARE(img.size(), QSize(794, 1123));
    // the header's text is drawn where the model puts it, the margins stay white
    const PageItem *head = items(*m, QStringLiteral("nagRap1"), 0).front();
    // Model rectangles are in twips, 1440 to the inch, so each coordinate times 96 / 1440 gives
    // pixels; the +1 covers the truncation of the integer division.
    const QRect area(head->rect.left() * 96 / 1440, head->rect.top() * 96 / 1440,
        head->rect.width() * 96 / 1440 + 1, head->rect.height() * 96 / 1440 + 1);
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    // More than 20 dark pixels inside the header's box show that its text was drawn there.
    QVERIFY(dark > 20);
    // Every seventh pixel of the top 30 rows must be pure white, so the top margin stays
    // unpainted.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < img.width(); x += 7)
            QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
    QVERIFY(renderPage(*m, 5).isNull() == false); // a page out of range is an empty sheet
}

void TestOutput::preview()
{
    PreviewWidget w;
    w.resize(800, 600);
    w.show();
    QSignalSpy zoom(&w, &PreviewWidget::zoomChanged);
    QSignalSpy page(&w, &PreviewWidget::currentPageChanged);
    // Page numbers are one-based; 0 means no model is set.
    QCOMPARE(w.currentPage(), 0);
    w.nextPage(); // no pages: nothing happens
    QCOMPARE(w.currentPage(), 0);

    // Setting a model moves to the first page; lastPage, nextPage and showPage clamp to
    // 1..pageCount, so showPage(0) gives 1 and showPage(99) gives 2.
    w.setModel(twoPages());
    QCOMPARE(w.pageCount(), 2);
    QCOMPARE(w.currentPage(), 1);
    w.lastPage();
    QCOMPARE(w.currentPage(), 2);
    w.nextPage();
    QCOMPARE(w.currentPage(), 2);
    w.showPage(0);
    QCOMPARE(w.currentPage(), 1);
    w.showPage(99);
    QCOMPARE(w.currentPage(), 2);
    QCOMPARE(page.last().at(0).toInt(), 2);

    w.setZoom(150);
    QCOMPARE(w.zoom(), 150);
    QCOMPARE(zoom.last().at(0).toInt(), 150);
    const int signals_ = int(zoom.count());
    // A zero or negative zoom is ignored: the value stays 150 and no zoomChanged is emitted.
    w.setZoom(0);
    w.setZoom(-5);
    QCOMPARE(w.zoom(), 150);
    QCOMPARE(int(zoom.count()), signals_);

    // the whole page fits the viewer; the page width is wider than that
    w.zoomWholePage();
    QCOMPARE(w.zoomMode(), PreviewWidget::ZoomMode::WholePage);
    const int whole = w.zoom();
    // Pixels per twip at this zoom; the page's 16838-twip height times this must fit the
    // viewport's height.
    const double px = w.logicalDpiY() / 1440.0 * whole / 100.0;
    QVERIFY(16838 * px <= w.viewport()->height());
    w.zoomPageWidth();
    const int width = w.zoom();
    QVERIFY(width > whole);
    // In a fitting mode a resize recomputes the zoom and emits zoomChanged with the new value.
    w.resize(400, 600); // fitting follows the size of the window
    QVERIFY(w.zoom() < width);
    QCOMPARE(zoom.last().at(0).toInt(), w.zoom());
    QVERIFY(!w.grab().isNull());
    QVERIFY(!w.isBusy());
}

namespace {

// The file-size limit of the child that writes: below the size of the two-page PDF.
constexpr rlim_t kLimit = 8192;
// Holds the child's job as "kind:path"; limitedWrite runs only when it is set and skips otherwise.
const char *const kChildVariable = "VELONIS_LIMITED_WRITE";

} // namespace

void TestOutput::fileSizeLimit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("PDF file") << "pdf";
    QTest::newRow("the PDF printer's job") << "printer";
    QTest::newRow("PDF export") << "export";
}

// Under a file-size limit (set in a child process, as a quota or a full disk would stop it) a
// PDF that cannot be written whole is a failure with its cause, and the file of the same name
// from before stays as it was, with nothing left beside it.
void TestOutput::fileSizeLimit()
{
    QFETCH(QString, kind);
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("wydruk.pdf"));
    {
        // the PDF is larger than the limit when nothing limits it
        const QString whole = dir.file(QStringLiteral("caly.pdf"));
        writePdf(*twoPages(), whole);
        // The test only means something if the unlimited PDF is larger than kLimit; the file is
        // then removed so that the old wydruk.pdf is the only file left.
        QVERIFY(QFileInfo(whole).size() > qint64(kLimit));
        QVERIFY(QFile::remove(whole));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The earlier file that each failed write must leave untouched.
        old.write("poprzedni wydruk");
    }
    // Two runs, so a second failed write over the same name must also leave the old file and
    // nothing beside it.
    for (int run = 0; run < 2; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), kind + QLatin1Char(':') + path);
        child.setProcessEnvironment(env);
        // The modifier runs in the child after fork and before exec, so the limit and the ignored
        // signal apply only to the child.
        child.setChildProcessModifier([] {
            const rlimit limit { kLimit, kLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // the write then fails with EFBIG instead of the signal ending the process
            ::signal(SIGXFSZ, SIG_IGN);
        });
        // The child runs this program with only the limitedWrite slot; it passes only with exit
        // code 0 and its PASS line, and on failure both of its outputs are shown.
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("limitedWrite") });
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(child.exitCode() == 0
                && out.contains(QStringLiteral("PASS   : TestOutput::limitedWrite()")),
            qPrintable(out + QString::fromUtf8(child.readAllStandardError())));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("poprzedni wydruk"));
        // Hidden files are listed too, so a leftover temporary file of any name fails the run.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("wydruk.pdf") });
    }
}

// The child of fileSizeLimit: writes the PDF its variable names and expects the failure.
void TestOutput::limitedWrite()
{
    const QString job = qEnvironmentVariable(kChildVariable);
    // When run directly as part of the suite, without the variable, it skips.
    if (job.isEmpty())
        QSKIP("run by fileSizeLimit in a child process");
    const QString kind = job.section(QLatin1Char(':'), 0, 0);
    // section with start 1 and no end takes everything after the first colon, so a path that
    // itself contains colons stays whole.
    const QString path = job.section(QLatin1Char(':'), 1);
    const auto model = twoPages();
    try {
        if (kind == QLatin1String("pdf")) {
            writePdf(*model, path);
        } else if (kind == QLatin1String("printer")) {
            PrintOptions o;
            o.outputFile = path;
            o.copies = 2;
            print(*model, o);
        } else {
            ExportOptions o;
            o.FormatType = fmt::Pdf;
            o.DestinationType = 1;
            o.DiskFileName = path;
            o.PDFExportAllPages = true;
            exportReport(*model, o);
        }
        // Reaching this line means the write did not throw under the limit.
        QFAIL("a PDF cut short was reported as written");
    } catch (const Error &e) {
        // The error must be OutputFailed, with a Polish text that names the file and says it
        // exceeds the allowed size.
        QCOMPARE(e.number(), err::OutputFailed);
        QCOMPARE(e.description(),
            QStringLiteral("Nie można zapisać pliku: %1. Plik przekracza dopuszczalny rozmiar.")
                .arg(path));
    }
}

QTEST_MAIN(TestOutput)
#include "test_output.moc"
