#include "platform/ui/host.h"

#include <QAction>

namespace vui {

namespace {

MainWindowHost *&hostSlot()
{
    static MainWindowHost *h = nullptr;
    return h;
}

UserAccess &accessSlot()
{
    static UserAccess a;
    return a;
}

SessionUser &storedUser()
{
    static SessionUser u;
    return u;
}

} // namespace

QAction *MainWindowHost::toolButton(const QString &toolTip)
{
    for (QAction *a : toolButtons()) {
        if (a && a->toolTip() == toolTip)
            return a;
    }
    return nullptr;
}

MainWindowHost *host()
{
    return hostSlot();
}

MainWindowHost *setHost(MainWindowHost *h)
{
    MainWindowHost *previous = hostSlot();
    hostSlot() = h;
    return previous;
}

void setUserAccess(UserAccess access)
{
    accessSlot() = std::move(access);
}

SessionUser currentUser()
{
    if (accessSlot().get)
        return accessSlot().get();
    return storedUser();
}

void setCurrentUser(const SessionUser &user)
{
    storedUser() = user;
    if (accessSlot().set)
        accessSlot().set(user);
}

} // namespace vui
