#include "platform/ui/qtprompts.h"

#include "platform/ui/host.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWindow>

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

// The mark of the windows the prompts show: they are never the window the user works in.
constexpr char kPromptMark[] = "vuiPrompt";

void marked(QWidget *prompt)
{
    prompt->setProperty(kPromptMark, true);
}

bool isPrompt(const QWidget *w)
{
    return w->property(kPromptMark).toBool();
}

// The window the user worked in last: the last window of the program that had the keyboard,
// prompts, menus and other pop-ups aside, or the owner of the last prompt.
QPointer<QWidget> &workWindow()
{
    static QPointer<QWidget> w;
    return w;
}

void noteWorkWindow(QWidget *w)
{
    if (!w || !w->isWindow() || isPrompt(w) || w->windowType() == Qt::Popup
        || w->windowType() == Qt::ToolTip)
        return;
    workWindow() = w;
}

// The window a prompt belongs to: the given owner, else the window the user works in: the active
// one (a dictionary's record check speaks of that dictionary), or, in a moment when none is active,
// the window last worked in while it is still shown (a question that follows another comes before
// the window manager has given the keyboard back to the editor that asked the first), and only
// then the main window. When the prompt closes the keyboard goes back to that window, to the
// control that had it; a prompt owned by the main window would leave the keyboard there, behind
// the window still on the screen.
class PromptOwner {
public:
    explicit PromptOwner(QWidget *owner)
        : m_owner(resolve(owner))
        , m_window(m_owner ? m_owner->window() : nullptr)
        , m_focus(m_window ? m_window->focusWidget() : nullptr)
    {
        noteWorkWindow(m_window);
    }
    ~PromptOwner()
    {
        if (!m_window || !m_window->isVisible())
            return;
        m_window->activateWindow();
        if (m_focus && m_focus->isVisible() && m_focus->window() == m_window)
            m_focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    PromptOwner(const PromptOwner &) = delete;
    PromptOwner &operator=(const PromptOwner &) = delete;

    QWidget *widget() const { return m_owner; }

private:
    static QWidget *resolve(QWidget *owner)
    {
        if (owner)
            return owner;
        if (QWidget *active = QApplication::activeWindow())
            return active;
        if (QWidget *last = workWindow(); last && last->isVisible() && !last->isMinimized())
            return last;
        if (MainWindowHost *h = host())
            return h->window();
        return nullptr;
    }

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

QString filterText(const FileRequest &r)
{
    QStringList parts;
    for (const auto &f : r.filters)
        parts << QStringLiteral("%1 (%2)").arg(f.first, f.second);
    return parts.join(QStringLiteral(";;"));
}

} // namespace

void followWorkWindow()
{
    static bool following = false;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (following || !app)
        return;
    following = true;
    QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [](QWindow *focused) {
        if (!focused)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() == focused) {
                noteWorkWindow(w);
                return;
            }
        }
    });
}

QtPrompts::QtPrompts()
{
    followWorkWindow();
}

std::unique_ptr<QMessageBox> QtPrompts::buildMessageBox(
    const MessageRequest &request, QWidget *owner)
{
    auto box = std::make_unique<QMessageBox>(owner);
    marked(box.get());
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
    const PromptOwner o(owner);
    auto box = buildMessageBox(request, o.widget());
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
    const PromptOwner o(owner);
    QInputDialog dialog(o.widget());
    marked(&dialog);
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
    const PromptOwner o(owner);
    QFileDialog dialog(
        o.widget(), titleOr(request.title), request.initialDir, filterText(request));
    marked(&dialog);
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
    const PromptOwner o(owner);
    QFileDialog dialog(o.widget(), titleOr(request.title), request.initialDir);
    marked(&dialog);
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
    const PromptOwner o(owner);
    QPrintDialog dialog(&printer, o.widget());
    marked(&dialog);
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
    const PromptOwner o(owner);
    QPrintDialog dialog(&printer, o.widget());
    marked(&dialog);
    dialog.setWindowTitle(QStringLiteral("Drukowanie"));
    dialog.setMinMax(request.minPage, request.maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QColor> QtPrompts::color(const ColorRequest &request, QWidget *owner)
{
    const PromptOwner o(owner);
    QColorDialog dialog(request.initial, o.widget());
    marked(&dialog);
    dialog.setWindowTitle(request.title.isEmpty() ? QStringLiteral("Kolor") : request.title);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

} // namespace vui
