/*
 * Checks a database file before the program takes it. BaseCheck test-opens the file in its own
 * workspace, asking for the password through dlgBazaHaslo as long as the engine refuses it. It
 * warns when the file is read-only, requires the tables dbprg and dboso to be readable, then reads
 * this program's row in dbprg. When strict and the stored structure version is older than the
 * program's, it offers an upgrade. BaseStructUpdate runs the upgrade as a separate tool process
 * and waits for it by polling a stored status value while a progress window shows. The check ends
 * with the login, gives back the password, user code and read-only state, and closes its workspace
 * before returning.
 */
#include "core/basecheck.h"

#include "core/autorefresh.h"
#include "core/basepar.h"
#include "core/login.h"
#include "core/logindialogs.h"
#include "core/pointer.h"
#include "core/program.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "forms_common/inputdialogs.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/host.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The status value the structure tool writes. "Ok" or "Error" ends the wait, and BaseStructUpdate
// writes "?" there before starting the tool.
const QString kStatusValue = QStringLiteral("Aktualizacja status");
const QString kStatusOk = QStringLiteral("Ok");
const QString kStatusError = QStringLiteral("Error");
// A failure already reported.
struct Reported { };

// The run time's number for a program file that cannot be started.
constexpr qint32 kFileNotFound = 53;

QWidget *mainWindow()
{
    vui::MainWindowHost *h = vui::host();
    return h ? h->window() : nullptr;
}

// Null becomes an empty string, so a missing version number shows as nothing in a message.
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Lets window messages through for a moment; the user's input reaches only the progress window,
// which blocks the others.
void yieldFor(int ms)
{
    // A nested event loop quit by a single-shot timer. The caller waits ms milliseconds while
    // timers, painting and the progress window's button are handled.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window shown while the structure tool works: a large file of an earlier version takes
// minutes, and only the user knows whether to wait longer. "Przerwij" (or closing the window)
// asks the wait to stop the tool.
class StructProgress : public QDialog {
public:
    StructProgress(const QString &fileName, QWidget *owner)
        : QDialog(owner)
    {
        setObjectName(QStringLiteral("dlgAktualizacjaStruktury"));
        setWindowTitle(QStringLiteral("Aktualizacja struktury bazy"));
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
        setWindowModality(Qt::ApplicationModal);
        auto *opis = vui::label(
            this, "labOpis", QStringLiteral("Trwa aktualizacja struktury bazy: %1…").arg(fileName));
        m_czas = vui::label(this, "labCzas", QString());
        auto *przerwij = vui::button(this, "cmdPrzerwij", QStringLiteral("Przerwij"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(opis);
        layout->addWidget(m_czas);
        layout->addLayout(vui::buttonRow({ przerwij }));
        connect(przerwij, &QPushButton::clicked, this, &QDialog::reject);
        // The button and closing the window both end in rejected, so either one sets stopped. The
        // dialog is only shown, never exec'd, so rejecting hides it and the wait loop reads the
        // flag.
        connect(this, &QDialog::rejected, this, [this] { stopped = true; });
        setElapsed(0);
    }
    void setElapsed(qint64 ms)
    {
        // For example, 125000 ms gives 125 seconds, shown as "2:05". Seconds are zero-padded to
        // two digits; minutes are not.
        const qint64 seconds = ms / 1000;
        m_czas->setText(QStringLiteral("Czas: %1:%2")
                            .arg(seconds / 60)
                            .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    }
    bool stopped = false;

private:
    QLabel *m_czas;
};

// The database's password asked in dlgBazaHaslo; "" when cancelled or left empty.
QString askPassword(const QString &fileName)
{
    auto *dlg = vui::windows().load<dlgBazaHaslo>(
        QStringLiteral("dlgBazaHaslo"), [] { return new dlgBazaHaslo; });
    // The guard notices if the dialog is destroyed during the modal run; after that, nothing of it
    // is read or unloaded.
    QPointer<dlgBazaHaslo> guard(dlg);
    dlg->NoweHaslo(false);
    dlg->txtOpis->setText(BaseNameWithoutExt(fileName));
    vui::showModal(dlg, mainWindow());
    PointerHourglass();
    QString typed;
    if (guard) {
        // The typed text is taken only when the dialog was confirmed. A cancelled dialog leaves
        // typed empty, which testOpen treats as giving up.
        if (guard->Zapisz)
            typed = guard->txtHaslo->text();
        vui::unloadWindow(guard);
    }
    // Pending non-input events are handled before the pointer returns to normal and the open is
    // retried.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    PointerDefault();
    return typed;
}

enum class OpenOutcome { Opened, Failed };

// Test-opens the file, asking for its password as long as the engine refuses the one given.
OpenOutcome testOpen(dao::Workspace &ws, dao::Database &db, const QString &path,
    const QString &fileName, QString &password)
{
    // Loops until the file opens or a case gives up; only a refused password retries, with the
    // newly typed one. A first try with an empty password that is refused asks for a password
    // without a message. A typed password that is refused shows the message and asks again.
    for (;;) {
        // Each try gets a fresh workspace, because a failed try closes the previous one.
        ws = dao::Workspace();
        try {
            dao::OpenOptions options;
            options.password = password;
            db = ws.openDatabase(path, options);
            return OpenOutcome::Opened;
        } catch (const dao::Error &e) {
            ws.close();
            switch (e.number()) {
            case dao::err::NotValidPassword: {
                // The header of an encrypted file is no different from random bytes: once a
                // password was given and refused, the file may be no database at all.
                if (!password.isEmpty())
                    vui::msgBox(QStringLiteral("Podane hasło nie otwiera bazy: %1. Hasło jest "
                                               "nieprawidłowe albo plik nie jest bazą danych "
                                               "programu %2.")
                                    .arg(fileName, ProgramTitle),
                        vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer,
                        BaseCheckOpenTitle);
                const QString typed = askPassword(fileName);
                if (typed.isEmpty())
                    return OpenOutcome::Failed;
                password = typed;
                continue;
            }
            case dao::err::ExclusiveUse:
                vui::msgBox(QStringLiteral("Baza: %1 została otwarta w trybie wyłączności przez "
                                           "innego użytkownika. W tej sesji baza nie zostanie "
                                           "dołączona do listy podręcznej. Możesz otworzyć bazę "
                                           "później wybierając z menu Baza polecenie Otwórz.")
                                .arg(fileName),
                    vui::Buttons::Ok, vui::Icon::Exclamation);
                return OpenOutcome::Failed;
            case dao::err::InvalidArgument:
                vui::msgBox(QStringLiteral("Błąd otwarcia bazy danych: %1 - sprawdź czy hasło "
                                           "zostało wprowadzone poprawnie. W tej sesji baza nie "
                                           "zostanie dołączona do listy podręcznej. Możesz "
                                           "otworzyć bazę później wybierając z menu Baza "
                                           "polecenie Otwórz lub uruchamiając program ponownie.")
                                .arg(fileName),
                    vui::Buttons::Ok, vui::Icon::Exclamation);
                return OpenOutcome::Failed;
            default:
                // Any other engine error goes to the general error report, labelled BaseCheck.
                ErrorSetFrom(e);
                ErrorReport(QStringLiteral("BaseCheck"));
                return OpenOutcome::Failed;
            }
        }
    }
}

// The suite's tables must be readable; false after the message that says why not.
bool suiteTablesPresent(dao::Database &db, const QString &path)
{
    const QString head = QStringLiteral("Baza: ") + path;
    // dbprg is tried first, and the first table that fails ends the check, so dboso is read only
    // when dbprg opened.
    for (const QString &table : { QStringLiteral("dbprg"), QStringLiteral("dboso") }) {
        try {
            dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM ") + table);
            rs.close();
        } catch (const dao::Error &e) {
            // A locked table gets a message that depends on which table it was; any other error
            // means the file lacks the suite's structure.
            if (e.number() == dao::err::TableLocked) {
                const QString tail = table == QLatin1String("dbprg")
                    ? QStringLiteral(
                        " lub tabela została otwarta w trybie wyłączności przez "
                        "innego użytkownika. Program nie może zidentyfikować struktury "
                        "bazy. Baza nie może zostac otwarta.")
                    : QStringLiteral(
                        " lub tabela została otwarta w trybie wyłączności przez "
                        "innego użytkownika. Program nie może zidentyfikować struktury "
                        "bazy. Baza nie zostanie dołączona do listy podręcznej.");
                vui::msgBox(head + tail, vui::Buttons::Ok, vui::Icon::Information,
                    vui::Answer::NoAnswer, BaseCheckOpenTitle);
            } else {
                vui::msgBox(head
                        + QStringLiteral(" nie posiada struktury danych dla programu: %1. Baza nie "
                                         "może zostać otwarta. Program może otworzyć tylko bazy "
                                         "utworzone przez program Dravik bazy.")
                              .arg(ProgramTitle),
                    vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer,
                    BaseCheckOpenTitle);
            }
            return false;
        }
    }
    return true;
}

// found is false when dbprg has no row for ProgramCode; the versions then stay null, and either
// may also be null in a found row.
struct ProgramRow {
    bool found = false;
    QVariant verMajor;
    QVariant verMinor;
};

// Errors of the query pass to the caller, which runs it inside Trapped.
ProgramRow readProgramRow(dao::Database &db)
{
    ProgramRow row;
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT VerMajor, VerMinor FROM dbprg WHERE indprg = ?"), { ProgramCode });
    if (!rs.eof()) {
        row.found = true;
        row.verMajor = rs.value(0);
        row.verMinor = rs.value(1);
    }
    rs.close();
    return row;
}

} // namespace

bool BaseCheckPathAccepted(const QString &path)
{
    // Only containment of ".db" is checked, not the ending, so "firma.db.bak" passes too; the bare
    // pattern "*.db" does not.
    return path.contains(QStringLiteral(".db")) && path != QLatin1String("*.db");
}

QString BaseFileName(const QString &path)
{
    // Both separators count, so "C:\dane\firma.db" and "/home/u/firma.db" both give "firma.db". A
    // path with neither separator gives itself, since -1 plus 1 is 0.
    const qsizetype cut
        = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString BaseNameWithoutExt(const QString &fileName)
{
    // The match ignores case: "Firma.DB" gives "Firma".
    if (fileName.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        return fileName.chopped(3);
    return fileName;
}

// With a program at 5.2, a file at 4.9 or 5.1 is older, while 5.2 and 6.0 are not. A null major
// means no version is stored and counts as not older; so does a null minor with the same major.
bool BaseStructureOlder(const QVariant &verMajor, const QVariant &verMinor)
{
    if (verMajor.isNull())
        return false;
    const int major = verMajor.toInt();
    if (major < ProgramVersionMajor)
        return true;
    if (major > ProgramVersionMajor || verMinor.isNull())
        return false;
    return verMinor.toInt() < ProgramVersionMinor;
}

QString BaseStructToolPath()
{
    return SuiteToolPath(BaseStructToolName);
}

QString SuiteToolPath(const QString &fileName)
{
    // The suite folder from the settings is tried first, with backslashes turned into slashes,
    // then the program's own folder. The first executable regular file found wins, and an empty
    // string means none was found.
    QStringList folders;
    QString pakiet = RegSettings().FolderPakiet;
    pakiet.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!pakiet.isEmpty())
        folders << pakiet;
    folders << QCoreApplication::applicationDirPath();
    for (const QString &folder : std::as_const(folders)) {
        const QFileInfo tool(QDir(folder).filePath(fileName));
        if (tool.isFile() && tool.isExecutable())
            return tool.absoluteFilePath();
    }
    return QString();
}

bool BaseStructUpdate(const QString &path, const QString &fileName, const QString &password)
{
    // The wait lets window messages through; nothing may start a second upgrade meanwhile.
    static bool running = false;
    // A second call while one runs returns false at once, with no message.
    if (running)
        return false;
    const QString tool = BaseStructToolPath();
    if (tool.isEmpty()) {
        vui::msgBox(QStringLiteral("Nie można zlokalizować programu Dravik bazy (%1). Plik ten "
                                   "powinien znajdować się w katalogu programów pakietu BRL: %2")
                        .arg(BaseStructToolName, RegSettings().FolderPakiet),
            vui::Buttons::Ok, vui::Icon::Information);
        return false;
    }
    running = true;
    bool result = false;
    bool stopped = false;
    qint64 taskId = 0;
    QProcess process;
    try {
        {
            StatusText(
                QStringLiteral("Aktualizacja struktury bazy: ") + fileName + QStringLiteral("..."));
            PointerHourglass();
            // A status an earlier run left must not end this wait.
            RegSave(RegKeyDravik, kStatusValue, QStringLiteral("?"));

            process.setProgram(tool);
            // The tool gets one argument: "A|" followed by the database path.
            process.setArguments({ QStringLiteral("A|") + path });
            process.setProcessChannelMode(QProcess::ForwardedChannels);
            process.start();
            if (!process.waitForStarted()) {
                ErrorSet(kFileNotFound, ProgramProduct, process.errorString());
                ErrorReport(QStringLiteral("BaseStructUpdate:0"));
                throw Reported();
            }
            taskId = process.processId();
            // The password goes to the tool's standard input as one UTF-8 line. Closing the
            // channel then lets the tool see the end of its input.
            if (!password.isEmpty())
                process.write(password.toUtf8() + '\n');
            process.closeWriteChannel();

            // Held until the end of this block, so no automatic refresh runs while yieldFor lets
            // messages through.
            AutoRefreshPause pause;
            // No time limit: the tool is waited for as long as it runs, unless the user stops it.
            StructProgress progress(fileName, mainWindow());
            progress.show();
            QElapsedTimer clock;
            clock.start();
            QString status;
            bool ended = false;
            // Polls the status every 25 ms. ended is set after the status is read, so a tool that
            // has ended gets one more status read before the loop gives up.
            for (;;) {
                status = RegRead(RegKeyDravik, kStatusValue, QString());
                if (status == kStatusOk || status == kStatusError)
                    break;
                // A tool that ended without a status will not write one any more.
                if (ended || progress.stopped)
                    break;
                ended = process.state() == QProcess::NotRunning;
                progress.setElapsed(clock.elapsed());
                yieldFor(25);
            }
            stopped = progress.stopped;
            progress.hide();
            // A tool that reported is ending by itself; one the user stopped is stopped (the
            // upgrade runs in one transaction: stopping it leaves the file as it was).
            const bool reported = status == kStatusOk || status == kStatusError;
            // A tool still running after it reported gets 3 seconds to end by itself. One that did
            // not report, was stopped, or overran those seconds is killed and waited for up to 5
            // seconds more.
            if (process.state() != QProcess::NotRunning
                && !(reported && process.waitForFinished(3000))) {
                process.kill();
                process.waitForFinished(5000);
            }
            // Only "Ok" returns true. A stop has its own message; "Error" and an ending without a
            // status share the failure message.
            if (status == kStatusOk) {
                result = true;
            } else if (stopped) {
                PointerDefault();
                vui::msgBox(
                    BaseStructStoppedText.arg(fileName), vui::Buttons::Ok, vui::Icon::Exclamation);
            } else {
                PointerDefault();
                vui::msgBox(QStringLiteral("Aktualizacja bazy: %1 nie powiodła się. Aby sprawdzić "
                                           "przyczynę błędu uruchom program Dravik bazy, wybierz "
                                           "opcję: Aktualizuj, napraw bazę.")
                                .arg(fileName),
                    vui::Buttons::Ok, vui::Icon::Critical);
            }
        }
    } catch (const Reported &) {
        result = false;
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        // The label carries the tool's process id, or 0 when the tool never started.
        ErrorReport(QStringLiteral("BaseStructUpdate:") + QString::number(taskId));
        result = false;
    }
    // Status text, pointer and the running flag are reset on every way out of the try.
    StatusText(QString());
    PointerDefault();
    running = false;
    return result;
}

bool BaseCheck(const QString &path, QString &password, bool &readOnly, QString &userCode,
    bool closeWindows, bool showMissingProgram, bool strict)
{
    // Outputs are reset first, so a rejected path leaves an empty password and readOnly false;
    // userCode is written only on success.
    password.clear();
    readOnly = false;
    if (!BaseCheckPathAccepted(path))
        return false;
    const QString fileName = BaseFileName(path);

    dao::Workspace ws;
    dao::Database db;
    // The password typed here belongs to this file; the open connection keeps its own.
    QString typed;
    if (testOpen(ws, db, path, fileName, typed) != OpenOutcome::Opened)
        return false;
    password = typed;
    // A file or folder this user may not write: the database opens read-only, and says so here,
    // once, instead of failing at every change.
    const bool fileReadOnly = db.readOnly();
    if (fileReadOnly)
        vui::msgBox(QStringLiteral("Baza: %1 zostanie otwarta tylko do odczytu. Brak prawa zapisu "
                                   "do pliku bazy lub do folderu, w którym się znajduje.")
                        .arg(fileName),
            vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, BaseCheckOpenTitle);

    // The workspace is closed on this early return, as on the normal end.
    if (!suiteTablesPresent(db, path)) {
        ws.close();
        PointerDefault();
        return false;
    }

    bool result = true;
    // When Trapped reports a failure, the check fails whatever result held.
    const bool ran = Trapped(QStringLiteral("BaseCheck"), [&] {
        ProgramRow row = readProgramRow(db);
        if (!row.found) {
            if (showMissingProgram)
                vui::msgBox(QStringLiteral("Baza: %1 nie posiada struktury danych programu: %2. "
                                           "Baza nie może zostać otwarta. Jeżeli chcesz dodać bazę "
                                           "do podręcznej listy baz użyj polecenia Podręczna lista "
                                           "baz z menu Baza.")
                                .arg(path, ProgramTitle),
                    vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer,
                    BaseCheckOpenTitle);
            // Without strict, a file lacking the program's row still passes, but skips the login
            // and leaves userCode untouched and readOnly false.
            if (strict)
                result = false;
            return;
        }
        if (strict && BaseStructureOlder(row.verMajor, row.verMinor)) {
            const vui::Answer answer = vui::msgBox(
                QStringLiteral("Baza: %1 posiada strukturę danych w wersji: %2.%3. Wymagana jest "
                               "struktura bazy w wersji: %4.%5. Chcesz aktualizować strukture bazy "
                               "teraz?")
                    .arg(fileName, text(row.verMajor), text(row.verMinor))
                    .arg(ProgramVersionMajor)
                    .arg(ProgramVersionMinor),
                vui::Buttons::YesNo, vui::Icon::Exclamation, vui::Answer::NoAnswer,
                BaseCheckVersionTitle);
            if (answer != vui::Answer::Yes) {
                result = false;
            } else {
                // The tool must be able to open the file: the check lets it go meanwhile.
                db.close();
                // A failed upgrade still reopens the file, and the login below runs even though
                // result is already false.
                if (!BaseStructUpdate(path, fileName, password))
                    result = false;
                dao::OpenOptions options;
                options.password = password;
                // Reopened with the same password, and the row is read again to see whether the
                // tool raised the version.
                db = ws.openDatabase(path, options);
                row = readProgramRow(db);
                // A tool that reported success but left the version older still fails the check.
                if (result && BaseStructureOlder(row.verMajor, row.verMinor)) {
                    vui::msgBox(QStringLiteral("Struktura bazy: %1  nie została zaktualizowana. "
                                               "Sprawdź wersję pliku: %2.stb")
                                    .arg(fileName, ProgramProduct),
                        vui::Buttons::Ok, vui::Icon::Critical);
                    result = false;
                }
            }
        }
        // The code last saved for this program goes to the login; it reaches userCode only when
        // the whole check passed.
        QString code = RegRead(RegSettings().ProgramKey, QStringLiteral("Uzytkownik"), QString());
        if (!BaseLogin(db, code, closeWindows))
            result = false;
        if (result) {
            userCode = code;
            // readOnly is also true when the login finds the database not writable for this user,
            // not only when the file itself is read-only.
            readOnly = fileReadOnly || !LoginDatabaseWritable(db);
        }
    });
    if (!ran)
        result = false;
    ws.close();
    PointerDefault();
    return result;
}
