#include "admin/workfiles.h"

#include "admin/schedule.h"
#include "core/regstore.h"
#include "platform/ui/host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <sys/stat.h>

namespace admin {

QString workingFolder()
{
    Settings &settings = RegSettings();
    if (normalizedFolder(settings.FolderRoboczy).isEmpty()) {
        QString folder = qEnvironmentVariable("TEMP");
        if (folder.isEmpty()) {
            folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
            QDir().mkpath(folder);
        }
        settings.FolderRoboczy = folder;
    }
    return normalizedFolder(settings.FolderRoboczy);
}

WorkFile::~WorkFile()
{
    if (!keep && !path.isEmpty())
        QFile::remove(path);
}

OwnerOnlyFiles::OwnerOnlyFiles()
    : m_previous(::umask(077))
{
}

OwnerOnlyFiles::~OwnerOnlyFiles()
{
    ::umask(m_previous);
}

void setStatus(const QString &text)
{
    if (vui::MainWindowHost *host = vui::host())
        host->setStatusText(text);
    if (!text.isEmpty())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void normalPointer()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

void message(const QString &text, vui::Icon icon, const QString &title)
{
    vui::msgBox(text, vui::Buttons::Ok, icon, vui::Answer::NoAnswer, title);
}

} // namespace admin
