#include "core/supportmail.h"

#include "core/endpoints.h"
#include "core/program.h"
#include "platform/ui/prompts.h"

PreparedMail SupportMailPrepare(MailMode mode)
{
    PreparedMail mail;
    mail.recipient = EndpointSupportMail();
    const QString tail = vui::programTitle() + QStringLiteral(" wersja ") + ProgramVersionText();
    switch (mode) {
    case MailMode::Mailto:
        mail.subject = QStringLiteral("Pytanie ") + tail;
        break;
    case MailMode::Outlook:
    case MailMode::Outlook2010:
        mail.subject = QStringLiteral("Pytanie BRL ") + tail;
        mail.body = QStringLiteral("<Tutaj wpisz treść pytania>");
        break;
    case MailMode::Mapi:
        mail.subject = QStringLiteral("Pytanie BRL ") + tail;
        break;
    }
    return mail;
}

void SupportMailSend()
{
    try {
        const MailMode mode = MailModeCurrent();
        MailModeSend(mode, SupportMailPrepare(mode));
    } catch (...) {
        // Nothing of its own to say: the mail program was not reached.
    }
}
