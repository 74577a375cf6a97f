#pragma once
// How a mail the program prepares leaves it, chosen by the setting "Bez MAPI" (OpcjaBezMAPI):
// "1" a mailto link opened by the desktop, "2" and "3" the composed message of the two
// "Outlook" senders, any other value the composed message the mail program shows for sending
// (what a simple mail interface does). Every route shows the message to the user, who sends it;
// nothing leaves unseen. When no mail program answers (the desktop helper is missing or reports
// a failure) the user is told so in a message; the Outlook senders' other failures are theirs to
// report.

#include <QString>

enum class MailMode { Mailto, Outlook, Outlook2010, Mapi };

MailMode MailModeFromSetting(const QString &bezMapi);
// The mode of the run's setting.
MailMode MailModeCurrent();

// One prepared mail, its texts as the mode wants them (each sender forms its own per mode).
struct PreparedMail {
    QString recipient;
    QString subject;
    QString body; // empty: no body
};

// Sends by the mode with the hourglass shown; a mail program that does not answer is reported
// (an exclamation message, after the hourglass is gone).
void MailModeSend(MailMode mode, const PreparedMail &mail);
