// Owned windows under a window manager (run by tests/support/underwm.sh on a virtual X server
// with openbox): an editor, a print dialog or a picker stays above its owner when the user clicks
// the owner, as the window manager sees it (WM_TRANSIENT_FOR and the stacking order); and the
// program's own windows, on the sample database, never take the main window off the screen.

#include "core/connection.h"
#include "desk.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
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

// Lets the window manager map, frame, stack and activate what was asked of it.
void settle()
{
    QTest::qWait(400);
}

void clickOwner(QWidget *owner)
{
    owner->raise();
    owner->activateWindow();
    settle();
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
        settle();
        QCOMPARE(transientFor(owned), quint64(main.winId()));

        // The user clicks the main window behind: the owned window stays in front of it.
        clickOwner(&main);
        const QList<quint64> stack = stackingOrder();
        QVERIFY2(stack.contains(main.winId()) && stack.contains(owned->winId()),
            qPrintable(xprop({ QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") })));
        QVERIFY(stack.indexOf(owned->winId()) > stack.indexOf(main.winId()));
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
        settle();
        QCOMPARE(transientFor(picker), quint64(doc->winId()));
        for (QWidget *clicked : { static_cast<QWidget *>(&main), doc }) {
            clickOwner(clicked);
            const QList<quint64> stack = stackingOrder();
            QVERIFY(stack.indexOf(doc->winId()) > stack.indexOf(main.winId()));
            QVERIFY(stack.indexOf(picker->winId()) > stack.indexOf(doc->winId()));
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
        settle();
        QCOMPARE(wmState(s.main), QStringLiteral("Normal"));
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
        settle();
        // A list opened over the editor (Ctrl+K).
        s.main->action(QStringLiteral("mnuSloKontrah"))->trigger();
        QVERIFY(desk::window("karSWKON"));
        settle();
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
        settle();
        // The editor closed after its save or stands as it was, never iconified.
        QCOMPARE(wmState(s.main), QStringLiteral("Normal"));
        QVERIFY2(wmState(doc) != QLatin1String("Iconic"), qPrintable(wmState(doc)));
        desk::click(print, "cmdAnuluj");
        settle();
        QCOMPARE(wmState(s.main), QStringLiteral("Normal"));
        QVERIFY2(wmState(doc) != QLatin1String("Iconic"), qPrintable(wmState(doc)));
        QVERIFY(s.main->isVisible() && !s.main->isMinimized());
    }
};

QTEST_MAIN(TestStacking)
#include "test_stacking.moc"
