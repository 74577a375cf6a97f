#include "platform/report/printers.h"

#include "platform/report/error.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

class SystemPrinters : public PrinterSeam {
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }
    void print(const PageModel &model, const PrintOptions &options) override
    {
        const int copies = qMax(1, options.copies);
        if (copies == 1 || !options.outputFile.isEmpty()) {
            report::print(model, options);
            return;
        }
        // Printer queues answer that they make copies but some (a PDF queue) make none: the
        // job carries every sheet itself, in the order asked for.
        PageModel sheets = model;
        sheets.pages.clear();
        const QList<int> range = pageRange(model.pageCount(), options.fromPage, options.toPage);
        if (options.collate) {
            for (int c = 0; c < copies; ++c)
                for (int i : range)
                    sheets.pages.push_back(model.pages[size_t(i)]);
        } else {
            for (int i : range)
                for (int c = 0; c < copies; ++c)
                    sheets.pages.push_back(model.pages[size_t(i)]);
        }
        PrintOptions one = options;
        one.copies = 1;
        one.collate = false;
        one.fromPage = 0;
        one.toPage = 0;
        report::print(sheets, one);
    }
};

PrinterSeam *&slot()
{
    static PrinterSeam *seam = nullptr;
    return seam;
}

} // namespace

PrinterSeam &printers()
{
    static SystemPrinters system;
    return slot() ? *slot() : system;
}

PrinterSeam *setPrinters(PrinterSeam *seam)
{
    PrinterSeam *previous = slot();
    slot() = seam;
    return previous;
}

QString pdfPrinterName()
{
    return QStringLiteral("Drukarka PDF (zapis do pliku)");
}

QStringList printerList()
{
    QStringList names = printers().printerNames();
    if (!names.contains(pdfPrinterName()))
        names << pdfPrinterName();
    return names;
}

bool hasSystemPrinter()
{
    return !printers().printerNames().isEmpty();
}

void showInPrinterDialog(QPrinter &printer, const QString &name)
{
    if (name == pdfPrinterName())
        printer.setOutputFormat(QPrinter::PdfFormat);
    else if (!name.isEmpty())
        printer.setPrinterName(name);
}

QString chosenInPrinterDialog(const QPrinter &printer)
{
    // the dialog's PDF entry comes back with the file named beside it; a printer merely left in
    // PDF output (as Qt sets one up without a system printer) is no choice of that entry
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return pdfPrinterName();
    const QString chosen = printer.printerName();
    return printerList().contains(chosen) ? chosen : QString();
}

QString currentPrinterName()
{
    // Never empty while there is a printer: a printer system with queues but no default would
    // otherwise send the job nowhere, and margins would be kept under an empty name.
    const QString own = programPrinterName();
    if (!own.isEmpty())
        return own;
    const QString system = printers().defaultPrinterName();
    if (!system.isEmpty())
        return system;
    const QStringList queues = printers().printerNames();
    return queues.isEmpty() ? pdfPrinterName() : queues.first();
}

void printJob(const PageModel &model, const PrintOptions &options)
{
    QString name = options.printerName.isEmpty() ? model.printerName : options.printerName;
    if (name.isEmpty())
        name = currentPrinterName();
    PrintOptions named = options;
    named.printerName = name;
    if (name == pdfPrinterName()) {
        if (options.outputFile.isEmpty())
            raise(err::NoPrinter, name);
        report::print(model, named);
        return;
    }
    printers().print(model, named);
}

FilePrinter::FilePrinter(const QString &folder, const QStringList &names)
    : m_folder(folder)
    , m_names(names)
    , m_default(names.value(0))
{
    QDir().mkpath(folder);
}

void FilePrinter::print(const PageModel &model, const PrintOptions &options)
{
    QString name = options.printerName.isEmpty() ? model.printerName : options.printerName;
    if (name.isEmpty())
        name = currentPrinterName();
    if (!m_names.contains(name))
        raise(err::NoPrinter, name);
    Job job;
    job.printer = name;
    job.copies = qMax(1, options.copies);
    job.collate = options.collate;
    job.fromPage = options.fromPage;
    job.toPage = options.toPage;
    job.file = QDir(m_folder).filePath(
        QStringLiteral("job-%1.pdf").arg(m_jobs.size() + 1, 4, 10, QLatin1Char('0')));
    job.sheets
        = int(pageRange(model.pageCount(), options.fromPage, options.toPage).size()) * job.copies;
    PrintOptions toFile = options;
    toFile.outputFile = job.file;
    report::print(model, toFile);
    m_jobs << job;
}

int FilePrinter::sheets() const
{
    int n = 0;
    for (const Job &j : m_jobs)
        n += j.sheets;
    return n;
}

} // namespace report
