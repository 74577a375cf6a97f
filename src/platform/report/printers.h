#pragma once
// The printers a print dialog lists and the device a print job goes to. Production asks the
// printer system (QPrinterInfo, report::print); tests install a file printer whose every job
// becomes a numbered PDF, so a whole batch can be read back page by page.

#include "platform/report/output.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

namespace report {

class PrinterSeam {
public:
    virtual ~PrinterSeam() = default;
    // The installed printers by device name, in the printer system's order.
    virtual QStringList printerNames() const = 0;
    // The printer system's default (empty: none).
    virtual QString defaultPrinterName() const = 0;
    // One job without a dialog, as report::print. Throws Error NoPrinter or OutputFailed.
    virtual void print(const PageModel &model, const PrintOptions &options) = 0;
};

// The seam in use; the printer system until another is installed.
PrinterSeam &printers();
// Installs seam (the caller keeps it alive) and answers the previous one; nullptr restores the
// printer system.
PrinterSeam *setPrinters(PrinterSeam *seam);

// The program's own PDF printer. Every printer list offers it after the printers of the seam, so
// a report can be previewed and saved as a PDF file where the printer system has no queue at all.
// A job on it goes into the PDF file its options name (PrintOptions::outputFile).
QString pdfPrinterName();
// The printers a printer list offers: the seam's, then the PDF printer.
QStringList printerList();
// Whether the seam (the printer system) has a printer of its own.
bool hasSystemPrinter();

// Qt's printer dialog lists the system's printers and an entry of its own that prints to a PDF
// file; the program's PDF printer stands behind that entry, so choosing either means the same.
// Sets the printer up so that the dialog shows the named printer chosen (the PDF printer as the
// dialog's PDF entry); an empty name leaves the dialog's own default.
void showInPrinterDialog(QPrinter &printer, const QString &name);
// The printer the dialog's answer names: the PDF printer for its PDF entry (with the file named
// there, QPrinter::outputFileName), else the printer chosen when a printer list offers it, else
// empty (a printer the program cannot print to: the caller keeps its current one).
QString chosenInPrinterDialog(const QPrinter &printer);

// The printer the next job goes to, never empty: the program's printer, else the system's
// default, else the first queue, else (no printer in the system) the PDF printer. The print
// dialog shows it, a job without a printer goes to it and a report's stored margins are read
// under its name.
QString currentPrinterName();
// A job through the seam; a job on the PDF printer is written to options.outputFile (Error
// NoPrinter without one).
void printJob(const PageModel &model, const PrintOptions &options);

// Printers whose jobs are PDF files in one folder: "<folder>/job-0001.pdf", numbered from 1 in
// the order of the jobs. Copies and the page range are made as report::print makes them for a
// file, so the file holds every sheet the job would have printed.
class FilePrinter : public PrinterSeam {
public:
    struct Job {
        QString printer;
        QString file;
        int copies = 1;
        bool collate = false;
        int fromPage = 0;
        int toPage = 0;
        int sheets = 0; // pages in the file
    };

    explicit FilePrinter(
        const QString &folder, const QStringList &names = { QStringLiteral("Drukarka plikowa") });

    QStringList printerNames() const override { return m_names; }
    QString defaultPrinterName() const override { return m_default; }
    // The first printer is the default unless another (or none: empty) is set.
    void setDefaultPrinterName(const QString &name) { m_default = name; }
    void print(const PageModel &model, const PrintOptions &options) override;

    const QList<Job> &jobs() const { return m_jobs; }
    int sheets() const;

private:
    QString m_folder;
    QStringList m_names;
    QString m_default;
    QList<Job> m_jobs;
};

} // namespace report
