#include "core/errorlog.h"

#include "core/errortexts.h"
#include "core/program.h"
#include "core/regstore.h"
#include "platform/text/inifile.h"
#include "platform/text/vb.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool writableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString uniqueSection(const vtext::IniFile &ini, const QDateTime &now)
{
    const QString date = vtext::formatShortDate(now.date());
    const QString minute = date + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm"));
    if (!ini.sections().contains(minute, Qt::CaseInsensitive))
        return minute;
    const QString second
        = date + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
    if (!ini.sections().contains(second, Qt::CaseInsensitive))
        return second;
    for (int n = 2;; ++n) {
        const QString counted = second + QStringLiteral(" (%1)").arg(n);
        if (!ini.sections().contains(counted, Qt::CaseInsensitive))
            return counted;
    }
}

} // namespace

QString ErrorLogFolder()
{
    const QString suite = RegSettings().FolderPakiet;
    if (!suite.isEmpty() && writableFolder(suite))
        return QDir::cleanPath(suite);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Kelva Software/Brelmont");
    QDir().mkpath(data);
    return data;
}

QString ErrorLogPath()
{
    return QDir(ErrorLogFolder()).filePath(ErrorLogFileName);
}

QString ErrorLogProgramText()
{
    return vui::programTitle() + QStringLiteral(" ver. ") + ProgramVersionText();
}

QString ErrorLogWrite(const QString &path, const ErrorLogEntry &entry, const QDateTime &now)
{
    vtext::IniFile ini;
    ini.load(path);
    const QString section = uniqueSection(ini, now);
    ini.setValue(section, QStringLiteral("Program"), entry.program);
    ini.setValue(section, QStringLiteral("Źródło"), entry.source);
    ini.setValue(section, QStringLiteral("Numer"), entry.number);
    ini.setValue(section, QStringLiteral("Obiekt"), entry.object);
    ini.setValue(section, QStringLiteral("Opis"), entry.description);
    return ini.save() ? section : QString();
}
