#include "support/fakehost.h"

#include "platform/ui/kelcombo.h"
#include "platform/ui/prompts.h"
#include "platform/ui/qtprompts.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace uitest {

FakeHost::FakeHost(QWidget *parent)
    : QMainWindow(parent)
    , m_area(new QMdiArea(this))
    , m_baza(new vui::KelCombo(this))
    , m_rejestr(new vui::KelCombo(this))
    , m_okres(new vui::KelCombo(this))
    , m_progress(new QProgressBar(this))
    , m_timer(new QTimer(this))
{
    // Each widget gets a fixed object name so that a lookup by name finds it here, as it would in
    // the program's own main window.
    setObjectName(QStringLiteral("mdiMenu"));
    vui::setWindowTag(this, vui::kTagMdi);
    setWindowTitle(vui::programTitle());
    // As the main window does: questions that name no window follow the window worked in.
    vui::followWorkWindow();
    setCentralWidget(m_area);
    m_baza->setObjectName(QStringLiteral("cmbBaza"));
    m_rejestr->setObjectName(QStringLiteral("cmbSpRejestr"));
    m_okres->setObjectName(QStringLiteral("cmbOkres"));
    m_progress->setObjectName(QStringLiteral("Probar"));
    m_timer->setObjectName(QStringLiteral("mdiTimer"));
    auto *bar = addToolBar(QStringLiteral("toolMenu"));
    bar->setObjectName(QStringLiteral("toolMenu"));
    bar->addWidget(m_baza);
    bar->addWidget(m_rejestr);
    bar->addWidget(m_okres);
    bar->addWidget(m_progress);
    // The buttons are only QActions kept in m_tools and are never added to the toolbar, so they
    // can be reached only through toolButtons().
    for (const char *tip : { "Nowy dokument", "Drukuj...", "Filtr...", "Sumuj" })
        addToolButton(QString::fromUtf8(tip));
    // The loop variable is a reference to each array slot, so the slot itself is filled. Slots 0
    // to 3 hold the text, user, date and filter panels that the setters below use.
    for (QLabel *&l : m_status) {
        l = new QLabel(this);
        statusBar()->addWidget(l);
    }
    m_status[3]->setText(QStringLiteral("FILTR"));
    m_status[3]->setEnabled(false);
    resize(1024, 700);
    vui::windows().add(this);
    // setHost hands back the host it replaces, which the destructor puts back.
    m_previous = vui::setHost(this);
}

FakeHost::~FakeHost()
{
    // The previous host is restored only while this window is still the host, so a host installed
    // later is not overwritten.
    if (vui::host() == this)
        vui::setHost(m_previous);
}

QAction *FakeHost::action(const QString &name)
{
    // operator[] inserts a null entry for a new name, and the reference lets the new action be
    // stored in that entry. Asking again for the same name returns the same action.
    QAction *&a = m_actions[name];
    if (!a) {
        a = new QAction(name, this);
        a->setObjectName(name);
    }
    return a;
}

QAction *FakeHost::addToolButton(const QString &toolTip)
{
    auto *a = new QAction(toolTip, this);
    a->setToolTip(toolTip);
    m_tools << a;
    return a;
}

void FakeHost::setStatusText(const QString &text)
{
    m_status[0]->setText(text);
}

QString FakeHost::statusText() const
{
    return m_status[0]->text();
}

void FakeHost::setStatusUser(const QString &text)
{
    m_status[1]->setText(text);
}

QString FakeHost::statusUser() const
{
    return m_status[1]->text();
}

void FakeHost::setStatusDate(const QString &text)
{
    m_status[2]->setText(text);
}

QString FakeHost::statusDate() const
{
    return m_status[2]->text();
}

void FakeHost::setFilterPanelEnabled(bool enabled)
{
    m_status[3]->setEnabled(enabled);
}

bool FakeHost::filterPanelEnabled() const
{
    return m_status[3]->isEnabled();
}

QWidget *FakeHost::activeChild()
{
    QMdiSubWindow *sub = m_area->activeSubWindow();
    // When no sub-window is active, the area's current one is used instead, so a child can still
    // be found.
    if (!sub)
        sub = m_area->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

void FakeHost::popupMenu(const QString &name, const QPoint &globalPos)
{
    Q_UNUSED(globalPos);
    lastPopup = name;
    ++popupCount;
    popupItems.clear();
    // Only items already asked for through action() are recorded. The map is cleared first so that
    // it holds the state at this pop-up only.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        popupItems.insert(it.key(), { it.value()->isVisible(), it.value()->isEnabled(), it.value()->isChecked() });
    // Triggering goes through action(), so a choice that names an item not yet asked for creates
    // that item.
    if (!popupChoice.isEmpty())
        action(popupChoice)->trigger();
}

} // namespace uitest
