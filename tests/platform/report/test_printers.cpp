// The printer seam: the file printer's jobs (numbered files, every sheet of the copies and the
// range), an unknown printer refused, and the program's printer before the seam's default.

#include "platform/report/error.h"
#include "platform/report/printers.h"
#include "reportfixture.h"
#include "support/testsupport.h"

#include <QtTest>

using namespace reportfixture;

class TestPrinters : public QObject {
    Q_OBJECT

private slots:
    void filePrinter();
};

void TestPrinters::filePrinter()
{
    testsupport::ScratchDir dir;
    // A file printer in the scratch folder that offers printers A and B; setPrinters installs it
    // and returns the seam it replaces, which is restored at the end.
    report::FilePrinter files(dir.path(), { QStringLiteral("A"), QStringLiteral("B") });
    report::PrinterSeam *previous = report::setPrinters(&files);
    // With no program printer set, the current name is the seam's first printer, A; a program
    // printer that is set takes precedence.
    report::setProgramPrinterName(QString());
    QCOMPARE(report::currentPrinterName(), QStringLiteral("A"));
    report::setProgramPrinterName(QStringLiteral("B"));
    QCOMPARE(report::currentPrinterName(), QStringLiteral("B"));

    report::PageModel model;
    model.pages.resize(3);
    report::PrintOptions o;
    o.copies = 2;
    // fromPage 2 of 3 pages, with no toPage, prints through the last page.
    o.fromPage = 2;
    // With no printerName, this job goes to the program printer, B.
    report::printJob(model, o);
    o = report::PrintOptions();
    o.printerName = QStringLiteral("A");
    report::printJob(model, o);
    QCOMPARE(files.jobs().size(), 2);
    QCOMPARE(files.jobs()[0].printer, QStringLiteral("B"));
    QCOMPARE(files.jobs()[0].sheets, 4); // pages 2 and 3, twice
    QCOMPARE(files.jobs()[1].printer, QStringLiteral("A"));
    // Job files are numbered in order, so the second job's file is job-0002.pdf.
    QCOMPARE(QFileInfo(files.jobs()[1].file).fileName(), QStringLiteral("job-0002.pdf"));
    QVERIFY(QFileInfo(files.jobs()[0].file).size() > 0);

    o.printerName = QStringLiteral("C");
    QCOMPARE(errorOf([&] { report::printJob(model, o); }), report::err::NoPrinter);
    // The refused job is not recorded.
    QCOMPARE(files.jobs().size(), 2);

    report::setProgramPrinterName(QString());
    // Both global settings are reset, so later tests see the earlier printers.
    report::setPrinters(previous);
}

QTEST_MAIN(TestPrinters)
#include "test_printers.moc"
