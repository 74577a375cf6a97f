#pragma once
// Every question the program asks goes through one seam: message boxes, input boxes, file and
// folder choosers, printer set-up and the colour chooser. The program holds one Prompts object;
// production installs QtPrompts (Qt dialogs with Polish buttons), tests install a scripted
// responder that answers in order and fails on a question nobody expected. No code calls
// QMessageBox or the other dialogs directly.

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace vui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Critical, Question, Exclamation, Information };
// NoAnswer: the default button of the set (the first) is taken, as when defaultButton is left.
enum class Answer { NoAnswer, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct MessageRequest {
    QString text;
    QString title; // empty: the program's title
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // The button that Enter presses; NoAnswer: the first button of the set.
    Answer defaultButton = Answer::NoAnswer;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

enum class FileMode { Open, Save };

struct FileRequest {
    FileMode mode = FileMode::Open;
    QString title;
    QString initialDir;
    QString fileName; // proposed name (with or without a folder)
    // Filters as pairs of description and patterns, e.g. {"Bazy danych", "*.db"}.
    QList<QPair<QString, QString>> filters;
    bool confirmOverwrite = true; // Save only
};

struct FolderRequest {
    QString title;
    QString initialDir;
};

// The print dialog of a print run: the pages it offers and the range chosen as it opens. The
// user's answer comes back in the printer: copies, collation and, when the range choice is on
// (QPrinter::PageRange), the pages from and to.
struct PrintRequest {
    int minPage = 1;
    int maxPage = 9999;
    int fromPage = 0; // the preselected range; 0: every page chosen
    int toPage = 0;
};

struct ColorRequest {
    QString title;
    QColor initial;
};

// What the scripted responder records of each question.
enum class PromptKind { Message, Input, File, Folder, Printer, Color };

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual Answer message(const MessageRequest &request, QWidget *owner) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> input(const InputRequest &request, QWidget *owner) = 0;
    // The chosen path, nullopt when cancelled.
    virtual std::optional<QString> file(const FileRequest &request, QWidget *owner) = 0;
    virtual std::optional<QString> folder(const FolderRequest &request, QWidget *owner) = 0;
    // Lets the user choose and set up a printer; false when cancelled.
    virtual bool printer(QPrinter &printer, QWidget *owner) = 0;
    // The print dialog of a run (printer, copies, collation, range); false when cancelled. By
    // default the printer set-up above with the request's preselection.
    virtual bool printRun(QPrinter &printer, const PrintRequest &request, QWidget *owner);
    virtual std::optional<QColor> color(const ColorRequest &request, QWidget *owner) = 0;
};

// The program's Prompts; QtPrompts until another is installed.
Prompts &prompts();
// Installs p (the caller keeps it alive) and answers the previous one; nullptr restores QtPrompts.
Prompts *setPrompts(Prompts *p);

// The title of message boxes that have no title of their own (the main window's caption).
QString programTitle();
void setProgramTitle(const QString &title);

// Shorthands over prompts().
Answer msgBox(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
    Answer defaultButton = Answer::NoAnswer, const QString &title = QString(),
    QWidget *owner = nullptr);
std::optional<QString> inputBox(const QString &prompt, const QString &title = QString(),
    const QString &defaultText = QString(), QWidget *owner = nullptr);

// The answers a set of buttons offers, first to last, and the Polish caption of an answer.
QList<Answer> answersOf(Buttons buttons);
QString answerCaption(Answer answer);
// The answer Enter gives for a request (its default button, or the first of the set).
Answer effectiveDefault(const MessageRequest &request);

// The answer of a message box closed without a button (Esc or the close box): Cancel when the
// set has it, No for Yes/No, Ok for a lone OK, Abort for Abort/Retry/Ignore.
Answer escapeAnswer(Buttons buttons);

} // namespace vui
