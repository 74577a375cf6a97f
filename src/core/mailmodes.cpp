#include "core/mailmodes.h"

#include "core/regstore.h"
#include "platform/mail/mail.h"
#include "platform/mail/outlook.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QCursor>

MailMode MailModeFromSetting(const QString &bezMapi)
{
    if (bezMapi == QLatin1String("1"))
        return MailMode::Mailto;
    if (bezMapi == QLatin1String("2"))
        return MailMode::Outlook;
    if (bezMapi == QLatin1String("3"))
        return MailMode::Outlook2010;
    return MailMode::Mapi;
}

MailMode MailModeCurrent()
{
    return MailModeFromSetting(RegSettings().OpcjaBezMAPI);
}

void MailModeSend(MailMode mode, const PreparedMail &mail)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A mail program that does not answer is said so: the user would otherwise wait for a
    // message window that never comes.
    QString failure;
    try {
        switch (mode) {
        case MailMode::Mailto: {
            // Every part of the link is percent-encoded: a description holding "&", "#" or "?"
            // cannot end the body or add fields.
            vmail::Message m;
            m.to << mail.recipient;
            m.subject = mail.subject;
            m.body = mail.body;
            vmail::openMailto(m, &failure);
            break;
        }
        case MailMode::Outlook:
            vmail::SendOutlookMail(mail.subject, mail.recipient, mail.body, QString());
            break;
        case MailMode::Outlook2010:
            vmail::SendOutlook2010Mail(mail.subject, mail.recipient, mail.body, QString());
            break;
        case MailMode::Mapi: {
            vmail::Message m;
            // The composer takes bare addresses; a display name has no place in its call.
            m.to << mail.recipient;
            m.subject = mail.subject;
            m.body = mail.body;
            vmail::compose(m, &failure);
            break;
        }
        }
    } catch (const vmail::MailError &e) {
        // The second Outlook sender hands "no composer" to its caller.
        failure = e.description();
    } catch (...) {
        // The Outlook senders tell their other failures themselves.
    }
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        vui::msgBox(failure, vui::Buttons::Ok, vui::Icon::Exclamation);
}
