/*
 * Hands out the installed notification area, or else a static one built on first use.
 */
#include "NotificationArea.h"

#include <QSystemTrayIcon>

namespace
{
// Not owned: whoever installs an area keeps it alive until it is replaced.
NotificationArea *installed = nullptr;
}

bool NotificationArea::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void NotificationArea::show(QSystemTrayIcon &icon)
{
    icon.show();
}

NotificationArea &NotificationArea::current()
{
    static NotificationArea desktop;
    return installed ? *installed : desktop;
}

void NotificationArea::install(NotificationArea *area)
{
    installed = area;
}
