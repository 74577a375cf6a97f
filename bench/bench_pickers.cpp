// The contractor picker on the sample database with 100,000 documents, contractors and
// products, offscreen: its own refresh up to the first screen of rows in the stored order (the
// first load's "1", by contractor number), loading the whole window, and the quick filters "Kow"
// (a name prefix) and "527" (a tax-number prefix) as the user applies them with Wybierz.
// Goals: first screen under 50 ms; quick filters under 100 ms.

#include "core/connection.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "master_data/dajswkon.h"
#include "platform/ui/querymodel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kScreen = 40; // rows on a screen

struct Sample {
    QTemporaryDir dir;
    QString path;
    Sample()
    {
        path = dir.filePath(QStringLiteral("przyklad.db"));
        dravik::createOrUpgrade(path);
        dao::Database db = dao::Database::open(path);
        dravik::SampleOptions o;
        o.contractors = 100000;
        o.products = 100000;
        o.documents = 100000;
        dravik::generateSample(db, o);
        db.close();
        BaseConnect(path, QString(), false, false);
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Sample> g_sample;
std::unique_ptr<DajSwkon> g_picker;

void sample()
{
    if (!g_sample)
        g_sample = std::make_unique<Sample>();
}

// Reads the cells of the first screen as the grid paints them.
void firstScreen(vui::QueryListModel *data)
{
    const int rows = std::min(kScreen, data->rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < data->columnCount(); ++c)
            benchmark::DoNotOptimize(data->data(data->index(r, c)));
}

DajSwkon &picker()
{
    if (!g_picker) {
        sample();
        g_picker = std::make_unique<DajSwkon>();
    }
    return *g_picker;
}

void dajSwkonRefresh(benchmark::State &state)
{
    DajSwkon &p = picker();
    for (auto _ : state) {
        p.KarRefresh(false);
        firstScreen(p.DataSource());
    }
    state.counters["rows"] = double(p.DataSource()->recordCount());
}

void dajSwkonLoad(benchmark::State &state)
{
    sample();
    for (auto _ : state) {
        auto p = std::make_unique<DajSwkon>();
        firstScreen(p->DataSource());
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
}

void dajSwkonQuickFilter(benchmark::State &state, const char *control, const char *text)
{
    DajSwkon &p = picker();
    auto *box = p.findChild<QLineEdit *>(QString::fromLatin1(control));
    for (auto _ : state) {
        box->setText(QString::fromUtf8(text));
        p.cmdWybierz_Click();
        firstScreen(p.DataSource());
        state.PauseTiming();
        box->clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(p.DataSource()->recordCount());
    p.cmdWybierz_Click();
}

} // namespace

BENCHMARK(dajSwkonRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dajSwkonLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(dajSwkonQuickFilter, kow, "txtNazwa", "Kow")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(dajSwkonQuickFilter, nip527, "txtNazwa", "527")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_picker.reset();
    BaseDisconnect();
    g_sample.reset();
    return 0;
}
