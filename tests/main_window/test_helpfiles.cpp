// The help commands against the guide the build puts beside the program: each of "Spis treści",
// "Indeks", F1 and "Podręcznik użytkownika (pdf)" hands an existing file of the program's Help
// folder to the desktop, and the HTML guide stands on its own (its pictures inside, its links
// pointing at its own headings).

#include "core/regstore.h"
#include "core/startservices.h"
#include "main_window/mdimenu.h"
#include "support/uiharness.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>

using uitest::UiHarness;

class TestHelpFiles : public QObject {
    Q_OBJECT

private slots:
    void commandsOpenShippedFiles();
    void guideStandsAlone();
};

namespace {

// <the program's folder>/Help of the build tree, where the build copies the guide.
QString programHelpFolder()
{
    return QStringLiteral(VELONIS_PROGRAM_DIR "/Help");
}

} // namespace

void TestHelpFiles::commandsOpenShippedFiles()
{
    uitest::HarnessOptions o;
    o.fakeHost = false;
    UiHarness h(o);
    MdiMenu w;
    const QString saved = RegSettings().FolderPomoc;
    RegSettings().FolderPomoc = programHelpFolder();
    HelpFileUstaw();
    h.fakeBin().setMimeDefaults(
        QStringLiteral("text/html=firefox-esr.desktop;application/pdf=org.gnome.Evince.desktop"));
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));

    const QString html = QDir(programHelpFolder()).filePath(QStringLiteral("Velonis.html"));
    const QString pdf = QDir(programHelpFolder()).filePath(QStringLiteral("Velonis.pdf"));
    const struct {
        const char *command;
        std::function<void()> run;
        QString file;
    } cases[] = {
        { "Spis treści", [&] { w.action(QStringLiteral("mnuPomocSpis"))->trigger(); }, html },
        { "Indeks", [&] { w.action(QStringLiteral("mnuPomocIndeks"))->trigger(); }, html },
        { "F1", [&] { QTest::keyClick(&w, Qt::Key_F1); }, html },
        { "Podręcznik", [&] { w.action(QStringLiteral("mnuPomocPodrecznik"))->trigger(); }, pdf },
    };
    // What the desktop was asked to open (its type lookups aside).
    const auto opened = [&] {
        QList<QStringList> files;
        for (const auto &call : h.fakeBin().calls())
            if (call.program == QLatin1String("xdg-open"))
                files << call.arguments;
        return files;
    };
    for (const auto &c : cases) {
        h.fakeBin().clear();
        c.run();
        QTRY_COMPARE(opened(), QList<QStringList> { { c.file } });
        QVERIFY2(QFileInfo(c.file).isFile() && QFileInfo(c.file).size() > 0, c.command);
    }
    // Not one "file not found" on the way.
    QVERIFY(h.prompts().asked().isEmpty());
    RegSettings().FolderPomoc = saved;
}

void TestHelpFiles::guideStandsAlone()
{
    QFile f(QDir(programHelpFolder()).filePath(QStringLiteral("Velonis.html")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    // Copied into a help folder on its own, the page keeps its pictures: each is inside it.
    const QRegularExpression img(QStringLiteral("<img[^>]*\\bsrc=\"([^\"]*)\""));
    int pictures = 0;
    for (auto m = img.globalMatch(page); m.hasNext(); ++pictures) {
        const QString src = m.next().captured(1);
        QVERIFY2(src.startsWith(QLatin1String("data:image/png;base64,")), qPrintable(src.left(80)));
    }
    QVERIFY(pictures >= 8);
    // Every link of the contents and of the index leads to a heading of the page.
    QSet<QString> ids;
    const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (auto m = id.globalMatch(page); m.hasNext();)
        ids.insert(m.next().captured(1));
    const QRegularExpression href(QStringLiteral("\\bhref=\"#([^\"]+)\""));
    int links = 0;
    for (auto m = href.globalMatch(page); m.hasNext(); ++links) {
        const QString target = m.next().captured(1);
        QVERIFY2(ids.contains(target), qPrintable(target));
    }
    QVERIFY(links > 0);
    QVERIFY(page.contains(QStringLiteral("id=\"indeks\"")));
}

QTEST_MAIN(TestHelpFiles)
#include "test_helpfiles.moc"
