/*
 * Holds off user input through an application-wide event filter for as long as the object lives,
 * while yield() lets queued events run. Input still reaches the allowed widgets and their
 * descendants.
 */
#include "forms_common/workyield.h"

#include <QApplication>
#include <QKeyEvent>

WorkYield::WorkYield(const QList<QWidget *> &allowed, int stopKey)
    : m_stopKey(stopKey)
{
    // QPointer entries turn null when an allowed widget is destroyed, and allowedTarget skips
    // those.
    for (QWidget *w : allowed)
        m_allowed << w;
    qApp->installEventFilter(this);
}

WorkYield::~WorkYield()
{
    qApp->removeEventFilter(this);
}

bool WorkYield::yield()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return m_stop;
}

bool WorkYield::allowedTarget(QObject *watched) const
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    for (const QPointer<QWidget> &a : m_allowed) {
        if (a && (w == a || a->isAncestorOf(w)))
            return true;
    }
    return false;
}

bool WorkYield::eventFilter(QObject *watched, QEvent *event)
{
    if (m_suspended)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // The stop key is noted before the target check, so pressing it in a blocked window still
        // stops the work. Returning true below drops the event.
        if (static_cast<QKeyEvent *>(event)->key() == m_stopKey)
            m_stop = true;
        [[fallthrough]];
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
        return !allowedTarget(watched);
    default:
        return false;
    }
}
