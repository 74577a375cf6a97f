// velonis-savedriver: the program's save path as a process of its own, a workstation for the
// two-workstation test (tests/e2e) and the crash script (scripts/crash.sh). Not part of the
// program.
//
// It starts as the program does once a database is chosen: the parts wired (ProgramWire), the
// main window (offscreen), the database connected (BaseConnect) and offered as the selected entry,
// the working state read (BaseOpenPrg) and the built-in administrator logged in (BaseSetUser),
// with the register given as the register of the last exit. Then one mode:
//
//   save DB REGISTER COUNT LINES [STATION]
//       COUNT new invoices of LINES lines each into REGISTER, numbered automatically, each through
//       the checks before saving and the editor's save service, as the editor runs them
//   hold DB REGISTER NUMBER SECONDS [RELEASE]
//       opens the stored document NUMBER in the sales document editor as the document list does,
//       types into it and keeps it open, changed and unsaved, for SECONDS or until the file
//       RELEASE exists; then closes the editor, answering No to its closing question
//   compact DB COUNT
//       compacts the database COUNT times through the main window's command (the program's
//       connection closed, the compaction, the database opened again)
//   mix DB REGISTER COUNT LINES STATION
//       COUNT operations of a workstation in turn (mix.cpp): new invoices of LINES lines, edits
//       of recent ones in the editor, deletes of the register's last document as the document
//       list deletes, attempts to change documents of a closed month
//   password DB PASSWORD COUNT, repair DB COUNT, restore DB COPY COUNT
//       the other commands that replace the file (fileops.h)
//
// Standard output tells what happened, one flushed line at a time: "ready", "saved NUMBER MS",
// "held NUMBER", "released", "compacting I", "staged", "placed", "compacted I", the mix mode's
// lines (mix.cpp) and a closing "done ..." line. The settings root is the caller's
// (XDG_CONFIG_HOME): give every process its own, as every workstation has its own. An encrypted
// file is opened with the password in VELONIS_SAVEDRIVER_PASSWORD (a plain one ignores it).
//
// Every question is answered without showing anything (Yes in the compaction, which asks before
// it starts; No elsewhere), printed on standard error and counted: none is expected in the saves.
// A question asked while the program holds a transaction would make another station wait on a
// person; the driver then ends with exit code 3.
// Exit codes: 0 done; 1 a save, the hold or a compaction failed or something unexpected was
// asked or reported; 2 bad arguments or no connection; 3 a question with a transaction open.

#include "admin/maintenance.h"
#include "app/startup.h"
#include "core/baselist.h"
#include "core/connection.h"
#include "core/login.h"
#include "core/regstore.h"
#include "admin/workfiles.h"
#include "core/user.h"
#include "driver.h"
#include "fileops.h"
#include "invoices.h"
#include "main_window/mdimenu.h"
#include "main_window/workingstate.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"
#include "sales_document/printopen.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace savedriver;

// The program's connection to the database, as it stands after the user chose the file: the
// entry offered and selected in the main window's selector, the working state and the user read,
// the register of the last exit being the given one.
bool connectDatabase(MdiMenu &main, const QString &path, qint32 indrsp, const QString &password)
{
    if (!BaseConnect(path, password, false, false)) {
        complain(QStringLiteral("nie można otworzyć bazy ") + path);
        return false;
    }
    // The built-in administrator logs in, made as the first login makes him (under the write
    // lock, since two stations may start on a new file at once).
    try {
        LoginEnsureAdmin(BaseDatabase);
    } catch (const std::exception &e) {
        complain(QString::fromUtf8(e.what()));
        return false;
    }
    const QFileInfo file(path);
    BaseListItem entry;
    entry.Name = file.fileName();
    entry.Path = path;
    entry.Password = password;
    entry.UserCode = LoginAdminCode;
    BaseList = { entry };
    vui::KelCombo *selector = main.cmbBaza();
    selector->setBlockClick(true);
    selector->AddEntry(path, file.completeBaseName());
    selector->setValue(path);
    selector->setBlockClick(false);
    if (indrsp > 0)
        RegParProgSave(QStringLiteral("Rejestr"), QString::number(indrsp));
    BaseOpenPrg();
    BaseSetUser(BaseDatabase, entry.UserCode);
    if (indrsp > 0 && SpRejestrBiezacy.Indrsp != indrsp) {
        complain(QStringLiteral("brak rejestru %1").arg(indrsp));
        return false;
    }
    return true;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int save(int count, int lines, const QString &station)
{
    const qint32 indrsp = SpRejestrBiezacy.Indrsp;
    const savedriver::Catalogue catalogue = savedriver::readCatalogue(BaseDatabase, indrsp);
    if (catalogue.buyers.isEmpty() || catalogue.products.isEmpty()) {
        complain(QStringLiteral("brak kontrahentów lub towarów z ceną i stawką VAT"));
        return kUsage;
    }
    // The editor's save checks the right first; the administrator has it.
    if (!UserWriteCheck(QStringLiteral("swrsp"), indrsp))
        return kFailed;
    const QDate date = issueDate(indrsp);
    say(QStringLiteral("ready"));
    std::vector<double> times;
    QElapsedTimer all;
    all.start();
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        salesdoc::SaveRequest req = savedriver::invoice(catalogue, station, i, lines, date);
        const std::optional<salesdoc::SaveOutcome> saved = saveInvoice(req);
        if (!saved) {
            ok = false;
            break;
        }
        const salesdoc::SaveOutcome &out = *saved;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!out.saved()) {
            complain(QStringLiteral("dokument %1 nie został zapisany").arg(i + 1));
            ok = false;
            break;
        }
        times.push_back(ms);
        say(QStringLiteral("saved %1 %2").arg(out.numer).arg(ms, 0, 'f', 1));
    }
    say(QStringLiteral("done saved=%1 seconds=%2 median_ms=%3 max_ms=%4 questions=%5")
            .arg(times.size())
            .arg(double(all.elapsed()) / 1000, 0, 'f', 1)
            .arg(median(times), 0, 'f', 1)
            .arg(times.empty() ? 0 : *std::max_element(times.begin(), times.end()), 0, 'f', 1)
            .arg(g_prompts.questions));
    return verdict(ok && g_prompts.questions == 0);
}

// Types text into a box as the keyboard does, so the editor sees the user's edit.
void type(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

int hold(MdiMenu &main, const QString &numer, int seconds, const QString &releaseFile)
{
    QPointer<DokFadok> editor
        = vui::windows().load<DokFadok>(QStringLiteral("dokFADOK"), [] { return new DokFadok; });
    if (!editor)
        return kFailed;
    vui::setWindowTag(editor, vui::kTagPopraw);
    vui::showOwned(editor, &main);
    editor->PoprawFADOK(SpRejestrBiezacy.Indrsp, numer);
    if (editor->stan().PopNumer != numer) {
        complain(QStringLiteral("dokument %1 nie został otwarty").arg(numer));
        return kFailed;
    }
    type(editor->txtWydane(), QStringLiteral("Jan Nowak"));
    if (!editor->Zmieniony()) {
        complain(QStringLiteral("edytor nie uznał zmiany"));
        return kFailed;
    }
    say(QStringLiteral("held %1 transaction_depth=%2")
            .arg(numer)
            .arg(BaseDatabase.transactionDepth()));

    // The user looks at the changed document; the window goes on living meanwhile.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!releaseFile.isEmpty() && QFile::exists(releaseFile))
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();

    const int asked = g_prompts.questions;
    editor->close();
    const bool closed = !editor || !editor->isVisible();
    say(QStringLiteral("released closing_questions=%1").arg(g_prompts.questions - asked));
    say(QStringLiteral("done held=1"));
    return verdict(closed && g_prompts.questions - asked == 1);
}

int compact(MdiMenu &main, int count)
{
    QAction *command = main.action(QStringLiteral("mnuNarzDefrag"));
    if (!command)
        return kUsage;
    admin::setDefragTestHook([](admin::DefragStage stage, const QString &) {
        say(stage == admin::DefragStage::Staged ? QStringLiteral("staged")
                                                : QStringLiteral("placed"));
    });
    g_prompts.yesNo = vui::Answer::Yes;
    say(QStringLiteral("ready"));
    bool ok = true;
    int done = 0;
    for (int i = 1; i <= count && ok; ++i) {
        say(QStringLiteral("compacting %1").arg(i));
        const int reports = g_reports;
        command->trigger();
        ok = g_reports == reports && BaseConnected && BaseDatabase.isOpen();
        if (ok) {
            ++done;
            say(QStringLiteral("compacted %1").arg(i));
        }
    }
    admin::setDefragTestHook({});
    say(QStringLiteral("done compacted=%1").arg(done));
    return verdict(ok);
}

int usage()
{
    complain(
        QStringLiteral("użycie:\n"
                       "  velonis-savedriver save BAZA REJESTR LICZBA POZYCJE [STACJA]\n"
                       "  velonis-savedriver hold BAZA REJESTR NUMER SEKUNDY [PLIK-ZWOLNIENIA]\n"
                       "  velonis-savedriver compact BAZA LICZBA\n"
                       "  velonis-savedriver mix BAZA REJESTR LICZBA POZYCJE STACJA\n"
                       "  velonis-savedriver password BAZA HASLO LICZBA\n"
                       "  velonis-savedriver repair BAZA LICZBA\n"
                       "  velonis-savedriver restore BAZA KOPIA LICZBA"));
    return kUsage;
}

// A whole number argument above 0, else 0.
int positive(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

// The offscreen platform warns at every showing of a window; the driver's output stays readable.
void quietOffscreen(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!message.contains(QLatin1String("This plugin does not support")))
        std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "warning: ", qPrintable(message));
}

int main(int argc, char **argv)
{
    // A workstation without a screen: the windows live offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    const bool saveMode = mode == QLatin1String("save") && (args.size() == 5 || args.size() == 6);
    const bool holdMode = mode == QLatin1String("hold") && (args.size() == 5 || args.size() == 6);
    const bool compactMode = mode == QLatin1String("compact") && args.size() == 3;
    const bool mixMode = mode == QLatin1String("mix") && args.size() == 6;
    const bool fileMode = savedriver::isFileOperation(args);
    if (!saveMode && !holdMode && !compactMode && !mixMode && !fileMode)
        return usage();
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    const qint32 indrsp = compactMode || fileMode ? 0 : positive(args.at(2));
    if (!compactMode && !fileMode && indrsp == 0)
        return usage();

    ProgramWire();
    vui::setPrompts(&g_prompts);
    verrors::setHandler([](const verrors::ErrorInfo &e) {
        ++g_reports;
        complain(QStringLiteral("błąd %1 (%2) w %3: %4")
                     .arg(e.number)
                     .arg(e.source, e.procedure, e.description));
    });
    auto *main = new MdiMenu;
    int code = kUsage;
    // The password of an encrypted file (a plain one ignores it): the password mode's own, else
    // VELONIS_SAVEDRIVER_PASSWORD.
    QString password = savedriver::fileOperationPassword(args);
    if (password.isEmpty())
        password = qEnvironmentVariable("VELONIS_SAVEDRIVER_PASSWORD");
    if (connectDatabase(*main, path, indrsp, password)) {
        if (fileMode) {
            // The working folder falls back to TEMP as the operations' own fallback does.
            RegSettings().FolderRoboczy = admin::workingFolder();
            g_prompts.yesNo = vui::Answer::Yes;
            const int done = savedriver::runFileOperation(*main, args, say);
            say(QStringLiteral("done %1=%2").arg(mode).arg(qMax(done, 0)));
            code = done < 0 ? usage() : verdict(done == positive(args.last()));
        } else if (saveMode) {
            const int count = positive(args.at(3));
            const int lines = positive(args.at(4));
            code = count && lines
                ? save(count, lines,
                    args.value(5, QStringLiteral("pid %1").arg(QCoreApplication::applicationPid())))
                : usage();
        } else if (mixMode) {
            const int count = positive(args.at(3));
            const int lines = positive(args.at(4));
            code = count && lines ? mix(*main, count, lines, args.at(5)) : usage();
        } else if (holdMode) {
            const int seconds = positive(args.at(4));
            code = seconds ? hold(*main, args.at(3), seconds, args.value(5)) : usage();
        } else {
            const int count = positive(args.at(2));
            code = count ? compact(*main, count) : usage();
        }
    }
    delete main;
    BaseDisconnect();
    vui::setPrompts(nullptr);
    return code;
}
