#include "platform/ui/prompts.h"

#include "platform/ui/qtprompts.h"

namespace vui {

namespace {

QtPrompts &qtPrompts()
{
    static QtPrompts p;
    return p;
}

Prompts *&installed()
{
    static Prompts *p = nullptr;
    return p;
}

QString &titleSlot()
{
    static QString t = QStringLiteral("Velonis VAT");
    return t;
}

} // namespace

Prompts &prompts()
{
    Prompts *p = installed();
    return p ? *p : qtPrompts();
}

Prompts *setPrompts(Prompts *p)
{
    Prompts *previous = installed();
    installed() = p;
    return previous;
}

QString programTitle()
{
    return titleSlot();
}

void setProgramTitle(const QString &title)
{
    titleSlot() = title;
}

Answer msgBox(const QString &text, Buttons buttons, Icon icon, Answer defaultButton,
    const QString &title, QWidget *owner)
{
    return prompts().message(MessageRequest { text, title, buttons, icon, defaultButton }, owner);
}

std::optional<QString> inputBox(
    const QString &prompt, const QString &title, const QString &defaultText, QWidget *owner)
{
    return prompts().input(InputRequest { prompt, title, defaultText }, owner);
}

QList<Answer> answersOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return { Answer::Ok };
    case Buttons::OkCancel:
        return { Answer::Ok, Answer::Cancel };
    case Buttons::YesNo:
        return { Answer::Yes, Answer::No };
    case Buttons::YesNoCancel:
        return { Answer::Yes, Answer::No, Answer::Cancel };
    case Buttons::RetryCancel:
        return { Answer::Retry, Answer::Cancel };
    case Buttons::AbortRetryIgnore:
        return { Answer::Abort, Answer::Retry, Answer::Ignore };
    }
    return { Answer::Ok };
}

QString answerCaption(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QStringLiteral("OK");
    case Answer::Cancel:
        return QStringLiteral("Anuluj");
    // The choices have their Alt letters; OK and Anuluj are Enter and Esc.
    case Answer::Yes:
        return QStringLiteral("&Tak");
    case Answer::No:
        return QStringLiteral("&Nie");
    case Answer::Abort:
        return QStringLiteral("&Przerwij");
    case Answer::Retry:
        return QStringLiteral("P&onów");
    case Answer::Ignore:
        return QStringLiteral("&Ignoruj");
    case Answer::NoAnswer:
        break;
    }
    return QString();
}

Answer effectiveDefault(const MessageRequest &request)
{
    const QList<Answer> set = answersOf(request.buttons);
    if (request.defaultButton != Answer::NoAnswer && set.contains(request.defaultButton))
        return request.defaultButton;
    return set.first();
}

Answer escapeAnswer(Buttons buttons)
{
    const QList<Answer> set = answersOf(buttons);
    if (set.contains(Answer::Cancel))
        return Answer::Cancel;
    if (set.contains(Answer::No))
        return Answer::No;
    if (set.contains(Answer::Abort))
        return Answer::Abort;
    return Answer::Ok;
}

} // namespace vui
