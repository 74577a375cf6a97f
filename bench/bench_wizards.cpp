// The price and VAT rate change wizards on the sample database of 100,000 documents and 20,000
// products: the price change (sale prices + 10 %, the levels recomputed from each product's
// discount group) edits, checks and saves every product in one transaction; the rate change is
// one UPDATE. Each runs as the wizard runs it (kreatorrules.h), without the window.
// Goal: the price change under 2 s, the rate change under 0.5 s. Nothing is asserted: the times
// are printed.

#include "benchsupport.h"
#include "core/connection.h"
#include "dictionaries/kreatorrules.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Data {
    QTemporaryDir dir;
    Data()
    {
        dravik::SampleOptions options = bench::sampleOf(100000);
        options.products = 20000;
        bench::connectSample(dir, QStringLiteral("kreatory.db"), options);
    }
};

Data &data()
{
    static Data d;
    return d;
}

void priceChange(benchmark::State &state)
{
    data();
    kre::ZmianaCen z;
    z.operacja = kre::Operacja::Cenysp;
    z.regula = kre::Regula::SpSprzedaz;
    z.procent = 10.0;
    for (auto _ : state) {
        DeferredNotices notices;
        const bool done = kre::ZmienCeny(BaseWorkspace, BaseDatabase, z, notices);
        if (!done)
            state.SkipWithError("the price change failed");
        // Back down for the next round, so prices do not grow without bound.
        z.procent = z.procent > 0 ? -100.0 / 11.0 : 10.0;
    }
    state.counters["products"]
        = BaseDatabase.scalar(QStringLiteral("SELECT COUNT(*) FROM swpro")).toDouble();
}

void rateChange(benchmark::State &state)
{
    data();
    const QString code = BaseDatabase
                             .scalar(QStringLiteral("SELECT Indvat FROM swpro GROUP BY Indvat "
                                                    "ORDER BY COUNT(*) DESC LIMIT 1"))
                             .toString();
    const QString other = QStringLiteral("ZW9");
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES (?, 'Test', 0)"),
        { other });
    bool forth = true;
    qint64 changed = 0;
    for (auto _ : state) {
        changed = forth ? kre::ZmienStawkeVAT(BaseDatabase, QVariant(), code, other)
                        : kre::ZmienStawkeVAT(BaseDatabase, QVariant(), other, code);
        forth = !forth;
    }
    state.counters["changed"] = double(changed);
}

} // namespace

BENCHMARK(priceChange)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(rateChange)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    return bench::runOffscreen(argc, argv);
}
