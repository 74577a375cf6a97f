// The core's error front over the platform's seam: traps keep the typed errors' numbers, and a
// report raised while one is being shown waits for it instead of being lost.

#include "core/errorreport.h"
#include "core/trap.h"
#include "platform/db/error.h"
#include "platform/errors/errors.h"

#include <QtTest>

#include <stdexcept>

class TestErrorReport : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function. It removes any handler a test installed, so the
    // next test starts without one.
    void cleanup();
    void trapKeepsTypedErrors();
    void reportDuringPresentationWaits();
};

void TestErrorReport::cleanup()
{
    verrors::setHandler(nullptr);
}

// Trapped returns false when the body throws and true when it runs without an exception, and it
// reports each failure once. A dao error keeps its number and its own source. A std::runtime_error
// gets the program's own source and its what() text as the description. The third argument shows
// up in neither the procedure nor the description.
void TestErrorReport::trapKeepsTypedErrors()
{
    verrors::Recorder recorder;
    QVERIFY(!Trapped(QStringLiteral("BaseLogin"),
        [] { dao::raise(dao::err::NotValidPassword, QStringLiteral("DAO.Workspace")); }));
    QVERIFY(!Trapped(
        QStringLiteral("karFADOK:KarRefresh"), [] { throw std::runtime_error("zepsute"); },
        QStringLiteral("ignorowane")));
    QVERIFY(Trapped(QStringLiteral("Nic"), [] {}));
    // Two reports, not three: the body that does not throw adds none.
    QCOMPARE(recorder.reports().size(), 2);
    const verrors::ErrorInfo &db = recorder.reports().at(0);
    QCOMPARE(db.number, dao::err::NotValidPassword);
    QCOMPARE(db.source, QStringLiteral("DAO.Workspace"));
    QCOMPARE(db.procedure, QStringLiteral("BaseLogin"));
    QVERIFY(db.description.startsWith(QStringLiteral("Nieprawidłowe hasło")));
    const verrors::ErrorInfo &own = recorder.reports().at(1);
    QCOMPARE(own.source, QStringLiteral("Velonis"));
    QCOMPARE(own.description, QStringLiteral("zepsute"));
    QCOMPARE(own.procedure, QStringLiteral("karFADOK:KarRefresh"));
}

// The installed presenter acts as the dialog. Four reports raised while it runs, two through the
// core's ErrorSet/ErrorReport and two through verrors, must not open nested dialogs. Each waiting
// report is shown only after the previous one closes, in the order it was raised.
void TestErrorReport::reportDuringPresentationWaits()
{
    QStringList events;
    ErrorPresenterInstall([&](const verrors::ErrorInfo &info) {
        events << QStringLiteral("pokaż ") + info.procedure;
        if (info.procedure == QLatin1String("Pierwszy")) {
            // A failing mail from the open dialog (the core's front) and a platform procedure
            // reporting through the seam itself.
            ErrorSet(429, QStringLiteral("Velonis"), QStringLiteral("poczta"));
            ErrorReport(QStringLiteral("SendOutlookMail"));
            verrors::errorSet(5, QStringLiteral("Velonis"), QStringLiteral("platforma"));
            verrors::errorReport(QStringLiteral("KarMarkAll"));
            QVERIFY(ErrorDialogShowing());
        }
        events << QStringLiteral("zamknij ") + info.procedure;
    });
    ErrorSet(3022, QStringLiteral("DAO.Recordset"), QStringLiteral("klucz"));
    ErrorReport(QStringLiteral("Pierwszy"));
    // Before ErrorReport returns, every waiting report has been shown and closed, and no dialog is
    // left open.
    QVERIFY(!ErrorDialogShowing());
    QCOMPARE(events,
        QStringList({ QStringLiteral("pokaż Pierwszy"), QStringLiteral("zamknij Pierwszy"),
            QStringLiteral("pokaż SendOutlookMail"), QStringLiteral("zamknij SendOutlookMail"),
            QStringLiteral("pokaż KarMarkAll"), QStringLiteral("zamknij KarMarkAll") }));
}

QTEST_GUILESS_MAIN(TestErrorReport)
#include "test_errorreport.moc"
