// Export of a 500-page report in each of the export dialog's formats, from the laid-out pages to
// the file in its place (staged and renamed), over the sample database of 100,000 documents
// (what `dravik --sample --documents 100000` makes): the documents grouped by contractor with
// group sums, read like a print-out's record source. Goal: at least 100 pages per second for
// every format. The layout alone is measured beside them, so the writers' share shows.

#include "dravik/sample.h"
#include "dravik/structure.h"
#include "platform/db/database.h"
#include "platform/report/export.h"
#include "platform/report/report.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The record source is ordered by Nazkon first, so each contractor's documents arrive together for
// the Kontrahent group, whose footer sums WartNetto, WartVAT and WartBrutto over those rows.
const char kDesign[] = R"({
  "format": "velonis-report", "version": 1, "name": "benchexport",
  "title": "Sprzedaż według kontrahentów", "font": { "family": "Liberation Sans", "size": 8 },
  "page": { "paper": "A4", "margins": { "left": 1134, "right": 567, "top": 567, "bottom": 567 } },
  "fields": [
    { "name": "Nazkon", "type": "Text" }, { "name": "Numer", "type": "Text" },
    { "name": "Datawyst", "type": "Date" }, { "name": "WartNetto", "type": "Currency" },
    { "name": "WartVAT", "type": "Currency" }, { "name": "WartBrutto", "type": "Currency" } ],
  "groups": [ { "name": "Kontrahent", "field": "Nazkon", "repeatHeader": true } ],
  "sections": [
    { "name": "Section2", "kind": "pageHeader", "height": 400, "objects": [
      { "name": "kolNumer", "type": "text", "text": "Numer", "left": 100, "top": 60, "width": 1500, "height": 220 },
      { "name": "kolData", "type": "text", "text": "Data", "left": 1700, "top": 60, "width": 1100, "height": 220 },
      { "name": "kolNetto", "type": "text", "text": "Netto", "left": 6000, "top": 60, "width": 1300, "height": 220, "align": "right" },
      { "name": "kolVAT", "type": "text", "text": "VAT", "left": 7400, "top": 60, "width": 1300, "height": 220, "align": "right" },
      { "name": "kolBrutto", "type": "text", "text": "Brutto", "left": 8800, "top": 60, "width": 1300, "height": 220, "align": "right" } ] },
    { "name": "Section6", "kind": "groupHeader", "group": "Kontrahent", "height": 300, "objects": [
      { "name": "txtKontrahent", "type": "field", "field": "Nazkon", "left": 0, "top": 40, "width": 8000, "height": 220, "font": { "bold": true } } ] },
    { "name": "Section3", "kind": "details", "height": 230, "objects": [
      { "name": "txtNumer", "type": "field", "field": "Numer", "left": 100, "top": 0, "width": 1500, "height": 220 },
      { "name": "datData", "type": "field", "field": "Datawyst", "left": 1700, "top": 0, "width": 1100, "height": 220 },
      { "name": "numNetto", "type": "field", "field": "WartNetto", "left": 6000, "top": 0, "width": 1300, "height": 220, "align": "right" },
      { "name": "numVAT", "type": "field", "field": "WartVAT", "left": 7400, "top": 0, "width": 1300, "height": 220, "align": "right" },
      { "name": "numBrutto", "type": "field", "field": "WartBrutto", "left": 8800, "top": 0, "width": 1300, "height": 220, "align": "right" } ] },
    { "name": "Section7", "kind": "groupFooter", "group": "Kontrahent", "height": 300, "objects": [
      { "name": "sumNetto", "type": "summary", "field": "WartNetto", "left": 6000, "top": 40, "width": 1300, "height": 220, "align": "right", "font": { "bold": true } },
      { "name": "sumVAT", "type": "summary", "field": "WartVAT", "left": 7400, "top": 40, "width": 1300, "height": 220, "align": "right", "font": { "bold": true } },
      { "name": "sumBrutto", "type": "summary", "field": "WartBrutto", "left": 8800, "top": 40, "width": 1300, "height": 220, "align": "right", "font": { "bold": true } } ] },
    { "name": "Section5", "kind": "pageFooter", "height": 300, "objects": [
      { "name": "strona", "type": "special", "special": "pageNofM", "left": 8000, "top": 40, "width": 2100, "height": 220, "align": "right" } ] }
  ]
})";

// The most pages kept from the layout: the export benchmarks write at most this many, and their
// pages/s counters count this many or fewer.
constexpr int kPages = 500;

// Built once through data(), which makes the sample, reads the documents into the report and lays
// them out; the report is kept so that layout() can lay it out again, the pages so that every
// format exports the same pages.
struct Data {
    // Holds the sample database and every export file; QTemporaryDir deletes it with its contents
    // when the static Data is destroyed at exit.
    QTemporaryDir dir;
    report::Report report;
    std::shared_ptr<report::PageModel> pages;
    Data()
    {
        const QString path = dir.filePath(QStringLiteral("eksport.db"));
        dravik::createOrUpgrade(path);
        dao::Database db = dao::Database::open(path);
        dravik::SampleOptions options;
        options.documents = 100000;
        dravik::generateSample(db, options);
        report = report::Report(report::parseDesign(QByteArray(kDesign)));
        // about 63 documents a page: enough rows for 500 pages
        report.setData(db.openRecordset(QStringLiteral(
            "SELECT Nazkon, Numer, Datawyst, WartNetto, WartVAT, WartBrutto FROM fadok "
            "ORDER BY Nazkon, Rok, Miesiac, Numer LIMIT 33000")));
        // The connection is closed before the first layout, and layout() later lays out with it
        // still closed.
        db.close();
        // The same arguments as the timed layout in layout(), so that benchmark repeats this very
        // layout.
        pages = report.layout({ QDateTime(QDate(2024, 3, 7), QTime(12, 0)), 100000 });
        // Only trims: 524 laid-out pages become 500, while 480 pages stay 480, since std::min
        // never grows the vector.
        pages->pages.resize(std::min<size_t>(pages->pages.size(), kPages));
    }
};

// The first benchmark to call this pays for the sample and the layout before its timing loop
// starts, so no timed iteration includes them.
Data &data()
{
    static Data d;
    return d;
}

void layout(benchmark::State &state)
{
    Data &d = data();
    // Each iteration lays out the whole record source again, not the trimmed pages; DoNotOptimize
    // keeps the result from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            d.report.layout({ QDateTime(QDate(2024, 3, 7), QTime(12, 0)), 100000 }));
    // An iteration-invariant rate is the value times the iterations over the elapsed seconds: 500
    // pages in one iteration of 2 s reads 250 pages/s.
    state.counters["pages/s"] = benchmark::Counter(
        double(d.pages->pageCount()), benchmark::Counter::kIsIterationInvariantRate);
}

// One export format per registered argument, the code passed straight through as FormatType.
void exportFormat(benchmark::State &state)
{
    Data &d = data();
    const int code = int(state.range(0));
    report::ExportOptions o;
    o.FormatType = qint16(code);
    o.DestinationType = 1;
    // The code in the file name gives each format its own file, for example raport.31; both
    // iterations of one format write the same path.
    o.DiskFileName = d.dir.filePath(QStringLiteral("raport.%1").arg(code));
    o.CharFieldDelimiter = QStringLiteral(",");
    o.CharStringDelimiter = QStringLiteral("\"");
    o.ExcelConstantColumnWidth = 10;
    o.ExcelUseTabularFormat = true;
    o.ExcelTabHasColumnHeadings = true;
    o.ExcelUseWorksheetFunctions = true;
    o.PDFExportAllPages = true;
    o.RTFExportAllPages = true;
    // Only exportReport is inside the loop, and its result is kept from being optimised away.
    for (auto _ : state)
        benchmark::DoNotOptimize(report::exportReport(*d.pages, o));
    // A plain counter, so the report shows how many pages each export wrote beside the rate.
    state.counters["pages"] = d.pages->pageCount();
    state.counters["pages/s"] = benchmark::Counter(
        double(d.pages->pageCount()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(layout)->Unit(benchmark::kMillisecond)->Iterations(1);
// Each Args line is one separate run of exportFormat with that format code, two iterations each.
BENCHMARK(exportFormat)
    ->ArgName("format")
    ->Args({ 31 })
    ->Args({ 6 })
    ->Args({ 5 })
    ->Args({ 2 })
    ->Args({ 22 })
    ->Args({ 28 })
    ->Args({ 30 })
    ->Args({ 24 })
    ->Args({ 25 })
    ->Args({ 32 })
    ->Args({ 8 })
    ->Args({ 14 })
    ->Args({ 35 })
    ->Args({ 7 })
    ->Args({ 9 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

int main(int argc, char **argv)
{
    // Set before the application is constructed, since Qt picks its platform plugin then;
    // offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before any benchmark runs, because the layout and the writers use fonts and
    // painting, which need a GUI application.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
