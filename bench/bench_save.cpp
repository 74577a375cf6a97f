// Saving and opening a 50-line sales document on the sample database of 100,000 documents (what
// `dravik --sample --documents 100000` makes), in its register with the most documents, as the
// editor runs them: the checks before the save (with the settle-at-once look-up), then the save
// service.
// - A new invoice with automatic numbering: the number is fixed under the write lock.
// - An edited invoice saved again under its number: the stored header and lines deleted, the
//   rows written again, the numbering continuity of its month checked, the commit.
// - Opening that saved 50-line invoice for editing with PoprawFADOK offscreen: header, both line
//   grids, totals and attachments.
// Goals: each save's median under 30 ms, commit included; the opening's median under 50 ms.
// The save's stages are timed from its timing points: checks (before the save), numbering (the
// looks before the lock, BEGIN IMMEDIATE and the number fixed under it), rows (delete, header,
// lines, links, attachment rows), continuity, commit. Questions are answered without showing
// anything (Yes: go on) and counted; the data is arranged so that none is asked. Nothing is
// asserted.

#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"
#include "benchsupport.h"
#include "savesupport.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

using bench::median;
using bench::SaveTimes;
using bench::timedSave;

struct Data {
    QTemporaryDir dir;
    bench::SilentPrompts prompts;
    bench::SaveTarget target; // editNumer: the document edited and opened (50 lines once prepared)
    Data()
    {
        bench::connectSample(dir, QStringLiteral("zapis.db"), bench::sampleOf(100000));
        vui::setPrompts(&prompts);
        UserCode = QStringLiteral("AD");
        UserRights = QStringLiteral("EDW");
        target = bench::useLargestRegister();
    }
};

Data &data()
{
    static Data d;
    return d;
}

salesdoc::SaveRequest request(const QString &numer)
{
    return bench::saveRequest(data().target, numer);
}

void report(benchmark::State &state, const SaveTimes &p, int asked)
{
    state.counters["median_ms"] = median(p.total);
    state.counters["checks_ms"] = median(p.checks);
    state.counters["numbering_ms"] = median(p.numbering);
    state.counters["rows_ms"] = median(p.rows);
    state.counters["continuity_ms"] = median(p.continuity);
    state.counters["commit_ms"] = median(p.commit);
    state.counters["questions"] = asked;
}

void saveNewInvoice(benchmark::State &state)
{
    Data &d = data();
    SaveTimes times;
    const int asked = d.prompts.asked;
    for (auto _ : state) {
        if (!timedSave(request(QString()), QString(), times)) {
            state.SkipWithError("the new invoice was not saved");
            break;
        }
    }
    report(state, times, d.prompts.asked - asked);
}

void saveEditedInvoice(benchmark::State &state)
{
    Data &d = data();
    SaveTimes times;
    // The edited invoice gets its 50 lines and attachments once, untimed.
    salesdoc::SaveRequest prepared = request(d.target.editNumer);
    if (!salesdoc::ZapiszDokumentSerwis(prepared).saved()) {
        state.SkipWithError("the edited invoice could not be prepared");
        return;
    }
    const int asked = d.prompts.asked;
    for (auto _ : state) {
        if (!timedSave(request(d.target.editNumer), QStringLiteral("FVAT"), times)) {
            state.SkipWithError("the edited invoice was not saved");
            break;
        }
    }
    report(state, times, d.prompts.asked - asked);
}

void openEditedInvoice(benchmark::State &state)
{
    Data &d = data();
    auto *w
        = vui::windows().load<DokFadok>(QStringLiteral("dokFADOK"), [] { return new DokFadok; });
    w->resize(1200, 800);
    w->show();
    const int asked = d.prompts.asked;
    std::vector<double> times;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        w->PoprawFADOK(SpRejestrBiezacy.Indrsp, d.target.editNumer);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(times);
    state.counters["questions"] = d.prompts.asked - asked;
    state.counters["lines"] = BaseDatabase
                                  .scalar(QStringLiteral("SELECT count(*) FROM fapoz WHERE "
                                                         "Indrsp = ? AND Numer = ?"),
                                      { SpRejestrBiezacy.Indrsp, d.target.editNumer })
                                  .toInt();
    delete w;
}

} // namespace

BENCHMARK(saveNewInvoice)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(saveEditedInvoice)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(openEditedInvoice)->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(bench::quietOffscreen);
    QApplication app(argc, argv);
    std::fprintf(stderr, "Preparing 100000 documents...\n");
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vui::setPrompts(nullptr);
    BaseDisconnect();
    return 0;
}
