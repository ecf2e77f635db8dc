/*
 * Creates the three tray icons once, turns plain clicks on them into signals of this object and
 * shows them through the current NotificationArea. After construction, show() and hide() change
 * nothing but their visibility, so the window can go to the tray and back repeatedly.
 */
#include "TrayIcons.h"

#include "NotificationArea.h"
#include "Player.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>

namespace
{
QSystemTrayIcon *makeIcon(QObject *parent, const char *name, const QIcon &icon, const QString &tip)
{
    // The parent owns the icon, which is why the class keeps plain pointers and deletes none of
    // them.
    auto *tray = new QSystemTrayIcon(icon, parent);
    tray->setObjectName(QLatin1String(name));
    tray->setToolTip(tip);
    return tray;
}

QIcon mainIcon()
{
    const QIcon program = QApplication::windowIcon();
    // An application without a window icon gets the style's play symbol, so the main icon is not
    // blank.
    return program.isNull() ? QApplication::style()->standardIcon(QStyle::SP_MediaPlay) : program;
}
} // namespace

TrayIcons::TrayIcons(QObject *parent)
    : QObject(parent), m_main(makeIcon(this, "csTray1", mainIcon(), Player::InitialTrayTip)),
      m_previous(makeIcon(this, "csTrayPrec",
                          QApplication::style()->standardIcon(QStyle::SP_MediaSkipBackward),
                          QStringLiteral("Piste précedente"))),
      m_next(makeIcon(this, "csTraySuiv", QApplication::style()->standardIcon(QStyle::SP_MediaSkipForward),
                      QStringLiteral("Piste suivante")))
{
    const auto onClick = [this](QSystemTrayIcon *icon, void (TrayIcons::*clicked)()) {
        connect(icon, &QSystemTrayIcon::activated, this,
                [this, clicked](QSystemTrayIcon::ActivationReason reason) {
                    // Qt also reports double, middle and context clicks here; they cause no
                    // signal.
                    if (reason == QSystemTrayIcon::Trigger)
                        emit(this->*clicked)();
                });
    };
    onClick(m_main, &TrayIcons::mainClicked);
    onClick(m_previous, &TrayIcons::previousClicked);
    onClick(m_next, &TrayIcons::nextClicked);
}

TrayIcons::~TrayIcons() = default;

bool TrayIcons::show(bool withButtons, bool inverted)
{
    NotificationArea &area = NotificationArea::current();
    if (!area.isAvailable())
        return false;
    if (!withButtons) {
        area.show(*m_main);
        return true;
    }
    // The main icon stays in the middle: next, main, previous, or previous, main, next when
    // inverted.
    QSystemTrayIcon *first = inverted ? m_previous : m_next;
    QSystemTrayIcon *last = inverted ? m_next : m_previous;
    area.show(*first);
    area.show(*m_main);
    area.show(*last);
    return true;
}

void TrayIcons::hide()
{
    m_main->hide();
    m_previous->hide();
    m_next->hide();
}

void TrayIcons::setMainTip(const QString &tip)
{
    m_main->setToolTip(tip);
}
