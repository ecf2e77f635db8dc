#pragma once
// The desktop's notification area, the one seam through which the program shows its tray icons.
// The real one asks Qt whether the desktop has such an area and shows the icons there; tests install
// another that stands for a desktop with (or without) one and notes the icons in the order shown.

class QSystemTrayIcon;

class NotificationArea
{
public:
    virtual ~NotificationArea() = default;

    virtual bool isAvailable() const;
    // Shows the icon; icons shown one after another take their places in that order.
    virtual void show(QSystemTrayIcon &icon);

    // The notification area in use (the desktop's own unless one is installed).
    static NotificationArea &current();
    // Installs another notification area (tests); nullptr restores the desktop's own.
    static void install(NotificationArea *area);
};
