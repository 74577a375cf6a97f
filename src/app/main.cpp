// The program's entry point: the start-up sequence, then the event loop until the main window
// closes.

#include "app/startup.h"
#include "core/program.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A file that outgrows the user's size limit is a failed write the report layer reports
    // (EFBIG), not a signal that ends the program with the work unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle);
    QApplication::setApplicationVersion(ProgramVersionText());
    QApplication::setDesktopFileName(QStringLiteral("velonis-vat"));
    ProgramLook();
    if (!Main())
        return 0;
    return app.exec();
}
