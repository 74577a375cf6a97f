// Owned windows under a window manager (run by tests/support/underwm.sh on a virtual X server
// with openbox): an editor, a print dialog or a picker stays above its owner when the user clicks
// the owner, as the window manager sees it (WM_TRANSIENT_FOR and the stacking order); and the
// program's own windows, on the sample database, never take the main window off the screen; a
// question belongs to the window whose action asked it, also right after another question.

#include "core/connection.h"
#include "desk.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/qtprompts.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

// One property of a window (or of the root window) as xprop prints it.
QString xprop(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), arguments);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QList<quint64> windowIds(const QString &text)
{
    QList<quint64> ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch &m : hex.globalMatch(text))
        ids << m.captured().toULongLong(nullptr, 16);
    return ids;
}

// The managed windows from the bottom of the stack to its top.
QList<quint64> stackingOrder()
{
    const QString out = xprop({ QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") });
    return windowIds(out.section(QLatin1Char('#'), 1));
}

quint64 transientFor(const QWidget *w)
{
    const QString out = xprop({ QStringLiteral("-id"), QString::number(w->winId()),
        QStringLiteral("WM_TRANSIENT_FOR") });
    return windowIds(out.section(QLatin1Char('#'), 1)).value(0);
}

// The state the window manager gives the window ("Normal", "Iconic"; empty when unmapped and
// withdrawn).
QString wmState(const QWidget *w)
{
    const QString out = xprop({ QStringLiteral("-id"), QString::number(w->winId()),
        QStringLiteral("WM_STATE") });
    const QRegularExpression state(QStringLiteral("window state: (\\w+)"));
    return state.match(out).captured(1);
}

// True once the window manager manages the window (it stands in the manager's stacking list).
bool managed(const QWidget *w)
{
    return stackingOrder().contains(w->winId());
}

// True when upper stands above lower in the window manager's stacking order.
bool above(const QWidget *upper, const QWidget *lower)
{
    const QList<quint64> stack = stackingOrder();
    const qsizetype u = stack.indexOf(upper->winId());
    const qsizetype l = stack.indexOf(lower->winId());
    return u >= 0 && l >= 0 && u > l;
}

// The user clicks the owner: it is raised and gets the keyboard. Waited for until the window
// manager has done it (a busy machine's manager takes its time), never for a fixed while; the
// request is repeated meanwhile, as a user clicks again, since the manager may refuse one that
// reaches it while it still maps the window shown just before.
bool clickOwner(QWidget *owner)
{
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        owner->raise();
        owner->activateWindow();
        if (QTest::qWaitFor([owner] { return QApplication::activeWindow() == owner; }, 1000))
            return true;
    }
    return desk::waitActive(owner);
}

QWidget *editor(const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    w->setWindowTitle(name);
    w->resize(400, 300);
    new QLabel(name, w);
    return w;
}

// The print dialog's kind of window: a dialog of fixed size without its own min/max buttons.
QWidget *printDialog()
{
    auto *d = new QDialog;
    d->setObjectName(QStringLiteral("rapPrint"));
    d->setWindowTitle(QStringLiteral("Drukuj..."));
    d->setWindowFlags((d->windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
        & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    d->setFixedSize(480, 340);
    return d;
}

// A person at the keyboard answering the program's real message boxes: each box is answered
// (its escape button, as Esc would) only once the window manager has given it the keyboard, and
// the window it belongs to is noted.
class PersonAnswering : public QObject {
public:
    PersonAnswering()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start(50);
    }

    QStringList owners; // the object name of each box's window, in the order asked
    QStringList faults;

private:
    void tick()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_answering) {
            m_waited = 0;
            return;
        }
        if (QApplication::activeWindow() != box && ++m_waited < 1200) // a minute
            return;
        if (QApplication::activeWindow() != box)
            faults << box->text() + QStringLiteral(": bez klawiatury");
        m_waited = 0;
        m_answering = box;
        owners << (box->parentWidget() ? box->parentWidget()->window()->objectName() : QString());
        QTimer::singleShot(0, box, [box] { box->escapeButton()->click(); });
    }

    QTimer m_timer;
    QPointer<QMessageBox> m_answering;
    int m_waited = 0;
};

} // namespace

class TestStacking : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
            "run under tests/support/underwm.sh");
        QVERIFY2(!xprop({ QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
                      .contains(QLatin1String("not found")),
            "no window manager");
    }

    void ownedWindowStaysAboveItsOwner_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("document editor") << false;
        QTest::newRow("print dialog") << true;
    }

    void ownedWindowStaysAboveItsOwner()
    {
        QFETCH(bool, dialog);
        QMainWindow main;
        main.setObjectName(QStringLiteral("mdiMenu"));
        main.setWindowTitle(QStringLiteral("Velonis VAT"));
        main.setGeometry(50, 50, 900, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        QWidget *owned = dialog ? printDialog() : editor(QStringLiteral("dokFADOK"));
        vui::showOwned(owned, &main);
        QVERIFY(QTest::qWaitForWindowExposed(owned));
        QTRY_VERIFY_WITH_TIMEOUT(managed(&main) && managed(owned), 60000);
        QCOMPARE(transientFor(owned), quint64(main.winId()));

        // The user clicks the main window behind: the owned window stays in front of it.
        QVERIFY(clickOwner(&main));
        QTRY_VERIFY2_WITH_TIMEOUT(above(owned, &main),
            qPrintable(xprop({ QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") })),
            60000);
        // An editor is still a window with its own buttons: it can be maximised.
        if (!dialog)
            QVERIFY(owned->windowFlags() & Qt::WindowMaximizeButtonHint);
        else
            QVERIFY(!(owned->windowFlags() & Qt::WindowMaximizeButtonHint));
        delete owned;
    }

    // A picker opened from an editor stays above the editor, and both above the main window,
    // whichever of the two below is clicked.
    void chainOfOwners()
    {
        QMainWindow main;
        main.setWindowTitle(QStringLiteral("Velonis VAT"));
        main.setGeometry(50, 50, 900, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QWidget *doc = editor(QStringLiteral("dokFADOK"));
        vui::showOwned(doc, &main);
        QWidget *picker = editor(QStringLiteral("dajSWKON"));
        vui::showOwned(picker, doc);
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        QTRY_VERIFY_WITH_TIMEOUT(managed(&main) && managed(doc) && managed(picker), 60000);
        QCOMPARE(transientFor(picker), quint64(doc->winId()));
        for (QWidget *clicked : { static_cast<QWidget *>(&main), doc }) {
            QVERIFY(clickOwner(clicked));
            QTRY_VERIFY_WITH_TIMEOUT(above(doc, &main) && above(picker, doc), 60000);
        }
        delete doc;
    }

    // Saving with "Drukuj" ticked and opening a list over an open editor: the main window stays
    // on the screen, normal, and so does the editor (an owned window iconified takes its owner
    // with it).
    void programStaysOnScreen()
    {
        desk::Session s;
        s.firstStart(20);
        QVERIFY(QTest::qWaitForWindowExposed(s.main.data()));
        QTRY_COMPARE_WITH_TIMEOUT(wmState(s.main), QStringLiteral("Normal"), 60000);
        dao::Recordset buyer = BaseDatabase.openRecordset(
            QStringLiteral("SELECT symbol FROM swkon WHERE Indgko = 1 ORDER BY symbol LIMIT 1"));
        QVERIFY(!buyer.eof());
        const QString buyerSymbol = buyer.value(0).toString();

        s.main->action(QStringLiteral("mnuKarDokum"))->trigger();
        QWidget *list = desk::window("karFADOK");
        QVERIFY(list);
        desk::click(list, "cmdNowy");
        QWidget *doc = desk::window("dokFADOK");
        QVERIFY(doc);
        QVERIFY(desk::waitActive(doc));
        // A list opened over the editor (Ctrl+K): the main window comes to the front with it. Once
        // the window manager has made it active it has also done what was asked before (an
        // owned window iconified would be so by then).
        s.main->action(QStringLiteral("mnuSloKontrah"))->trigger();
        QVERIFY(desk::window("karSWKON"));
        QVERIFY(desk::waitActive(s.main));
        QCOMPARE(wmState(s.main), QStringLiteral("Normal"));
        QCOMPARE(wmState(doc), QStringLiteral("Normal"));

        desk::click(doc, "cmdWpiszKon");
        desk::pick("dajSWKON", buyerSymbol);
        desk::click(doc, "cmdPozNowa");
        QWidget *poz = desk::window("dokFAPOZ");
        QVERIFY(poz);
        desk::click(poz, "cmdNowa");
        desk::click(poz, "cmdWpiszPro");
        desk::pick("dajSWPRO", QStringLiteral("T00003"));
        desk::ctl<vui::KelNumber>(poz, "txtIlosc")->setValue(2);
        desk::click(poz, "cmdDodaj");
        desk::click(poz, "cmdZamknij");
        desk::ctl<QCheckBox>(doc, "cbDrukuj")->setChecked(true);
        desk::click(doc, "cmdZapisz");
        QWidget *print = desk::window("rapPrint");
        QVERIFY(print);
        QVERIFY(desk::waitActive(print));
        // The editor closed after its save or stands as it was, never iconified.
        QCOMPARE(wmState(s.main), QStringLiteral("Normal"));
        QVERIFY2(wmState(doc) != QLatin1String("Iconic"), qPrintable(wmState(doc)));
        const QPointer<QWidget> printing = print;
        desk::click(print, "cmdAnuluj");
        // The keyboard goes back to a window of the program once the print dialog is gone.
        QTRY_VERIFY_WITH_TIMEOUT(
            QApplication::activeWindow() && QApplication::activeWindow() != printing, 60000);
        QCOMPARE(wmState(s.main), QStringLiteral("Normal"));
        QVERIFY2(wmState(doc) != QLatin1String("Iconic"), qPrintable(wmState(doc)));
        QVERIFY(s.main->isVisible() && !s.main->isMinimized());
    }

    // The editor's save asks a question, and right after it, from code that names no window, a
    // second one (the cash register's "only the last document" question): both belong to the
    // editor, and the keyboard is back in the editor after them, so that Esc closes the editor and
    // not the document list behind it. A caller that names its window keeps it.
    void questionAfterQuestionStaysWithItsWindow()
    {
        desk::Session s;
        s.firstStart(20);
        s.main->action(QStringLiteral("mnuKarDokum"))->trigger();
        QWidget *list = desk::window("karFADOK");
        QVERIFY(list);
        for (int round = 0; round < 2; ++round) {
            desk::click(list, "cmdNowy");
            QWidget *doc = desk::window("dokFADOK");
            QVERIFY(doc);
            QVERIFY(desk::waitActive(doc));

            vui::QtPrompts real;
            vui::Prompts *scripted = vui::setPrompts(&real);
            {
                PersonAnswering person;
                vui::msgBox(QStringLiteral("Dokument nie ma określonego terminu płatności. Zapisać "
                                           "dokument?"),
                    vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QString(), doc);
                // The moment after the first box closed, before the window manager gave the
                // keyboard back to the editor (on a busy machine the next question comes first):
                // no window of the program is active.
                QApplication::setActiveWindow(nullptr);
                vui::msgBox(QStringLiteral("Ustawiona jest opcja modyfikacji tylko ostatniego "
                                           "dokumentu kasowego. Zapisać dokument sprzedaży?"),
                    vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No);
                // Named by its caller: the main window's own question stays the main window's.
                if (round == 1)
                    vui::msgBox(QStringLiteral("Pytanie okna głównego"), vui::Buttons::YesNo,
                        vui::Icon::Question, vui::Answer::No, QString(), s.main);
                vui::setPrompts(scripted);
                QVERIFY2(person.faults.isEmpty(), qPrintable(person.faults.join(u'\n')));
                QStringList expected { QStringLiteral("dokFADOK"), QStringLiteral("dokFADOK") };
                if (round == 1)
                    expected << QStringLiteral("mdiMenu");
                QCOMPARE(person.owners, expected);
            }
            if (round == 1) {
                // The keyboard went to the main window with its question; the user goes back to
                // the editor.
                QVERIFY(desk::waitActive(s.main));
                doc->activateWindow();
            }
            // The keyboard is back in the editor: Esc closes it and the list stays.
            QVERIFY(desk::waitActive(doc));
            QVERIFY(desk::keyClick(QApplication::focusWidget(), Qt::Key_Escape));
            QTRY_VERIFY(!desk::window("dokFADOK") || !desk::window("dokFADOK")->isVisible());
            QVERIFY(desk::window("karFADOK"));
        }
    }
};

QTEST_MAIN(TestStacking)
#include "test_stacking.moc"
