#pragma once
// The hourglass for long work: shown while a BusyCursor lives, the normal pointer after (also
// when the work throws). Nested busy cursors stack. And the freeze of a window's drawing while
// it is rebuilt (UpdatesHeld).

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace vui {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Holds a widget's drawing off while it lives and gives back exactly what it took on leaving,
// also when the work throws. What is given back is the widget's own switch (Qt's
// WA_ForceUpdatesDisabled), never a state read with updatesEnabled(), which also reports an
// ancestor's freeze: a widget frozen while its frame was frozen, and "restored" from that, stays
// switched off for good and shows as an empty grey frame that no refresh fills.
class UpdatesHeld {
public:
    explicit UpdatesHeld(QWidget *w)
        : m_w(w)
        , m_ownFreeze(w && w->testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        if (m_w)
            m_w->setUpdatesEnabled(false);
    }
    ~UpdatesHeld()
    {
        if (m_w && !m_ownFreeze)
            m_w->setUpdatesEnabled(true);
    }
    UpdatesHeld(const UpdatesHeld &) = delete;
    UpdatesHeld &operator=(const UpdatesHeld &) = delete;

private:
    QPointer<QWidget> m_w;
    bool m_ownFreeze;
};

} // namespace vui
