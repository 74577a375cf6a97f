#pragma once
// The production prompts: Qt's dialogs with the program's Polish button captions.

#include "platform/ui/prompts.h"

#include <memory>

class QMessageBox;

namespace vui {

// From the first call on, the window the user works in is followed (the last window of the
// program that had the keyboard, prompts and pop-ups aside): a question from code that names no
// window, asked in a moment when no window is active, belongs to it while it is shown. The main
// window calls it at start; a QtPrompts calls it when made.
void followWorkWindow();

class QtPrompts : public Prompts {
public:
    QtPrompts();
    Answer message(const MessageRequest &request, QWidget *owner) override;
    std::optional<QString> input(const InputRequest &request, QWidget *owner) override;
    std::optional<QString> file(const FileRequest &request, QWidget *owner) override;
    std::optional<QString> folder(const FolderRequest &request, QWidget *owner) override;
    bool printer(QPrinter &printer, QWidget *owner) override;
    bool printRun(QPrinter &printer, const PrintRequest &request, QWidget *owner) override;
    std::optional<QColor> color(const ColorRequest &request, QWidget *owner) override;

    // The message box as it will be shown (text, title, icon, Polish buttons with their answers
    // in the property "vuiAnswer", the default and escape buttons), without showing it.
    static std::unique_ptr<QMessageBox> buildMessageBox(
        const MessageRequest &request, QWidget *owner);
};

} // namespace vui
