// The program's entry point. The start-up sequence and the main window arrive with their own
// work; until then the program shows its empty main window.

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velonis VAT"));
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    QMainWindow window;
    window.setObjectName(QStringLiteral("mdiMenu"));
    window.setWindowTitle(QStringLiteral("Velonis VAT"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
