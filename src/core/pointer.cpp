#include "core/pointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {

bool guiRunning()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void PointerHourglass()
{
    if (!guiRunning())
        return;
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void PointerDefault()
{
    if (!guiRunning())
        return;
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
