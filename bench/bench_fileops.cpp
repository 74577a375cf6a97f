// The database file operations on the sample database of 100,000 documents (what `dravik
// --sample --documents 100000` writes), plain and with a password, each run as the user's command
// runs it (questions answered, the database closed, worked on and opened again), beside a plain
// copy of the same file. Goals: save as, restore and rename each under 5 s; repair, adding and
// removing the password each under 10 s.

#include "admin/fileops.h"
#include "core/baselist.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/mdimenu.h"
#include "platform/db/files.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int kDocuments = 100000;
const QString kPassword = QStringLiteral("haslo123");

// Every question answered as the user going ahead would; the file dialogs give the next path.
class Answers : public vui::Prompts {
public:
    QString nextFile;
    vui::Answer message(const vui::MessageRequest &r, QWidget *) override
    {
        return r.buttons == vui::Buttons::YesNo ? vui::Answer::Yes : vui::Answer::Ok;
    }
    std::optional<QString> input(const vui::InputRequest &, QWidget *) override
    {
        return std::nullopt;
    }
    std::optional<QString> file(const vui::FileRequest &, QWidget *) override { return nextFile; }
    std::optional<QString> folder(const vui::FolderRequest &, QWidget *) override
    {
        return std::nullopt;
    }
    bool printer(QPrinter &, QWidget *) override { return false; }
    std::optional<QColor> color(const vui::ColorRequest &, QWidget *) override
    {
        return std::nullopt;
    }
};

struct Data {
    QTemporaryDir dir;
    Answers answers;
    MdiMenu *main = nullptr;
    QString plain, encrypted;
    Data()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        vui::setPrompts(&answers);
        QDir().mkpath(dir.filePath(QStringLiteral("robocze")));
        QDir().mkpath(dir.filePath(QStringLiteral("kopie")));
        RegSettings().FolderRoboczy = dir.filePath(QStringLiteral("robocze"));
        RegSettings().FolderArchiwum = dir.filePath(QStringLiteral("kopie"));
        plain = dir.filePath(QStringLiteral("bench.db"));
        dravik::createOrUpgrade(plain);
        {
            dao::Database db = dao::Database::open(plain);
            dravik::SampleOptions options;
            options.documents = kDocuments;
            dravik::generateSample(db, options);
        }
        QDir().mkpath(dir.filePath(QStringLiteral("haslo")));
        encrypted = dir.filePath(QStringLiteral("haslo/bench.db"));
        QFile::copy(plain, encrypted);
        dao::changePassword(encrypted, QString(), kPassword);
        main = new MdiMenu;
    }
};

Data &data()
{
    static Data d;
    return d;
}

// The database of the variant made the program's open, selected database.
QString select(bool withPassword)
{
    Data &d = data();
    const QString path = withPassword ? d.encrypted : d.plain;
    BaseDisconnect();
    BaseList.clear();
    BaseListItem item;
    item.Name = QStringLiteral("bench.db");
    item.Path = path;
    item.Password = withPassword ? kPassword : QString();
    BaseList << item;
    vui::KelCombo *c = d.main->cmbBaza();
    c->setBlockClick(true);
    c->Clear();
    c->AddEntry(path, QStringLiteral("bench"));
    c->setValue(path);
    c->setBlockClick(false);
    BaseReopen();
    return path;
}

QString password(bool withPassword)
{
    return withPassword ? kPassword : QString();
}

std::map<std::string, double> &seconds()
{
    static std::map<std::string, double> s;
    return s;
}

// Runs the operation once per iteration, timing only `timed` (before and after put the file back
// untimed), and records the seconds of one run under the operation's name. The library is given
// that time as the iteration's (the benchmarks use manual time): its own clock would also count
// the untimed steps, the password put back after its removal.
void timeEach(benchmark::State &state, const std::string &name, const std::function<void()> &timed,
    const std::function<void()> &before = {}, const std::function<void()> &after = {})
{
    double total = 0;
    for (auto _ : state) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        timed();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
        if (after)
            after();
    }
    seconds()[name + (state.range(0) ? " (hasło)" : "")] = total / double(state.iterations());
}

// The baseline: a plain byte copy of the same file.
void plainCopy(benchmark::State &state)
{
    const QString path = select(state.range(0));
    const QString target = data().dir.filePath(QStringLiteral("kopia bajtowa.db"));
    timeEach(
        state, "kopia pliku", [&] { QFile::copy(path, target); }, [&] { QFile::remove(target); });
}

void saveAs(benchmark::State &state)
{
    const QString path = select(state.range(0));
    data().answers.nextFile = data().dir.filePath(QStringLiteral("kopie/zapisana.db"));
    timeEach(state, "zapisz jako", [&] { BaseSaveAs(path); });
}

void restore(benchmark::State &state)
{
    const QString path = select(state.range(0));
    const QString copy = data().dir.filePath(QStringLiteral("kopie/Kopia bench.db"));
    dao::copyDatabase(path, password(state.range(0)), copy);
    data().answers.nextFile = copy;
    timeEach(state, "odtwórz z kopii", [&] { BaseFromArchiw(path); });
}

void rename(benchmark::State &state)
{
    const QString path = select(state.range(0));
    const QString renamed = admin::renamedPath(path, QStringLiteral("zmieniona"));
    timeEach(
        state, "zmiana nazwy",
        [&] { BaseRename(path, QStringLiteral("bench"), QStringLiteral("zmieniona")); }, {},
        [&] { BaseRename(renamed, QStringLiteral("zmieniona"), QStringLiteral("bench")); });
}

void repair(benchmark::State &state)
{
    const QString path = select(state.range(0));
    timeEach(state, "naprawa", [&] { BaseReapir(path); });
}

// Adding the password to the plain file, removing it from the encrypted one (and back, untimed),
// closed and reopened as the properties dialog does it.
void passwordChange(benchmark::State &state)
{
    const bool withPassword = state.range(0);
    const QString path = select(withPassword);
    const QString before = password(withPassword);
    const QString after = withPassword ? QString() : kPassword;
    const auto change = [&](const QString &from, const QString &to) {
        BaseDisconnect();
        admin::changeDatabasePassword(path, from, to);
        BaseList.first().Password = to;
        BaseReopen();
    };
    timeEach(
        state, withPassword ? "usunięcie hasła" : "dodanie hasła", [&] { change(before, after); },
        {}, [&] { change(after, before); });
}

} // namespace

BENCHMARK(plainCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(saveAs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(restore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(rename)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(repair)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(passwordChange)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "Preparing %d documents...\n", kDocuments);
    data();
    std::fprintf(stderr, "File: %.1f MB\n", double(QFileInfo(data().plain).size()) / 1048576.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each operation beside the plain copy of the same file, against its goal.
    std::fprintf(stderr, "\n%-28s %10s %10s %8s\n", "operacja", "s", "x kopia", "cel s");
    for (const auto &[name, s] : seconds()) {
        const bool encrypted = name.find("(hasło)") != std::string::npos;
        const auto base = seconds().find(encrypted ? "kopia pliku (hasło)" : "kopia pliku");
        const double ratio = base != seconds().end() && base->second > 0 ? s / base->second : 0;
        const bool slow = name.rfind("naprawa", 0) == 0 || name.find("hasła") != std::string::npos;
        std::fprintf(stderr, "%-28s %10.3f %10.1f %8d\n", name.c_str(), s, ratio, slow ? 10 : 5);
    }
    BaseDisconnect();
    delete data().main;
    vui::setPrompts(nullptr);
    return 0;
}
