// Printing through the print dialog to the file printer (every job a PDF file), over the sample
// database of 100,000 documents (what `dravik --sample --documents 100000` makes):
// - one "Drukuj" batch of 100 invoices of the first register, each a whole print run (record
//   source, design, style, fields, layout, print); goal: at least 20 documents per second;
// - a 500-page report printed in one job; goal: at least 100 pages per second.

#include "benchsupport.h"
#include "core/connection.h"
#include "core/user.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/db/database.h"
#include "platform/report/printers.h"
#include "platform/report/report.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/prompts.h"
#include "report_ui/printrun.h"
#include "report_ui/rapprint.h"
#include "reports/reportcall.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kDocuments = 100;
constexpr int kPages = 500;

// Answers every question at once without showing it (none is expected).
class SilentPrompts : public vui::Prompts {
public:
    // Writes the question's text to stderr, so a prompt that was not expected shows up in the
    // benchmark output, and then answers Ok so printing goes on.
    vui::Answer message(const vui::MessageRequest &request, QWidget *) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(request.text));
        return vui::Answer::Ok;
    }
    // Every other request gets an empty result, and printer() returns false, so no dialog ever
    // waits for input.
    std::optional<QString> input(const vui::InputRequest &, QWidget *) override { return {}; }
    std::optional<QString> file(const vui::FileRequest &, QWidget *) override { return {}; }
    std::optional<QString> folder(const vui::FolderRequest &, QWidget *) override { return {}; }
    bool printer(QPrinter &, QWidget *) override { return false; }
    std::optional<QColor> color(const vui::ColorRequest &, QWidget *) override { return {}; }
};

const char kDesign[] = R"({
  "format": "velonis-report", "version": 1, "name": "benchprint",
  "title": "Sprzedaż", "font": { "family": "Liberation Sans", "size": 8 },
  "page": { "paper": "A4", "margins": { "left": 1134, "right": 567, "top": 567, "bottom": 567 } },
  "fields": [
    { "name": "Nazkon", "type": "Text" }, { "name": "Numer", "type": "Text" },
    { "name": "Datawyst", "type": "Date" }, { "name": "WartBrutto", "type": "Currency" } ],
  "sections": [
    { "name": "Section3", "kind": "details", "height": 230, "objects": [
      { "name": "txtNumer", "type": "field", "field": "Numer", "left": 100, "top": 0, "width": 1500, "height": 220 },
      { "name": "txtNazkon", "type": "field", "field": "Nazkon", "left": 1700, "top": 0, "width": 4000, "height": 220 },
      { "name": "datData", "type": "field", "field": "Datawyst", "left": 5800, "top": 0, "width": 1100, "height": 220 },
      { "name": "numBrutto", "type": "field", "field": "WartBrutto", "left": 8800, "top": 0, "width": 1300, "height": 220, "align": "right" } ] },
    { "name": "Section5", "kind": "pageFooter", "height": 300, "objects": [
      { "name": "strona", "type": "special", "special": "pageNofM", "left": 8000, "top": 40, "width": 2100, "height": 220, "align": "right" } ] }
  ]
})";

// Everything both benchmarks share: the sample database, the file printer, the document numbers
// and print arguments for the batch, and the laid-out pages for the long job. It is built once
// through data().
struct Data {
    QTemporaryDir dir;
    SilentPrompts prompts;
    std::unique_ptr<report::FilePrinter> printer;
    QStringList numbers;
    QVariantList args;
    std::shared_ptr<report::PageModel> pages;
    Data()
    {
        // Points the configuration directory into the temporary folder, so any settings written
        // while printing stay out of the user's own configuration.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        const QString path = dir.filePath(QStringLiteral("druk.db"));
        dravik::createOrUpgrade(path);
        {
            dao::Database db = dao::Database::open(path);
            dravik::SampleOptions options;
            options.documents = 100000;
            dravik::generateSample(db, options);
            db.close();
        }
        BaseConnect(path, QString(), false, false);
        vui::setPrompts(&prompts);
        // The user code, the rights and the current register 1 set up the state the print dialog
        // reads; register 1 is the one both queries below select from.
        UserCode = QStringLiteral("AD");
        UserRights = QStringLiteral("EDW");
        SpRejestrBiezacy.Indrsp = 1;
        printer = std::make_unique<report::FilePrinter>(dir.filePath(QStringLiteral("druk")));
        report::setPrinters(printer.get());
        // Registers the print dialog under the name "rapPrint" in the window catalog, so the
        // catalog can create it by that name.
        WindowCatalogAdd(QStringLiteral("rapPrint"), [] { return new rapPrint; });

        // Takes the first 100 document numbers of register 1 in print order. The CAST sorts the
        // numbers as integers, so "10" comes after "9" and not after "1".
        dao::Recordset r = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Numer FROM fadok WHERE Indrsp = 1 ORDER BY Rok, Miesiac, "
                           "CAST(Numer AS INTEGER) LIMIT ?"),
            { kDocuments });
        for (; !r.eof(); r.moveNext())
            numbers << r.value(0).toString();
        dao::Recordset a = BaseDatabase.openRecordset(
            QStringLiteral("SELECT fadok.Indrsp, fadok.Numer, fadok.Inddok, swrsp.PodstawaVAT, "
                           "swrsp.SposobVAT, swrsp.MiesiacVAT, fadok.Indrch, fadok.Indkon FROM "
                           "fadok, swrsp WHERE fadok.Indrsp = swrsp.Indrsp And fadok.Indrsp = 1 "
                           "And fadok.Numer = ?"),
            { numbers.value(0) });
        for (int i = 0; i < 8; ++i)
            args << a.value(i);

        // The report is laid out once here, so the long-job benchmark times only the printing.
        report::Report rep(report::parseDesign(QByteArray(kDesign)));
        // about 60 rows a page
        rep.setData(BaseDatabase.openRecordset(
            QStringLiteral("SELECT Nazkon, Numer, Datawyst, WartBrutto FROM fadok ORDER BY Rok, "
                           "Miesiac LIMIT 31000")));
        pages = rep.layout();
        // At about 60 rows a page, 31,000 rows give roughly 517 pages; this keeps at most the
        // first 500.
        pages->pages.resize(std::min<size_t>(pages->pages.size(), kPages));
    }
};

Data &data()
{
    // A function-local static, built on the first call. main makes that call before the benchmarks
    // start, so the sample is never part of a timing.
    static Data d;
    return d;
}

int rowOf(const QString &label)
{
    // Scans the parameter rows from index 1 onward and returns the first row whose label matches;
    // it returns -1 when no row matches.
    for (size_t i = 1; i < RepParams().size(); ++i)
        if (RepParams()[i].Nazwa == label)
            return int(i);
    return -1;
}

void BM_BatchOf100Invoices(benchmark::State &state)
{
    Data &d = data();
    qint64 documents = 0;
    for (auto _ : state) {
        // ReportPrint returns a window; dynamic_cast gives null if that window is not a rapPrint,
        // and the benchmark then stops with an error.
        auto *dlg = dynamic_cast<rapPrint *>(ReportPrint(nullptr, QStringLiteral("DOKNP"),
            QString(), QStringLiteral("Drukuj - Dokument sprzedaży"), d.args, true));
        if (!dlg) {
            state.SkipWithError("no print dialog");
            return;
        }
        // Sets the number range from the first to the last collected number, so one press of
        // Drukuj prints the whole batch.
        dlg->parParam()->setValueAt(rowOf(QStringLiteral("Od numeru")), d.numbers.first());
        dlg->parParam()->setValueAt(rowOf(QStringLiteral("Do numeru")), d.numbers.last());
        // Records the job count before the batch, so the difference after it counts only this
        // iteration's documents.
        const int jobs = int(d.printer->jobs().size());
        dlg->cmdDrukuj_Click();
        // Runs the deleteLater deletions queued during the batch, which would otherwise pile up
        // because no event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // one run a document (no copy marks)
        const int printed = int(d.printer->jobs().size()) - jobs;
        // A batch that produces fewer than 50 jobs (half of 100) marks the whole benchmark as
        // failed.
        if (printed < kDocuments / 2) {
            state.SkipWithError("the batch printed too few documents");
            return;
        }
        documents += printed;
    }
    // The first counter is the average number of documents per iteration. kIsRate divides the
    // second by the elapsed time, which gives documents per second.
    state.counters["documents"] = double(documents) / double(state.iterations());
    state.counters["documents/s"]
        = benchmark::Counter(double(documents), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchOf100Invoices)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Print500Pages(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state)
        report::printJob(*d.pages, report::PrintOptions());
    // Multiplies the pages per job by the number of iterations and reports that as a rate of pages
    // per second.
    state.counters["pages/s"] = benchmark::Counter(
        double(d.pages->pageCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Print500Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The platform must be chosen before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(bench::quietOffscreen);
    QApplication app(argc, argv);
    std::fprintf(stderr, "Preparing 100000 documents...\n");
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Unregisters the printer and the prompts before the static Data that owns them is destroyed
    // after main returns.
    report::setPrinters(nullptr);
    vui::setPrompts(nullptr);
    BaseDisconnect();
    return 0;
}
