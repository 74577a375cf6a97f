#pragma once
// The automatic refresh of the list windows, driven by the main window's one-minute timer, and the
// broadcast that makes list and picker windows apply the grid settings.

#include <QtGlobal>

extern qint16 AutoRefreshCount;

void TimerAutoRefresh(qint16 minutes);
void KarAutoRefresh();
void GridRefreshAll();

// The counting rule of one tick: with N minutes set, answers whether this tick refreshes (and
// then resets the count); otherwise counts the tick. N <= 0 resets the count.
bool AutoRefreshTick(double minutes, qint16 &count);

// Held by an operation that lets window messages through (waiting for the structure tool, find,
// copying rows): no refresh runs in the middle of it.
class AutoRefreshPause {
public:
    AutoRefreshPause();
    ~AutoRefreshPause();
    AutoRefreshPause(const AutoRefreshPause &) = delete;
    AutoRefreshPause &operator=(const AutoRefreshPause &) = delete;
    static bool active();
};
