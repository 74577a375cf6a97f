#include "core/errortexts.h"

#include "core/endpoints.h"
#include "core/program.h"
#include "core/regstore.h"
#include "platform/text/inifile.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qsizetype kMaxExplanation = 3999;

} // namespace

QString ErrorMsgPath()
{
    const QString folder = RegSettings().FolderPakiet;
    if (!folder.isEmpty()) {
        const QString installed = QDir(folder).filePath(ErrorMsgFileName);
        if (QFile::exists(installed))
            return installed;
    }
    return QStringLiteral(":/velonis/Errormsg.txt");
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
        vtext::IniFile ini;
        ini.load(path);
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
