#pragma once
// Qt's own texts in Polish: the file, folder, printer and colour dialogs and the context menus of
// text boxes are Qt's, and speak English unless Qt's Polish catalogue is installed. The three
// programs of the suite call this once, right after creating their application object.
//
// Header only, so that the update tool, which links no library of the program, can use it too.

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vui {

// Loads Qt's Polish catalogue ("qtbase_pl.qm" from Qt's translations folder, the Debian package
// qt6-translations-l10n) into the application. False when it is not there: Qt's texts then stay
// in English and nothing else changes.
inline bool loadQtTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    auto *translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace vui
