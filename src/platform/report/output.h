#pragma once
// The outputs of a laid-out report. All of them paint the same PageModel: a page image, a PDF
// with real text (searchable and copyable, fonts embedded), and a printer without any dialog.

#include "platform/report/pagemodel.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class QPainter;

namespace report {

// Paints one page (0-based). The painter's coordinates must be twips from the paper's corner:
// scale it by device resolution / 1440 first. Nothing is painted for an index out of range.
void paintPage(QPainter &painter, const PageModel &model, int pageIndex);

// One page as an image at dpi dots per inch, on white.
QImage renderPage(const PageModel &model, int pageIndex, double dpi = 96);

// The 0-based indices of the pages from fromPage to toPage (1-based, inclusive), clamped to the
// pages there are; fromPage <= 0 means every page, toPage <= 0 (or below fromPage) to the last.
QList<int> pageRange(int pageCount, int fromPage, int toPage);

struct PdfOptions {
    int fromPage = 0;
    int toPage = 0;
};

// Writes the pages as a PDF file, staged beside it (stagedfile.h): an existing file stays whole
// when any write fails. Throws Error OutputFailed naming the file and the cause ("Brak miejsca
// na dysku.").
void writePdf(
    const PageModel &model, const QString &path, const PdfOptions &options = PdfOptions());

// The program's default printer, chosen with the main window's printer set-up for this run; empty:
// the system's default printer.
QString programPrinterName();
void setProgramPrinterName(const QString &name);

struct PrintOptions {
    QString printerName; // empty: the report's printer, else the program's default printer
    int copies = 1;
    bool collate = false;
    int fromPage = 0; // as pageRange
    int toPage = 0;
    std::optional<Orientation> orientation; // overrides the report's orientation
    // not empty: "print" into this PDF file instead of a printer, staged as writePdf stages it
    QString outputFile;
};

// Prints without a dialog. Copies the printer system cannot make itself are printed one after
// the other, collated or not as asked. Throws Error NoPrinter when the printer is unknown or
// there is none, OutputFailed when printing cannot start.
void print(const PageModel &model, const PrintOptions &options = PrintOptions());

} // namespace report
