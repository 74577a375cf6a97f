// Takes the documentation's picture of the main window. It prepares a sample database in a
// scratch folder (a user who logs in without a password, the register and month of the last
// exit), starts the program with Main as the README's command does, opens a preview list of the
// contractors as the start window and saves the main window as a PNG file. Run it under a
// virtual X server: scripts/screenshot.sh.

#include "app/startup.h"
#include "core/about.h"
#include "core/program.h"
#include "core/regstore.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/mdimenu.h"
#include "main_window/windowcatalog.h"
#include "platform/db/database.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/prompts.h"
#include "platform/ui/querymodel.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// A read-only list of the contractors, standing in for the contractor list window.
QWidget *contractorPreview(const dao::Database &db)
{
    auto *w = new QWidget;
    w->setWindowTitle(QStringLiteral("Kontrahenci"));
    auto *grid = new vui::DataGrid(w);
    auto *data = new vui::QueryListModel(w);
    data->setDatabase(db);
    data->setColumns({ { QStringLiteral("Symbol"), QString() }, { QStringLiteral("Nazwa"), QString() },
        { QStringLiteral("Identyfikator"), QString() }, { QStringLiteral("Miejscowość"), QString() },
        { QStringLiteral("Ulica"), QString() }, { QStringLiteral("Telefon"), QString() } });
    grid->setDataSource(data);
    vui::QuerySpec q;
    q.columns = { QStringLiteral("swkon.symbol"), QStringLiteral("swkon.nazwa"),
        QStringLiteral("swkon.NumIde"), QStringLiteral("swkon.Miejscowosc"),
        QStringLiteral("swkon.Ulica"), QStringLiteral("swkon.Telefon") };
    q.from = QStringLiteral("swkon");
    q.keys = { QStringLiteral("swkon.Indkon") };
    vui::SortTerm byName;
    byName.column = 2;
    q.order = { byName };
    data->setQuery(q);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    grid->setColumnWidth(1, 260);
    return w;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "Użycie: velonis-screenshot <folder roboczy> <plik.png>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    qputenv("XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral("config")).toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(ProgramIcon());
    vui::setProgramTitle(ProgramTitle);

    const QString path = QDir(folder).filePath(QStringLiteral("Przykładowa baza.db"));
    QFile::remove(path);
    dravik::createOrUpgrade(path);
    dao::Database db = dao::Database::open(path);
    dravik::SampleOptions sample;
    sample.documents = 200;
    dravik::generateSample(db, sample);
    db.execute(QStringLiteral("INSERT INTO dboso (Indoso, nazwisko, Imie, Aktywny, Admin) "
                              "VALUES ('JK', 'Kowalska', 'Joanna', -1, -1)"));
    db.execute(QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('JK', ?, 'E+W')"),
        { ProgramCode });
    dravik::shortlistSample(db, QStringLiteral("Przykładowa baza"), path);
    const QString key = RegSettings().ProgramKey;
    RegSave(key, QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    RegSave(key, QStringLiteral("Okno start"), QStringLiteral("Kontrahenci"));
    RegSave(key, QStringLiteral("Rozmiar MDI"), QStringLiteral("1024x768"));
    WindowCatalogAdd(QStringLiteral("karSWKON"), [db] { return contractorPreview(db); });

    MdiMenu *w = Main();
    if (!w)
        return 1;
    QTimer::singleShot(2000, w, [w, output] {
        const bool saved = w->grab().save(output);
        std::fprintf(stderr, "%s: %s\n", qPrintable(output), saved ? "zapisano" : "błąd zapisu");
        QApplication::exit(saved ? 0 : 1);
    });
    return app.exec();
}
