// The splash window, the about box, the program icon and the update tool's version report.

#include "core/about.h"
#include "core/endpoints.h"
#include "core/splash.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QFrame>
#include <QProcess>
#include <QPushButton>

namespace {

// Checks the splash window, the about box, the program icon and the update tool's version report
// against fixed texts, fonts, flags and sizes given in twips. hasPicture, used by most of the
// checks, counts a label as showing a picture only when its pixmap is not null and at least one
// pixel, after conversion to ARGB32, has a nonzero alpha. The splash is shown with SplashShow and
// looked up by its name "frmSplash" in the window registry. For the about box, each test registers
// its answer with the harness's onModal before calling AboutShow, so the checks inside the
// callback run while the dialog is open.
bool hasPicture(const QLabel *label)
{
    const QPixmap pm = label->pixmap();
    if (pm.isNull())
        return false;
    // Something was drawn: not every pixel is transparent.
    const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

class TestAboutSplash : public QObject {
    Q_OBJECT

private slots:
    void programIcon();
    void splash();
    void splashUnloadsOnClick_data();
    void splashUnloadsOnClick();
    void about_data();
    void about();
    void aboutClosesOnEnterAndEsc_data();
    void aboutClosesOnEnterAndEsc();
    void aboutLink();
    void plenorVersion();
};

// The icon must give a drawn pixmap of exactly each requested side: 16 must come back as 16×16, so
// a smaller pixmap fails the size comparison even if something is drawn.
void TestAboutSplash::programIcon()
{
    const QIcon icon = ProgramIcon();
    QVERIFY(!icon.isNull());
    for (int side : { 16, 48, 256 }) {
        QLabel label;
        label.setPixmap(icon.pixmap(side, side));
        QVERIFY2(hasPicture(&label), qPrintable(QString::number(side)));
        QCOMPARE(label.pixmap().size(), QSize(side, side));
    }
}

void TestAboutSplash::splash()
{
    uitest::UiHarness h(uitest::noDatabase());
    SplashShow();
    auto *w = vui::windows().find<FrmSplash>(QStringLiteral("frmSplash"));
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(w->isWindow());
    QVERIFY(!w->parentWidget());
    // Frameless, not in the taskbar, fixed 6705 × 3615 twips.
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w->windowType(), Qt::SplashScreen);
    QCOMPARE(w->size(), QSize(vui::twipsToPixels(6705), vui::twipsToPixels(3615)));
    // Equal minimum and maximum sizes keep the window at the fixed size checked just above.
    QCOMPARE(w->minimumSize(), w->maximumSize());

    QCOMPARE(w->lblWersja->text(), QStringLiteral("Wersja 2.17.0"));
    QVERIFY(w->lblWersja->alignment() & Qt::AlignRight);
    QVERIFY(w->lblWersja->font().bold());
    QCOMPARE(w->lblWersja->font().pointSizeF(), 9.75);
    for (const char *name : { "ImgPakiet", "Image1", "imgLogo", "ImgKelva" })
        QVERIFY2(hasPicture(uitest::UiHarness::find<QLabel>(w, QString::fromLatin1(name))), name);
    QVERIFY(!w->labOchrona->text().isEmpty());

    // Loaded once: a second show keeps the same window.
    SplashShow();
    // A second SplashShow must reuse the registered window rather than build another.
    QCOMPARE(vui::windows().find(QStringLiteral("frmSplash")), w);
    QPointer<FrmSplash> alive(w);
    SplashUnload();
    QVERIFY(!vui::windows().find(QStringLiteral("frmSplash")));
    // The registry forgets the window at once, but the object may be deleted later, so the
    // QPointer is polled until it clears.
    QTRY_VERIFY(!alive);
    SplashUnload(); // nothing loaded: nothing happens
}

void TestAboutSplash::splashUnloadsOnClick_data()
{
    QTest::addColumn<QString>("target");
    // Each row clicks a different part of the splash: the window itself, one picture and the
    // version label; any of them must unload it.
    QTest::newRow("window") << "frmSplash";
    QTest::newRow("picture") << "Image1";
    QTest::newRow("version label") << "lblWersja";
}

void TestAboutSplash::splashUnloadsOnClick()
{
    QFETCH(QString, target);
    uitest::UiHarness h(uitest::noDatabase());
    SplashShow();
    QWidget *w = vui::windows().find(QStringLiteral("frmSplash"));
    QVERIFY(w);
    // Waits until the window is mapped so that the synthetic click reaches it.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QPointer<QWidget> alive(w);
    QTest::mouseClick(uitest::UiHarness::find(w, target), Qt::LeftButton);
    QVERIFY(!vui::windows().find(QStringLiteral("frmSplash")));
    QTRY_VERIFY(!alive);
}

void TestAboutSplash::about_data()
{
    QTest::addColumn<QString>("title");
    // The title comes from setProgramTitle and labTitle prefixes it with "BRL ", so the second row
    // expects "BRL Velonis VAT(1)".
    QTest::newRow("first copy") << "Velonis VAT";
    QTest::newRow("second copy") << "Velonis VAT(1)";
}

void TestAboutSplash::about()
{
    QFETCH(QString, title);
    uitest::UiHarness h(uitest::noDatabase());
    vui::setProgramTitle(title);
    bool shown = false;
    h.onModal(QStringLiteral("frmAbout"), [&](QDialog &d) {
        shown = true;
        auto *a = qobject_cast<FrmAbout *>(&d);
        QVERIFY(a);
        // The dialog gets the harness host as its parent even though AboutShow is passed a null
        // parent.
        QCOMPARE(a->parentWidget(), &h.host());
        QCOMPARE(a->windowTitle(), QStringLiteral("O programie"));
        QCOMPARE(a->size(), QSize(vui::twipsToPixels(5895), vui::twipsToPixels(3870)));
        QCOMPARE(a->minimumSize(), a->maximumSize());
        QVERIFY(
            !(a->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(a->labTitle->text(), QStringLiteral("BRL ") + title);
        QVERIFY(a->labTitle->font().bold());
        QCOMPARE(a->Label2->text(), QStringLiteral("program pakietu Brelmont"));
        QCOMPARE(a->lblVersion->text(), QStringLiteral("Wersja: 2.17.0"));
        QVERIFY(hasPicture(a->picIcon));
        QCOMPARE(a->labKelva->toolTip(), EndpointWebPage());
        QVERIFY(a->labKelva->font().underline());
        QCOMPARE(a->labKelva->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!a->labKelva->text().isEmpty());
        QCOMPARE(uitest::UiHarness::find<QFrame>(a, QStringLiteral("Line1"))->frameShape(),
            QFrame::HLine);
        QVERIFY(a->cmdOK->isDefault());
        QCOMPARE(a->cmdOK->text(), QStringLiteral("OK"));
        // Clicking OK closes the dialog, which lets AboutShow return so that shown can be checked.
        a->cmdOK->click();
    });
    AboutShow(nullptr);
    QVERIFY(shown);
    // Unloaded after it closed.
    QVERIFY(!vui::windows().find(QStringLiteral("frmAbout")));
}

void TestAboutSplash::aboutClosesOnEnterAndEsc_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    // Enter reaches the default OK button and accepts; Esc rejects.
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestAboutSplash::aboutClosesOnEnterAndEsc()
{
    QFETCH(int, key);
    QFETCH(int, result);
    uitest::UiHarness h(uitest::noDatabase());
    h.onModal(QStringLiteral("frmAbout"), [&](QDialog &d) {
        QTest::keyClick(&d, Qt::Key(key));
        // The key press has already closed the dialog by the time these checks run, still inside
        // the callback.
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), result);
    });
    AboutShow(&h.host());
}

void TestAboutSplash::aboutLink()
{
    uitest::UiHarness h(uitest::noDatabase());
    // The fake bin records the external programs the code starts, and their arguments, instead of
    // running them.
    h.fakeBin();
    h.onModal(QStringLiteral("frmAbout"), [&](QDialog &d) {
        auto *a = qobject_cast<FrmAbout *>(&d);
        QTest::mouseClick(a->labKelva, Qt::LeftButton);
        QVERIFY(h.fakeBin().waitForCalls(1));
        QCOMPARE(h.fakeBin().calls().first().program, QStringLiteral("xdg-open"));
        QCOMPARE(h.fakeBin().calls().first().arguments.value(0), EndpointWebPage());
        // Starting the browser must not leave an override cursor behind.
        QVERIFY(!QApplication::overrideCursor());
        // A browser that cannot be started: the user is told, not left waiting.
        h.fakeBin().setExitCode(3);
        h.prompts().answer(vui::Answer::Ok,
            QStringLiteral("Nie można otworzyć adresu ") + EndpointWebPage() + QStringLiteral("."));
        QTest::mouseClick(a->labKelva, Qt::LeftButton);
        QVERIFY(h.fakeBin().waitForCalls(2));
        // Exactly one prompt for the failed start, and the about box stays open after it.
        QCOMPARE(h.prompts().asked().size(), 1);
        QCOMPARE(h.prompts().asked().last().icon, vui::Icon::Exclamation);
        QVERIFY(a->isVisible());
        // Accepting closes the about box so that AboutShow returns.
        a->accept();
    });
    AboutShow(nullptr);
}

void TestAboutSplash::plenorVersion()
{
    QProcess p;
    // The tool's path comes from a build macro; it is given 30 seconds to print its version.
    p.start(QStringLiteral(VELONIS_PLENOR_EXE), { QStringLiteral("--version") });
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The whole standard output is compared, including the trailing newline.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("Velonis VAT 2.17.0\n"));
}

// QTEST_MAIN builds the application and runs the private slots in declared order; the moc include
// is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestAboutSplash)
#include "test_aboutsplash.moc"
