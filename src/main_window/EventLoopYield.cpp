/*
 * Rations event processing by a clock that restarts after the events, leaving out their own
 * duration.
 */
#include "EventLoopYield.h"

#include <QCoreApplication>

EventLoopYield::EventLoopYield(int intervalMs) : m_intervalMs(intervalMs)
{
    m_clock.start();
}

void EventLoopYield::yield()
{
    if (!due())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_clock.restart();
}
