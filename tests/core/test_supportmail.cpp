// The support question by mail in each mode of "Bez MAPI", on the fake desktop programs, and
// the message when no mail program answers.

#include "core/regstore.h"
#include "core/supportmail.h"
#include "platform/mail/mail.h"
#include "support/uiharness.h"

#include <QDir>

class TestSupportMail : public QObject {
    Q_OBJECT

private slots:
    void sentByMode_data();
    void sentByMode();
    void noMailProgramIsReported_data();
    void noMailProgramIsReported();
};

// Mode "1" opens a mailto link with xdg-open. Modes "2" and "3" call xdg-email with a body. "0",
// empty and any other value call xdg-email without a body.
void TestSupportMail::sentByMode_data()
{
    QTest::addColumn<QString>("bezMapi");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // The subject is "Pytanie BRL ", then the program title, then " wersja 2.17.0"; the last row
    // shows the title "Velonis VAT(1)" placed inside it.
    const QString subject = QStringLiteral("Pytanie BRL Velonis VAT wersja 2.17.0");
    const QString body = QStringLiteral("<Tutaj wpisz treść pytania>");
    const QString to = QStringLiteral("pomoc@example.com");
    // The link's subject lacks "BRL" and the link has no body.
    QTest::newRow("1 mailto") << "1"
                              << "Velonis VAT"
                              << "xdg-open"
                              << QStringList { "mailto:pomoc@example.com?subject=Pytanie%20Velonis"
                                               "%20VAT%20wersja%202.17.0" };
    QTest::newRow("1 mailto, second copy")
        << "1"
        << "Velonis VAT(1)"
        << "xdg-open"
        << QStringList { "mailto:pomoc@example.com?subject=Pytanie%20Velonis%20VAT%281%29%20wersja"
                         "%202.17.0" };
    QTest::newRow("2 outlook") << "2"
                               << "Velonis VAT"
                               << "xdg-email"
                               << QStringList { "--utf8", "--subject", subject, "--body", body,
                                      to };
    QTest::newRow("3 outlook 2010")
        << "3"
        << "Velonis VAT"
        << "xdg-email" << QStringList { "--utf8", "--subject", subject, "--body", body, to };
    QTest::newRow("0 mapi") << "0"
                            << "Velonis VAT"
                            << "xdg-email" << QStringList { "--utf8", "--subject", subject, to };
    QTest::newRow("empty mapi") << ""
                                << "Velonis VAT"
                                << "xdg-email"
                                << QStringList { "--utf8", "--subject", subject, to };
    QTest::newRow("unexpected mapi, second copy")
        << "x"
        << "Velonis VAT(1)"
        << "xdg-email"
        << QStringList { "--utf8", "--subject", "Pytanie BRL Velonis VAT(1) wersja 2.17.0", to };
}

void TestSupportMail::sentByMode()
{
    QFETCH(QString, bezMapi);
    QFETCH(QString, title);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    uitest::UiHarness h(uitest::noDatabase());
    // Sets up the fake desktop programs so the call is recorded rather than run.
    h.fakeBin();
    RegSettings().OpcjaBezMAPI = bezMapi;
    vui::setProgramTitle(title);
    SupportMailSend();
    // Waits for the call to arrive, then checks that exactly one was made, with no message and the
    // busy cursor removed.
    QVERIFY(h.fakeBin().waitForCalls(1));
    QCOMPARE(h.fakeBin().calls().size(), 1);
    QCOMPARE(h.fakeBin().calls().first().program, program);
    QCOMPARE(h.fakeBin().calls().first().arguments, arguments);
    QVERIFY(h.prompts().asked().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

void TestSupportMail::noMailProgramIsReported_data()
{
    QTest::addColumn<QString>("bezMapi");
    QTest::addColumn<int>("exitCode"); // -1: the desktop helper is not installed
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("cause"); // what the message opens with
    // The missing-program text opens the message when a helper cannot be started and when xdg-open
    // exits with a nonzero code. A nonzero exit of xdg-email gets the unavailable text instead.
    const QString missing = vmail::mailProgramMissingText();
    QTest::newRow("mailto, no xdg-open")
        << "1" << -1 << "Nie można uruchomić programu xdg-open" << missing;
    QTest::newRow("mapi, no xdg-email")
        << "0" << -1 << "Nie można uruchomić programu xdg-email" << missing;
    QTest::newRow("mailto, no mail program")
        << "1" << 3 << "program xdg-open zakończył się kodem 3" << missing;
    QTest::newRow("mapi, mail program failed") << "0" << 4
                                               << "program xdg-email zakończył się kodem 4"
                                               << vmail::mailUnavailableText();
}

void TestSupportMail::noMailProgramIsReported()
{
    QFETCH(QString, bezMapi);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    QFETCH(QString, cause);
    uitest::UiHarness h(uitest::noDatabase());
    RegSettings().OpcjaBezMAPI = bezMapi;
    // PATH is saved and then pointed at an empty scratch folder, so neither desktop helper can be
    // found.
    const QByteArray oldPath = qgetenv("PATH");
    if (exitCode < 0) {
        const QString empty = h.scratch().file(QStringLiteral("pusty"));
        QDir().mkpath(empty);
        qputenv("PATH", empty.toUtf8());
    } else {
        h.fakeBin().setExitCode(exitCode);
    }
    h.prompts().answer(vui::Answer::Ok, cause);
    SupportMailSend();
    // PATH is restored straight after the send, so the later checks and the following rows see the
    // real search path.
    if (exitCode < 0)
        qputenv("PATH", oldPath);
    QCOMPARE(h.prompts().asked().size(), 1);
    const uitest::PromptRecord told = h.prompts().asked().first();
    // QVERIFY2 prints the actual message text when the check fails.
    QVERIFY2(told.text.startsWith(cause), qPrintable(told.text));
    QVERIFY2(told.text.contains(reason), qPrintable(told.text));
    QCOMPARE(told.icon, vui::Icon::Exclamation);
    // The message comes after the hourglass is gone.
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestSupportMail)
#include "test_supportmail.moc"
