#include "platform/shell/shell.h"

#include "platform/ui/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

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

bool runOpener(const QString &target)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), { target });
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

OpenResult openDocument(const QString &path, QWidget *owner)
{
    const QFileInfo fi(normalizePath(path));
    if (!fi.exists())
        return OpenResult::NotFound;
    const QString absolute = fi.absoluteFilePath();
    if (isExecutable(absolute)) {
        if (!confirmed(absolute, owner))
            return OpenResult::Refused;
        if (fi.isFile() && fi.isExecutable())
            return QProcess::startDetached(absolute, {}, fi.absolutePath()) ? OpenResult::Opened
                                                                            : OpenResult::Failed;
    }
    return runOpener(absolute) ? OpenResult::Opened : OpenResult::Failed;
}

OpenResult openUrl(const QString &address, QWidget *owner)
{
    QString text = address.trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid())
        return OpenResult::Failed;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return openDocument(url.toLocalFile(), owner);
    static const QStringList allowed { QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("ftp"), QStringLiteral("mailto") };
    if (!allowed.contains(scheme))
        return OpenResult::Refused;
    return runOpener(url.toString(QUrl::FullyEncoded)) ? OpenResult::Opened : OpenResult::Failed;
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

} // namespace vshell
