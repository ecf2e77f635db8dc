#pragma once
// Lets the window repaint during a long command: yield() runs the pending events (user input
// excepted, so the command's lists cannot change under it) when at least a few milliseconds have
// passed since the last time.

#include <QElapsedTimer>

class EventLoopYield
{
public:
    explicit EventLoopYield(int intervalMs = 10);
    // Whether the next yield() will run the events.
    bool due() const { return m_clock.elapsed() >= m_intervalMs; }
    void yield();

private:
    QElapsedTimer m_clock;
    int m_intervalMs;
};
