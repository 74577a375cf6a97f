#include "core/errormail.h"

#include "core/endpoints.h"
#include "core/program.h"
#include "platform/ui/prompts.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QStringList reportLines(const ErrorMailTexts &t)
{
    return {
        QStringLiteral("Proszę nie kasować poniższego tekstu"),
        QString(41, QLatin1Char('-')),
        QStringLiteral("Numer: ") + t.number,
        QStringLiteral("Źródło: ") + t.source,
        QStringLiteral("Opis1: ") + t.explanation,
        QStringLiteral("Opis2: ") + t.description,
    };
}

} // namespace

PreparedMail ErrorMailPrepare(MailMode mode, const ErrorMailTexts &t)
{
    PreparedMail mail;
    mail.recipient = EndpointErrorMail();
    const QString title = vui::programTitle();
    const QString version = ProgramVersionText();
    switch (mode) {
    case MailMode::Mailto:
        mail.subject
            = QStringLiteral("Błąd programu ") + title + QStringLiteral(" wersja ") + version;
        mail.body = QStringLiteral("(Nie kasować) :  ") + QStringLiteral("   Numer: ") + t.number
            + QStringLiteral("   Źródło: ") + t.source + QStringLiteral("   Opis1: ")
            + t.explanation + QStringLiteral("   Opis2: ") + t.description;
        break;
    case MailMode::Outlook:
    case MailMode::Outlook2010:
        mail.subject
            = QStringLiteral("Błąd programu ") + title + QStringLiteral(" wersja ") + version;
        mail.body = reportLines(t).join(kCrLf);
        break;
    case MailMode::Mapi:
        mail.subject = QStringLiteral("Błąd programu ") + title + QStringLiteral(" v.") + version;
        mail.body = QStringLiteral("(>tutaj wpisz okoliczności wystąpienia błędu<)") + kCrLf + kCrLf
            + kCrLf + reportLines(t).join(kCrLf) + kCrLf;
        break;
    }
    return mail;
}

void ErrorMailSend(const ErrorMailTexts &texts)
{
    const MailMode mode = MailModeCurrent();
    MailModeSend(mode, ErrorMailPrepare(mode, texts));
}
