/*
 * Turns a Message into either an xdg-email argument list or a mailto: link opened with xdg-open,
 * and starts that helper through the shell layer. Both routes first run refusedRecipient, so
 * neither starts anything when an address begins with a scheme or "-" or holds a control
 * character. An HTML body is reduced to plain text by plainBody before it goes into either form.
 * Failures come back as Polish text from failureText, which puts the user-facing cause before the
 * helper's own reason; send picks the route.
 */
#include "platform/mail/mail.h"

#include "platform/shell/shell.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace vmail {

namespace {

// Normalizes every line end to CRLF in three passes, in this order so an existing CRLF is not
// doubled: "a\r\nb\rc" becomes "a\nb\nc" after the first two passes and "a\r\nb\r\nc" after the
// third.
QString crlf(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

QString encodeAddress(const QString &address)
{
    QString out;
    const QStringList parts = address.trimmed().split(QLatin1Char('@'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i)
            out += QLatin1Char('@');
        out += percentEncode(parts.at(i));
    }
    return out;
}

// The cause first, in the user's words; what the helper said after it.
QString failureText(int code, const QString &reason)
{
    // Exit codes 127 and 3 pick the missing-program text and any other code the unavailable text;
    // for example code 1 with reason "x" gives mailUnavailableText, CRLF, then "x".
    return (code == 127 || code == 3 ? mailProgramMissingText() : mailUnavailableText())
        + QStringLiteral("\r\n") + reason;
}

// Returns what runDesktopHelper answers; an immediate failure fills *error from its code and
// reason, while a failure reported after true was returned goes to the late callback, which has no
// caller left to return to and shows a message box itself.
bool start(const QString &program, const QStringList &arguments, QString *error,
    const QStringList &attachments = {})
{
    QString reason;
    int code = 0;
    // A composer that gives up after the wait (no mail program, found out slowly on a busy
    // machine) is told as the same message, then: the caller has moved on, so the message says
    // where the files to be sent lie.
    const vshell::LateFailure late = [attachments](const QString &why, int lateCode) {
        QString text = failureText(lateCode, why);
        // Only compose passes attachments, so only the composer's late message lists files still
        // on disk.
        if (!attachments.isEmpty())
            text += QStringLiteral("\r\n") + attachmentsKeptText(attachments);
        vui::msgBox(text, vui::Buttons::Ok, vui::Icon::Exclamation);
    };
    if (vshell::runDesktopHelper(program, arguments, &reason, &code, late))
        return true;
    // error may be null; the caller then only learns false.
    if (error)
        *error = failureText(code, reason);
    return false;
}

// Line breaks of every kind and the other control characters (C0, DEL, C1).
bool controlCharacter(QChar c)
{
    // Other_Control covers C0, DEL and C1; the two separator categories add U+2028 and U+2029,
    // which are not control characters.
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Refuses a trimmed address that starts with "-", starts with a scheme, or holds any control
// character.
bool refused(const QString &address)
{
    const QString a = address.trimmed();
    if (a.startsWith(QLatin1Char('-')))
        return true;
    // A plain address never has a colon before its "@" outside quotes, so refusing any scheme
    // costs nothing and does not depend on which ones the desktop's helper knows.
    static const QRegularExpression scheme(QStringLiteral("^\\p{L}[\\p{L}\\p{N}+.\\-]*:"));
    if (scheme.match(a).hasMatch())
        return true;
    // Trimming first matches the trimmed form the arguments carry, so a line break only at either
    // end is dropped rather than refused.
    return std::any_of(a.cbegin(), a.cend(), controlCharacter);
}

} // namespace

QString refusedRecipient(const Message &message)
{
    // Checks to, then cc, then bcc, returning the first refused address untrimmed; a null QString
    // means none, which callers test with isNull.
    for (const QStringList *field : { &message.to, &message.cc, &message.bcc })
        for (const QString &a : *field)
            if (refused(a))
                return a;
    return QString();
}

QString recipientRefusedText(const QString &address)
{
    // Control characters become U+FFFD so a line break cannot split the shown message and the user
    // still sees where the bad character stood.
    QString shown = address.trimmed();
    for (QChar &c : shown)
        if (controlCharacter(c))
            c = QChar::ReplacementCharacter;
    return QStringLiteral("Nie można przygotować wiadomości: adres odbiorcy „%1” jest niepoprawny. "
                          "Adres nie może zaczynać się od nazwy protokołu (np. „mailto:”) ani od "
                          "znaku „-” i nie może zawierać znaków sterujących ani podziału wiersza. "
                          "Popraw adres i spróbuj ponownie.")
        .arg(shown);
}

QString mailUnavailableText()
{
    return QStringLiteral("Nie można przygotować wiadomości: program pocztowy nie odpowiada.");
}

QString mailProgramMissingText()
{
    return QStringLiteral(
        "Nie znaleziono programu pocztowego. Zainstaluj program pocztowy i ustaw go jako domyślny "
        "w ustawieniach pulpitu albo zmień sposób wysyłania poczty: menu Narzędzia, polecenie "
        "Parametry programu, zakładka Aplikacja.");
}

QString attachmentsKeptText(const QStringList &files)
{
    QStringList shown;
    for (const QString &f : files)
        shown << QDir::toNativeSeparators(QFileInfo(f).absoluteFilePath());
    // Singular text for exactly one file, plural otherwise; paths are absolute, with native
    // separators, joined by ", ".
    return (shown.size() == 1 ? QStringLiteral("Plik załącznika pozostaje na dysku: %1")
                              : QStringLiteral("Pliki załączników pozostają na dysku: %1"))
        .arg(shown.join(QStringLiteral(", ")));
}

bool Message::isHtml() const
{
    // Only the literal tag "<html>", in any case, counts; "<html lang=...>" or a body of "<p>"
    // tags alone is treated as plain text.
    return body.contains(QLatin1String("<html>"), Qt::CaseInsensitive);
}

Route routeFromSetting(const QString &bezMapi)
{
    // Only "1" after trimming picks the link; any other value, empty included, picks the composer.
    return bezMapi.trimmed() == QLatin1String("1") ? Route::Mailto : Route::Compose;
}

QString percentEncode(const QString &text)
{
    QString out;
    const QByteArray utf8 = text.toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    // Works on UTF-8 bytes, so a non-ASCII character gives several escapes; byte 0xC4 gives "%C4"
    // from its high nibble 0xC and low nibble 0x4.
    for (const char ch : utf8) {
        // Unsigned so a byte above 0x7F shifts to 8..15 and stays inside the hex table.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += QLatin1Char(char(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        }
    }
    return out;
}

QString plainBody(const Message &message)
{
    if (!message.isHtml())
        return message.body;
    QTextDocument doc;
    doc.setHtml(message.body);
    return doc.toPlainText();
}

QString mailtoUrl(const Message &message)
{
    QStringList to;
    // Blank entries are skipped so they add no stray comma.
    for (const QString &a : message.to) {
        if (!a.trimmed().isEmpty())
            to << encodeAddress(a);
    }
    QString url = QStringLiteral("mailto:") + to.join(QLatin1Char(','));
    QStringList fields;
    auto addresses = [](const QStringList &list) {
        QStringList out;
        for (const QString &a : list) {
            if (!a.trimmed().isEmpty())
                out << encodeAddress(a);
        }
        return out.join(QLatin1Char(','));
    };
    if (!message.cc.isEmpty())
        fields << QStringLiteral("cc=") + addresses(message.cc);
    if (!message.bcc.isEmpty())
        fields << QStringLiteral("bcc=") + addresses(message.bcc);
    if (!message.subject.isEmpty())
        fields << QStringLiteral("subject=") + percentEncode(message.subject);
    const QString body = plainBody(message);
    // Line ends go out as CRLF before encoding, so each line break reaches the link as %0D%0A.
    if (!body.isEmpty())
        fields << QStringLiteral("body=") + percentEncode(crlf(body));
    if (!fields.isEmpty())
        url += QLatin1Char('?') + fields.join(QLatin1Char('&'));
    return url;
}

QStringList xdgEmailArguments(const Message &message, QString *refusal)
{
    const QString bad = refusedRecipient(message);
    // A refusal returns an empty list, which compose reads as refused, since any other list starts
    // with "--utf8".
    if (!bad.isNull()) {
        if (refusal)
            *refusal = recipientRefusedText(bad);
        return {};
    }
    auto safe = [](const QString &address) { return !address.trimmed().isEmpty(); };
    QStringList args { QStringLiteral("--utf8") };
    for (const QString &a : message.cc) {
        if (safe(a))
            args << QStringLiteral("--cc") << a.trimmed();
    }
    for (const QString &a : message.bcc) {
        if (safe(a))
            args << QStringLiteral("--bcc") << a.trimmed();
    }
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    const QString body = plainBody(message);
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    // Absolute paths so the file is found whatever directory the helper resolves paths against.
    for (const QString &f : message.attachments) {
        if (!f.trimmed().isEmpty())
            args << QStringLiteral("--attach") << QFileInfo(f).absoluteFilePath();
    }
    // Recipients go last, after all options; none can start with "-" here because refusedRecipient
    // rejected that.
    for (const QString &a : message.to) {
        if (safe(a))
            args << a.trimmed();
    }
    return args;
}

bool compose(const Message &message, QString *error)
{
    QString refusal;
    const QStringList args = xdgEmailArguments(message, &refusal);
    // An empty list arises only from a refusal, so refusal then holds the reason.
    if (args.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // The non-blank paths as given are passed only for the late-failure message, where
    // attachmentsKeptText makes them absolute.
    QStringList attached;
    for (const QString &f : message.attachments)
        if (!f.trimmed().isEmpty())
            attached << f;
    return start(QStringLiteral("xdg-email"), args, error, attached);
}

bool openMailto(const Message &message, QString *error)
{
    // The link encodes every part, so nothing here could become a link of its own; the address
    // is refused all the same, so that a mail does not depend on the route the settings chose
    // and a line break never reaches a mail program's header.
    const QString bad = refusedRecipient(message);
    if (!bad.isNull()) {
        if (error)
            *error = recipientRefusedText(bad);
        return false;
    }
    // The whole link is one argument to xdg-open; no attachments are passed, so a late failure
    // names no files.
    return start(QStringLiteral("xdg-open"), { mailtoUrl(message) }, error);
}

bool send(const Message &message, Route route, QString *error)
{
    return route == Route::Mailto ? openMailto(message, error) : compose(message, error);
}

} // namespace vmail
