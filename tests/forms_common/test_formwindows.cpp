// Window management by name: find, close all, show and hide, minimise the others, open a list
// window once, open a dictionary modally.

#include "forms_common/formwindows.h"
#include "platform/ui/modal.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

using uitest::UiHarness;

namespace {

// A window that may refuse to close, as an editor whose save question was cancelled.
class Window : public QDialog, public vui::DictionaryWindow {
public:
    // The refuse flag decides whether closeEvent ignores close requests. The name becomes the
    // objectName, which is what FormFind, FormsVisibleByName, loadedNames and vui::windows().find
    // go by.
    explicit Window(const QString &name, bool refuse = false)
        : m_refuse(refuse)
    {
        setObjectName(name);
    }
    // Required by vui::DictionaryWindow; these tests need no reaction to it.
    void BaseChange() override { }
    // Keeps the code and title exactly as given, so slownikShow can check what SlownikShow passed
    // to the dictionary it opened.
    void UstawProgram(const QString &code, const QString &title) override
    {
        program = code;
        caption = title;
    }
    QString program, caption;

protected:
    // An ignored event leaves the window open, so FormCloseAll and SlownikShow see a window that
    // would not close, as after a cancelled save question.
    void closeEvent(QCloseEvent *event) override
    {
        if (m_refuse)
            event->ignore();
        else
            QDialog::closeEvent(event);
    }

private:
    bool m_refuse;
};

// Registering with vui::windows() is what makes the window visible to the by-name functions;
// showing it matters for FormsVisibleByName and FormsMinimizeOther, which test visibility and
// window state.
Window *load(const QString &name, bool refuse = false)
{
    auto *w = new Window(name, refuse);
    vui::windows().add(w);
    w->show();
    return w;
}

// Follows the order of vui::windows(), so the exact lists compared in the tests also check order:
// "mdiMenu" comes first, then windows in the order loaded.
QStringList loadedNames()
{
    QStringList names;
    for (QWidget *w : vui::windows().windows())
        names << w->objectName();
    return names;
}

} // namespace

class TestFormWindows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void find();
    void closeAll();
    void closeAllReportsRefusal();
    void visibleByName();
    void minimizeOther();
    void kartotekaOnce();
    void slownikShow();
    void slownikKeptOpenShowsNothing();

private:
    // Rebuilt before each test and destroyed after it, so windows loaded by one test are gone
    // before the next.
    std::unique_ptr<UiHarness> m_h;
};

void TestFormWindows::init()
{
    // These tests only manage windows and need no database.
    m_h = std::make_unique<UiHarness>(uitest::noDatabase());
}

void TestFormWindows::cleanup()
{
    m_h.reset();
}

void TestFormWindows::find()
{
    Window *w = load(QStringLiteral("karFADOK"));
    QWidget *found = &m_h->host();
    // The result is written through the reference only on a match; on a miss the previous value
    // stays, which the next line checks.
    QVERIFY(!FormFind(QStringLiteral("karfadok"), found)); // letter case counts
    QCOMPARE(found, &m_h->host()); // left unchanged
    QVERIFY(FormFind(QStringLiteral("karFADOK"), found));
    QCOMPARE(found, w);
}

void TestFormWindows::closeAll()
{
    load(QStringLiteral("karSWKON"));
    Window *keep = load(QStringLiteral("dlgBazaWlas"));
    load(QStringLiteral("dokSWKON"));
    // Every loaded window except keep and "mdiMenu" is closed; true means none refused.
    QVERIFY(FormCloseAll(keep));
    QCOMPARE(
        loadedNames(), QStringList({ QStringLiteral("mdiMenu"), QStringLiteral("dlgBazaWlas") }));
    QVERIFY(FormCloseAll());
    QCOMPARE(loadedNames(), QStringList({ QStringLiteral("mdiMenu") }));
}

void TestFormWindows::closeAllReportsRefusal()
{
    load(QStringLiteral("dokFADOK"), true);
    load(QStringLiteral("karFADOK"));
    // One refusal makes the result false, yet karFADOK, loaded after the refusing window, is still
    // closed: the closing goes on past a refusal.
    QVERIFY(!FormCloseAll());
    QCOMPARE(loadedNames(), QStringList({ QStringLiteral("mdiMenu"), QStringLiteral("dokFADOK") }));
}

void TestFormWindows::visibleByName()
{
    Window *picker = load(QStringLiteral("dajSWKON"));
    Window *editor = load(QStringLiteral("dokFAPOZ"));
    Window *list = load(QStringLiteral("karSWKON"));
    // "daj" hides dajSWKON, so part of a name is enough; "SWkon" leaves karSWKON visible because
    // the match is case-sensitive.
    FormsVisibleByName(QStringLiteral("daj"), false);
    FormsVisibleByName(QStringLiteral("dokFAPOZ"), false);
    FormsVisibleByName(QStringLiteral("SWkon"), false); // letter case counts
    QVERIFY(!picker->isVisible());
    QVERIFY(!editor->isVisible());
    QVERIFY(list->isVisible());
    FormsVisibleByName(QStringLiteral("dokFAPOZ"), true);
    QVERIFY(editor->isVisible());
}

void TestFormWindows::minimizeOther()
{
    load(QStringLiteral("dlgZnajdz"));
    load(QStringLiteral("dlgParRejSp"));
    Window *picker = load(QStringLiteral("dajSWPRO"));
    Window *frameless = load(QStringLiteral("frmSplash"));
    // Changing window flags hides a Qt widget, so it has to be shown again.
    frameless->setWindowFlag(Qt::FramelessWindowHint);
    frameless->show();
    // An editor owned by the main window: minimising it would take the main window with it.
    auto *editor = new Window(QStringLiteral("dokFADOK"));
    vui::showOwned(editor, &m_h->host());
    // dlgZnajdz and dlgParRejSp vanish from the list, so these are closed rather than minimised.
    // Only the picker ends up minimised; the frameless window, the owned editor and the main
    // window keep their state.
    FormsMinimizeOther();
    QCOMPARE(loadedNames(),
        QStringList({ QStringLiteral("mdiMenu"), QStringLiteral("dajSWPRO"),
            QStringLiteral("frmSplash"), QStringLiteral("dokFADOK") }));
    QVERIFY(picker->windowState() & Qt::WindowMinimized);
    QVERIFY(!(frameless->windowState() & Qt::WindowMinimized));
    QVERIFY(!(editor->windowState() & Qt::WindowMinimized));
    QVERIFY(!(m_h->host().windowState() & Qt::WindowMinimized));
}

void TestFormWindows::kartotekaOnce()
{
    int made = 0;
    // Counts the windows created, to prove that a second request for an open name reuses the
    // window.
    auto factory = [&made]() -> QWidget * {
        ++made;
        return new QWidget;
    };
    // The main window must be shown for its MDI area to activate sub-windows.
    m_h->host().show();
    KartotekaShow(factory, QStringLiteral("karSWPRO"));
    QWidget *list = vui::windows().find(QStringLiteral("karSWPRO"));
    QVERIFY(list);
    auto *frame = qobject_cast<QMdiSubWindow *>(list->parentWidget());
    QVERIFY(frame);
    QVERIFY(frame->isMaximized());
    KartotekaShow(factory, QStringLiteral("karSWKON"));
    KartotekaShow(factory, QStringLiteral("karSWPRO")); // brought to the front, not reloaded
    // One for karSWPRO and one for karSWKON; the repeated karSWPRO made none.
    QCOMPARE(made, 2);
    QCOMPARE(m_h->host().mdiArea()->activeSubWindow(), frame);
    // On the reuse path the call must still leave painting enabled and no override cursor behind.
    QVERIFY(list->updatesEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestFormWindows::slownikShow()
{
    // A dictionary open from the menu is closed and comes back modal over the editor.
    load(QStringLiteral("sloSWWKS"));
    Window *owner = load(QStringLiteral("dokSWKON"));
    QString program, caption;
    // Runs when sloSWWKS is shown modally; accepting ends the modal loop so SlownikShow can
    // return.
    m_h->onModal(QStringLiteral("sloSWWKS"), [&](QDialog &d) {
        auto &w = dynamic_cast<Window &>(d);
        program = w.program;
        caption = w.caption;
        QCOMPARE(d.parentWidget(), owner);
        d.accept();
    });
    // The dictionary already open from the menu is closed and a new one comes from the factory. It
    // gets the code "FA" and is shown modally with owner as its parent. Once the dialog ends, it
    // is no longer registered.
    SlownikShow([] { return new Window(QStringLiteral("sloSWWKS")); }, QStringLiteral("sloSWWKS"),
        owner, QStringLiteral("FA"));
    QCOMPARE(program, QStringLiteral("FA"));
    // The caption is chosen by SlownikShow for this name, not passed by the test.
    QCOMPARE(caption, QStringLiteral("Wyróżniki księgowe"));
    QVERIFY(!vui::windows().find(QStringLiteral("sloSWWKS")));
}

void TestFormWindows::slownikKeptOpenShowsNothing()
{
    // This dictionary refuses to close, so SlownikShow cannot replace it: the factory is never
    // called and the open window stays registered.
    Window *open = load(QStringLiteral("sloSWJED"), true);
    bool made = false;
    SlownikShow(
        [&made] {
            made = true;
            return new Window(QStringLiteral("sloSWJED"));
        },
        QStringLiteral("sloSWJED"), &m_h->host(), QString());
    QVERIFY(!made);
    QCOMPARE(vui::windows().find(QStringLiteral("sloSWJED")), open);
}

QTEST_MAIN(TestFormWindows)
#include "test_formwindows.moc"
