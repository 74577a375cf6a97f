// Deleting an unused VAT rate and an unused accounting marker on the sample database of 100,000
// documents (about 500,000 lines): the in-use test scans the document lines (no index on their
// rate or marker), then the row is deleted, in one write transaction, as the dictionary window's
// Usuń runs it. The queries are the windows' own (their descriptions), the key bound.
// Goal: each under 0.5 s; an index through the structure tool only if the scan is slower.
// Nothing is asserted: the times are printed.

#include "core/connection.h"
#include "dictionaries/dictionaries.h"
#include "dictionaries/more.h"
#include "benchsupport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Data {
    QTemporaryDir dir;
    Data()
    {
        bench::connectSample(dir, QStringLiteral("slowniki.db"), bench::sampleOf(100000));
    }
};

Data &data()
{
    static Data d;
    return d;
}

// The window's in-use test and the delete, in one transaction; the row is put back (untimed).
void deleteUnused(benchmark::State &state, const slo::Description &desc, const QVariantList &key,
    const QString &insert)
{
    QString where;
    for (const QString &field : desc.keyFields)
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + field
            + QStringLiteral(" = ?");
    const QString remove = QStringLiteral("DELETE FROM ") + desc.table + QStringLiteral(" WHERE ")
        + where;
    for (auto _ : state) {
        state.PauseTiming();
        BaseDatabase.execute(insert);
        state.ResumeTiming();
        dao::Transaction t(BaseDatabase);
        bool inUse = false;
        for (const QString &sql : desc.inUseSql)
            inUse = inUse || !BaseDatabase.scalar(sql, key).isNull();
        if (!inUse)
            BaseDatabase.execute(remove, key);
        t.commit();
        benchmark::DoNotOptimize(inUse);
    }
}

void vatRate(benchmark::State &state)
{
    data();
    slo::SloSWVAT window;
    deleteUnused(state, window.description(), { QStringLiteral("99") },
        QStringLiteral("INSERT INTO swvat (Indvat, Nazwa, Wartosc) VALUES ('99', 'Nieużywana', 99)"));
}

void marker(benchmark::State &state)
{
    data();
    slo::SloSWWKS window;
    deleteUnused(state, window.description(), { QStringLiteral("FA"), QStringLiteral("ZZ") },
        QStringLiteral("INSERT INTO swwks (Indprg, Indwks, Nazwa) VALUES ('FA', 'ZZ', 'Nieużywany')"));
}

} // namespace

BENCHMARK(vatRate)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(marker)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    return bench::runOffscreen(argc, argv);
}
