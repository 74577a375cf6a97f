// The report engine on a grouped list of 1,000 (and 5,000) records: laying out the pages,
// writing them as a PDF, and painting them as page images. The target is 400 pages per second
// to PDF; the peak memory should grow with the page model only (pages are written and painted
// one at a time).

#include "platform/report/output.h"
#include "platform/report/report.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// A report design as JSON: one group on Nazkon whose header repeats, plus report, page, group,
// detail and footer sections. The group and report footers add up the Currency fields, and the
// page footer shows the page number out of the page count.
const char kDesign[] = R"({
  "format": "velonis-report", "version": 1, "name": "benchgrouped",
  "title": "Sprzedaż według kontrahentów", "font": { "family": "Liberation Sans", "size": 8 },
  "page": { "paper": "A4", "margins": { "left": 1134, "right": 567, "top": 567, "bottom": 567 } },
  "fields": [
    { "name": "Nazkon", "type": "Text" }, { "name": "Numer", "type": "Text" },
    { "name": "Datawyst", "type": "Date" }, { "name": "Nazwa", "type": "Text" },
    { "name": "WartNetto", "type": "Currency" }, { "name": "WartVAT", "type": "Currency" },
    { "name": "WartBrutto", "type": "Currency" } ],
  "groups": [ { "name": "Kontrahent", "field": "Nazkon", "repeatHeader": true } ],
  "sections": [
    { "name": "Section1", "kind": "reportHeader", "height": 500, "objects": [
      { "name": "tytRaport", "type": "special", "special": "title", "left": 0, "top": 0,
        "width": 10000, "height": 400, "font": { "size": 14, "bold": true } } ] },
    { "name": "Section2", "kind": "pageHeader", "height": 900, "objects": [
      { "name": "nagRap1", "type": "text", "text": "Przedsiębiorstwo Żółta Łąka Sp. z o.o.",
        "left": 0, "top": 0, "width": 6000, "height": 220 },
      { "name": "nagRap2", "type": "text", "text": "ul. Świętokrzyska 12, 00-950 Łódź",
        "left": 0, "top": 220, "width": 6000, "height": 220 },
      { "name": "boxNaglowek", "type": "box", "left": 0, "top": 500, "width": 10205,
        "height": 350, "fill": "#e0e0e0" },
      { "name": "kolNumer", "type": "text", "text": "Numer", "left": 100, "top": 560, "width": 1500, "height": 220 },
      { "name": "kolData", "type": "text", "text": "Data", "left": 1700, "top": 560, "width": 1100, "height": 220 },
      { "name": "kolNazwa", "type": "text", "text": "Towar / usługa", "left": 2900, "top": 560, "width": 3000, "height": 220 },
      { "name": "kolNetto", "type": "text", "text": "Netto", "left": 6000, "top": 560, "width": 1300, "height": 220, "align": "right" },
      { "name": "kolVAT", "type": "text", "text": "VAT", "left": 7400, "top": 560, "width": 1300, "height": 220, "align": "right" },
      { "name": "kolBrutto", "type": "text", "text": "Brutto", "left": 8800, "top": 560, "width": 1300, "height": 220, "align": "right" } ] },
    { "name": "Section6", "kind": "groupHeader", "group": "Kontrahent", "height": 300, "objects": [
      { "name": "txtKontrahent", "type": "field", "field": "Nazkon", "left": 0, "top": 40,
        "width": 8000, "height": 220, "font": { "bold": true } } ] },
    { "name": "Section3", "kind": "details", "height": 230, "objects": [
      { "name": "txtNumer", "type": "field", "field": "Numer", "left": 100, "top": 0, "width": 1500, "height": 220 },
      { "name": "datData", "type": "field", "field": "Datawyst", "left": 1700, "top": 0, "width": 1100, "height": 220 },
      { "name": "txtNazwa", "type": "field", "field": "Nazwa", "left": 2900, "top": 0, "width": 3000, "height": 220 },
      { "name": "numNetto", "type": "field", "field": "WartNetto", "left": 6000, "top": 0, "width": 1300, "height": 220, "align": "right" },
      { "name": "numVAT", "type": "field", "field": "WartVAT", "left": 7400, "top": 0, "width": 1300, "height": 220, "align": "right" },
      { "name": "numBrutto", "type": "field", "field": "WartBrutto", "left": 8800, "top": 0, "width": 1300, "height": 220, "align": "right" } ] },
    { "name": "Section7", "kind": "groupFooter", "group": "Kontrahent", "height": 350, "objects": [
      { "name": "lineGrupa", "type": "line", "left": 6000, "top": 20, "width": 4100, "height": 0 },
      { "name": "sumNetto", "type": "summary", "field": "WartNetto", "left": 6000, "top": 60, "width": 1300, "height": 220, "align": "right", "font": { "bold": true } },
      { "name": "sumVAT", "type": "summary", "field": "WartVAT", "left": 7400, "top": 60, "width": 1300, "height": 220, "align": "right", "font": { "bold": true } },
      { "name": "sumBrutto", "type": "summary", "field": "WartBrutto", "left": 8800, "top": 60, "width": 1300, "height": 220, "align": "right", "font": { "bold": true } } ] },
    { "name": "Section4", "kind": "reportFooter", "height": 400, "objects": [
      { "name": "opiRazem", "type": "text", "text": "Razem:", "left": 4000, "top": 60, "width": 1500, "height": 220, "font": { "bold": true } },
      { "name": "sumBruttoRazem", "type": "summary", "field": "WartBrutto", "left": 8800, "top": 60, "width": 1300, "height": 220, "align": "right", "font": { "bold": true } } ] },
    { "name": "Section5", "kind": "pageFooter", "height": 400, "objects": [
      { "name": "rapPakiet", "type": "text", "text": "BRL Velonis VAT - www.velonis.pl", "left": 0, "top": 100, "width": 6000, "height": 220 },
      { "name": "rapStrona", "type": "special", "special": "pageNofM", "left": 7000, "top": 100, "width": 3100, "height": 220, "align": "right" } ] }
  ]
})";

// Builds the report from kDesign and a table with the design's seven fields, filled with `records`
// generated rows.
report::Report makeReport(int records)
{
    report::Report r(report::parseDesign(QByteArray(kDesign)));
    report::DataTable t({ { QStringLiteral("Nazkon"), dao::FieldType::Text },
        { QStringLiteral("Numer"), dao::FieldType::Text },
        { QStringLiteral("Datawyst"), dao::FieldType::Date },
        { QStringLiteral("Nazwa"), dao::FieldType::Text },
        { QStringLiteral("WartNetto"), dao::FieldType::Currency },
        { QStringLiteral("WartVAT"), dao::FieldType::Currency },
        { QStringLiteral("WartBrutto"), dao::FieldType::Currency } });
    for (int i = 0; i < records; ++i) {
        // The LL literal keeps the product in 64 bits, so net stays between 100000 and 50099999.
        // For example, i = 1 gives 100000 + 7919 = 107919.
        const qint64 net = 100000 + (i * 7919LL) % 50000000;
        // Integer division truncates, so net 107919 gives vat 24821 (2482137 / 100).
        const qint64 vat = net * 23 / 100;
        // i / 20 + 1, zero-padded to three digits, changes the contractor every 20 rows. That
        // makes 50 groups for 1,000 records and 250 for 5,000, and rows of one group stay next to
        // each other. The day i % 28 + 1 stays between 1 and 28, so every date is valid.
        t.addRow({ QStringLiteral("Kontrahent %1 – Gdańsk, ul. Źródlana")
                       .arg(i / 20 + 1, 3, 10, QLatin1Char('0')),
            QStringLiteral("FV %1/03/2024").arg(i + 1), QDate(2024, 3, i % 28 + 1),
            QStringLiteral("Usługa księgowa nr %1").arg(i % 97),
            QVariant::fromValue(vtext::Currency::fromRaw(net)),
            QVariant::fromValue(vtext::Currency::fromRaw(vat)),
            QVariant::fromValue(vtext::Currency::fromRaw(net + vat)) });
    }
    r.setData(t);
    return r;
}

// Gives the process's peak resident size in megabytes: ru_maxrss is in kilobytes on Linux. It is a
// maximum over the whole process, so a benchmark run later reports at least the peak of the ones
// before it.
double peakMegabytes()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// What the page model itself holds, roughly: items and their texts.
double modelMegabytes(const report::PageModel &m)
{
    // Counts item storage by vector capacity, not size, and each text's capacity at two bytes per
    // UTF-16 character. Memory the items own through any other members is left out.
    size_t bytes = 0;
    for (const report::Page &p : m.pages) {
        bytes += p.items.capacity() * sizeof(report::PageItem);
        for (const report::PageItem &it : p.items)
            bytes += size_t(it.text.capacity()) * 2;
    }
    return double(bytes) / (1024.0 * 1024.0);
}

// A fixed date goes to every layout call, so repeated runs give the same pages.
const QDateTime kDate(QDate(2024, 3, 7), QTime(12, 0));

void layout(benchmark::State &state)
{
    // The report and its data are built before the loop, so only layout is timed.
    const report::Report r = makeReport(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        auto m = r.layout({ kDate, 100000 });
        // Every iteration lays out the same data, so the last page count holds for all of them.
        pages = m->pageCount();
        // Keeps the compiler from dropping the layout whose result would otherwise go unused.
        benchmark::DoNotOptimize(m);
    }
    state.counters["pages"] = pages;
    // kIsIterationInvariantRate multiplies the page count by the iterations and divides by the
    // elapsed time. For example, 40 pages over 10 iterations in 0.5 s gives 800 pages/s.
    state.counters["pages/s"]
        = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}

void pdf(benchmark::State &state)
{
    const report::Report r = makeReport(int(state.range(0)));
    // The directory and the PDF in it are removed when `dir` goes out of scope. Each iteration
    // writes over the same file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raport.pdf"));
    int pages = 0;
    double model = 0;
    // The first PDF of a process loads and subsets its fonts: that run is not timed.
    report::writePdf(*r.layout({ kDate, 100000 }), path);
    for (auto _ : state) {
        auto m = r.layout({ kDate, 100000 });
        report::writePdf(*m, path);
        pages = m->pageCount();
        // Measured on the model of the last iteration, which is the same as the others.
        model = modelMegabytes(*m);
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"]
        = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["model_MB"] = model;
    // Read after the loop, so it includes the untimed warm-up PDF and anything earlier in the
    // process.
    state.counters["peak_MB"] = peakMegabytes();
    // Size of the last PDF written.
    state.counters["pdf_kB"] = double(QFileInfo(path).size()) / 1024.0;
}

void images(benchmark::State &state)
{
    const report::Report r = makeReport(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        auto m = r.layout({ kDate, 100000 });
        // Pages are painted one at a time, and each image is freed before the next is made.
        for (int i = 0; i < m->pageCount(); ++i) {
            const QImage img = report::renderPage(*m, i, 96);
            // Uses the pixel data so the painting is not optimised away.
            benchmark::DoNotOptimize(img.constBits());
        }
        pages = m->pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"]
        = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakMegabytes();
}

} // namespace

// Each benchmark runs at 1,000 and 5,000 records and is timed in wall-clock time.
BENCHMARK(layout)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
// A PDF's time moves with the load on the machine (the file is synced to disk at the end): the
// median of five runs of at least a second each.
BENCHMARK(pdf)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(images)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when the user chose none, so the benchmarks run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication takes argc by reference and removes the Qt options it knows. It must exist
    // before fonts and images are used.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Stops with status 1 when arguments are left that the benchmark library does not know.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
