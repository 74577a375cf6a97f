#include "platform/ui/qtprompts.h"

#include "platform/ui/host.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace vui {

namespace {

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(Answer a)
{
    switch (a) {
    case Answer::Yes:
        return QMessageBox::YesRole;
    case Answer::No:
        return QMessageBox::NoRole;
    case Answer::Cancel:
    case Answer::Abort:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? programTitle() : title;
}

// Without an owner a prompt belongs to the main window (it stays above the program).
QWidget *ownerOr(QWidget *owner)
{
    if (owner)
        return owner;
    if (MainWindowHost *h = host())
        return h->window();
    return QApplication::activeWindow();
}

QString filterText(const FileRequest &r)
{
    QStringList parts;
    for (const auto &f : r.filters)
        parts << QStringLiteral("%1 (%2)").arg(f.first, f.second);
    return parts.join(QStringLiteral(";;"));
}

} // namespace

std::unique_ptr<QMessageBox> QtPrompts::buildMessageBox(
    const MessageRequest &request, QWidget *owner)
{
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(titleOr(request.title));
    box->setText(request.text);
    box->setIcon(qtIcon(request.icon));
    const Answer def = effectiveDefault(request);
    const Answer esc = escapeAnswer(request.buttons);
    for (Answer a : answersOf(request.buttons)) {
        QPushButton *b = box->addButton(answerCaption(a), roleOf(a));
        b->setProperty("vuiAnswer", int(a));
        if (a == def)
            box->setDefaultButton(b);
        if (a == esc)
            box->setEscapeButton(b);
    }
    return box;
}

Answer QtPrompts::message(const MessageRequest &request, QWidget *owner)
{
    auto box = buildMessageBox(request, ownerOr(owner));
    box->exec();
    if (QAbstractButton *clicked = box->clickedButton()) {
        const QVariant a = clicked->property("vuiAnswer");
        if (a.isValid())
            return Answer(a.toInt());
    }
    return escapeAnswer(request.buttons);
}

std::optional<QString> QtPrompts::input(const InputRequest &request, QWidget *owner)
{
    QInputDialog dialog(ownerOr(owner));
    dialog.setWindowTitle(titleOr(request.title));
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    dialog.setOkButtonText(answerCaption(Answer::Ok));
    dialog.setCancelButtonText(answerCaption(Answer::Cancel));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtPrompts::file(const FileRequest &request, QWidget *owner)
{
    QFileDialog dialog(
        ownerOr(owner), titleOr(request.title), request.initialDir, filterText(request));
    if (request.mode == FileMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.confirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    dialog.setLabelText(QFileDialog::Accept,
        request.mode == FileMode::Save ? QStringLiteral("Zapisz") : QStringLiteral("Otwórz"));
    dialog.setLabelText(QFileDialog::Reject, answerCaption(Answer::Cancel));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Szukaj w:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nazwa pliku:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Pliki typu:"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtPrompts::folder(const FolderRequest &request, QWidget *owner)
{
    QFileDialog dialog(ownerOr(owner), titleOr(request.title), request.initialDir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, answerCaption(Answer::Ok));
    dialog.setLabelText(QFileDialog::Reject, answerCaption(Answer::Cancel));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

bool QtPrompts::printer(QPrinter &printer, QWidget *owner)
{
    QPrintDialog dialog(&printer, ownerOr(owner));
    dialog.setWindowTitle(QStringLiteral("Drukowanie"));
    return dialog.exec() == QDialog::Accepted;
}

namespace {

void preselect(QPrinter &printer, const PrintRequest &request)
{
    printer.setFromTo(0, 0);
    printer.setPrintRange(QPrinter::AllPages);
    if (request.fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(request.fromPage, qMax(request.fromPage, request.toPage));
    }
}

} // namespace

bool Prompts::printRun(QPrinter &printer, const PrintRequest &request, QWidget *owner)
{
    preselect(printer, request);
    return this->printer(printer, owner);
}

bool QtPrompts::printRun(QPrinter &printer, const PrintRequest &request, QWidget *owner)
{
    preselect(printer, request);
    QPrintDialog dialog(&printer, ownerOr(owner));
    dialog.setWindowTitle(QStringLiteral("Drukowanie"));
    dialog.setMinMax(request.minPage, request.maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QColor> QtPrompts::color(const ColorRequest &request, QWidget *owner)
{
    const QColor c = QColorDialog::getColor(request.initial, ownerOr(owner),
        request.title.isEmpty() ? QStringLiteral("Kolor") : request.title);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

} // namespace vui
