#pragma once
// The prompts of a test: every question is answered from a script, in order, and recorded with
// its text and title. A question the script does not expect (none left, or one of another kind)
// fails the running test and gets the answer a user closing the box would give.
//
// No question may be asked while the program's database connection (BaseDatabase, or the
// connection watched: the harness's own) holds a transaction: another station would wait on the
// person answering. Such a question fails the running test too, and is recorded
// (inTransaction()) with its text.

#include "platform/db/database.h"
#include "platform/ui/prompts.h"

#include <QList>

#include <functional>
#include <optional>

namespace uitest {

// Whether the connection holds a transaction (a read one included): no question may be asked then.
bool holdsTransaction(const dao::Database &db);
// The same for BaseDatabase.
bool mainConnectionInTransaction();

struct PromptRecord {
    vui::PromptKind kind = vui::PromptKind::Message;
    QString text; // the message, the input prompt, or the chooser's title
    QString title;
    vui::Buttons buttons = vui::Buttons::Ok;
    vui::Icon icon = vui::Icon::None;
    vui::Answer defaultButton = vui::Answer::NoAnswer; // the button Enter presses
};

// The answer to a run's print dialog (or a printer set-up: the printer chosen only). fromPage 0
// leaves the range as the dialog preselected it. The printer chosen: the dialog's own print-to-PDF
// entry (pdfEntry, with the file named there), else a printer by name; neither leaves the one the
// dialog showed.
struct PrintAnswer {
    bool accepted = true;
    int copies = 1;
    bool collate = false;
    int fromPage = 0;
    int toPage = 0;
    bool pdfEntry = false;
    QString pdfFile;
    QString printer;
};

class ScriptedPrompts : public vui::Prompts {
public:
    // Installs itself as the program's prompts; the destructor restores the previous ones.
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts &) = delete;
    ScriptedPrompts &operator=(const ScriptedPrompts &) = delete;

    // The next message box gets this answer; when expectText is given the box's text must
    // contain it.
    ScriptedPrompts &answer(vui::Answer answer, const QString &expectText = QString());
    // The same, running meanwhile while the box is open: what another station does while the
    // person reads the question.
    ScriptedPrompts &answer(
        vui::Answer answer, const QString &expectText, std::function<void()> meanwhile);
    ScriptedPrompts &answerInput(std::optional<QString> text);
    ScriptedPrompts &answerFile(std::optional<QString> path);
    ScriptedPrompts &answerFolder(std::optional<QString> path);
    ScriptedPrompts &answerPrinter(bool accepted);
    ScriptedPrompts &answerPrint(const PrintAnswer &answer);
    // The requests of the run print dialogs asked so far.
    const QList<vui::PrintRequest> &printRequests() const { return m_printRequests; }
    ScriptedPrompts &answerColor(std::optional<QColor> color);

    const QList<PromptRecord> &asked() const { return m_asked; }
    QStringList texts() const;
    // Scripted answers not used yet.
    int pending() const { return int(m_script.size()); }
    int unexpected() const { return m_unexpected; }
    // Another connection the rule applies to besides BaseDatabase (the harness's own).
    void watch(const dao::Database &db) { m_watched = db; }
    // The texts of questions asked while BaseDatabase (or the watched connection) held a
    // transaction.
    const QStringList &inTransaction() const { return m_inTransaction; }
    // Off: an unexpected question, or one asked inside a transaction, is only recorded (for tests
    // of the responder itself).
    void setFailOnUnexpected(bool fail) { m_fail = fail; }
    // Runs action with the text of every message box before it is answered: what happens
    // elsewhere (another station, the disk) while a person reads the message. Empty: nothing.
    void whenAsked(std::function<void(const QString &text)> action)
    {
        m_whenAsked = std::move(action);
    }
    // Fails the running test when scripted answers are left.
    void verifyAllUsed();
    void clear();

    vui::Answer message(const vui::MessageRequest &request, QWidget *owner) override;
    std::optional<QString> input(const vui::InputRequest &request, QWidget *owner) override;
    std::optional<QString> file(const vui::FileRequest &request, QWidget *owner) override;
    std::optional<QString> folder(const vui::FolderRequest &request, QWidget *owner) override;
    bool printer(QPrinter &printer, QWidget *owner) override;
    bool printRun(QPrinter &printer, const vui::PrintRequest &request, QWidget *owner) override;
    std::optional<QColor> color(const vui::ColorRequest &request, QWidget *owner) override;

private:
    struct Step {
        vui::PromptKind kind = vui::PromptKind::Message;
        vui::Answer answer = vui::Answer::NoAnswer;
        std::optional<QString> text;
        std::optional<QColor> color;
        bool accepted = false;
        std::optional<PrintAnswer> print;
        QString expectText;
        std::function<void()> meanwhile;
    };
    // The next step when it is of this kind; nullopt (after failing the test) otherwise.
    std::optional<Step> take(vui::PromptKind kind, const PromptRecord &record);

    QList<Step> m_script;
    QList<PromptRecord> m_asked;
    QList<vui::PrintRequest> m_printRequests;
    int m_unexpected = 0;
    QStringList m_inTransaction;
    dao::Database m_watched;
    std::function<void(const QString &)> m_whenAsked;
    bool m_fail = true;
    vui::Prompts *m_previous = nullptr;
};

} // namespace uitest
