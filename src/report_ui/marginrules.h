#pragma once
// The rules of the margins editor rapParMargin without its widgets: the printers it offers with
// their pages, the template widths, the scaled sheet of paper and the right margin it shows.
// Lengths are twips; a margin is whole millimetres at 56.7 twips each.

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A printer's page and the area it cannot print on, in twips.
struct PrinterPage {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the editor learns about printers: the installed printers' names, the page of one (nullopt
// when its settings cannot be read: it is left out of the list) and the system's default printer.
// By default the print dialog's printers (report::printers()) with their pages from the printer
// system; tests install their own.
struct MarginPrinterAccess {
    std::function<QStringList()> names;
    std::function<std::optional<PrinterPage>(const QString &name)> page;
    std::function<QString()> defaultName;
};
MarginPrinterAccess &MarginPrinters();
void MarginPrintersInstall(MarginPrinterAccess access); // an empty access restores the default

// The template width of a width code: "A4" 10490 twips, "15" 18144 (320 mm, wider than its
// caption's 305 mm); 0 for another code.
int MarginTemplateTwips(const QString &code);

// The largest whole number not above ((page width - template width) / 56.7 - left).
int MarginRight(int pageWidth, int templateWidth, int leftMm);

// The paper fitted into the box keeping the page's proportion: full width and centred vertically
// when the box's height would make it too wide, else full height and centred horizontally.
QRect MarginFitPaper(const QRect &box, int pageWidth, int pageHeight);
