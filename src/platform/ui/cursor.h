#pragma once
// The hourglass for long work: shown while a BusyCursor lives, the normal pointer after (also
// when the work throws). Nested busy cursors stack.

#include <QApplication>
#include <QCursor>

namespace vui {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace vui
