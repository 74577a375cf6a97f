#pragma once
// What the save driver's modes share: its output lines, the user's side of every question it is
// asked, the error reports it counts, its exit code, and one new invoice saved as the editor saves
// it (the checks before saving, then the save).

#include "platform/ui/prompts.h"
#include "sales_document/savedocument.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class MdiMenu;

namespace savedriver {

enum Exit { kDone = 0, kFailed = 1, kUsage = 2, kUnderTransaction = 3 };

// One flushed line on standard output (what the caller reads) or standard error.
void say(const QString &line);
void complain(const QString &line);

// The user's side of every question: answered at once, never shown. A question the script
// answers is expected; any other one is counted in `questions`.
class DriverPrompts : public vui::Prompts {
public:
    vui::Answer yesNo = vui::Answer::No; // the answer to a question the script does not know
    int questions = 0; // questions and messages other than information, the script's left out
    int underTransaction = 0;
    std::function<std::optional<vui::Answer>(const vui::MessageRequest &)> script;

    vui::Answer message(const vui::MessageRequest &request, QWidget *) override;
    std::optional<QString> input(const vui::InputRequest &request, QWidget *) override;
    std::optional<QString> file(const vui::FileRequest &, QWidget *) override;
    std::optional<QString> folder(const vui::FolderRequest &, QWidget *) override;
    bool printer(QPrinter &, QWidget *) override;
    std::optional<QColor> color(const vui::ColorRequest &, QWidget *) override;
};

extern DriverPrompts g_prompts;
extern int g_reports; // error reports received

// The exit code of a finished mode: a question under a transaction outweighs everything.
int verdict(bool ok);

// The issue date of the invoices: today, or the register's last issue date when that is later,
// so that no earlier-date question is asked.
QDate issueDate(qint32 indrsp);

// Saves a new invoice as the editor does: the checks before saving (a refusal is told on standard
// error and gives nullopt), whether it settles at once, the save.
std::optional<salesdoc::SaveOutcome> saveInvoice(salesdoc::SaveRequest &req);

// The "mix" mode (mix.cpp): edits, deletes and new invoices in turn.
int mix(MdiMenu &main, int count, int lines, const QString &station);

} // namespace savedriver
