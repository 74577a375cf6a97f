#include "report_ui/marginrules.h"

#include "platform/report/printers.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace {

constexpr double kTwipsPerMm = 56.7;

// The print dialog's printers (the printer seam); the page of a printer the printer system
// knows comes from its settings, a printer only the seam knows (a file printer) prints on A4
// without an unprintable edge.
MarginPrinterAccess systemPrinters()
{
    MarginPrinterAccess a;
    a.names = [] { return report::printerList(); };
    a.page = [](const QString &name) -> std::optional<PrinterPage> {
        const QPrinterInfo info
            = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
        if (info.isNull()) {
            if (!report::printerList().contains(name))
                return std::nullopt;
            return PrinterPage { 11906, 16838, 0, 0, 0, 0 };
        }
        QPrinter printer(info, QPrinter::HighResolution);
        const QRectF paper = printer.paperRect(QPrinter::Point);
        const QRectF page = printer.pageRect(QPrinter::Point);
        if (paper.width() <= 0 || paper.height() <= 0)
            return std::nullopt;
        const auto twips = [](double points) { return int(std::lround(points * 20)); };
        PrinterPage p;
        p.width = twips(paper.width());
        p.height = twips(paper.height());
        p.left = twips(page.left() - paper.left());
        p.top = twips(page.top() - paper.top());
        p.right = twips(paper.right() - page.right());
        p.bottom = twips(paper.bottom() - page.bottom());
        return p;
    };
    a.defaultName = [] { return report::currentPrinterName(); };
    return a;
}

} // namespace

MarginPrinterAccess &MarginPrinters()
{
    static MarginPrinterAccess access = systemPrinters();
    return access;
}

void MarginPrintersInstall(MarginPrinterAccess access)
{
    MarginPrinters() = access.names ? std::move(access) : systemPrinters();
}

int MarginTemplateTwips(const QString &code)
{
    if (code == QLatin1String("A4"))
        return 10490; // 185 mm, 10489.5 twips held whole
    if (code == QLatin1String("15"))
        return 18144; // 320 mm
    return 0;
}

int MarginRight(int pageWidth, int templateWidth, int leftMm)
{
    return int(std::floor((pageWidth - templateWidth) / kTwipsPerMm - leftMm));
}

QRect MarginFitPaper(const QRect &box, int pageWidth, int pageHeight)
{
    if (pageWidth <= 0 || pageHeight <= 0)
        return box;
    const int w = int(double(box.height()) * pageWidth / pageHeight);
    if (w > box.width()) {
        const int height = int(double(box.width()) * pageHeight / pageWidth);
        return QRect(
            box.left(), int((box.height() - height) / 2.0 + box.top()), box.width(), height);
    }
    return QRect(int((box.width() - w) / 2.0 + box.left()), box.top(), w, box.height());
}
