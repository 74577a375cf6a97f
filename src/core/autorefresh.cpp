/*
 * Drives the automatic refresh of list windows from the main window's timer, which fires once a
 * minute. Each tick counts minutes in AutoRefreshCount against the OpcjaAutoRefresh setting. Once
 * the count reaches the setting, every window whose name starts with "kar" is refreshed.
 * TimerAutoRefresh starts or stops that timer. AutoRefreshPause objects, counted in g_pauses, and
 * the g_inTick flag keep a tick from running inside another tick or inside work that lets messages
 * through.
 */
#include "core/autorefresh.h"

#include "core/regstore.h"
#include "core/trap.h"
#include "platform/text/vb.h"
#include "platform/ui/broadcasts.h"
#include "platform/ui/host.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Minutes counted since the last refresh. It restarts at 0 after a refresh, while the main window
// is minimized, when the active window is no list, and when the timer is started.
qint16 AutoRefreshCount = 0;

namespace {
int g_pauses = 0;
bool g_inTick = false;
} // namespace

AutoRefreshPause::AutoRefreshPause()
{
    ++g_pauses;
}

AutoRefreshPause::~AutoRefreshPause()
{
    --g_pauses;
}

bool AutoRefreshPause::active()
{
    return g_pauses > 0;
}

void TimerAutoRefresh(qint16 minutes)
{
    vui::MainWindowHost *h = vui::host();
    QTimer *timer = h ? h->mdiTimer() : nullptr;
    if (!timer)
        return;
    if (minutes <= 0) {
        timer->stop();
        return;
    }
    // The timer always fires every minute; the number of minutes set is counted tick by tick in
    // KarAutoRefresh.
    timer->start(60000);
    AutoRefreshCount = 0;
}

bool AutoRefreshTick(double minutes, qint16 &count)
{
    if (minutes <= 0) {
        count = 0;
        return false;
    }
    // With 3 set, ticks at counts 0, 1 and 2 raise the count to 3 and return false. The fourth
    // tick finds 3 not below 3 and refreshes; the caller then resets the count. With 2.5 set, the
    // refresh also comes on the fourth tick.
    if (minutes > count) {
        ++count;
        return false;
    }
    return true;
}

void KarAutoRefresh()
{
    // A tick never runs inside another tick or inside work that lets messages through.
    if (g_inTick || AutoRefreshPause::active())
        return;
    g_inTick = true;
    // A failing tick is reported and the timer keeps running: one list that cannot refresh must
    // not switch the refresh off for the rest of the day.
    Trapped(QStringLiteral("KarAutoRefresh"), [] {
        vui::MainWindowHost *h = vui::host();
        const double n = vtext::val(RegSettings().OpcjaAutoRefresh);
        QWidget *main = h ? h->window() : nullptr;
        if (main && main->isMinimized()) {
            AutoRefreshCount = 0;
            return;
        }
        if (!AutoRefreshTick(n, AutoRefreshCount))
            return;
        QPointer<QWidget> active = vui::windows().activeWindow();
        // A refresh happens only while a kar window is active; otherwise the full interval starts
        // over.
        if (!active || !active->objectName().startsWith(QStringLiteral("kar"))) {
            AutoRefreshCount = 0;
            return;
        }
        for (QWidget *w : vui::windows().byPrefix(QStringLiteral("kar")))
            if (auto *list = dynamic_cast<vui::ListWindow *>(w))
                list->KarRefresh(true);
        // Lets the refreshed lists repaint without taking user input. Focus then returns to the
        // previously active window only if the QPointer shows it still exists.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (active)
            active->setFocus();
        AutoRefreshCount = 0;
    });
    // The flag is cleared after Trapped returns, which also covers a tick that failed inside it.
    g_inTick = false;
}

void GridRefreshAll()
{
    vui::sendGridRefresh();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
