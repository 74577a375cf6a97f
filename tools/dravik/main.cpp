// The structure tool. With "A|" and a database path it upgrades that database without a window
// (the program starts it so and reads the outcome from the settings); with "--sample PATH" it
// creates a database filled with sample data; without arguments it shows its window.

#include "core/regstore.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/ui/translations.h"
#include "window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <cstdio>

namespace {

const char *const kUsage = "Użycie:\n"
                           "  dravik                      okno tworzenia i aktualizacji bazy\n"
                           "  dravik \"A|ścieżka\"          aktualizacja struktury bazy (hasło w "
                           "jednym wierszu na wejściu)\n"
                           "  dravik --sample ścieżka [--contractors N] [--products N] "
                           "[--documents N] [--lines N] [--shortlist nazwa]\n"
                           "                              nowa baza z danymi przykładowymi";

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int usageError(const QString &text)
{
    printError(text);
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
}

int runSample(const QStringList &args)
{
    if (args.size() < 2 || args.at(1).startsWith(QLatin1String("--")))
        return usageError(QStringLiteral("Brak ścieżki pliku nowej bazy danych."));
    const QString path = args.at(1);
    dravik::SampleOptions options;
    QString shortlistName;
    for (int i = 2; i < args.size(); i += 2) {
        const QString &name = args.at(i);
        if (i + 1 >= args.size())
            return usageError(QStringLiteral("Brak wartości opcji %1.").arg(name));
        const QString &value = args.at(i + 1);
        if (name == QLatin1String("--shortlist")) {
            shortlistName = value;
            continue;
        }
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < 0)
            return usageError(QStringLiteral("Nieprawidłowa liczba: %1.").arg(value));
        if (name == QLatin1String("--contractors"))
            options.contractors = number;
        else if (name == QLatin1String("--products"))
            options.products = number;
        else if (name == QLatin1String("--documents"))
            options.documents = number;
        else if (name == QLatin1String("--lines"))
            options.linesPerDocument = number;
        else
            return usageError(QStringLiteral("Nieznana opcja: %1.").arg(name));
    }
    const dao::FileKind kind = dao::probeFile(path);
    if (kind != dao::FileKind::Missing && kind != dao::FileKind::Empty) {
        printError(QStringLiteral("Plik %1 już istnieje; dane przykładowe zapisuje się tylko do "
                                  "nowej bazy.")
                       .arg(path));
        return 1;
    }
    try {
        dao::OpenOptions open;
        open.create = true;
        dao::Database db = dao::Database::open(path, open);
        dravik::upgradeDatabase(db);
        dravik::generateSample(db, options);
        if (!shortlistName.isEmpty())
            dravik::shortlistSample(db, shortlistName, QFileInfo(path).absoluteFilePath());
        db.close();
    } catch (const dao::Error &e) {
        printError(QStringLiteral("Nie udało się utworzyć bazy przykładowej %1. Błąd %2: %3")
                       .arg(path)
                       .arg(e.number())
                       .arg(e.description()));
        return 1;
    } catch (const std::exception &e) {
        printError(QStringLiteral("Nie udało się utworzyć bazy przykładowej %1: %2")
                       .arg(path, QString::fromLocal8Bit(e.what())));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (!args.isEmpty()) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Dravik bazy"));
        if (args.size() == 1 && args.first().startsWith(QLatin1String("A|"))) {
            QTextStream input(stdin);
            return dravik::runUpgradeCommand(args.first(), input);
        }
        if (args.first() == QLatin1String("--sample"))
            return runSample(args);
        return usageError(QStringLiteral("Nieznany argument: %1.").arg(args.first()));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravik bazy"));
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    vui::loadQtTranslations();
    dravik::StructureWindow window;
    window.show();
    return app.exec();
}
