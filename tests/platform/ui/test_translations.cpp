// Qt's own dialogs and menus speak Polish: the catalogue the install script provides is found
// and loaded.

#include "platform/ui/translations.h"

#include <QtTest>

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void qtTextsInPolish();
};

void TestTranslations::qtTextsInPolish()
{
    const char *const texts[][2] = {
        { "QFileDialog", "Look in:" },
        { "QFileDialog", "File &name:" },
        { "QFileSystemModel", "Date Modified" },
        { "QWidgetTextControl", "&Copy" },
        { "QPrintDialog", "Print" },
    };
    for (const auto &t : texts)
        QCOMPARE(QCoreApplication::translate(t[0], t[1]), QString::fromLatin1(t[1]));
    QVERIFY(vui::loadQtTranslations());
    // The file dialog's texts, a text box's context menu and the printer dialog, as the user
    // meets them.
    for (const auto &t : texts)
        QVERIFY2(QCoreApplication::translate(t[0], t[1]) != QLatin1String(t[1]), t[1]);
    QCOMPARE(QCoreApplication::translate("QFileSystemModel", "Date Modified"),
        QStringLiteral("Data modyfikacji"));
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
