// Takes the documentation's pictures. Run it under a virtual X server: scripts/screenshot.sh.
//
//   velonis-screenshot FOLDER FILE.png     the main window: a sample database in the scratch
//       folder (a user who logs in without a password, the register and month of the last exit),
//       the program started with Main as the README's command does, the contractor list as
//       the start window, the main window saved as a PNG file
//   velonis-screenshot --dialogs FOLDER DOCS
//       the password, register-access and error dialogs, and Qt's file dialog in Polish, each
//       with its window manager's frame, as DOCS/dialog-*.png (run with a window manager, at the
//       resolution the pictures are to show: QT_FONT_DPI)
//   velonis-screenshot --document FOLDER DOCS PDF
//       the sales document editor with an invoice of the sample data open, framed, as
//       DOCS/editor.png, and that invoice printed through its print dialog to a file printer, the
//       first job's PDF copied to PDF (the script turns its first page into a picture)

#include "app/startup.h"
#include "core/connection.h"
#include "core/dlgbazadostep.h"
#include "core/dlgerror.h"
#include "core/logindialogs.h"
#include "core/program.h"
#include "core/regstore.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/mdimenu.h"
#include "main_window/workingstate.h"
#include "platform/db/database.h"
#include "platform/report/printers.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// Lets the window manager map and frame the windows shown.
void settle(int ms = 800)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The windows with their frames, as the screen shows them, saved as one picture.
bool grabFramed(const QList<QWidget *> &windows, const QString &file)
{
    settle();
    QRect area;
    for (const QWidget *w : windows)
        area |= w->frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
        0, area.x(), area.y(), area.width(), area.height());
    const bool saved = shot.save(file);
    std::fprintf(stderr, "%s: %s\n", qPrintable(file), saved ? "zapisano" : "błąd zapisu");
    return saved;
}

// The dialogs whose texts the pictures show whole: a user with a long name, a register with a
// long name, an error report with its details.
int dialogs(const QString &folder, const QString &docs)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Baza firmy.db"));
    QFile::remove(path);
    dravik::createOrUpgrade(path);
    {
        dao::Database db = dao::Database::open(path);
        db.execute(QStringLiteral("INSERT INTO dboso (Indoso, nazwisko, Imie, Aktywny, Admin) "
                                  "VALUES ('BW', 'Brzęczyszczykiewicz-Wiśniewska', "
                                  "'Małgorzata Aleksandra', -1, 0)"));
        db.execute(QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('BW', ?, "
                                  "'E+W')"),
            { ProgramCode });
        db.execute(
            QStringLiteral("INSERT INTO swrsp (Indrsp, nazwa, NumSzablon) VALUES "
                           "(1, 'Sprzedaż krajowa z odroczonym terminem płatności', '[N]')"));
        db.execute(QStringLiteral(
            "INSERT INTO swrsp (Indrsp, nazwa, NumSzablon) VALUES (2, 'Eksport', '[N]')"));
        db.close();
    }
    if (!BaseConnect(path, QString(), false, false))
        return 1;
    bool ok = true;

    auto *user = new dlgUserHaslo;
    user->setBazaHasla(BaseDatabase);
    user->txtIndoso->setText(QStringLiteral("BW"));
    user->move(40, 40);
    user->show();
    auto *password = new dlgBazaHaslo;
    password->NoweHaslo(true);
    password->setWindowTitle(QStringLiteral("Hasło: ") + user->txtNazwisko->text());
    vui::fitCaption(password);
    settle(300);
    password->move(40, user->frameGeometry().bottom() + 20);
    password->show();
    ok = grabFramed({ user, password }, QDir(docs).filePath(QStringLiteral("dialog-password.png")))
        && ok;
    delete password;
    delete user;

    auto *access = new dlgBazaDostep;
    access->Odczyt(QStringLiteral("FA"), QStringLiteral("BW"),
        QStringLiteral("BW\tBrzęczyszczykiewicz-Wiśniewska Małgorzata Aleksandra"));
    access->move(40, 40);
    access->show();
    ok = grabFramed({ access }, QDir(docs).filePath(QStringLiteral("dialog-access.png"))) && ok;
    delete access;

    auto *error = new DlgError;
    error->fill({ 3022, QStringLiteral("DAO.Recordset"),
        QStringLiteral("Powtórzona wartość w indeksie, kluczu głównym lub relacji."),
        QStringLiteral("dokFADOK:Zapisz"), QString() });
    error->move(40, 40);
    error->show();
    error->cmdSzczegol->click();
    ok = grabFramed({ error }, QDir(docs).filePath(QStringLiteral("dialog-error.png"))) && ok;
    delete error;

    // Qt's own file dialog, as the program asks for a file: its texts come from Qt's catalogue.
    QTimer::singleShot(1500, [&ok, docs] {
        if (QWidget *chooser = QApplication::activeModalWidget()) {
            chooser->move(40, 40);
            ok = grabFramed({ chooser }, QDir(docs).filePath(QStringLiteral("dialog-file.png")))
                && ok;
            chooser->close();
        } else {
            ok = false;
        }
    });
    vui::FileRequest request;
    request.title = QStringLiteral("Wskaż plik bazy danych");
    request.initialDir = folder;
    request.filters = { { QStringLiteral("Bazy danych"), QStringLiteral("*.db") } };
    vui::prompts().file(request, nullptr);
    BaseDatabase.close();
    return ok ? 0 : 1;
}

// The sample database of the README's first start, with a user who logs in without a password
// on the register and month of the last exit; startWindow is the window the program opens first.
void prepareSample(const QString &folder, const QString &startWindow)
{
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
    RegSave(key, QStringLiteral("Okno start"), startWindow);
    // No stored size: the window opens as a new user's does.
}

// The newest invoice in złoty of the current register with three to five lines: a buyer, several
// lines and totals that fit one picture.
QString pickInvoice()
{
    dao::Recordset r = BaseDatabase.openRecordset(
        QStringLiteral("SELECT fadok.Numer FROM fadok JOIN fapoz ON fapoz.Indrsp = fadok.Indrsp "
                       "And fapoz.Numer = fadok.Numer WHERE fadok.Indrsp = ? And fadok.Inddok = "
                       "'FVAT' And fadok.Indwal = 'PLN' GROUP BY fadok.Indrsp, fadok.Numer HAVING "
                       "count(DISTINCT fapoz.Indvat) >= 2 And count(*) BETWEEN 3 AND 5 ORDER BY "
                       "fadok.Rok DESC, fadok.Miesiac DESC, fadok.Datawyst, fadok.Numer LIMIT 1"),
        { SpRejestrBiezacy.Indrsp });
    return r.eof() ? QString() : r.value(0).toString();
}

// The editor as the document list's "Popraw" opens it, then its print command, run to a file
// printer.
int document(const QString &folder, const QString &docs, const QString &pdf)
{
    prepareSample(folder, QStringLiteral("Dokumenty"));
    MdiMenu *main = Main();
    if (!main)
        return 1;
    main->move(0, 0);
    const QString numer = pickInvoice();
    if (numer.isEmpty()) {
        std::fprintf(stderr, "brak faktury z kilkoma pozycjami w próbce\n");
        return 1;
    }
    auto *editor
        = vui::windows().load<DokFadok>(QStringLiteral("dokFADOK"), [] { return new DokFadok; });
    if (!editor)
        return 1;
    vui::setWindowTag(editor, vui::kTagPopraw);
    vui::showOwned(editor, main);
    editor->PoprawFADOK(SpRejestrBiezacy.Indrsp, numer);
    // At the size it opens at for a new user: the picture shows what a user sees first.
    editor->move(60, 60);
    bool ok = grabFramed({ editor }, QDir(docs).filePath(QStringLiteral("editor.png")));

    report::FilePrinter printer(QDir(folder).filePath(QStringLiteral("drukarka")));
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("drukarka")));
    report::setPrinters(&printer);
    report::setProgramPrinterName(QString());
    editor->DrukujDokument();
    settle(300);
    QWidget *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("rapPrint") && w->isVisible())
            dialog = w;
    auto *print = dialog ? dialog->findChild<QPushButton *>(QStringLiteral("cmdDrukuj")) : nullptr;
    if (print)
        print->click();
    settle(300);
    QFile::remove(pdf);
    const bool printed = !printer.jobs().isEmpty() && QFile::copy(printer.jobs().first().file, pdf);
    std::fprintf(stderr, "%s: %s\n", qPrintable(pdf), printed ? "zapisano" : "nic nie wydrukowano");
    ok = printed && ok;
    editor->setZmieniony(false);
    editor->close();
    report::setPrinters(nullptr);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool dialogsMode = argc == 4 && qstrcmp(argv[1], "--dialogs") == 0;
    const bool documentMode = argc == 5 && qstrcmp(argv[1], "--document") == 0;
    if (!dialogsMode && !documentMode && argc != 3) {
        std::fprintf(stderr,
            "Użycie: velonis-screenshot <folder roboczy> <plik.png>\n"
            "        velonis-screenshot --dialogs <folder roboczy> <folder obrazów>\n"
            "        velonis-screenshot --document <folder roboczy> <folder obrazów> <plik.pdf>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[dialogsMode || documentMode ? 2 : 1]);
    qputenv("XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral("config")).toLocal8Bit());
    ProgramLook();
    if (dialogsMode)
        return dialogs(folder, QString::fromLocal8Bit(argv[3]));
    if (documentMode)
        return document(folder, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));

    const QString output = QString::fromLocal8Bit(argv[2]);
    prepareSample(folder, QStringLiteral("Kontrahenci"));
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
