#include "forms_common/listscaffold.h"

#include "forms_common/coolbar.h"
#include "forms_common/layouts.h"
#include "forms_common/sortorder.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

void ListLayout(QWidget *window, QWidget *bar, QWidget *body, QWidget *strip)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body, 1);
    if (strip)
        layout->addWidget(strip);
}

QWidget *ListButtonBox(const QList<QPushButton *> &buttons)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("pboxButtons"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 1, 2, 1);
    for (QPushButton *b : buttons)
        layout->addWidget(b);
    return box;
}

void ListHeadClicks(
    QWidget *window, vui::DataGrid *grid, std::function<void(int column, bool ctrl)> headClick)
{
    QObject::connect(
        grid, &vui::DataGrid::headClick, window, [headClick = std::move(headClick)](int column) {
            headClick(column, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        });
}

void ListFocusKey(QWidget *window, const QKeySequence &keys, QWidget *target)
{
    auto *s = new QShortcut(keys, window);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(s, &QShortcut::activated, target, [target] { target->setFocus(); });
}

void ListEscapeCloses(QWidget *window)
{
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, window, [window] { window->close(); });
}

namespace {

// The lists that follow one workspace's active window, in the order they were loaded. One
// connection serves them all, so that the commands they share always end in the state of the
// window entered: every list left is deactivated before the list entered is activated, whatever
// the order in which the lists were loaded (with a connection of its own per list, the handler of
// a list loaded later ran last and disabled the commands the list entered had just enabled).
class ActivationFollowers : public QObject {
public:
    explicit ActivationFollowers(QMdiArea *area)
        : QObject(area)
    {
        setObjectName(QStringLiteral("vuiListActivation"));
        connect(area, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *sub) { follow(sub ? sub->widget() : nullptr); });
    }

    static ActivationFollowers *of(QMdiArea *area)
    {
        auto *f = area->findChild<ActivationFollowers *>(
            QStringLiteral("vuiListActivation"), Qt::FindDirectChildrenOnly);
        return f ? f : new ActivationFollowers(area);
    }

    void add(QWidget *window, const bool *active, std::function<void()> activated,
        std::function<void()> deactivated)
    {
        m_followers.append({ window, active, std::move(activated), std::move(deactivated) });
        connect(window, &QObject::destroyed, this, [this, window] {
            m_followers.removeIf([window](const Follower &f) { return f.key == window; });
        });
    }

private:
    struct Follower {
        QObject *key; // compared only: the window may be going
        const bool *active;
        std::function<void()> activated;
        std::function<void()> deactivated;
    };

    void follow(QWidget *entered)
    {
        // A handler may load or unload a list: the round runs over the lists as they were.
        const QList<Follower> followers = m_followers;
        for (const Follower &f : followers)
            if (f.key != entered && *f.active && stillFollowing(f.key))
                f.deactivated();
        for (const Follower &f : followers)
            if (f.key == entered && stillFollowing(f.key))
                f.activated();
    }

    bool stillFollowing(const QObject *key) const
    {
        return std::any_of(m_followers.cbegin(), m_followers.cend(),
            [key](const Follower &f) { return f.key == key; });
    }

    QList<Follower> m_followers;
};

} // namespace

void ListFollowActivation(QWidget *window, const bool *active, std::function<void()> activated,
    std::function<void()> deactivated)
{
    vui::MainWindowHost *h = vui::host();
    QMdiArea *area = h ? h->mdiArea() : nullptr;
    if (!area)
        return;
    ActivationFollowers::of(area)->add(window, active, std::move(activated), std::move(deactivated));
}

void ListBandsWhenShown(QWidget *window, bool *pending, CoolBar *bar, const QString &caption)
{
    if (!*pending)
        return;
    QTimer::singleShot(0, window, [window, pending, bar, caption] {
        if (*pending && window->isVisible()) {
            *pending = false;
            BarsSetWidth(bar, caption, 1);
        }
    });
}

bool KarHeadOrder(QString &order, vui::DataGrid *grid, int column, bool ctrl, int numberColumn,
    const QString &numberOrder)
{
    try {
        QString changed = order;
        if (!GridSortOrder(changed, column, grid->selStartCol(), grid->selEndCol(), numberColumn,
                numberOrder, ctrl))
            return false;
        order = changed;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool PickerKeyPreview(QWidget *picker, QObject *watched, QEvent *event, const PickerKeys &keys)
{
    if (event->type() != QEvent::KeyPress || !picker->isVisible())
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target->window() != picker)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods
        = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && mods == Qt::ControlModifier) {
        keys.wpisz();
        return true;
    }
    if (enter && mods == Qt::NoModifier) {
        if (auto *b = qobject_cast<QAbstractButton *>(target))
            b->click();
        else
            keys.wybierz();
        return true;
    }
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        keys.zamknij();
        return true;
    }
    if ((key->key() == Qt::Key_Right && mods == Qt::AltModifier)
        || (key->key() == Qt::Key_Down && mods == (Qt::ControlModifier | Qt::AltModifier))) {
        keys.grid->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_Left && mods == Qt::AltModifier) {
        keys.first->setFocus();
        return true;
    }
    return false;
}

void PickerUnloadFind()
{
    if (QWidget *find = vui::windows().find(QStringLiteral("dlgZnajdz")))
        vui::unloadWindow(find);
}

bool PickerOpenerPresent(const QWidget *opener)
{
    return opener && opener->isVisible();
}

void PickerClose(QWidget *picker, QWidget *opener, QCloseEvent *event)
{
    PickerUnloadFind();
    if (PickerOpenerPresent(opener)) {
        opener->activateWindow();
        opener->setFocus();
    }
    vui::windows().remove(picker);
    event->accept();
}
