// The error report's mail in each mode of "Bez MAPI", and the two "Outlook" senders, on the fake
// desktop programs.

#include "core/errormail.h"
#include "core/regstore.h"
#include "platform/errors/errors.h"
#include "platform/mail/mail.h"
#include "platform/mail/outlook.h"
#include "support/uiharness.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

namespace {

// The texts every test here mails: number, source and two descriptions. The first description
// holds "&", "#", "?" and "%", so the mailto check below can prove that each one is
// percent-encoded rather than read as a URL separator. The Polish letters exercise non-ASCII text.
const ErrorMailTexts kTexts { QStringLiteral("3022"), QStringLiteral("DAO.Recordset"),
    QStringLiteral("Klucz & #1? 100%"), QStringLiteral("Powtórzony klucz. [dokFADOK:Zapisz]") };

// The body that MailMode::Outlook and Outlook2010 expect: a fixed header, a dashed rule, then one
// "Key: value" line per text, joined by CRLF with no line end after the last. The MAPI row wraps
// this same block.
const QString kLines = QStringLiteral(
    "Proszę nie kasować poniższego tekstu\r\n-----------------------------------------\r\n"
    "Numer: 3022\r\nŹródło: DAO.Recordset\r\nOpis1: Klucz & #1? 100%\r\n"
    "Opis2: Powtórzony klucz. [dokFADOK:Zapisz]");

} // namespace

// Drives ErrorMailPrepare and ErrorMailSend through each OpcjaBezMAPI setting, and the vmail
// senders directly. The checks are on which program the fake bin records and with which arguments,
// and on the prompts shown when no program can be found.
class TestErrorMail : public QObject {
    Q_OBJECT

private slots:
    void prepare_data();
    void prepare();
    void sentByMode_data();
    void sentByMode();
    void attachmentList_data();
    void attachmentList();
    void outlookRecipients();
    void missingAttachmentIsReported();
    void withoutComposer();
};

// Each mode has its own shape. Mailto puts all texts on one line after a short header, three
// spaces apart. Both Outlook modes use kLines unchanged. MAPI writes "v." where the others write
// "wersja" in the subject, and puts a prompt line and two empty lines before kLines, then adds a
// final CRLF.
void TestErrorMail::prepare_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    const QString subject = QStringLiteral("Błąd programu Velonis VAT wersja 2.17.0");
    QTest::newRow("mailto") << int(MailMode::Mailto) << subject
                            << QStringLiteral(
                                   "(Nie kasować) :     Numer: 3022   Źródło: DAO.Recordset"
                                   "   Opis1: Klucz & #1? 100%   Opis2: Powtórzony klucz. "
                                   "[dokFADOK:Zapisz]");
    QTest::newRow("outlook") << int(MailMode::Outlook) << subject << kLines;
    QTest::newRow("outlook 2010") << int(MailMode::Outlook2010) << subject << kLines;
    QTest::newRow("mapi") << int(MailMode::Mapi)
                          << QStringLiteral("Błąd programu Velonis VAT v.2.17.0")
                          << QStringLiteral(
                                 "(>tutaj wpisz okoliczności wystąpienia błędu<)\r\n\r\n\r\n")
            + kLines + QStringLiteral("\r\n");
}

void TestErrorMail::prepare()
{
    QFETCH(int, mode);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    uitest::UiHarness h(uitest::noDatabase());
    const PreparedMail mail = ErrorMailPrepare(MailMode(mode), kTexts);
    QCOMPARE(mail.recipient, QStringLiteral("bledy@example.com"));
    QCOMPARE(mail.subject, subject);
    QCOMPARE(mail.body, body);
}

// Maps each OpcjaBezMAPI text to the program ErrorMailSend must start. "1" opens a mailto link
// with xdg-open. "2", "3" and "0" compose with xdg-email. A value outside these, such as "x", is
// sent the same way as "0".
void TestErrorMail::sentByMode_data()
{
    QTest::addColumn<QString>("bezMapi");
    QTest::addColumn<QString>("program");
    QTest::newRow("1 mailto") << "1"
                              << "xdg-open";
    QTest::newRow("2 outlook") << "2"
                               << "xdg-email";
    QTest::newRow("3 outlook 2010") << "3"
                                    << "xdg-email";
    QTest::newRow("0 mapi") << "0"
                            << "xdg-email";
    QTest::newRow("unexpected mapi") << "x"
                                     << "xdg-email";
}

void TestErrorMail::sentByMode()
{
    QFETCH(QString, bezMapi);
    QFETCH(QString, program);
    uitest::UiHarness h(uitest::noDatabase());
    // fakeBin() is called before ErrorMailSend so that the launch below happens while the fake
    // programs are in place to record it.
    h.fakeBin();
    RegSettings().OpcjaBezMAPI = bezMapi;
    ErrorMailSend(kTexts);
    // The launch may be recorded after ErrorMailSend returns, so the test waits for one call
    // instead of reading calls() at once.
    QVERIFY(h.fakeBin().waitForCalls(1));
    const testsupport::FakeBin::Call call = h.fakeBin().calls().first();
    QCOMPARE(call.program, program);
    // Subject and body are rebuilt for the mode the setting maps to. This test therefore checks
    // only how they are handed to the program; their wording is prepare()'s concern.
    const PreparedMail mail = ErrorMailPrepare(MailModeFromSetting(bezMapi), kTexts);
    if (program == QLatin1String("xdg-open")) {
        // One link, every part encoded: "&", "#" and "?" of the texts add no fields.
        const QString url = call.arguments.value(0);
        QCOMPARE(url,
            QStringLiteral("mailto:bledy@example.com?subject=") + vmail::percentEncode(mail.subject)
                + QStringLiteral("&body=") + vmail::percentEncode(mail.body));
        // With every part encoded, the only "&" left is the one before body=, and the only "?" is
        // the one after the address. No "#" remains that could cut the link short.
        QCOMPARE(url.count(QLatin1Char('&')), 1);
        QCOMPARE(url.count(QLatin1Char('?')), 1);
        QVERIFY(!url.contains(QLatin1Char('#')));
    } else {
        // xdg-email receives the texts as separate arguments, in this order: --utf8 first and the
        // recipient last. No percent-encoding is involved.
        QCOMPARE(call.arguments,
            QStringList({ QStringLiteral("--utf8"), QStringLiteral("--subject"), mail.subject,
                QStringLiteral("--body"), mail.body, QStringLiteral("bledy@example.com") }));
    }
}

// OutlookAttachments counts a path only when a ";" follows it, except for a text with no ";" at
// all, which is taken as one path. For example, "/tmp/a.pdf;/tmp/b.pdf" yields only a.pdf, because
// b.pdf has no ";" after it.
void TestErrorMail::attachmentList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << "" << QStringList();
    QTest::newRow("one path") << "/tmp/a.pdf" << QStringList({ "/tmp/a.pdf" });
    QTest::newRow("list of two") << "/tmp/a.pdf;/tmp/b.pdf;"
                                 << QStringList({ "/tmp/a.pdf", "/tmp/b.pdf" });
    QTest::newRow("last without ;") << "/tmp/a.pdf;/tmp/b.pdf" << QStringList({ "/tmp/a.pdf" });
}

void TestErrorMail::attachmentList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, files);
    QCOMPARE(vmail::OutlookAttachments(text), files);
}

// SendOutlookMail with an empty recipient passes no address, only subject, body and --attach with
// the file. SendOutlook2010Mail, given a recipient with no "@", sends to the address set through
// setOutlookPlaceholderRecipient instead, as the last argument.
void TestErrorMail::outlookRecipients()
{
    uitest::UiHarness h(uitest::noDatabase());
    h.fakeBin();
    // The attachment has to exist on disk; missingAttachmentIsReported shows that a missing one
    // stops the send.
    const QString pdf = h.scratch().file(QStringLiteral("faktura.pdf"));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    vmail::SendOutlookMail(QStringLiteral("Temat"), QString(), QStringLiteral("Treść"), pdf);
    QVERIFY(h.fakeBin().waitForCalls(1));
    QCOMPARE(h.fakeBin().calls().first().arguments,
        QStringList({ QStringLiteral("--utf8"), QStringLiteral("--subject"),
            QStringLiteral("Temat"), QStringLiteral("--body"), QStringLiteral("Treść"),
            QStringLiteral("--attach"), pdf }));

    // Dropping the first recorded call makes the next waitForCalls(1) and first() see only the
    // second sender's launch.
    h.fakeBin().clear();
    vmail::setOutlookPlaceholderRecipient(QStringLiteral("zastepczy@example.com"));
    vmail::SendOutlook2010Mail(
        QStringLiteral("Temat"), QStringLiteral("bez-malpy"), QString(), QString());
    QVERIFY(h.fakeBin().waitForCalls(1));
    QCOMPARE(h.fakeBin().calls().first().arguments.last(), QStringLiteral("zastepczy@example.com"));
}

// A missing file is given as a single path to one sender and as a ";"-terminated list to the
// other. Each sender reports under its own procedure name and starts no program. The first report
// carries FileNotFound and the program's own source.
void TestErrorMail::missingAttachmentIsReported()
{
    uitest::UiHarness h(uitest::noDatabase());
    h.fakeBin();
    verrors::Recorder recorder;
    vmail::SendOutlookMail(QStringLiteral("T"), QStringLiteral("a@b.pl"), QString(),
        h.scratch().file(QStringLiteral("brak.pdf")));
    vmail::SendOutlook2010Mail(QStringLiteral("T"), QStringLiteral("a@b.pl"), QString(),
        h.scratch().file(QStringLiteral("brak.pdf")) + QLatin1Char(';'));
    QCOMPARE(recorder.procedures(),
        QStringList({ QStringLiteral("SendOutlookMail"), QStringLiteral("SendOutlook2010Mail") }));
    QCOMPARE(recorder.reports().first().number, vmail::MailError::FileNotFound);
    QCOMPARE(recorder.reports().first().source, QStringLiteral("Velonis"));
    QVERIFY(h.fakeBin().calls().isEmpty());
}

void TestErrorMail::withoutComposer()
{
    uitest::UiHarness h(uitest::noDatabase());
    const QByteArray path = qgetenv("PATH");
    // The guard restores PATH when the slot ends, including when a failed QVERIFY or QCOMPARE
    // returns early, so the following tests search the usual PATH again.
    const auto restore = qScopeGuard([path] { qputenv("PATH", path); });
    const QString empty = h.scratch().file(QStringLiteral("pusty"));
    QDir().mkpath(empty);
    // With PATH naming only an empty folder, no mail program can be found by name.
    qputenv("PATH", empty.toUtf8());

    // The first sender tells the user and returns; the error dialog's mail goes on after it.
    h.prompts().answer(vui::Answer::Ok, vmail::outlookUnavailableText());
    RegSettings().OpcjaBezMAPI = QStringLiteral("2");
    ErrorMailSend(kTexts);
    QCOMPARE(h.prompts().asked().size(), 1);
    QCOMPARE(h.prompts().asked().first().title, QStringLiteral("Błąd nr 429"));
    QCOMPARE(h.prompts().asked().first().icon, vui::Icon::Critical);

    // The second hands the failure to its caller.
    bool thrown = false;
    try {
        vmail::SendOutlook2010Mail(
            QStringLiteral("T"), QStringLiteral("a@b.pl"), QString(), QString());
    } catch (const vmail::MailError &e) {
        thrown = e.number() == vmail::MailError::CannotCreateObject;
    }
    QVERIFY(thrown);
    // The error dialog's mail tells the user that no mail program could be reached.
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("xdg-email"));
    // In mode "3" the same missing program must end in exactly one more prompt, and no exception
    // may escape ErrorMailSend, although SendOutlook2010Mail itself throws.
    RegSettings().OpcjaBezMAPI = QStringLiteral("3");
    ErrorMailSend(kTexts);
    QCOMPARE(h.prompts().asked().size(), 2);
    QCOMPARE(h.prompts().asked().last().icon, vui::Icon::Exclamation);
}

QTEST_MAIN(TestErrorMail)
#include "test_errormail.moc"
