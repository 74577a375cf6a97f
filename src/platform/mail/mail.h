#pragma once
// Mail handed to the user's mail program: the program prepares a message (recipients, subject,
// body, attachments) and the mail program shows it to the user, who sends it; nothing is sent
// unseen. Two routes: xdg-email (recipients, subject, body and attachments) and a mailto: link
// opened through xdg-open (recipients, subject and body, every part percent-encoded).
//
// The setting "Bez MAPI" chose among four routes on the system the program was first written
// for: "1" the mailto link, any other value a composed message (here xdg-email).

#include <QString>
#include <QStringList>

namespace vmail {

struct Message {
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body; // plain text, or HTML when it contains "<html>"
    QStringList attachments; // file paths

    bool isHtml() const;
};

enum class Route { Mailto, Compose };
Route routeFromSetting(const QString &bezMapi);

// Percent-encodes text as UTF-8: every byte but the unreserved characters A-Z a-z 0-9 - . _ ~
// (a space is %20, "&" %26, "?" %3F, "ą" %C4%85).
QString percentEncode(const QString &text);
// "mailto:" + recipients (comma-separated, each encoded with "@" kept) + "?subject=" and
// "&body=" when present (line ends as CRLF); cc and bcc as "&cc=" and "&bcc=". An HTML body goes
// as its plain text. Attachments cannot travel in a mailto link and are left out.
QString mailtoUrl(const Message &message);
// The first recipient (to, cc, bcc, in this order) that no mail may be started with, or a null
// text. Trimmed, it begins with a scheme (a letter, then letters, digits, "+", "-" or ".", then
// ":", as "mailto:" in any letter case) or with "-", or it holds a line break or another control
// character: xdg-email would take it as the whole mail link (a link can attach any file) or as
// an option, and a line break would add header lines. An address with "?" or "&" inside, several
// addresses in one field (","- or ";"-separated), a display name or letters of any language pass.
QString refusedRecipient(const Message &message);
// The message naming the refused address (control characters shown as U+FFFD).
QString recipientRefusedText(const QString &address);
// The arguments of xdg-email for the message ("--utf8", "--cc", "--bcc", "--subject", "--body",
// "--attach", then the recipients); blank recipients are left out, attachments are passed as
// absolute paths. With a refused recipient (refusedRecipient) the answer is empty and *refusal
// holds recipientRefusedText.
QStringList xdgEmailArguments(const Message &message, QString *refusal = nullptr);
// The plain text of a body (an HTML body converted).
QString plainBody(const Message &message);

// Hands the message to the mail program; false (and a Polish reason in *error) when a recipient
// is refused (nothing is started, on either route) or the helper could not be started or
// reported a failure. The reason begins with its cause in the user's
// words: mailProgramMissingText() when there is no mail program (no composer installed, none set
// on the desktop), mailUnavailableText() for any other failure; the helper's own report follows.
// The caller decides whether to tell the user; a failure to hand over a mail is told in a
// message box with that reason, never as a program error. A helper that reports its failure only
// after the short wait (true was answered by then) shows that same message box itself.
QString mailUnavailableText();
QString mailProgramMissingText();
// Where the files of a mail that did not go lie, for the message that tells the failure: "Plik
// załącznika pozostaje na dysku: <path>" ("Pliki załączników pozostają na dysku: <path>, ...").
// A composer that fails after the wait names the message's attachments so itself.
QString attachmentsKeptText(const QStringList &files);
bool compose(const Message &message, QString *error = nullptr);
bool openMailto(const Message &message, QString *error = nullptr);
bool send(const Message &message, Route route, QString *error = nullptr);

} // namespace vmail
