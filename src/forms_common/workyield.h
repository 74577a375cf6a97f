#pragma once
// Long work on the user-interface thread (copying rows, find) lets window messages through so the
// program does not freeze: timers run and windows repaint, while the user's input to every window
// but the allowed ones (the find dialog with its cancel button) is held off, as under the
// hourglass. The one stop key the work polls (Esc) is noted wherever it is pressed. No automatic
// refresh runs while a WorkYield lives.

#include "core/autorefresh.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class WorkYield : public QObject {
    Q_OBJECT

public:
    explicit WorkYield(const QList<QWidget *> &allowed = {}, int stopKey = Qt::Key_Escape);
    ~WorkYield() override;
    WorkYield(const WorkYield &) = delete;
    WorkYield &operator=(const WorkYield &) = delete;

    // Processes the pending messages once; answers whether the stop key was pressed since the
    // stop was last cleared.
    bool yield();
    bool stopPressed() const { return m_stop; }
    void clearStop() { m_stop = false; }
    // While suspended (a question box is open) the user's input is not held off.
    void setSuspended(bool suspended) { m_suspended = suspended; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool allowedTarget(QObject *watched) const;

    AutoRefreshPause m_pause;
    QList<QPointer<QWidget>> m_allowed;
    int m_stopKey;
    bool m_stop = false;
    bool m_suspended = false;
};
