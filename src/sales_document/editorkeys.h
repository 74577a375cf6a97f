#pragma once
// The save key of the sales document's windows: Ctrl+Enter, by either Enter key.

#include <QKeyEvent>

namespace salesdoc {

inline bool IsSaveKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace salesdoc
