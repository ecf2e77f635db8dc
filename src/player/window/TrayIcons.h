#pragma once
// The player's three notification-area icons: the main icon csTray1 (a click restores the windows)
// and the icons csTrayPrec and csTraySuiv (previous and next track). All three start hidden.

#include <QObject>
#include <QString>

class QSystemTrayIcon;

class TrayIcons : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcons(QObject *parent = nullptr);
    ~TrayIcons() override;

    // Shows the icons: with the buttons, the three of them, previous first when inverted and next
    // first otherwise; without, the main icon only. False (nothing shown) when the desktop has no
    // notification area.
    bool show(bool withButtons, bool inverted);
    void hide();

    void setMainTip(const QString &tip);

    QSystemTrayIcon &main() { return *m_main; }
    QSystemTrayIcon &previous() { return *m_previous; }
    QSystemTrayIcon &next() { return *m_next; }

signals:
    void mainClicked();
    void previousClicked();
    void nextClicked();

private:
    QSystemTrayIcon *m_main;
    QSystemTrayIcon *m_previous;
    QSystemTrayIcon *m_next;
};
