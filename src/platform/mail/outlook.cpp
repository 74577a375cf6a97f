/*
 * Implements the two Outlook-named senders on top of the mail layer's compose route: each checks
 * that xdg-email is found on PATH, builds a Message with fill and hands it to display, which
 * refuses bad recipients with a message box and otherwise calls compose. Missing attachments and
 * compose failures become MailError exceptions that each sender catches and reports under its own
 * name. The MailError translator is registered once on first use, and the placeholder recipient
 * lives in one static string that the setter overwrites for later SendOutlook2010Mail calls.
 */
#include "platform/mail/outlook.h"

#include "platform/errors/errors.h"
#include "platform/mail/mail.h"
#include "platform/ui/prompts.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace vmail {

namespace {

const QString kComposer = QStringLiteral("xdg-email");

// A function-local static so the default exists before any setter runs; setter and getter share
// this one string.
QString &placeholderSlot()
{
    static QString address = QStringLiteral("adresat@example.com");
    return address;
}

// The mail errors keep their number and source when a trap reports them.
void installTranslator()
{
    // The lambda runs once, on the first send; later calls only read the flag.
    static const bool installed = [] {
        verrors::addTranslatorFor<MailError>();
        return true;
    }();
    Q_UNUSED(installed);
}

bool composerAvailable()
{
    return !QStandardPaths::findExecutable(kComposer).isEmpty();
}

// A blank recipient leaves To empty; each attachment must be an existing regular file, else
// FileNotFound is thrown, naming the path as given, before anything starts.
Message fill(const QString &subject, const QString &recipient, const QString &body,
    const QStringList &attachments)
{
    Message m;
    if (!recipient.trimmed().isEmpty())
        m.to << recipient;
    m.subject = subject;
    m.body = body;
    for (const QString &file : attachments) {
        // A directory fails like a missing path, since isFile is false for both.
        if (!QFileInfo(file).isFile())
            throw MailError(MailError::FileNotFound,
                QStringLiteral("Nie odnaleziono pliku załącznika: %1").arg(file));
        m.attachments << file;
    }
    return m;
}

void display(const Message &m)
{
    // A refused address is the user's to correct, told as such, not a program error.
    const QString bad = refusedRecipient(m);
    if (!bad.isNull()) {
        vui::msgBox(recipientRefusedText(bad), vui::Buttons::Ok, vui::Icon::Exclamation);
        return;
    }
    QString reason;
    // A compose failure becomes CannotCreateObject carrying the Polish reason, which the sender's
    // catch reports.
    if (!compose(m, &reason))
        throw MailError(MailError::CannotCreateObject, reason);
}

} // namespace

// what() and description() hold the same text; the source is always the program's own.
MailError::MailError(qint32 number, QString description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_source(verrors::kProgramSource)
    , m_description(std::move(description))
{
}

// "a.pdf;b.pdf;" gives [a.pdf, b.pdf], "a.pdf;b.pdf" gives only [a.pdf], and "a.pdf" gives
// [a.pdf].
QStringList OutlookAttachments(const QString &attachments)
{
    if (attachments.isEmpty())
        return {};
    if (!attachments.contains(QLatin1Char(';')))
        return { attachments };
    QStringList parts = attachments.split(QLatin1Char(';'));
    parts.removeLast();
    return parts;
}

void setOutlookPlaceholderRecipient(const QString &address)
{
    placeholderSlot() = address;
}

QString outlookPlaceholderRecipient()
{
    return placeholderSlot();
}

QString outlookUnavailableText()
{
    return QStringLiteral(
        "Program nie może wysłać pocztę elektroniczną stosując aplikację MS Outlook. Zmień "
        "ustawienia programu: menu Narzędzia, polecenie Parametry programu, zakładka Aplikacja i "
        "spróbuj ponownie.");
}

void SendOutlookMail(const QString &subject, const QString &recipient, const QString &body,
    const QString &attachments)
{
    SendOutlookMail(subject, recipient, body, OutlookAttachments(attachments));
}

void SendOutlook2010Mail(const QString &subject, const QString &recipient, const QString &body,
    const QString &attachments)
{
    SendOutlook2010Mail(subject, recipient, body, OutlookAttachments(attachments));
}

void SendOutlookMail(const QString &subject, const QString &recipient, const QString &body,
    const QStringList &attachments)
{
    installTranslator();
    // Checked before fill, so attachments are not looked at without a composer; the box carries
    // "Błąd nr 429" and nothing is thrown.
    if (!composerAvailable()) {
        vui::msgBox(outlookUnavailableText(), vui::Buttons::Ok, vui::Icon::Critical,
            vui::Answer::NoAnswer, QStringLiteral("Błąd nr %1").arg(MailError::CannotCreateObject));
        return;
    }
    // Any std::exception from fill or display, MailError included, is reported here and not passed
    // on.
    try {
        display(fill(subject, recipient, body, attachments));
    } catch (const std::exception &e) {
        verrors::reportException(QStringLiteral("SendOutlookMail"), e);
    }
}

void SendOutlook2010Mail(const QString &subject, const QString &recipient, const QString &body,
    const QStringList &attachments)
{
    installTranslator();
    // Any recipient without "@", an empty one included, is replaced by the placeholder.
    const QString to
        = recipient.contains(QLatin1Char('@')) ? recipient : outlookPlaceholderRecipient();
    // Without a composer the caller decides what to do (the export dialog reports it, the error
    // dialog passes over it).
    if (!composerAvailable())
        throw MailError(MailError::CannotCreateObject,
            mailProgramMissingText()
                + QStringLiteral("\r\nNie można uruchomić programu %1.").arg(kComposer));
    // Unlike the missing composer, thrown above outside this try, failures from here on are
    // reported and not passed to the caller.
    try {
        display(fill(subject, to, body, attachments));
    } catch (const std::exception &e) {
        verrors::reportException(QStringLiteral("SendOutlook2010Mail"), e);
    }
}

} // namespace vmail
