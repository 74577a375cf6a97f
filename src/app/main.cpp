// The program's entry point: the start-up sequence, then the event loop until the main window
// closes.

#include "app/startup.h"
#include "core/about.h"
#include "core/program.h"
#include "platform/ui/prompts.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle);
    QApplication::setApplicationVersion(ProgramVersionText());
    QApplication::setDesktopFileName(QStringLiteral("velonis-vat"));
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    vui::loadQtTranslations();
    // Themed icons where the desktop names no theme (a bare X session, a window manager alone).
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(ProgramIcon());
    vui::setProgramTitle(ProgramTitle);
    if (!Main())
        return 0;
    return app.exec();
}
