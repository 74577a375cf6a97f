// The program parameters dialog: the folder check before any write, the refresh interval and the
// timer, the window size, what a save applies at once (help file, grid fonts of open lists), and
// that a save writes only the settings the user changed.

#include "admin/dlgparpakiet.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/startservices.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcolor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using uitest::UiHarness;

namespace {

// An open list window that counts the grid refreshes it is sent.
class FakeList : public QWidget, public vui::GridRefreshTarget {
public:
    int refreshed = 0;
    void GridRefresh() override { ++refreshed; }
};

QString programKey()
{
    return RegSettings().ProgramKey;
}

dlgParPakiet *open(UiHarness &h)
{
    RegPakietKeyCreate();
    RegPakietKeyOpen();
    h.db().close();
    if (!BaseConnect(h.databasePath(), QString(), false, false))
        return nullptr;
    return vui::windows().load<dlgParPakiet>(
        QStringLiteral("dlgParPakiet"), [] { return new dlgParPakiet; });
}

} // namespace

class TestParPakiet : public QObject {
    Q_OBJECT

private slots:
    void folderCheck_data();
    void folderCheck();
    void refusedSaveWritesNothing();
    void intervalTickedAtZeroStopsTimer();
    void screenSizeMaximisesAndStoresEmpty();
    void saveAppliesHelpFileAndGridFonts();
    void untouchedSettingsStayAsStored();
};

void TestParPakiet::folderCheck_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty folders pass") << ""
                                        << ""
                                        << "";
    QTest::newRow("an existing folder passes") << "dir"
                                               << "dir"
                                               << "";
    QTest::newRow("a file is no folder") << "file"
                                         << ""
                                         << "Błędny folder programu.";
    QTest::newRow("a missing folder") << ""
                                      << "missing"
                                      << "Błędny folder plików pomocy.";
    QTest::newRow("program folder reported before help folder") << "missing"
                                                                << "file"
                                                                << "Błędny folder programu.";
}

void TestParPakiet::folderCheck()
{
    QFETCH(QString, program);
    QFETCH(QString, help);
    QFETCH(QString, message);
    UiHarness h;
    dlgParPakiet *w = open(h);
    QVERIFY(w);
    QDir(h.scratch().path()).mkdir(QStringLiteral("dir"));
    QFile f(h.scratch().file(QStringLiteral("file")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const auto path
        = [&](const QString &kind) { return kind.isEmpty() ? QString() : h.scratch().file(kind); };
    w->txtFolderPakiet->setText(path(program));
    w->txtFolderPomoc->setText(path(help));
    if (!message.isEmpty())
        h.prompts().answer(vui::Answer::Ok, message);
    QCOMPARE(w->Zapisz(), message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(RegRead(programKey(), QStringLiteral("Folder pakiet"), QStringLiteral("?")),
            path(program));
        QCOMPARE(RegSettings().FolderPomoc, path(help));
    } else {
        QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Błąd zapisu folderu"));
        QCOMPARE(h.prompts().asked().last().icon, vui::Icon::Exclamation);
        QCOMPARE(w->tabPar->currentIndex(), 1);
    }
}

void TestParPakiet::refusedSaveWritesNothing()
{
    UiHarness h;
    dlgParPakiet *w = open(h);
    QVERIFY(w);
    const QString colourBefore = RegSettings().KolorTla;
    w->kolTlo->setValue(255);
    w->cbNieZamykaj->click();
    w->txtFolderArch->setText(h.scratch().file(QStringLiteral("brak")));
    QVERIFY(w->cmdZastosuj->isEnabled());
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Błędny folder archiwum."));
    QVERIFY(!UiHarness::click(w, QStringLiteral("cmdOk")) || vui::windows().contains(w));
    QVERIFY(vui::windows().contains(w));
    QCOMPARE(RegRead(programKey(), RegKolorTlaName, QStringLiteral("?")), RegKolorTlaDefault);
    QCOMPARE(RegSettings().KolorTla, colourBefore);
    QCOMPARE(RegRead(programKey(), QStringLiteral("Nie zamykaj"), QStringLiteral("?")),
        QStringLiteral("0"));
    QCOMPARE(RegSettings().FolderArchiwum, QString());
}

void TestParPakiet::intervalTickedAtZeroStopsTimer()
{
    UiHarness h;
    RegPakietKeyCreate();
    RegSave(RegSettings().ProgramKey, QStringLiteral("Auto Refresh"), QStringLiteral("5"));
    dlgParPakiet *w = open(h);
    QVERIFY(w);
    QVERIFY(w->cbAutoRefresh->isChecked());
    QCOMPARE(w->txtAutoRefresh->value(), 5);
    h.host().mdiTimer()->start(60000);
    w->cbAutoRefresh->click(); // cleared: the interval goes to 0 and is disabled
    QCOMPARE(w->txtAutoRefresh->value(), 0);
    QVERIFY(!w->txtAutoRefresh->isEnabled());
    w->cbAutoRefresh->click(); // ticked again without raising the interval
    QVERIFY(w->txtAutoRefresh->isEnabled());
    QVERIFY(w->Zapisz());
    QCOMPARE(RegRead(programKey(), QStringLiteral("Auto Refresh"), QStringLiteral("?")),
        QStringLiteral("0"));
    QCOMPARE(RegSettings().OpcjaAutoRefresh, QStringLiteral("0"));
    QVERIFY(!h.host().mdiTimer()->isActive());
    // A typed interval above the limit becomes the limit.
    w->txtAutoRefresh->setFocus();
    QTest::keyClick(w->txtAutoRefresh, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->txtAutoRefresh, QStringLiteral("75"));
    w->txtAutoRefresh->interpretText();
    QVERIFY(w->txtAutoRefresh->value() <= 60);
}

void TestParPakiet::screenSizeMaximisesAndStoresEmpty()
{
    UiHarness h;
    RegPakietKeyCreate();
    RegSave(RegSettings().ProgramKey, QStringLiteral("Rozmiar MDI"), QStringLiteral("800x600"));
    dlgParPakiet *w = open(h);
    QVERIFY(w);
    QCOMPARE(w->cmbRozmiar->Text(), QStringLiteral("800x600"));
    QVERIFY(w->cmbRozmiar->setText(QStringLiteral("(rozmiar ekranu)")));
    QVERIFY(w->cmdZastosuj->isEnabled());
    QVERIFY(w->Zapisz());
    QVERIFY(!w->cmdZastosuj->isEnabled());
    QCOMPARE(RegRead(programKey(), QStringLiteral("Rozmiar MDI"), QStringLiteral("?")), QString());
    QVERIFY(h.host().window()->windowState() & Qt::WindowMaximized);
    // Reopened, the dialog shows the stored choice.
    vui::unloadWindow(w);
    auto *again = vui::windows().load<dlgParPakiet>(
        QStringLiteral("dlgParPakiet"), [] { return new dlgParPakiet; });
    QCOMPARE(again->cmbRozmiar->Text(), QStringLiteral("(rozmiar ekranu)"));
}

void TestParPakiet::saveAppliesHelpFileAndGridFonts()
{
    UiHarness h;
    dlgParPakiet *w = open(h);
    QVERIFY(w);
    auto *list
        = vui::windows().load<FakeList>(QStringLiteral("karSWKON"), [] { return new FakeList; });
    QDir(h.scratch().path()).mkdir(QStringLiteral("pomoc"));
    w->txtFolderPomoc->setText(h.scratch().file(QStringLiteral("pomoc")));
    w->cmbKarFontSize->setValue(QStringLiteral("12"));
    // Colour 1 is the standard window colours: the preview takes the window background.
    w->kolTlo->setValue(255);
    QCOMPARE(w->txtPole->palette().color(QPalette::Base), QColor(255, 0, 0));
    w->kolTlo->setValue(vui::kNoColor);
    QCOMPARE(
        w->txtPole->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdOk")));
    QCOMPARE(RegSettings().KolorTla, QStringLiteral("1"));
    QCOMPARE(
        HelpFile(), h.scratch().file(QStringLiteral("pomoc")) + QStringLiteral("/Velonis.html"));
    QCOMPARE(RegSettings().OpcjaCzcionkaKartoteki, QStringLiteral("12"));
    QCOMPARE(list->refreshed, 1);
}

// Settings the controls cannot show as stored (a mail mode and a font size no list offers, a flag
// written as "-1", a start window of another version) survive saves of another setting, in the
// store and in memory.
void TestParPakiet::untouchedSettingsStayAsStored()
{
    UiHarness h;
    RegPakietKeyCreate();
    const QList<QPair<QString, QString>> odd {
        { QStringLiteral("Bez MAPI"), QStringLiteral("4") },
        { QStringLiteral("Nie zamykaj"), QStringLiteral("-1") },
        { QStringLiteral("Rozmiar czcionki kartoteki"), QStringLiteral("9") },
        { QStringLiteral("Okno start"), QStringLiteral("karINNE") },
    };
    for (const auto &v : odd)
        RegSave(programKey(), v.first, v.second);
    RegPakietKeyOpen();
    dlgParPakiet *w = open(h);
    QVERIFY(w);
    for (int colour : { 255, 65280 }) {
        w->kolTlo->setValue(colour);
        QVERIFY(w->Zapisz());
        QCOMPARE(RegRead(programKey(), RegKolorTlaName, QString()), QString::number(colour));
        for (const auto &v : odd)
            QCOMPARE(RegRead(programKey(), v.first, QStringLiteral("?")), v.second);
        QCOMPARE(RegSettings().OpcjaBezMAPI, QStringLiteral("4"));
        QCOMPARE(RegSettings().OpcjaCzcionkaKartoteki, QStringLiteral("9"));
    }
    // The one the user changes is written.
    w->cbNieZamykaj->click();
    QVERIFY(w->Zapisz());
    QCOMPARE(RegRead(programKey(), QStringLiteral("Nie zamykaj"), QStringLiteral("?")),
        QStringLiteral("1"));
    QCOMPARE(RegRead(programKey(), QStringLiteral("Bez MAPI"), QStringLiteral("?")),
        QStringLiteral("4"));
}

QTEST_MAIN(TestParPakiet)
#include "test_admin_parpakiet.moc"
