/*
 * Helpers for the whole-program tests: they find named controls, click them, type text key by key
 * and send focus events, and they read a PDF print-out back as text to match expected lines.
 * Session ties these to one run of the program. Its constructor sends every print to a file
 * printer in the harness's scratch folder. firstStart builds the sample database, queues the
 * handlers for the login dialogs and starts the main window. The destructor resets the shared
 * global state, so the next Session in the same process starts clean.
 */
#include "desk.h"

#include "app/startup.h"
#include "core/connection.h"
#include "core/instance.h"
#include "core/login.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/ui/kellist.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>

#include <algorithm>

namespace desk {

void click(QObject *root, const char *name)
{
    uitest::UiHarness::click(root, QString::fromLatin1(name));
}

bool waitActive(QWidget *window)
{
    // Waits up to 60 000 ms; on timeout qFail records the failure, and the caller must stop when
    // it gets false.
    if (QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 60000))
        return true;
    QTest::qFail(qPrintable(window->objectName() + QStringLiteral(" never became the active window")),
        __FILE__, __LINE__);
    return false;
}

bool keyClick(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!waitActive(target->window()))
        return false;
    QTest::keyClick(target, key, modifiers);
    return true;
}

void type(QWidget *box, const QString &text)
{
    // The box is cleared first so the text replaces its content; other widget types are not
    // cleared.
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->clear();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->clear();
    // Key events carrying each character, as QTest::keyClicks cannot send Polish letters.
    for (const QChar c : text) {
        // Key_unknown carrying the character as text, so the box inserts the event's text whatever
        // the keyboard layout.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

void focusOut(QWidget *w)
{
    // Sent straight to the widget, so its leave-the-box handling runs without moving the real
    // focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

void pick(const char *pickerName, const QString &symbol)
{
    QWidget *picker = window(pickerName);
    // A missing picker fails the test, and the macro returns before anything is typed.
    QVERIFY2(picker, pickerName);
    type(ctl(picker, "txtSymbol"), symbol);
    click(picker, "cmdWybierz");
    click(picker, "cmdWpisz");
}

QStringList pdfLines(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
    // Waits at most 30 s. If pdftotext is absent or fails, no output is read and the list comes
    // back empty.
    p.waitForFinished(30000);
    QStringList lines;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}

void expectLines(const QStringList &printed, const QStringList &expected)
{
    for (const QString &l : expected)
        QVERIFY2(
            std::any_of(printed.cbegin(), printed.cend(),
                [&](const QString &p) { return p == l || p.startsWith(l + QLatin1Char(' ')); }),
            qPrintable(QStringLiteral("„%1” not printed in:\n%2").arg(l, printed.join(u'\n'))));
}

Session::Session()
    : h(uitest::bare())
    , printer(h.scratch().file(QStringLiteral("wydruki")))
{
    // Creates the folder the file printer writes into.
    QDir().mkpath(h.scratch().file(QStringLiteral("wydruki")));
    // The previous printers are kept so the destructor can put them back.
    previousPrinters = report::setPrinters(&printer);
    report::setProgramPrinterName(QString());
}

Session::~Session()
{
    // The QPointer is null when the main window is already gone, so it is not deleted twice.
    if (main)
        delete main.data();
    InstanceStopListening();
    usersfixture::resetCore();
    WindowCatalogClear();
    SpRejestrBiezacy = SpRejestr();
    report::setPrinters(previousPrinters);
    report::setProgramPrinterName(QString());
}

void Session::firstStart(int documents)
{
    const QString path = h.scratch().file(QStringLiteral("Przykładowa baza.db"));
    {
        dravik::createOrUpgrade(path);
        dao::Database db = dao::Database::open(path);
        dravik::SampleOptions sample;
        sample.documents = documents;
        dravik::generateSample(db, sample);
        dravik::shortlistSample(db, QStringLiteral("Przykładowa baza"), path);
        db.close();
    }
    // The handlers are registered before Main() because the login dialogs are modal and appear
    // during startup.
    h.onModal(QStringLiteral("dlgUserLista"), [](QDialog &d) {
        ctl<vui::KelList>(&d, "lstUzyt")->setValue(QStringLiteral("AD"));
        click(&d, "cmdOk");
    });
    h.onModal(QStringLiteral("dlgUserHaslo"), [](QDialog &d) { click(&d, "cmdOK"); });
    h.prompts().answer(vui::Answer::Ok, LoginSetPasswordText);
    h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
        type(ctl(&d, "txtOpis"), QStringLiteral("start1"));
        type(ctl(&d, "txtHaslo"), QStringLiteral("start1"));
        click(&d, "cmdOK");
    });
    main = Main();
    QVERIFY(main);
    QVERIFY(BaseConnected);
    QCOMPARE(UserCode, QStringLiteral("AD"));
    QCOMPARE(main->cmbSpRejestr()->Text(), QStringLiteral("Sprzedaż krajowa"));
}

} // namespace desk
