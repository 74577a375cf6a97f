#include "report_ui/printrun.h"

#include "core/regstore.h"
#include "platform/mail/mail.h"
#include "platform/mail/outlook.h"
#include "platform/text/vb.h"
#include "reports/fields.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

RepSetFieldsHook &fieldsHook()
{
    static RepSetFieldsHook hook;
    return hook;
}

QString mailBaseFolder;

} // namespace

void RepSetFieldsInstall(RepSetFieldsHook hook)
{
    fieldsHook() = std::move(hook);
}

bool RepSetFields(vui::ReportPrintDialog &dlg, report::Report &rep, const QString &szablon,
    const QString &opcja, bool &powtorz, const RepFieldsData &data)
{
    return fieldsHook() ? fieldsHook()(dlg, rep, szablon, opcja, powtorz, data)
                        : RepFieldsFill(dlg, rep, szablon, opcja, powtorz, data);
}

int RepDocumentRuns(
    const std::function<bool(bool &powtorz)> &run, const std::function<bool()> &stopped)
{
    bool powtorz = false;
    int runs = 0;
    do {
        run(powtorz);
        ++runs;
    } while (powtorz && runs < 3 && !(stopped && stopped()));
    return runs;
}

void RepBatchRuns(int n, const std::function<bool(int)> &select,
    const std::function<bool(bool &)> &run, const std::function<bool()> &stopped)
{
    for (int i = 1; i <= n; ++i) {
        if (stopped && stopped())
            return;
        if (select(i))
            RepDocumentRuns(run, stopped);
    }
}

QString RepPdfJobFile(const QString &first, int job)
{
    if (job <= 1)
        return first;
    const QFileInfo info(first);
    return info.dir().filePath(
        QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(job).arg(info.suffix()));
}

QStringList RepPdfExistingJobFiles(const QString &first, int jobs)
{
    QStringList existing;
    for (int job = 1; job <= qMax(1, jobs); ++job) {
        const QString file = RepPdfJobFile(first, job);
        if (QFileInfo::exists(file))
            existing << file;
    }
    return existing;
}

QString RepPdfReplaceText(const QStringList &files)
{
    QStringList names;
    for (const QString &f : files)
        names << QDir::toNativeSeparators(f);
    return (files.size() == 1 ? QStringLiteral("Plik %1 już istnieje. Zastąpić go plikiem tego "
                                               "wydruku?")
                              : QStringLiteral("Pliki %1 już istnieją. Zastąpić je plikami tego "
                                               "wydruku?"))
        .arg(names.join(QStringLiteral(", ")));
}

std::optional<int> RepPageTarget(const QString &text)
{
    const double v = vtext::val(text);
    if (!(v > 0))
        return std::nullopt;
    const double r = vtext::roundHalfEven(v, 0);
    if (!(r < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    // 0.5 rounds to 0, which is no page
    if (r < 1)
        return std::nullopt;
    return int(r);
}

std::optional<int> RepZoomTarget(const QString &text)
{
    const double v = vtext::val(text);
    if (!(v > 0))
        return std::nullopt;
    if (!(v < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    const int z = int(std::trunc(v));
    if (z < 1)
        return std::nullopt;
    return z;
}

int RepViewerHeight(int innerHeight, int stripHeight)
{
    return qMax(0, innerHeight - stripHeight);
}

QString RepMailPdfName(bool documentSet)
{
    return documentSet ? QStringLiteral("Dokument.pdf") : QStringLiteral("Raport.pdf");
}

QString RepMailBaseFolder()
{
    QString &setting = RegSettings().FolderRoboczy;
    if (!setting.isEmpty())
        return setting;
    if (mailBaseFolder.isEmpty()) {
        const QString temp = qEnvironmentVariable("TEMP");
        mailBaseFolder = temp.isEmpty() ? QDir::tempPath() : temp;
    }
    return mailBaseFolder;
}

QString RepMailFolder()
{
    const QString base = RepMailBaseFolder();
    const uid_t uid = getuid();
    const QString folder = QDir(base).filePath(QStringLiteral("velonis-poczta-%1").arg(uid));
    const QByteArray path = QFile::encodeName(folder);
    auto refuse = [&](const char *why) -> QString {
        throw std::runtime_error(QStringLiteral("Nie można zapisać pliku PDF w folderze %1: %2")
                                     .arg(folder, QString::fromUtf8(why))
                                     .toStdString());
    };
    struct stat st { };
    if (lstat(path.constData(), &st) != 0) {
        if (mkdir(path.constData(), 0700) != 0)
            return refuse("nie można utworzyć folderu.");
        if (lstat(path.constData(), &st) != 0)
            return refuse("nie można utworzyć folderu.");
    }
    if (S_ISLNK(st.st_mode))
        return refuse("w jego miejscu jest dowiązanie.");
    if (!S_ISDIR(st.st_mode))
        return refuse("w jego miejscu jest plik.");
    if (st.st_uid != uid)
        return refuse("folder należy do innego użytkownika.");
    if ((st.st_mode & 077) != 0 && chmod(path.constData(), 0700) != 0)
        return refuse("nie można ograniczyć praw dostępu.");
    return folder;
}

namespace {

const char kSendPrefix[] = "wysylka-";

// A folder of an earlier send: a folder of the user's own (not a link) named by RepMailSendFolder,
// last changed before `before`.
bool oldSend(const QByteArray &path, uid_t uid, time_t before)
{
    struct stat st { };
    return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid
        && st.st_mtime < before;
}

} // namespace

int RepMailPrune(const QString &folder, const QDateTime &now)
{
    const time_t before = time_t(now.addDays(-kRepMailKeepDays).toSecsSinceEpoch());
    const uid_t uid = getuid();
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList({ QString::fromLatin1(kSendPrefix) + u'*' },
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (!oldSend(QFile::encodeName(path), uid, before))
            continue;
        // Qt follows no link inside it: a link is removed, never what it points to.
        if (QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

QString RepMailSendFolder()
{
    const QString folder = RepMailFolder();
    RepMailPrune(folder, QDateTime::currentDateTime());
    QByteArray name = QFile::encodeName(
        QDir(folder).filePath(QString::fromLatin1(kSendPrefix) + QStringLiteral("XXXXXX")));
    // mkdtemp makes a folder of a name no other has, with owner-only rights
    if (!mkdtemp(name.data()))
        throw std::runtime_error(
            QStringLiteral("Nie można zapisać pliku PDF w folderze %1: nie można utworzyć "
                           "folderu wysyłki.")
                .arg(folder)
                .toStdString());
    return QFile::decodeName(name);
}

void RepMailPdf(const QString &road, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString body = QStringLiteral("Poczta z załącznikiem");
    if (road == QLatin1String("2")) {
        vmail::SendOutlookMail(name, QString(), body, QStringList { path });
        return;
    }
    if (road == QLatin1String("3")) {
        vmail::SendOutlook2010Mail(name, QString(), body, QStringList { path });
        return;
    }
    // a mailto link cannot carry the file: every other road composes the message
    vmail::Message m;
    m.subject = name;
    m.attachments << path;
    QString reason;
    if (!vmail::compose(m, &reason))
        throw vmail::MailError(vmail::MailError::CannotCreateObject, reason);
}
