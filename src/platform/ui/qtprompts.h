#pragma once
// The production prompts: Qt's dialogs with the program's Polish button captions.

#include "platform/ui/prompts.h"

#include <memory>

class QMessageBox;

namespace vui {

class QtPrompts : public Prompts {
public:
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
