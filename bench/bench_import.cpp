// The import of 10,000 contractors into the sample database (100,000 documents, 100,000
// contractors, 100,000 products), through the import dialog itself on the offscreen platform:
// a Windows-1250 file of 17 columns with Polish letters, "Importuj tylko różnice" on, one line in
// ten naming an external number the database already holds.
// Goals: the simulation (reading, checking, the only-differences test and the grid, with its
// yields) under 1 s; the writing of the 9,000 new rows (one transaction, what "Importuj" runs
// after its questions) under 1 s. Reported too: the heap the simulation grid holds per row.

#include "core/connection.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "master_data/dlgimport.h"
#include "master_data/importwriter.h"
#include "platform/text/codepage.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int kLines = 10000;
constexpr int kExisting = kLines / 10; // lines whose external number is already in swkon

// Every question answered Yes (or OK) at once.
class YesPrompts : public vui::Prompts {
public:
    vui::Answer message(const vui::MessageRequest &r, QWidget *) override
    {
        return r.buttons == vui::Buttons::Ok ? vui::Answer::Ok : vui::Answer::Yes;
    }
    std::optional<QString> input(const vui::InputRequest &, QWidget *) override { return {}; }
    std::optional<QString> file(const vui::FileRequest &, QWidget *) override { return {}; }
    std::optional<QString> folder(const vui::FolderRequest &, QWidget *) override { return {}; }
    bool printer(QPrinter &, QWidget *) override { return false; }
    std::optional<QColor> color(const vui::ColorRequest &, QWidget *) override { return {}; }
};

QString line(int i)
{
    // Every tenth line names a contractor of the sample ("ZEW-00001" ...): only differences skip
    // it.
    const QString numZew = i % 10 == 0
        ? QStringLiteral("zew-%1").arg(i / 10 + 1, 5, 10, QLatin1Char('0'))
        : QStringLiteral("IMP-%1").arg(i);
    const QStringList fields = {
        QStringLiteral("\"Przedsiębiorstwo Handlowe Żółć i Syn %1 Sp. z o.o.\"").arg(i),
        QStringLiteral("Żółć %1").arg(i),
        QStringLiteral("Ł%1").arg(i),
        QStringLiteral("%1-%2").arg(i % 90 + 10).arg(i % 900 + 100),
        QStringLiteral("Łódź"),
        QStringLiteral("ul. Źródlana"),
        QString::number(i % 120 + 1),
        QStringLiteral("525-%1-%2")
            .arg(i % 1000, 3, 10, QLatin1Char('0'))
            .arg(i % 100, 2, 10, QLatin1Char('0')),
        QStringLiteral("+48 42 %1").arg(i, 7, 10, QLatin1Char('0')),
        QStringLiteral("+48 42 %1").arg(i + 1, 7, 10, QLatin1Char('0')),
        QStringLiteral("Bank Spółdzielczy w Łęczycy"),
        QStringLiteral("12 3456 7890 %1").arg(i, 12, 10, QLatin1Char('0')),
        QString::number(i % 3 == 0 ? 14 : 30),
        QStringLiteral("biuro%1@zolc.pl").arg(i),
        QStringLiteral("www.zolc%1.pl").arg(i),
        QStringLiteral("Uwagi: dostawa w środy, kontakt z panią Józefą"),
        numZew,
    };
    return fields.join(QLatin1Char(';'));
}

struct Data {
    QTemporaryDir dir;
    QString file;
    YesPrompts prompts;
    Data()
    {
        const QString path = dir.filePath(QStringLiteral("przyklad.db"));
        dravik::createOrUpgrade(path);
        {
            dao::Database db = dao::Database::open(path);
            dravik::SampleOptions s;
            s.documents = 100000;
            s.contractors = 100000;
            s.products = 100000;
            dravik::generateSample(db, s);
            db.close();
        }
        BaseConnect(path, QString(), false, false);
        vui::setPrompts(&prompts);

        QString text;
        for (int i = 0; i < kLines; ++i)
            text += line(i) + QStringLiteral("\r\n");
        file = dir.filePath(QStringLiteral("kontrahenci.csv"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(vtext::toCp1250(text));
    }
};

Data &data()
{
    static Data d;
    return d;
}

dlgImport *openDialog(const QString &file)
{
    auto *d = new dlgImport;
    d->findChild<QLineEdit *>(QStringLiteral("txtPlik"))->setText(file);
    d->findChild<QRadioButton *>(QStringLiteral("rbSrednik"))->setChecked(true);
    d->findChild<vui::KelParam *>(QStringLiteral("tabParam"))->setValueAt(1, 1);
    d->show();
    return d;
}

SymGrid *gridOf(dlgImport *d)
{
    return d->findChild<SymGrid *>(QStringLiteral("gridSym"));
}

void simulation(benchmark::State &state)
{
    Data &data = ::data();
    for (auto _ : state) {
        state.PauseTiming();
        dlgImport *d = openDialog(data.file);
        malloc_trim(0);
        const size_t heapBefore = mallinfo2().uordblks;
        state.ResumeTiming();
        d->findChild<QPushButton *>(QStringLiteral("cmdSymulacja"))->click();
        state.PauseTiming();
        const int rows = gridOf(d)->rows() - 1;
        state.counters["rows"] = rows;
        state.counters["grid_bytes_per_row"]
            = (double(mallinfo2().uordblks) - double(heapBefore)) / rows;
        state.counters["estimate_per_row"] = double(gridOf(d)->model()->memoryBytes()) / rows;
        if (rows != kLines - kExisting)
            state.SkipWithError("wrong row count");
        delete d;
        state.ResumeTiming();
    }
}

void writing(benchmark::State &state)
{
    Data &data = ::data();
    for (auto _ : state) {
        state.PauseTiming();
        dlgImport *d = openDialog(data.file);
        d->findChild<QPushButton *>(QStringLiteral("cmdSymulacja"))->click();
        const qint64 before
            = BaseDatabase.scalar(QStringLiteral("SELECT COUNT(*) FROM swkon")).toLongLong();
        importdanych::ParametryImportu p;
        p.indgko = 1;
        p.symIde = QStringLiteral("NIP");
        state.ResumeTiming();
        // What "Importuj" runs once its questions are answered.
        const importdanych::WynikImportu w
            = importdanych::ImportZapisz(BaseDatabase, importdanych::Slownik::Kontrahenci,
                *gridOf(d)->model(), p, false, QStringLiteral("AD"), QDateTime::currentDateTime());
        state.PauseTiming();
        const qint64 written
            = BaseDatabase.scalar(QStringLiteral("SELECT COUNT(*) FROM swkon")).toLongLong()
            - before;
        state.counters["rows"] = double(written);
        if (written != kLines - kExisting)
            state.SkipWithError(w.bledy.texts().join(QLatin1Char(' ')).toUtf8().constData());
        // The next run imports the same rows again.
        BaseDatabase.execute(QStringLiteral("DELETE FROM swkon WHERE NumZew LIKE 'IMP-%'"));
        delete d;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(simulation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(writing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "Preparing the sample database and %d lines...\n", kLines);
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BaseDisconnect();
    return 0;
}
