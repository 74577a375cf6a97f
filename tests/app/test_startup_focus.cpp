// The first start on a virtual X server (tests/support/underwm.sh), with the real modal dialogs and
// message boxes of the login: each is answered only once it has the keyboard, as a person types
// only where the keyboard is; when the login is over, the keyboard is in the main window. It runs
// under openbox and on an X server with no window manager, where nothing gives the keyboard back
// when the login's last dialog closes (a desktop whose manager gives it to no window does the same).

#include "core/usersfixture.h"

#include "app/startup.h"
#include "core/connection.h"
#include "core/instance.h"
#include "core/login.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/mdimenu.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/qtprompts.h"
#include "support/uiharness.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <functional>

using uitest::UiHarness;

namespace {

QString xpropRoot(const QString &property)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), { QStringLiteral("-root"), property });
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool windowManagerRuns()
{
    return xpropRoot(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains(QStringLiteral("window id"));
}

// The window the window manager gave the keyboard (the root's _NET_ACTIVE_WINDOW); 0 for none.
quint64 activeWindowId()
{
    const QString out = xpropRoot(QStringLiteral("_NET_ACTIVE_WINDOW"));
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+")).match(out.section(QLatin1Char('#'), 1));
    return m.hasMatch() ? m.captured().toULongLong(nullptr, 16) : 0;
}

// Answers the login's modal windows in order. Each step waits until its window is the active one
// (the window manager gave it the keyboard) and then answers it; a window that never gets the
// keyboard is recorded and closed, so that the start goes on and the test fails.
class Person : public QObject {
public:
    struct Step {
        QString window; // object name of the dialog, or "QMessageBox"
        std::function<void(QWidget &)> answer;
    };

    explicit Person(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start(50);
    }

    QStringList faults;
    bool done() const { return m_steps.isEmpty(); }

private:
    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            m_waited = 0;
            return;
        }
        const QString expected = m_steps.isEmpty() ? QString() : m_steps.first().window;
        const QString name = qobject_cast<QMessageBox *>(modal) ? QStringLiteral("QMessageBox")
                                                                : modal->objectName();
        // Ten seconds for the window manager, on a busy machine too.
        const bool late = ++m_waited >= 200;
        if (name != expected) {
            if (late) {
                faults << QStringLiteral("%1: okno nieoczekiwane").arg(name);
                m_waited = 0;
                modal->close();
            }
            return;
        }
        if (QApplication::activeWindow() != modal) {
            if (!late)
                return;
            faults << QStringLiteral("%1: bez klawiatury").arg(expected);
        }
        m_waited = 0;
        // Answered from an event of its own: the answer may open the next modal window, whose
        // event loop must leave this timer free to answer that one.
        QTimer::singleShot(0, modal, [modal, answer = m_steps.takeFirst().answer] { answer(*modal); });
    }

    QList<Step> m_steps;
    QTimer m_timer;
    int m_waited = 0;
};

} // namespace

class TestStartupFocus : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        usersfixture::resetCore();
        WindowCatalogClear();
    }
    void cleanup()
    {
        InstanceStopListening();
        usersfixture::resetCore();
        WindowCatalogClear();
    }
    void firstLoginLeavesKeyboardInMainWindow();
};

void TestStartupFocus::firstLoginLeavesKeyboardInMainWindow()
{
    UiHarness h(uitest::bare());
    // The real dialogs and message boxes, each in its own event loop, as the program shows them.
    const vui::ModalDriver driver = vui::setModalDriver(nullptr);
    vui::QtPrompts real;
    vui::Prompts *scripted = vui::setPrompts(&real);

    const QString path = h.scratch().file(QStringLiteral("Przykładowa baza.db"));
    {
        dravik::createOrUpgrade(path);
        dao::Database db = dao::Database::open(path);
        dravik::SampleOptions sample;
        sample.documents = 2;
        dravik::generateSample(db, sample);
        dravik::shortlistSample(db, QStringLiteral("Przykładowa baza"), path);
        db.close();
    }
    const auto typeInto = [](QWidget &w, const char *name, const QString &text) {
        QLineEdit *e = UiHarness::find<QLineEdit>(&w, QString::fromLatin1(name));
        e->setFocus();
        QTest::keyClicks(e, text);
    };
    Person person({
        { QStringLiteral("dlgUserLista"),
            [](QWidget &d) {
                UiHarness::find<vui::KelList>(&d, QStringLiteral("lstUzyt"))->setValue(QStringLiteral("AD"));
                UiHarness::click(&d, QStringLiteral("cmdOk"));
            } },
        { QStringLiteral("dlgUserHaslo"), [](QWidget &d) { UiHarness::click(&d, QStringLiteral("cmdOK")); } },
        { QStringLiteral("QMessageBox"), [](QWidget &d) { QTest::keyClick(&d, Qt::Key_Return); } },
        { QStringLiteral("dlgBazaHaslo"),
            [&typeInto](QWidget &d) {
                typeInto(d, "txtOpis", QStringLiteral("start1"));
                typeInto(d, "txtHaslo", QStringLiteral("start1"));
                UiHarness::click(&d, QStringLiteral("cmdOK"));
            } },
    });

    QPointer<MdiMenu> w = Main();
    vui::setPrompts(scripted);
    vui::setModalDriver(driver);
    QVERIFY(w);
    QVERIFY(person.done());
    QVERIFY2(person.faults.isEmpty(), qPrintable(person.faults.join(QStringLiteral("; "))));
    QCOMPARE(UserCode, QStringLiteral("AD"));
    // The login's windows are gone; the keyboard is in the main window (Alt+B opens Baza).
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), w.data(), 10000);
    if (windowManagerRuns())
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowId(), quint64(w->winId()), 10000);
    delete w.data();
}

QTEST_MAIN(TestStartupFocus)
#include "test_startup_focus.moc"
