#include "platform/ui/modal.h"

#include "platform/ui/host.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QMdiSubWindow>
#include <QPointer>

namespace vui {

namespace {

ModalDriver &driverSlot()
{
    static ModalDriver d;
    return d;
}

WindowSizeStore &sizeStore()
{
    static WindowSizeStore s;
    return s;
}

const char *const kSized = "vuiSized";

bool resizable(const QWidget *window)
{
    return window->minimumSize() != window->maximumSize()
        && !window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// Stores the window's size each time it is hidden (closed, unloaded), in its normal state only.
class SizeKeeper : public QObject {
public:
    explicit SizeKeeper(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide && !m_window->objectName().isEmpty()
            && !(m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            && sizeStore().write) {
            try {
                sizeStore().write(m_window->objectName(), m_window->size());
            } catch (const std::exception &) {
                // a size that cannot be kept is no reason to keep a window open
            }
        }
        return false;
    }

private:
    QWidget *m_window;
};

// The frame's own menu closes it with Ctrl+W besides Ctrl+F4, and Ctrl+W is a command of the
// main window's menu: a key with two meanings does neither. The menu's keys win; the frame keeps
// the rest of its own.
void keepMenuShortcuts(QMdiSubWindow *frame, QWidget *mainWindow)
{
    if (!mainWindow || !frame->systemMenu())
        return;
    // the keys of the main window's own commands, not of the child frames' menus inside it
    QList<QKeySequence> taken;
    for (const QAction *a : mainWindow->findChildren<QAction *>()) {
        bool ofFrame = false;
        for (const QObject *o = a->parent(); o && o != mainWindow && !ofFrame; o = o->parent())
            ofFrame = qobject_cast<const QMdiSubWindow *>(o) != nullptr;
        if (!ofFrame)
            taken << a->shortcuts();
    }
    for (QAction *a : frame->systemMenu()->actions()) {
        QList<QKeySequence> keys = a->shortcuts();
        const qsizetype before = keys.size();
        keys.removeIf([&](const QKeySequence &k) { return taken.contains(k); });
        if (keys.size() != before)
            a->setShortcuts(keys);
    }
}

// A window inside an MDI frame that closes itself (its "Zamknij", Esc) would leave the empty
// frame behind, and the next opening would find the closed window in the registry and raise that
// frame. The window is unloaded with its frame instead: once its own close was accepted (it
// hides within that close), the frame closes too and the registry lets it go. A hide without a
// close (a minimised frame, a window hidden by name) changes nothing.
class FrameCloser : public QObject {
public:
    FrameCloser(QWidget *window, QMdiSubWindow *frame)
        : QObject(frame)
        , m_window(window)
        , m_frame(frame)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Close) {
            // The hide of an accepted close follows within the same call; a refused close
            // leaves nothing pending once the event loop has its turn.
            m_closing = true;
            QMetaObject::invokeMethod(this, [this] { m_closing = false; }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && m_closing && m_window->isHidden()) {
            m_closing = false;
            windows().remove(m_window);
            if (m_frame && m_frame->isVisible())
                m_frame->close(); // the window's own close is already under way: it is not asked again
        }
        return false;
    }

private:
    QWidget *m_window;
    QPointer<QMdiSubWindow> m_frame;
    bool m_closing = false;
};

} // namespace

void setWindowSizeStore(WindowSizeStore store)
{
    sizeStore() = std::move(store);
}

void openAtSize(QWidget *window)
{
    if (!window || window->property(kSized).toBool())
        return;
    window->setProperty(kSized, true);
    if (window->layout())
        fitLayout(window);
    else
        fitTexts(window);
    if (!window->isWindow() || !resizable(window) || !sizeStore().read)
        return;
    QSize stored;
    try {
        stored = sizeStore().read(window->objectName());
    } catch (const std::exception &) {
        // an unreadable size leaves the window as it opens for a new user
    }
    if (stored.isValid() && !stored.isEmpty()) {
        QSize size = stored.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
        if (const QScreen *screen = window->screen())
            size = size.boundedTo(screen->availableGeometry().size());
        window->resize(size);
    }
    new SizeKeeper(window);
}

QMdiSubWindow *showChild(QWidget *window, MainWindowHost *h)
{
    if (!h)
        h = host();
    if (!window || !h || !h->mdiArea())
        return nullptr;
    QMdiArea *area = h->mdiArea();
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!frame) {
        frame = area->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setObjectName(window->objectName() + QStringLiteral("_frame"));
        frame->setWindowTitle(window->windowTitle());
        keepMenuShortcuts(frame, h->window());
        new FrameCloser(window, frame);
    }
    windows().add(window);
    if (!frame->property(kSized).toBool()) {
        // a child window opens whole where the area has room for it
        frame->setProperty(kSized, true);
        const QSize wanted = frame->size().expandedTo(frame->sizeHint());
        frame->resize(wanted.boundedTo(area->viewport()->size()).expandedTo(frame->size()));
    }
    window->show();
    frame->show();
    area->setActiveSubWindow(frame);
    return frame;
}

void showOwned(QWidget *window, QWidget *owner)
{
    if (!window)
        return;
    // A window of the dialog type is transient for its owner's window: the window manager keeps
    // it above the owner and lets it go with it. A plain top-level window is the owner's equal and
    // falls behind the owner at the owner's first click, leaving a disabled owner in front.
    Qt::WindowFlags hints = window->windowFlags()
        & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // A window made as a normal one keeps its buttons (an editor is maximised like any window),
    // which a dialog's defaults would take away; a dialog keeps its own.
    if (window->windowType() != Qt::Dialog && !(hints & Qt::CustomizeWindowHint))
        hints |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags flags = Qt::Dialog | hints;
    if (window->parentWidget() != owner || !window->isWindow() || window->windowFlags() != flags)
        window->setParent(owner, flags);
    windows().add(window);
    openAtSize(window);
    window->show();
    window->raise();
    window->activateWindow();
}

int showModal(QDialog *dialog, QWidget *owner)
{
    if (!dialog)
        return QDialog::Rejected;
    if (owner && dialog->parentWidget() != owner)
        dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
    windows().add(dialog);
    openAtSize(dialog);
    if (ModalDriver driver = driverSlot()) {
        dialog->setResult(QDialog::Rejected);
        dialog->show();
        driver(*dialog);
        if (dialog->isVisible()) {
            dialog->hide();
            return QDialog::Rejected;
        }
        return dialog->result();
    }
    return dialog->exec();
}

ModalDriver setModalDriver(ModalDriver driver)
{
    ModalDriver previous = std::move(driverSlot());
    driverSlot() = std::move(driver);
    return previous;
}

} // namespace vui
