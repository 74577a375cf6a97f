#include "core/errortexts.h"

#include "core/endpoints.h"
#include "core/program.h"
#include "core/regstore.h"
#include "platform/text/inifile.h"

#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kMaxExplanation = 3999;
// The explanations fit in a few kilobytes; a larger file is not the suite's.
constexpr qint64 kMaxFile = 1024 * 1024;
const QString kBuiltIn = QStringLiteral(":/velonis/Errormsg.txt");

// The bytes of the explanations file at path, when it is a regular file (reached through a link
// or not) of a sane size. A FIFO or a device put in the shared suite folder is never opened for
// reading in a way that waits: the error dialog would hang on it.
std::optional<QByteArray> readExplanations(const QString &path)
{
    if (path.startsWith(QLatin1Char(':'))) {
        QFile builtIn(path);
        if (!builtIn.open(QIODevice::ReadOnly))
            return std::nullopt;
        return builtIn.readAll();
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFile)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxFile + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxFile)
        return std::nullopt;
    return bytes;
}

bool isRegularFile(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

QString ErrorMsgPath()
{
    const QString folder = RegSettings().FolderPakiet;
    if (!folder.isEmpty()) {
        const QString installed = QDir(folder).filePath(ErrorMsgFileName);
        if (isRegularFile(installed))
            return installed;
    }
    return kBuiltIn;
}

QString ErrorSection(const QString &source)
{
    if (source.startsWith(QLatin1String("DAO"), Qt::CaseSensitive))
        return QStringLiteral("DAO");
    if (source == ProgramProduct)
        return QStringLiteral("Program");
    return source;
}

QString ErrorOpisPolskiFrom(
    const QString &path, const QString &section, qint32 number, bool logKept)
{
    if (!QFile::exists(path))
        return QStringLiteral("Brak dostępu do pliku opisów błędów: ")
            + QDir::toNativeSeparators(path)
            + QStringLiteral(" - sprawdź czy we wskazanym folderze znaduje się plik Errormsg.txt.");
    QString text;
    try {
        // A file that is no regular file of the suite (or changed into one meanwhile) gives way
        // to the program's own explanations.
        std::optional<QByteArray> bytes = readExplanations(path);
        if (!bytes)
            bytes = readExplanations(kBuiltIn);
        vtext::IniFile ini;
        ini.setText(vtext::decodeAnsi(bytes.value_or(QByteArray())));
        text = ini.value(section, QString::number(number)).left(kMaxExplanation);
    } catch (...) {
        text.clear(); // an unreadable file explains nothing
    }
    if (!text.isEmpty())
        return text;
    const QString opening = section == QLatin1String("DAO")
        ? QStringLiteral("Błąd dostępu lub przetwarzania danych. ")
        : QStringLiteral("Błąd programu. ");
    QString note = opening
        + QStringLiteral("Jeżeli nie jesteś w stanie określić przyczyny błędu wyślij informację o "
                         "okolicznościach jego występowania na adres: ")
        + EndpointErrorMail();
    // A log is asked for only where one is kept: with logging off there is none to attach.
    if (logKept)
        note += QStringLiteral("\r\n Do poczty załącz plik dziennika błędów: Error.log.");
    return note;
}

QString ErrorOpisPolski(const QString &section, qint32 number, bool logKept)
{
    return ErrorOpisPolskiFrom(ErrorMsgPath(), section, number, logKept);
}
