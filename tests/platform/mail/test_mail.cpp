// Mail handed to the user's mail program: percent-encoding of mailto links, the arguments of
// xdg-email, and both routes run against the fake desktop programs.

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
    void routesRunTheDesktopPrograms();
    void failureAfterTheWaitIsTold();
    void outlookAttachmentList();
};

void TestMail::percentEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("ampersand") << "Faktura & korekta"
                               << "Faktura%20%26%20korekta";
    QTest::newRow("question mark") << "Co?"
                                   << "Co%3F";
    QTest::newRow("Polish letters")
        << QString::fromUtf8("Zażółć gęślą jaźń")
        << "Za%C5%BC%C3%B3%C5%82%C4%87%20g%C4%99%C5%9Bl%C4%85%20ja%C5%BA%C5%84";
    QTest::newRow("capitals") << QString::fromUtf8("ŻÓŁW") << "%C5%BB%C3%93%C5%81W";
    QTest::newRow("percent, hash, plus, equals") << "100% #1 a+b=c"
                                                 << "100%25%20%231%20a%2Bb%3Dc";
    QTest::newRow("unreserved stay") << "A-z_0.9~"
                                     << "A-z_0.9~";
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
    m.to = { QStringLiteral("biuro@firma.pl"), QStringLiteral("jan kowalski@x.pl") };
    m.subject = QString::fromUtf8("Błąd programu Velonis VAT wersja 2.16.19");
    m.body = QStringLiteral("Numer: 3022\nOpis: a&b?");
    m.attachments = { QStringLiteral("/tmp/Raport.pdf") };
    QCOMPARE(vmail::mailtoUrl(m),
        QStringLiteral("mailto:biuro@firma.pl,jan%20kowalski@x.pl"
                       "?subject=B%C5%82%C4%85d%20programu%20Velonis%20VAT%20wersja%202.16.19"
                       "&body=Numer%3A%203022%0D%0AOpis%3A%20a%26b%3F"));
    // A support question: subject only.
    vmail::Message q;
    q.to = { QStringLiteral("pomoc@kelva.pl") };
    q.subject = QStringLiteral("Pytanie Velonis VAT wersja 2.16.19");
    QCOMPARE(vmail::mailtoUrl(q),
        QStringLiteral("mailto:pomoc@kelva.pl?subject=Pytanie%20Velonis%20VAT%20wersja%202.16.19"));
    // An HTML body travels as its text.
    q.body = QStringLiteral("<html><body><p>Dzie&#324; dobry</p></body></html>");
    QVERIFY(q.isHtml());
    QVERIFY(vmail::mailtoUrl(q).endsWith(QStringLiteral("&body=Dzie%C5%84%20dobry")));
    QCOMPARE(vmail::mailtoUrl(vmail::Message()), QStringLiteral("mailto:"));
}

void TestMail::xdgEmailArguments()
{
    vmail::Message m;
    m.to = { QStringLiteral("biuro@firma.pl"), QStringLiteral("--utf8"), QStringLiteral(" ") };
    m.cc = { QStringLiteral("ksiegowa@firma.pl") };
    m.subject = QStringLiteral("Faktura 1/05/2024");
    m.body = QStringLiteral("W załączeniu faktura.");
    m.attachments = { QStringLiteral("Dokument.pdf") };
    const QStringList args = vmail::xdgEmailArguments(m);
    QCOMPARE(args,
        (QStringList { "--utf8", "--cc", "ksiegowa@firma.pl", "--subject", "Faktura 1/05/2024",
            "--body", QString::fromUtf8("W załączeniu faktura."), "--attach",
            QDir::current().absoluteFilePath(QStringLiteral("Dokument.pdf")), "biuro@firma.pl" }));
    QCOMPARE(vmail::routeFromSetting(QStringLiteral("1")), vmail::Route::Mailto);
    for (const char *other : { "0", "2", "3", "", "11" })
        QCOMPARE(vmail::routeFromSetting(QString::fromLatin1(other)), vmail::Route::Compose);
}

void TestMail::routesRunTheDesktopPrograms()
{
    testsupport::ScratchDir dir;
    testsupport::FakeBin bin(dir.path());
    vmail::Message m;
    m.to = { QStringLiteral("biuro@firma.pl") };
    m.subject = QString::fromUtf8("Zapytanie & oferta");
    QString error;
    QVERIFY(vmail::send(m, vmail::Route::Compose, &error));
    QVERIFY(bin.waitForCalls(1));
    QVERIFY(vmail::send(m, vmail::Route::Mailto, &error));
    QVERIFY(bin.waitForCalls(2));
    const auto calls = bin.calls();
    QCOMPARE(calls.at(0).program, QStringLiteral("xdg-email"));
    QCOMPARE(calls.at(0).arguments,
        (QStringList {
            "--utf8", "--subject", QString::fromUtf8("Zapytanie & oferta"), "biuro@firma.pl" }));
    QCOMPARE(calls.at(1).program, QStringLiteral("xdg-open"));
    QCOMPARE(calls.at(1).arguments,
        QStringList { "mailto:biuro@firma.pl?subject=Zapytanie%20%26%20oferta" });
}

// A composer that finds no mail program only after the short wait (xdg-email on a busy machine
// ends with code 3 after five or six seconds): the hand-over counted as done, then the same
// message as for a composer that failed at once is shown.
void TestMail::failureAfterTheWaitIsTold()
{
    testsupport::ScratchDir dir;
    testsupport::FakeBin bin(dir.path());
    uitest::ScriptedPrompts prompts;
    bin.setExitCode(3);
    bin.setDelay(5);
    prompts.answer(vui::Answer::Ok, vmail::mailProgramMissingText());
    vmail::Message m;
    m.to = { QStringLiteral("biuro@firma.pl") };
    QString error;
    QVERIFY(vmail::compose(m, &error));
    QVERIFY(error.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(prompts.asked().size(), 1, 20000);
    QVERIFY2(prompts.asked().first().text.contains(QStringLiteral("xdg-email zakończył się kodem 3")),
        qPrintable(prompts.asked().first().text));
    QCOMPARE(prompts.asked().first().icon, vui::Icon::Exclamation);
}

// The list form hands every path over whole; the text form splits at ";" (the text after the
// last ";" is not attached).
void TestMail::outlookAttachmentList()
{
    testsupport::ScratchDir dir;
    testsupport::FakeBin bin(dir.path());
    const QString odd = dir.file(QStringLiteral("raport;2024.pdf"));
    QFile f(odd);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    vmail::SendOutlookMail(QStringLiteral("Raport"), QStringLiteral("a@b.pl"),
        QStringLiteral("Poczta z załącznikiem"), QStringList { odd });
    QVERIFY(bin.waitForCalls(1));
    vmail::SendOutlook2010Mail(QStringLiteral("Raport"), QString(), QString(), QStringList { odd });
    QVERIFY(bin.waitForCalls(2));
    const auto calls = bin.calls();
    for (const auto &call : calls) {
        QCOMPARE(call.arguments.count(QStringLiteral("--attach")), 1);
        QCOMPARE(call.arguments.at(call.arguments.indexOf(QStringLiteral("--attach")) + 1), odd);
    }
    QCOMPARE(calls.at(1).arguments.last(), vmail::outlookPlaceholderRecipient());
    QCOMPARE(vmail::OutlookAttachments(odd), QStringList { dir.file(QStringLiteral("raport")) });
}

QTEST_MAIN(TestMail)
#include "test_mail.moc"
