// The program's entry point: the start-up sequence, then the event loop until the main window
// closes.

#include "app/startup.h"
#include "core/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle);
    QApplication::setApplicationVersion(ProgramVersionText());
    QApplication::setDesktopFileName(QStringLiteral("velonis-vat"));
    ProgramLook();
    if (!Main())
        return 0;
    return app.exec();
}
