// The contractor list window over the sample database of 100,000 documents, 100,000 contractors
// and 100,000 products (what `dravik --sample --documents 100000 --contractors 100000 --products
// 100000` makes), through the window's own KarRefresh, offscreen: the first screen in the stored
// order, the quick filters "Kow" (a name) and "527" (a tax number), sorting by name, and deleting
// an unused contractor with its in-use test (the delete and the re-query that stands on the
// neighbour, as the Usuń button runs them after its question).
// Goals: first screen under 50 ms; each quick filter under 100 ms; sorting by name under 250 ms
// (measured); the delete under 50 ms. Nothing is asserted: the times are printed.
//
// The same database holds about 500,000 document lines: the lines list karFAPOZ on its largest
// register (about 350,000 lines), through its own query builder and KarRefresh, default order "1".
// Goals: first screen under 50 ms for a full month (about 15,000 lines) and under 1 s with no
// month chosen (SQLite sorts every joined line before the first); the sums row under 50 ms for a
// month and 500 ms for every month, within 1.5 × of the plain sum over the same lines; after the
// first screen at most 2 pages read and under 300 bytes held per row.
//
// The sales document list karFADOK on the same database: see its section below.
//
// One document in twenty (none of intra-Community supply, kept in złoty) is turned into euro at
// 4,3050 by the benchmark itself, its amounts read as euro: both lists' sums strips add złoty,
// and each measures its strip against the plain sum of the stored amounts over the same rows,
// side by side in one run (counter over_plain; goal at most 1.5).

#include "core/connection.h"
#include "document_lists/cashlink.h"
#include "document_lists/karfadok.h"
#include "document_lists/karfapoz.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "forms_common/records.h"
#include "main_window/workingstate.h"
#include "master_data/karswkon.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kScreen = 40; // rows on a screen

struct Data {
    QTemporaryDir dir;
    KarSwkon *list = nullptr;
    Data()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        const QString path = dir.filePath(QStringLiteral("listy.db"));
        dravik::createOrUpgrade(path);
        {
            dao::Database db = dao::Database::open(path);
            dravik::SampleOptions options;
            options.documents = kRows;
            options.contractors = kRows;
            options.products = kRows;
            dravik::generateSample(db, options);
            db.execute(QStringLiteral("UPDATE fadok SET Indwal = 'EUR', Kurs = 4.305 WHERE "
                                      "rowid % 20 = 0 AND Inddok NOT IN ('FWDT', 'KFWDT')"));
        }
        BaseConnect(path, QString(), false, false);
        list = new KarSwkon;
        list->resize(1280, 900);
    }
};

Data &data()
{
    static Data d;
    return d;
}

// The sums strips as plain sums of the stored amounts (every unit added as it is), the same rows and
// cells: what the strips cost before they converted anything.
const QString kPlainDocSums = QStringLiteral(
    "SELECT null, count(*), null, null, null, null, null, null, null, null, sum(fadok.WartNetto), "
    "sum(fadok.WartVAT), sum(fadok.WartBrutto), Null, sum(fadok.WartNettoWal), "
    "sum(fadok.WartVATWal), sum(fadok.WartBruttoWal), Null, Null, sum(fadok.Zaplacono), "
    "sum(fadok.WartBrutto - fadok.Zaplacono), null, null, null, null, null, null, null, null, "
    "null, null, null, null, null, null, null FROM fadok%1, swkon, swfpl WHERE fadok.Indkon = "
    "swkon.Indkon AND fadok.Indfpl = swfpl.Indfpl");
const QString kPlainLineSums = QStringLiteral(
    "SELECT count(*), null, null, null, null, null, null, null, 'RAZEM', sum(CCur(fapoz.Ilosc)), "
    "null, null, sum(fapoz.WartNetto), null, null, sum(fapoz.WartBrutto), sum(fapoz.WartVAT), "
    "null, null, null FROM fadok CROSS JOIN fapoz CROSS JOIN swkon WHERE fapoz.indrsp = "
    "fadok.indrsp AND fapoz.numer = fadok.numer AND fadok.indkon = swkon.indkon");

// A list whose sums strip is, while `plain`, that plain sum: the same window and steps.
template <class List, bool Documents> class PlainSums : public List {
public:
    bool plain = false;

protected:
    DokListaZapytanie zapytanie() const override
    {
        DokListaZapytanie z = List::zapytanie();
        if (plain)
            z.sumy = Documents ? kPlainDocSums.arg(OkresMiesiac <= 0 || OkresRok <= 0
                                       ? QStringLiteral(" NOT INDEXED")
                                       : QString())
                               : kPlainLineSums;
        return z;
    }
};
using BenchFadok = PlainSums<KarFadok, true>;
using BenchFapoz = PlainSums<KarFapoz, false>;

// The sums strip shown (what the timer measures), and just before it, untimed, the same with the
// plain sum: each pair runs under the same load of the machine, and the median of the pairs'
// ratios is the counter over_plain (goal at most 1.5), plain_ms the plain strip's median time.
template <class List> void sumsSideBySide(benchmark::State &state, List *list)
{
    using Clock = std::chrono::steady_clock;
    const auto run = [&](bool isPlain) {
        list->plain = isPlain;
        const auto from = Clock::now();
        list->KarSumuj(true); // shows the strip and runs the sums query over the listed rows
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        list->plain = false;
        return ms;
    };
    std::vector<double> plain, ratios;
    for (auto _ : state) {
        state.PauseTiming();
        plain.push_back(run(true));
        state.ResumeTiming();
        ratios.push_back(run(false) / plain.back());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["plain_ms"] = median(plain);
    state.counters["over_plain"] = median(ratios);
    list->KarSumuj(false);
}

// What painting the first screen reads: every column of the rows shown.
void paintScreen(KarList *list)
{
    vui::QueryListModel *m = list->DataSource();
    const int rows = std::min(kScreen, m->rowCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m->fieldCount(); ++c)
            benchmark::DoNotOptimize(m->text(r, c));
    }
}

void quick(KarList *list, const QString &nazwa)
{
    list->findChild<QLineEdit *>(QStringLiteral("txtNazwa"))->setText(nazwa);
}

void firstScreenStoredOrder(benchmark::State &state)
{
    KarList *list = data().list;
    quick(list, QString());
    list->KarOrder = QStringLiteral("1");
    for (auto _ : state) {
        list->KarRefresh(false);
        paintScreen(list);
    }
    state.counters["rows"] = list->DataSource()->recordCount();
}

void quickFilter(benchmark::State &state, const QString &text)
{
    KarList *list = data().list;
    list->KarOrder = QStringLiteral("1");
    for (auto _ : state) {
        quick(list, text);
        list->KarRefresh(false);
        paintScreen(list);
        // The rest of the keys come on the next turn of the event loop; counted here too, so that
        // the figure is the whole filter.
        list->DataSource()->ensureComplete();
    }
    state.counters["rows"] = list->DataSource()->recordCount();
    quick(list, QString());
}

void quickFilterName(benchmark::State &state)
{
    quickFilter(state, QStringLiteral("Kow"));
}

void quickFilterNip(benchmark::State &state)
{
    quickFilter(state, QStringLiteral("527"));
}

void sortByName(benchmark::State &state)
{
    KarList *list = data().list;
    quick(list, QString());
    for (auto _ : state) {
        list->KarOrder = QStringLiteral("7");
        list->KarRefresh(true);
        paintScreen(list);
    }
    list->KarOrder = QStringLiteral("1");
    list->KarRefresh(false);
}

void deleteUnused(benchmark::State &state)
{
    KarList *list = data().list;
    quick(list, QString());
    list->KarOrder = QStringLiteral("1");
    for (auto _ : state) {
        state.PauseTiming();
        BaseDatabase.execute(QStringLiteral("INSERT INTO swkon (symbol, nazwa, Indgko, Aktywny) "
                                            "VALUES ('NOWY', 'Kontrahent do usunięcia', 1, -1)"));
        const qint64 key = BaseDatabase.lastInsertId();
        list->KarRefresh(false);
        list->grid()->setBookmark(QVariant(key));
        const int row = list->grid()->row();
        const QVariant neighbour = row > 0 ? list->DataSource()->value(row - 1, 0) : QVariant(0);
        state.ResumeTiming();
        if (KarUsun(BaseDatabase, QStringLiteral("swkon"), QStringLiteral("indkon"), key,
                KontrahentUzycia())
            != KarUsunWynik::Usunieto)
            state.SkipWithError("the new contractor was found in use");
        list->KarRefreshRow(QStringLiteral("Usun"), neighbour);
        paintScreen(list);
    }
}

// ---- the lines list ------------------------------------------------------------------------

struct Lines {
    BenchFapoz *list = nullptr;
    qint16 month = 0;
    qint16 year = 0;
    Lines()
    {
        data();
        // The register with the most lines, and its fullest month.
        dao::Recordset reg = BaseDatabase.openRecordset(QStringLiteral(
            "SELECT swrsp.Indrsp, swrsp.Dokumenty, swrsp.PodstawaVAT, swrsp.SposobVAT, "
            "(SELECT count(*) FROM fapoz WHERE fapoz.indrsp = swrsp.indrsp) AS n FROM swrsp "
            "ORDER BY n DESC LIMIT 1"));
        SpRejestrBiezacy.Indrsp = reg.value(0).toInt();
        SpRejestrBiezacy.Dokumenty = reg.value(1).toString();
        SpRejestrBiezacy.PodstawaVAT = reg.value(2).toString();
        SpRejestrBiezacy.SposobVAT = reg.value(3).toString();
        std::fprintf(stderr, "Lines register %d: %lld lines\n", SpRejestrBiezacy.Indrsp,
            reg.value(4).toLongLong());
        dao::Recordset m = BaseDatabase.openRecordset(
            QStringLiteral(
                "SELECT fadok.miesiac, fadok.rok, count(*) AS n FROM fadok, fapoz WHERE "
                "fapoz.indrsp = fadok.indrsp AND fapoz.numer = fadok.numer AND "
                "fadok.indrsp = ? GROUP BY fadok.miesiac, fadok.rok ORDER BY n DESC LIMIT 1"),
            { SpRejestrBiezacy.Indrsp });
        month = qint16(m.value(0).toInt());
        year = qint16(m.value(1).toInt());
        OkresMiesiac = month;
        OkresRok = year;
        list = new BenchFapoz;
        list->resize(1280, 900);
        list->KarOrder = QStringLiteral("1");
    }
};

Lines &lines()
{
    static Lines l;
    return l;
}

void linesScreen(KarFapoz *list)
{
    vui::QueryListModel *m = list->DataSource();
    const int rows = std::min(kScreen, m->rowCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m->fieldCount(); ++c)
            benchmark::DoNotOptimize(m->text(r, c));
    }
}

void linesFirstScreen(benchmark::State &state, bool everyMonth)
{
    Lines &l = lines();
    OkresMiesiac = everyMonth ? 0 : l.month;
    OkresRok = l.year;
    l.list->KarSumuj(false);
    vui::QueryListModel *m = l.list->DataSource();
    // The model counts its page reads over its whole life, the other benchmarks' refreshes of the
    // same list included: only the reads of these refreshes count, per refresh.
    const int before = m->pageReads();
    for (auto _ : state) {
        l.list->KarRefresh(false);
        linesScreen(l.list);
    }
    state.counters["pages"] = double(m->pageReads() - before) / double(state.iterations());
    state.counters["rows"] = m->recordCount();
    m->ensureComplete();
    state.counters["bytes_per_row"]
        = m->recordCount() ? double(m->memoryBytes()) / m->recordCount() : 0.0;
}

void linesFirstScreenMonth(benchmark::State &state)
{
    linesFirstScreen(state, false);
}

void linesFirstScreenEveryMonth(benchmark::State &state)
{
    linesFirstScreen(state, true);
}

void linesSums(benchmark::State &state, bool everyMonth)
{
    Lines &l = lines();
    OkresMiesiac = everyMonth ? 0 : l.month;
    OkresRok = l.year;
    l.list->KarSumuj(false);
    l.list->KarRefresh(false);
    sumsSideBySide(state, l.list);
}

void linesSumsMonth(benchmark::State &state)
{
    linesSums(state, false);
}

void linesSumsEveryMonth(benchmark::State &state)
{
    linesSums(state, true);
}

// ---- the sales document list ---------------------------------------------------------------
//
// karFADOK on the register with the most documents, through its own query builder and
// KarRefresh, in the number order. Goals: first screen (40 rows, 36 columns) under 50 ms for a
// full month and for every month; after the first screen at most 2 pages read and under 300
// bytes held per row; the jump to the end under 5 ms; a buyer-name prefix under 50 ms; the sums
// row over every month under 100 ms and within 1.5 × of the plain sum over the same documents;
// the lines of one document (PozRefresh) under 5 ms; the
// cash document of a save written as the last of 20,000 under 10 ms; the first screen sorted by
// the buyer's name (a header click, Polish order) under 50 ms for a month and for every month.

struct Docs {
    BenchFadok *list = nullptr;
    qint16 month = 0;
    qint16 year = 0;
    Docs()
    {
        data();
        dao::Recordset reg = BaseDatabase.openRecordset(QStringLiteral(
            "SELECT swrsp.Indrsp, swrsp.Dokumenty, swrsp.PodstawaVAT, swrsp.SposobVAT, "
            "(SELECT count(*) FROM fadok WHERE fadok.indrsp = swrsp.indrsp) AS n FROM swrsp "
            "ORDER BY n DESC LIMIT 1"));
        SpRejestrBiezacy.Indrsp = reg.value(0).toInt();
        SpRejestrBiezacy.Dokumenty = reg.value(1).toString();
        SpRejestrBiezacy.PodstawaVAT = reg.value(2).toString();
        SpRejestrBiezacy.SposobVAT = reg.value(3).toString();
        std::fprintf(stderr, "Documents register %d: %lld documents\n", SpRejestrBiezacy.Indrsp,
            reg.value(4).toLongLong());
        dao::Recordset m = BaseDatabase.openRecordset(
            QStringLiteral("SELECT miesiac, rok, count(*) AS n FROM fadok WHERE indrsp = ? "
                           "GROUP BY miesiac, rok ORDER BY n DESC LIMIT 1"),
            { SpRejestrBiezacy.Indrsp });
        month = qint16(m.value(0).toInt());
        year = qint16(m.value(1).toInt());
        OkresMiesiac = month;
        OkresRok = year;
        list = new BenchFadok;
        list->resize(1280, 900);
        list->SortOrder = FadokNumberOrder;
    }
};

Docs &docs()
{
    static Docs d;
    return d;
}

void docsScreen(KarFadok *list)
{
    vui::QueryListModel *m = list->DataSource();
    const int rows = std::min(kScreen, m->rowCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m->fieldCount(); ++c)
            benchmark::DoNotOptimize(m->text(r, c));
    }
}

void docsPeriod(bool everyMonth)
{
    Docs &d = docs();
    OkresMiesiac = everyMonth ? 0 : d.month;
    OkresRok = everyMonth ? 0 : d.year;
    d.list->KarSumuj(false);
    d.list->findChild<QLineEdit *>(QStringLiteral("txtNazwa"))->clear();
}

void docsFirstScreen(benchmark::State &state, bool everyMonth)
{
    Docs &d = docs();
    docsPeriod(everyMonth);
    d.list->SortOrder = FadokNumberOrder;
    // The list stands on its first document, as after opening: a refresh keeps the current row by
    // its key, and a key beyond the first keys read would have every key read to find it.
    d.list->KarRefresh(false);
    d.list->grid()->setRow(0);
    for (auto _ : state) {
        d.list->KarRefresh(false);
        docsScreen(d.list);
    }
    vui::QueryListModel *m = d.list->DataSource();
    state.counters["complete_after_refresh"] = m->isComplete();
    state.counters["rows"] = m->recordCount();
    // Scrolling one screen down reads by key.
    const int before = m->pageReads();
    for (int r = kScreen; r < std::min(2 * kScreen, m->recordCount()); ++r)
        for (int c = 0; c < m->fieldCount(); ++c)
            benchmark::DoNotOptimize(m->text(r, c));
    state.counters["pages_next_screen"] = m->pageReads() - before;
    m->ensureComplete();
    state.counters["bytes_per_row"]
        = m->recordCount() ? double(m->memoryBytes()) / m->recordCount() : 0.0;
}

void docsFirstScreenMonth(benchmark::State &state)
{
    docsFirstScreen(state, false);
}

void docsFirstScreenEveryMonth(benchmark::State &state)
{
    docsFirstScreen(state, true);
}

void docsJumpToEnd(benchmark::State &state)
{
    Docs &d = docs();
    docsPeriod(true);
    d.list->SortOrder = FadokNumberOrder;
    d.list->KarRefresh(false);
    vui::QueryListModel *m = d.list->DataSource();
    m->ensureComplete();
    for (auto _ : state) {
        const int last = m->recordCount() - 1;
        d.list->grid()->setRow(last);
        for (int r = std::max(0, last - kScreen + 1); r <= last; ++r)
            for (int c = 0; c < m->fieldCount(); ++c)
                benchmark::DoNotOptimize(m->text(r, c));
        state.PauseTiming();
        d.list->grid()->setRow(0);
        m->refresh();
        m->ensureComplete();
        state.ResumeTiming();
    }
}

void docsBuyerPrefix(benchmark::State &state)
{
    Docs &d = docs();
    docsPeriod(true);
    const QString prefix
        = BaseDatabase
              .scalar(QStringLiteral("SELECT substr(swkon.nazwa, 1, 4) FROM fadok, swkon WHERE "
                                     "fadok.indkon = swkon.indkon AND fadok.indrsp = ? LIMIT 1"),
                  { SpRejestrBiezacy.Indrsp })
              .toString();
    d.list->findChild<QLineEdit *>(QStringLiteral("txtNazwa"))->setText(prefix);
    for (auto _ : state) {
        d.list->KarRefresh(false);
        docsScreen(d.list);
    }
    state.counters["rows"] = d.list->DataSource()->recordCount();
    d.list->findChild<QLineEdit *>(QStringLiteral("txtNazwa"))->clear();
}

void docsSumsEveryMonth(benchmark::State &state)
{
    Docs &d = docs();
    docsPeriod(true);
    d.list->KarRefresh(false);
    sumsSideBySide(state, d.list);
}

void clickBuyerName(KarFadok *list)
{
    const int nazkon = 8; // "Nazwa kontrahenta"
    list->SortOrder = QStringLiteral("1");
    list->grid()->setColumnSelection(nazkon, nazkon);
    list->headClick(nazkon, false);
}

// The list stands on its first document (as docsFirstScreen does): the refresh keeps the current
// document by its key, and one beyond the first keys read has every key read to find it (that
// case is docsNameSortKeepsNewest).
void docsHeaderSorted(benchmark::State &state, bool everyMonth)
{
    Docs &d = docs();
    docsPeriod(everyMonth);
    clickBuyerName(d.list);
    d.list->grid()->setRow(0);
    for (auto _ : state) {
        clickBuyerName(d.list);
        docsScreen(d.list);
    }
    state.counters["complete_after_refresh"] = d.list->DataSource()->isComplete();
    state.counters["rows"] = d.list->DataSource()->recordCount();
    d.list->SortOrder = FadokNumberOrder;
}

// The click while the list stands on its newest document, over every month: the list keeps that
// document current, wherever the buyer's name puts it, so it reads every key in the new order
// (through the key index) before the screen shows. Reported, no goal.
void docsNameSortKeepsNewest(benchmark::State &state)
{
    Docs &d = docs();
    docsPeriod(true);
    for (auto _ : state) {
        state.PauseTiming();
        d.list->SortOrder = FadokNumberOrder;
        d.list->KarRefresh(false);
        d.list->grid()->setRow(0);
        state.ResumeTiming();
        clickBuyerName(d.list);
        docsScreen(d.list);
    }
    state.counters["current_row"] = d.list->grid()->row();
    d.list->SortOrder = FadokNumberOrder;
}

void docsHeaderSortedMonth(benchmark::State &state)
{
    docsHeaderSorted(state, false);
}

void docsHeaderSortedEveryMonth(benchmark::State &state)
{
    docsHeaderSorted(state, true);
}

void docsPozRefresh(benchmark::State &state)
{
    Docs &d = docs();
    docsPeriod(false);
    d.list->KarRefresh(false);
    int row = 0;
    for (auto _ : state) {
        d.list->grid()->setRow(row++ % kScreen); // runs PozRefresh
        vui::QueryListModel *lines = d.list->lineData();
        for (int r = 0; r < lines->rowCount(); ++r)
            for (int c = 0; c < lines->fieldCount(); ++c)
                benchmark::DoNotOptimize(lines->text(r, c));
    }
}

void docsCashDocument(benchmark::State &state)
{
    docs();
    // A cash register of its own with 20,000 documents of the newest period.
    const QDate day
        = BaseDatabase
              .scalar(QStringLiteral("SELECT max(datawyst) FROM fadok WHERE indrsp = ?"),
                  { SpRejestrBiezacy.Indrsp })
              .toDate();
    const QString numer
        = BaseDatabase
              .scalar(QStringLiteral("SELECT numer FROM fadok WHERE indrsp = ? AND datawyst = ?"),
                  { SpRejestrBiezacy.Indrsp, day })
              .toString();
    // Numbered per month like the sample's cash register, 20,000 documents over the two years up
    // to the document's month, the balance running through them.
    constexpr int kCash = 20000;
    constexpr int kMonths = 24;
    {
        dao::Transaction t(BaseDatabase);
        BaseDatabase.execute(QStringLiteral("INSERT INTO swrka (indrka, nazwa, Waluta, NumSzablon, "
                                            "NumAuto, NumEdycja, NumMiesieczna) VALUES (99, "
                                            "'Bench', 'PLN', 'Numer/Miesiąc/Rok[4]', -1, 0, -1)"));
        for (int i = 0; i < kCash; ++i) {
            const QDate date = day.addMonths(i * kMonths / kCash - kMonths + 1);
            const int n = i - (i * kMonths / kCash) * kCash / kMonths + 1;
            BaseDatabase.execute(QStringLiteral("INSERT INTO kadok (indrka, numer, data, Inddok, "
                                                "Ma, SaldoPocz, SaldoKonc, miesiac, rok) VALUES "
                                                "(99, ?, ?, 'KP', 1, ?, ?, ?, ?)"),
                { QStringLiteral("%1/%2/%3")
                        .arg(n)
                        .arg(date.month(), 2, 10, QLatin1Char('0'))
                        .arg(date.year()),
                    date, i, i + 1, date.month(), date.year() });
        }
        t.commit();
    }
    salesdoc::CashDocumentArgs a;
    a.mode = QStringLiteral("Nowy");
    a.indrka = 99;
    a.indrsp = SpRejestrBiezacy.Indrsp;
    a.inddok = QStringLiteral("FVAT");
    a.numer = numer;
    a.datawyst = day;
    a.brutto = vtext::Currency::fromDouble(123.45);
    a.waluta = QStringLiteral("PLN");
    a.kontrahent = QStringLiteral("Kupiec");
    KasaRejestr reg { 1, 2, QStringLiteral("PLN"), false, false };
    // The save's write step, rolled back after each run so that every run writes the 20,001st.
    for (auto _ : state) {
        const salesdoc::CashDecision decision = ZapiszDokumentKasowySpCheck(a, reg);
        DeferredNotices notices;
        dao::Transaction t(BaseDatabase);
        benchmark::DoNotOptimize(ZapiszDokumentKasowySpWrite(a, decision, notices, reg));
    }
}

} // namespace

BENCHMARK(linesFirstScreenMonth)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(linesFirstScreenEveryMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(linesSumsMonth)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(linesSumsEveryMonth)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(firstScreenStoredOrder)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(quickFilterName)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(quickFilterNip)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(sortByName)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(deleteUnused)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(docsFirstScreenMonth)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(docsFirstScreenEveryMonth)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(docsJumpToEnd)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(docsBuyerPrefix)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(docsSumsEveryMonth)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(docsHeaderSortedMonth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(docsHeaderSortedEveryMonth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(docsNameSortKeepsNewest)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(docsPozRefresh)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(docsCashDocument)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "Preparing %d documents, contractors and products...\n", kRows);
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete lines().list;
    delete docs().list;
    delete data().list;
    BaseDisconnect();
    return 0;
}
