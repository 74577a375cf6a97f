// The program's entry point. The start-up sequence and the main window arrive with their own
// work; until then the program installs its error dialog and shows its empty main window.

#include "core/errorreport.h"
#include "core/program.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    ErrorDialogInstall();
    QMainWindow window;
    window.setObjectName(QStringLiteral("mdiMenu"));
    window.setWindowTitle(ProgramTitle);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
