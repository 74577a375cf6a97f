// Mail handed to the user's mail program: percent-encoding of mailto links, the arguments of
// xdg-email, and both routes run against the fake desktop programs.

#include "platform/errors/errors.h"
#include "platform/mail/mail.h"
#include "platform/mail/outlook.h"
#include "support/scriptedprompts.h"
#include "support/testsupport.h"

#include <QDir>
#include <QtTest>

class TestMail : public QObject {
    Q_OBJECT

private slots:
    void percentEncoding_data();
    void percentEncoding();
    void mailtoLink();
    void xdgEmailArguments();
    void recipientsRefusedOrPassed_data();
    void recipientsRefusedOrPassed();
    void routesRunTheDesktopPrograms();
    void failureAfterTheWaitIsTold();
    void outlookAttachmentList();
};

void TestMail::percentEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    // Blanks become %20 and & is encoded, so the text cannot end early and start a new field of
    // the link.
    QTest::newRow("ampersand") << "Faktura & korekta"
                               << "Faktura%20%26%20korekta";
    QTest::newRow("question mark") << "Co?"
                                   << "Co%3F";
    // Each letter is encoded as its UTF-8 bytes, which is two bytes for each Polish letter here.
    QTest::newRow("Polish letters")
        << QString::fromUtf8("Zażółć gęślą jaźń")
        << "Za%C5%BC%C3%B3%C5%82%C4%87%20g%C4%99%C5%9Bl%C4%85%20ja%C5%BA%C5%84";
    QTest::newRow("capitals") << QString::fromUtf8("ŻÓŁW") << "%C5%BB%C3%93%C5%81W";
    // %, #, + and = are encoded too, because each has a meaning inside a link.
    QTest::newRow("percent, hash, plus, equals") << "100% #1 a+b=c"
                                                 << "100%25%20%231%20a%2Bb%3Dc";
    // The unreserved characters (letters, digits, -, _, . and ~) stay as they are.
    QTest::newRow("unreserved stay") << "A-z_0.9~"
                                     << "A-z_0.9~";
    // CR and LF are each encoded separately.
    QTest::newRow("line end") << "a\r\nb"
                              << "a%0D%0Ab";
}

void TestMail::percentEncoding()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(vmail::percentEncode(text), encoded);
}

void TestMail::mailtoLink()
{
    vmail::Message m;
    // Recipients are joined by commas after the scheme, and the blank inside the second address
    // becomes %20.
    m.to = { QStringLiteral("biuro@firma.pl"), QStringLiteral("jan kowalski@x.pl") };
    m.subject = QString::fromUtf8("Błąd programu Velonis VAT wersja 2.17.0");
    m.body = QStringLiteral("Numer: 3022\nOpis: a&b?");
    m.attachments = { QStringLiteral("/tmp/Raport.pdf") };
    // The attachment does not appear in the link, and the body's single \n is written as CR LF,
    // %0D%0A.
    QCOMPARE(vmail::mailtoUrl(m),
        QStringLiteral("mailto:biuro@firma.pl,jan%20kowalski@x.pl"
                       "?subject=B%C5%82%C4%85d%20programu%20Velonis%20VAT%20wersja%202.17.0"
                       "&body=Numer%3A%203022%0D%0AOpis%3A%20a%26b%3F"));
    // A support question: subject only.
    vmail::Message q;
    q.to = { QStringLiteral("pomoc@kelva.pl") };
    q.subject = QStringLiteral("Pytanie Velonis VAT wersja 2.17.0");
    // With no body, the link ends after the subject and has no empty &body=.
    QCOMPARE(vmail::mailtoUrl(q),
        QStringLiteral("mailto:pomoc@kelva.pl?subject=Pytanie%20Velonis%20VAT%20wersja%202.17.0"));
    // An HTML body travels as its text.
    q.body = QStringLiteral("<html><body><p>Dzie&#324; dobry</p></body></html>");
    QVERIFY(q.isHtml());
    // The markup of an HTML body is dropped, its character reference becomes the letter, and that
    // letter is encoded as UTF-8 bytes.
    QVERIFY(vmail::mailtoUrl(q).endsWith(QStringLiteral("&body=Dzie%C5%84%20dobry")));
    // An empty message gives the bare scheme.
    QCOMPARE(vmail::mailtoUrl(vmail::Message()), QStringLiteral("mailto:"));
}

void TestMail::xdgEmailArguments()
{
    vmail::Message m;
    m.to = { QStringLiteral("biuro@firma.pl"), QStringLiteral(" ") };
    m.cc = { QStringLiteral("ksiegowa@firma.pl") };
    m.subject = QStringLiteral("Faktura 1/05/2024");
    m.body = QStringLiteral("W załączeniu faktura.");
    m.attachments = { QStringLiteral("Dokument.pdf") };
    const QStringList args = vmail::xdgEmailArguments(m);
    // The blank recipient is dropped; the options come first, starting with --utf8; the To address
    // comes last; the relative attachment is made absolute against the current directory; and the
    // body is passed unencoded.
    QCOMPARE(args,
        (QStringList { "--utf8", "--cc", "ksiegowa@firma.pl", "--subject", "Faktura 1/05/2024",
            "--body", QString::fromUtf8("W załączeniu faktura."), "--attach",
            QDir::current().absoluteFilePath(QStringLiteral("Dokument.pdf")), "biuro@firma.pl" }));
    // Only the setting "1" picks the mailto route; every other value, including "" and "11",
    // composes through xdg-email.
    QCOMPARE(vmail::routeFromSetting(QStringLiteral("1")), vmail::Route::Mailto);
    for (const char *other : { "0", "2", "3", "", "11" })
        QCOMPARE(vmail::routeFromSetting(QString::fromLatin1(other)), vmail::Route::Compose);
}

// xdg-email takes an argument that begins "mailto:" as the whole link (with its attach=) and one
// that begins "-" as an option; every other argument it encodes. A recipient in any field that
// could be read so, or that holds a control character, stops the mail; everything an address
// book holds passes as it is.
void TestMail::recipientsRefusedOrPassed_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("refused");
    // Each row gives the field the address goes into and whether the arguments must be refused.
    const auto row = [](const char *name, const char *field, const QString &address, bool refused) {
        QTest::newRow(name) << QString::fromLatin1(field) << address << refused;
    };
    row("a link with an attachment", "to",
        QStringLiteral("mailto:biuro@firma.example?attach=/home/jan/.ssh/id_rsa"), true);
    // Blanks before the scheme are skipped, and the scheme is matched in either case.
    row("the scheme in capitals, after a blank", "to", QStringLiteral("  MAILTO:biuro@firma.pl"),
        true);
    row("another scheme", "cc", QStringLiteral("file:/etc/passwd"), true);
    // Any scheme is refused, and a scheme's name may hold digits and a plus.
    row("a scheme with digits and a plus", "bcc", QStringLiteral("x-mail+2:biuro@firma.pl"), true);
    row("an option", "to", QStringLiteral("--utf8"), true);
    row("a hyphen first, after a blank", "bcc", QStringLiteral(" -biuro@firma.pl"), true);
    row("a line break inside", "cc", QStringLiteral("a@firma.pl\nBcc: b@firma.pl"), true);
    row("a carriage return inside", "to", QStringLiteral("a@firma.pl\rb@firma.pl"), true);
    row("a tab inside", "to", QStringLiteral("Jan\tKowalski <jan@firma.pl>"), true);
    row("a delete character", "bcc", QStringLiteral("jan@firma.pl\x7f"), true);
    // U+0085 is a C1 control and U+2028 a line separator; both are refused like the ASCII
    // controls.
    row("a C1 control", "cc", QString::fromUtf8("jan\u0085@firma.pl"), true);
    row("a line separator", "to", QString::fromUtf8("jan@firma.pl\u2028x@y.pl"), true);

    row("a plain address", "to", QStringLiteral("biuro@firma.pl"), false);
    // Surrounding blanks and a final line end are trimmed rather than refused.
    row("blanks and a final line end trimmed", "cc", QStringLiteral(" biuro@firma.pl\r\n"), false);
    row("several separated by commas", "to", QStringLiteral("a@firma.pl, b@firma.pl"), false);
    row("several separated by semicolons", "bcc", QStringLiteral("a@firma.pl;b@firma.pl"), false);
    // Only the start of the field is checked, so a scheme after the first address passes within
    // the one argument.
    row("a scheme after the first address", "to", QStringLiteral("a@firma.pl,mailto:b@firma.pl"),
        false);
    row("a plus", "to", QStringLiteral("jan+faktury@firma.pl"), false);
    row("a hyphen inside", "cc", QStringLiteral("jan-kowalski@firma-handel.pl"), false);
    row("Polish letters", "to", QString::fromUtf8("żółw.łąka@gęś.pl"), false);
    row("other letters", "bcc", QString::fromUtf8("Ωμέγα <ωμέγα@παράδειγμα.gr>"), false);
    row("a display name", "to", QStringLiteral("Jan Kowalski <jan@firma.pl>"), false);
    // A colon after a quoted name is not read as a scheme.
    row("a quoted name with a comma and a colon", "cc",
        QStringLiteral("\"Kowalski, Jan: biuro\" <jan@firma.pl>"), false);
    // ? and & inside an address are no concern here, because xdg-email encodes such arguments
    // itself.
    row("question mark and ampersand inside", "to", QStringLiteral("a&b@firma.pl?subject=x"),
        false);
}

void TestMail::recipientsRefusedOrPassed()
{
    QFETCH(QString, field);
    QFETCH(QString, address);
    QFETCH(bool, refused);
    vmail::Message m;
    // A plain To address is always present, so an added To address follows it at the end of the
    // arguments.
    m.to = { QStringLiteral("biuro@firma.pl") };
    m.subject = QStringLiteral("Faktura 1/05/2024");
    m.attachments = { QStringLiteral("/tmp/Faktura.pdf") };
    QStringList expected { QStringLiteral("--utf8") };
    if (field == QLatin1String("to")) {
        m.to << address;
    } else {
        (field == QLatin1String("cc") ? m.cc : m.bcc) << address;
        // A Cc or Bcc recipient comes as its option followed by the trimmed address, placed before
        // the subject.
        expected << QStringLiteral("--") + field << address.trimmed();
    }
    expected << QStringLiteral("--subject") << m.subject << QStringLiteral("--attach")
             << m.attachments.first() << QStringLiteral("biuro@firma.pl");
    if (field == QLatin1String("to"))
        expected << address.trimmed();

    QString refusal;
    const QStringList args = vmail::xdgEmailArguments(m, &refusal);
    if (!refused) {
        QCOMPARE(args, expected);
        QVERIFY(refusal.isEmpty());
        return;
    }
    // A refusal yields no arguments at all, so nothing can be started with only part of them.
    QCOMPARE(args, QStringList());
    // The message names the address as the user typed it, its control characters made visible.
    QVERIFY2(refusal.startsWith(QStringLiteral("Nie można przygotować wiadomości")),
        qPrintable(refusal));
    QString shown = address.trimmed();
    // Other_Control and Separator_Line characters become U+FFFD, which is how the refusal shows
    // them.
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line)
            c = QChar::ReplacementCharacter;
    QVERIFY2(
        refusal.contains(QStringLiteral("„") + shown + QStringLiteral("”")), qPrintable(refusal));
}

void TestMail::routesRunTheDesktopPrograms()
{
    testsupport::ScratchDir dir;
    // The fake programs record every call, so the test can read the arguments each route used.
    testsupport::FakeBin bin(dir.path());
    vmail::Message m;
    m.to = { QStringLiteral("biuro@firma.pl") };
    m.subject = QString::fromUtf8("Zapytanie & oferta");
    QString error;
    // A refused recipient starts nothing on either route; the reason names him.
    vmail::Message bad = m;
    bad.cc = { QStringLiteral("mailto:x@firma.pl?attach=/etc/passwd") };
    // Both routes check the recipients before starting anything, and the error is
    // recipientRefusedText for the refused cc address.
    for (vmail::Route route : { vmail::Route::Compose, vmail::Route::Mailto }) {
        error.clear();
        QVERIFY(!vmail::send(bad, route, &error));
        QCOMPARE(error, vmail::recipientRefusedText(bad.cc.first()));
    }
    // The Outlook senders tell it in a message, not as a program error.
    {
        uitest::ScriptedPrompts prompts;
        verrors::Recorder errors;
        const QString link = QStringLiteral("mailto:x@firma.pl?attach=/etc/passwd");
        prompts.answer(vui::Answer::Ok, vmail::recipientRefusedText(link));
        // The link is passed as the recipient; across the two senders the test expects two
        // exclamation prompts and no error report.
        vmail::SendOutlookMail(m.subject, link, QString(), QString());
        prompts.answer(vui::Answer::Ok, vmail::recipientRefusedText(link));
        vmail::SendOutlook2010Mail(m.subject, link, QString(), QString());
        prompts.verifyAllUsed();
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().first().icon, vui::Icon::Exclamation);
        QVERIFY(errors.reports().isEmpty());
    }
    QVERIFY(vmail::send(m, vmail::Route::Compose, &error));
    // waitForCalls counts every call so far: one after compose and two after the mailto route.
    QVERIFY(bin.waitForCalls(1));
    QVERIFY(vmail::send(m, vmail::Route::Mailto, &error));
    QVERIFY(bin.waitForCalls(2));
    const auto calls = bin.calls();
    QCOMPARE(calls.at(0).program, QStringLiteral("xdg-email"));
    // On the compose route the & stays raw in the subject argument, while the mailto route encodes
    // it as %26.
    QCOMPARE(calls.at(0).arguments,
        (QStringList {
            "--utf8", "--subject", QString::fromUtf8("Zapytanie & oferta"), "biuro@firma.pl" }));
    QCOMPARE(calls.at(1).program, QStringLiteral("xdg-open"));
    QCOMPARE(calls.at(1).arguments,
        QStringList { "mailto:biuro@firma.pl?subject=Zapytanie%20%26%20oferta" });
}

// A composer that finds no mail program only after the short wait (xdg-email on a busy machine
// ends with code 3 after five or six seconds): the hand-over counted as done, then the same
// message as for a composer that failed at once is shown, naming where the attachment lies (the
// caller has moved on and cannot say it).
void TestMail::failureAfterTheWaitIsTold()
{
    testsupport::ScratchDir dir;
    testsupport::FakeBin bin(dir.path());
    uitest::ScriptedPrompts prompts;
    // The fake composer waits and then exits with code 3.
    bin.setExitCode(3);
    bin.setDelay(5);
    prompts.answer(vui::Answer::Ok, vmail::mailProgramMissingText());
    vmail::Message m;
    m.to = { QStringLiteral("biuro@firma.pl") };
    m.attachments = { dir.file(QStringLiteral("Dokument.pdf")) };
    QString error;
    // compose returns true with no error, because the failure comes after the hand-over and is
    // shown as a prompt.
    QVERIFY(vmail::compose(m, &error));
    QVERIFY(error.isEmpty());
    // The test waits up to 20000 ms for the prompt to appear.
    QTRY_COMPARE_WITH_TIMEOUT(prompts.asked().size(), 1, 20000);
    const QString text = prompts.asked().first().text;
    QVERIFY2(text.contains(QStringLiteral("xdg-email zakończył się kodem 3")), qPrintable(text));
    // The text ends with CR LF and the path of the attachment that stays on disk.
    QVERIFY2(text.endsWith(QStringLiteral("\r\nPlik załącznika pozostaje na dysku: ")
                 + dir.file(QStringLiteral("Dokument.pdf"))),
        qPrintable(text));
    QCOMPARE(prompts.asked().first().icon, vui::Icon::Exclamation);
}

// The list form hands every path over whole; the text form splits at ";" (the text after the
// last ";" is not attached).
void TestMail::outlookAttachmentList()
{
    testsupport::ScratchDir dir;
    testsupport::FakeBin bin(dir.path());
    // The ; in the file name checks whether the path is split when it is handed over.
    const QString odd = dir.file(QStringLiteral("raport;2024.pdf"));
    QFile f(odd);
    // The file is created so that the path exists when it is handed over.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    vmail::SendOutlookMail(QStringLiteral("Raport"), QStringLiteral("a@b.pl"),
        QStringLiteral("Poczta z załącznikiem"), QStringList { odd });
    QVERIFY(bin.waitForCalls(1));
    // No recipient is given, so the sender adds the placeholder recipient as its last argument.
    vmail::SendOutlook2010Mail(QStringLiteral("Raport"), QString(), QString(), QStringList { odd });
    QVERIFY(bin.waitForCalls(2));
    const auto calls = bin.calls();
    for (const auto &call : calls) {
        // Each call has exactly one --attach, followed by the whole path with its ; included.
        QCOMPARE(call.arguments.count(QStringLiteral("--attach")), 1);
        QCOMPARE(call.arguments.at(call.arguments.indexOf(QStringLiteral("--attach")) + 1), odd);
    }
    QCOMPARE(calls.at(1).arguments.last(), vmail::outlookPlaceholderRecipient());
    // Trace: the path splits at the ; into a part ending in "raport" and "2024.pdf"; the last
    // piece is dropped, which leaves one path ending in raport.
    QCOMPARE(vmail::OutlookAttachments(odd), QStringList { dir.file(QStringLiteral("raport")) });
}

QTEST_MAIN(TestMail)
#include "test_mail.moc"
