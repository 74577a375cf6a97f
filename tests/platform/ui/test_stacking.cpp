// Owned windows under a window manager (run by tests/support/underwm.sh on a virtual X server
// with openbox): an editor, a print dialog or a picker stays above its owner when the user clicks
// the owner, as the window manager sees it (WM_TRANSIENT_FOR and the stacking order).

#include "platform/ui/modal.h"
#include "platform/ui/windows.h"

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
};

QTEST_MAIN(TestStacking)
#include "test_stacking.moc"
