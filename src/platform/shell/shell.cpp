#include "platform/shell/shell.h"

#include "platform/ui/prompts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <QWidget>

namespace vshell {

namespace {

// Extensions that run code when the desktop opens them, on this system or on a Windows station
// the file came from.
const QStringList &executableSuffixes()
{
    static const QStringList list {
        QStringLiteral("exe"),
        QStringLiteral("com"),
        QStringLiteral("bat"),
        QStringLiteral("cmd"),
        QStringLiteral("msi"),
        QStringLiteral("msp"),
        QStringLiteral("scr"),
        QStringLiteral("pif"),
        QStringLiteral("cpl"),
        QStringLiteral("lnk"),
        QStringLiteral("url"),
        QStringLiteral("vbs"),
        QStringLiteral("vbe"),
        QStringLiteral("js"),
        QStringLiteral("jse"),
        QStringLiteral("wsf"),
        QStringLiteral("wsh"),
        QStringLiteral("hta"),
        QStringLiteral("ps1"),
        QStringLiteral("psm1"),
        QStringLiteral("reg"),
        QStringLiteral("inf"),
        QStringLiteral("msc"),
        QStringLiteral("jar"),
        QStringLiteral("sh"),
        QStringLiteral("bash"),
        QStringLiteral("csh"),
        QStringLiteral("ksh"),
        QStringLiteral("zsh"),
        QStringLiteral("run"),
        QStringLiteral("bin"),
        QStringLiteral("appimage"),
        QStringLiteral("desktop"),
        QStringLiteral("py"),
        QStringLiteral("pl"),
        QStringLiteral("rb"),
        QStringLiteral("elf"),
        QStringLiteral("so"),
        QStringLiteral("deb"),
        QStringLiteral("rpm"),
        QStringLiteral("application"),
        QStringLiteral("gadget"),
    };
    return list;
}

const QStringList &executableMimeTypes()
{
    static const QStringList list {
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"),
        QStringLiteral("application/x-bat"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-executable-script"),
        QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"),
        QStringLiteral("application/x-perl"),
        QStringLiteral("application/x-ruby"),
    };
    return list;
}

// How long a desktop helper is waited for. The desktops' own openers (gio, kde-open) hand the
// work over and end at once; the longest of them, starting a new browser, ends within a second.
constexpr int kHelperWaitMs = 3000;

// How long a helper still running after the wait is watched for a failure code: a composer that
// finds no mail program gives up within seconds, even on a busy machine.
constexpr int kHelperWatchMs = 60000;

// Helpers still running after the wait: kept, as deleting a QProcess kills its program.
QList<QProcess *> &runningHelpers()
{
    static QList<QProcess *> list;
    return list;
}

QString helperFailure(const QString &program, int exitCode)
{
    switch (exitCode) {
    case 2:
        return QStringLiteral(
            "Nie znaleziono pliku lub adresu (program %1 zakończył się kodem %2).")
            .arg(program)
            .arg(exitCode);
    case 3:
        return QStringLiteral("W systemie nie ustawiono programu, który to obsługuje (program %1 "
                              "zakończył się kodem %2). Ustaw domyślną przeglądarkę internetową "
                              "i program pocztowy w ustawieniach pulpitu.")
            .arg(program)
            .arg(exitCode);
    case 5:
        return QStringLiteral(
            "Brak uprawnień do odczytu pliku (program %1 zakończył się kodem %2).")
            .arg(program)
            .arg(exitCode);
    default:
        return QStringLiteral("Program, który miał to otworzyć, zgłosił błąd (program %1 zakończył "
                              "się kodem %2).")
            .arg(program)
            .arg(exitCode);
    }
}

OpenResult runOpener(
    const QString &target, const QString &what, QString *failure, const LateFailure &late)
{
    QString reason;
    LateFailure told;
    if (late)
        told = [what, late](const QString &why, int code) {
            late(what + QStringLiteral("\r\n") + why, code);
        };
    if (runDesktopHelper(QStringLiteral("xdg-open"), { target }, &reason, nullptr, told))
        return OpenResult::Opened;
    if (failure)
        *failure = what + QStringLiteral("\r\n") + reason;
    return OpenResult::Failed;
}

QString documentFailure(const QString &path)
{
    return QStringLiteral("Nie można otworzyć pliku %1.").arg(QDir::toNativeSeparators(path));
}

bool confirmed(const QString &path, QWidget *owner)
{
    return vui::msgBox(executableQuestion(path), vui::Buttons::YesNo, vui::Icon::Exclamation,
               vui::Answer::No, QString(), owner)
        == vui::Answer::Yes;
}

} // namespace

QString normalizePath(const QString &path)
{
    QString p = path.trimmed();
    if (p.contains(QLatin1Char('\\')))
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString executableQuestion(const QString &path)
{
    return QStringLiteral("Plik „%1” jest programem lub skryptem. Uruchomienie pliku z nieznanego "
                          "źródła może uszkodzić dane lub system.\r\nCzy uruchomić ten plik?")
        .arg(QDir::toNativeSeparators(path));
}

bool isExecutable(const QString &path)
{
    const QFileInfo fi(normalizePath(path));
    if (fi.isDir())
        return false;
    if (executableSuffixes().contains(fi.suffix().toLower()))
        return true;
    if (!fi.exists())
        return false;
    if (fi.isExecutable())
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fi, QMimeDatabase::MatchDefault);
    for (const QString &m : executableMimeTypes()) {
        if (type.inherits(m))
            return true;
    }
    return false;
}

OpenResult openDocument(
    const QString &path, QWidget *owner, QString *failure, const LateFailure &late)
{
    const QFileInfo fi(normalizePath(path));
    if (!fi.exists())
        return OpenResult::NotFound;
    const QString absolute = fi.absoluteFilePath();
    if (isExecutable(absolute)) {
        if (!confirmed(absolute, owner))
            return OpenResult::Refused;
        if (fi.isFile() && fi.isExecutable()) {
            if (QProcess::startDetached(absolute, {}, fi.absolutePath()))
                return OpenResult::Opened;
            if (failure)
                *failure = documentFailure(absolute);
            return OpenResult::Failed;
        }
    }
    return runOpener(absolute, documentFailure(absolute), failure, late);
}

OpenResult openUrl(
    const QString &address, QWidget *owner, QString *failure, const LateFailure &late)
{
    QString text = address.trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url = QUrl::fromUserInput(text);
    const QString what = QStringLiteral("Nie można otworzyć adresu %1.").arg(address.trimmed());
    if (!url.isValid()) {
        if (failure)
            *failure = what;
        return OpenResult::Failed;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return openDocument(url.toLocalFile(), owner, failure, late);
    static const QStringList allowed { QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("ftp"), QStringLiteral("mailto") };
    if (!allowed.contains(scheme))
        return OpenResult::Refused;
    return runOpener(url.toString(QUrl::FullyEncoded), what, failure, late);
}

bool runDesktopHelper(const QString &program, const QStringList &arguments, QString *failure,
    int *exitCode, const LateFailure &late)
{
    if (exitCode)
        *exitCode = 0;
    auto *p = new QProcess;
    p->setProgram(program);
    p->setArguments(arguments);
    // Its messages go where the program's own go; nothing waits on its output.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardInputFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(kHelperWaitMs)) {
        delete p;
        if (exitCode)
            *exitCode = 127;
        if (failure)
            *failure = QStringLiteral("Nie można uruchomić programu %1. Sprawdź, czy w systemie "
                                      "jest zainstalowany pakiet xdg-utils.")
                           .arg(program);
        return false;
    }
    if (p->waitForFinished(kHelperWaitMs)) {
        const bool crashed = p->exitStatus() != QProcess::NormalExit;
        const int code = crashed ? -1 : p->exitCode();
        delete p;
        if (exitCode)
            *exitCode = code;
        if (code == 0)
            return true;
        if (failure)
            *failure = helperFailure(program, code);
        return false;
    }
    runningHelpers() << p;
    const QDeadlineTimer watched(kHelperWatchMs);
    QObject::connect(p, &QProcess::finished, p,
        [p, program, late, watched](int code, QProcess::ExitStatus status) {
            runningHelpers().removeAll(p);
            p->deleteLater();
            if (status != QProcess::NormalExit)
                code = -1;
            if (code != 0 && late && !watched.hasExpired())
                late(helperFailure(program, code), code);
        });
    return true;
}

bool startProgram(
    const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    return QProcess::startDetached(normalizePath(program), arguments, workingDirectory);
}

QString mimeTypeOf(const QString &pathOrExtension)
{
    QString t = normalizePath(pathOrExtension);
    if (!t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char('.')))
        t.prepend(QLatin1String("plik."));
    else if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1String("plik"));
    const QFileInfo fi(t);
    QMimeDatabase db;
    const QMimeType type = fi.exists() ? db.mimeTypeForFile(fi)
                                       : db.mimeTypeForFile(t, QMimeDatabase::MatchExtension);
    return type.name();
}

bool hasAssociatedProgram(const QString &pathOrExtension)
{
    const QString type = mimeTypeOf(pathOrExtension);
    if (type.isEmpty() || type == QLatin1String("application/octet-stream"))
        return false;
    QProcess p;
    p.start(
        QStringLiteral("xdg-mime"), { QStringLiteral("query"), QStringLiteral("default"), type });
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    return !QString::fromUtf8(p.readAllStandardOutput()).trimmed().isEmpty();
}

namespace {

void showFailure(const QString &failure, QWidget *owner)
{
    vui::msgBox(
        failure, vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), owner);
}

OpenResult shownFailure(OpenResult result, const QString &failure, QWidget *owner)
{
    if (result == OpenResult::Failed && !failure.isEmpty())
        showFailure(failure, owner);
    return result;
}

// The same message for a failure the opener reports after it counted as done; the window that
// asked may be gone by then.
LateFailure shownLater(QWidget *owner)
{
    return [guard = QPointer<QWidget>(owner)](const QString &failure, int) {
        showFailure(failure, guard);
    };
}

} // namespace

OpenResult openDocumentShown(const QString &path, QWidget *owner)
{
    QString failure;
    const OpenResult result = openDocument(path, owner, &failure, shownLater(owner));
    return shownFailure(result, failure, owner);
}

OpenResult openUrlShown(const QString &address, QWidget *owner)
{
    QString failure;
    const OpenResult result = openUrl(address, owner, &failure, shownLater(owner));
    return shownFailure(result, failure, owner);
}

} // namespace vshell
