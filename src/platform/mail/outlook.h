#pragma once
// The two "Outlook" mail senders of the program, on this system the composed message of the mail
// layer: the message is handed to the desktop's mail composer (xdg-email), which shows it for the
// user to complete and send. The mail modes "2" and "3" of the setting "Bez MAPI" choose them.
//
// SendOutlookMail: when no composer can be started it tells the user so ("Błąd nr 429") and
// returns; any later failure (a missing attachment, the composer refusing) is reported as
// "SendOutlookMail". SendOutlook2010Mail: a recipient without "@" becomes the placeholder
// address; when no composer can be started even at the second attempt the failure goes to the
// caller (vmail::MailError); later failures are reported as "SendOutlook2010Mail".

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace vmail {

// A failure the mail senders hand to their caller, carried like every failure of the platform.
class MailError : public std::runtime_error {
public:
    MailError(qint32 number, QString description);
    qint32 number() const { return m_number; }
    QString source() const { return m_source; }
    QString description() const { return m_description; }

    // The run time's "cannot create the object": no mail composer could be started.
    static constexpr qint32 CannotCreateObject = 429;
    // The run time's "file not found": an attachment that does not exist.
    static constexpr qint32 FileNotFound = 53;

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
};

// The files an attachment text names: empty for an empty text; without ";" the whole text; with
// ";" the parts before each ";" (the text after the last ";" is not attached).
QStringList OutlookAttachments(const QString &attachments);

// The address SendOutlook2010Mail puts in "To" when the recipient has no "@" (a setting of the
// program, given at start).
void setOutlookPlaceholderRecipient(const QString &address);
QString outlookPlaceholderRecipient();

// The message shown when no mail composer can be started.
QString outlookUnavailableText();

void SendOutlookMail(const QString &subject, const QString &recipient, const QString &body,
    const QString &attachments);
// Throws MailError when no composer can be started.
void SendOutlook2010Mail(const QString &subject, const QString &recipient, const QString &body,
    const QString &attachments);

// The same with the files given one by one: a path holding ";" stays one file (the text form
// would split it).
void SendOutlookMail(const QString &subject, const QString &recipient, const QString &body,
    const QStringList &attachments);
void SendOutlook2010Mail(const QString &subject, const QString &recipient, const QString &body,
    const QStringList &attachments);

} // namespace vmail
