#include "core/startservices.h"

#include "core/regstore.h"
#include "platform/shell/shell.h"
#include "platform/ui/prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace {

// HTML, which every desktop opens in its browser; the manual beside it is "Velonis.pdf".
const QString kHelpFileName = QStringLiteral("Velonis.html");

QString &helpFileSlot()
{
    static QString path;
    return path;
}

QString checkText(const QString &path)
{
    return QStringLiteral("Sprawdź czy plik: ") + path
        + QStringLiteral(" jest dostępny. Sprawdź foldery programu - menu Narzędzia, polecenie "
                         "Parametry programu.");
}

} // namespace

void KolorTlaOdczyt()
{
    RegSettings().KolorTla = RegRead(RegSettings().ProgramKey, RegKolorTlaName, RegKolorTlaDefault);
}

void HelpFileUstaw()
{
    const QString folder = vshell::normalizePath(RegSettings().FolderPomoc);
    if (!folder.isEmpty())
        helpFileSlot() = folder + QLatin1Char('/') + kHelpFileName;
    else
        helpFileSlot()
            = QCoreApplication::applicationDirPath() + QStringLiteral("/Help/") + kHelpFileName;
}

QString HelpFile()
{
    return helpFileSlot();
}

bool DocFileOpen(const QString &fileName, const QString &folder, const QString &hint)
{
    // The folder as given, joined by one separator: an empty folder names "/" + the file, which
    // the message shows as it is.
    const QString path = vshell::normalizePath(folder) + QLatin1Char('/') + fileName;
    const QString caption = QStringLiteral("Błąd otwarcia pliku");
    if (!QFileInfo(path).isFile()) {
        vui::msgBox(checkText(path), vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, caption);
        return false;
    }
    if (!vshell::hasAssociatedProgram(path)) {
        // The number the shell gives for "no program is associated with that kind of file".
        constexpr int kNoAssociation = 31;
        vui::msgBox(checkText(path) + QLatin1Char(' ') + hint, vui::Buttons::Ok,
            vui::Icon::Information, vui::Answer::NoAnswer,
            caption + QStringLiteral(" [") + QString::number(kNoAssociation) + QLatin1Char(']'));
        return false;
    }
    return true;
}

void MdiSizeSet(QWidget *mainWindow, const QString &size)
{
    if (!mainWindow)
        return;
    QSize outer;
    if (size == QLatin1String("640x480"))
        outer = QSize(640, 480);
    else if (size == QLatin1String("800x600"))
        outer = QSize(800, 600);
    else if (size == QLatin1String("1024x768"))
        outer = QSize(1024, 768);
    const Qt::WindowStates state = mainWindow->windowState()
        & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (!outer.isValid()) {
        mainWindow->setWindowState(state | Qt::WindowMaximized);
        return;
    }
    mainWindow->setWindowState(state);
    // Outer size: the frame the window system draws around the client area counts.
    const QSize frame = mainWindow->frameGeometry().size() - mainWindow->geometry().size();
    mainWindow->resize(outer - frame);
}
