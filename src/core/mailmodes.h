#pragma once
// How a mail the program prepares leaves it, chosen by the setting "Bez MAPI" (OpcjaBezMAPI):
// "1" a mailto link opened by the desktop, "2" and "3" the composed message of the two
// "Outlook" senders, any other value the composed message the mail program shows for sending
// (what the simple mail interface of the original system did). Every route shows the message to
// the user, who sends it; nothing leaves unseen. Failures are passed over: the senders report
// nothing of their own beyond what the Outlook senders say themselves.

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

// Sends by the mode with the hourglass shown; every failure is passed over.
void MailModeSend(MailMode mode, const PreparedMail &mail);
