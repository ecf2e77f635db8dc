// The start-up's thread rule: Qt's global thread pool runs one thread from the start until the
// first window has been painted, then gets its own count back (also when the window never paints).
// The window here is an object that receives the paint event a window gets, and only the calls
// queued to the rule are delivered (processing every pending event here would deliver what earlier
// tests of this executable left queued); bench/app/run.sh checks the real start.
#include "FirstPaintThreads.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace
{

// The pool's count for the test, put back at its end.
class PoolCount
{
public:
    explicit PoolCount(int count) : m_before(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(count);
    }
    ~PoolCount() { QThreadPool::globalInstance()->setMaxThreadCount(m_before); }
    PoolCount(const PoolCount &) = delete;
    PoolCount &operator=(const PoolCount &) = delete;

private:
    int m_before;
};

int poolCount()
{
    return QThreadPool::globalInstance()->maxThreadCount();
}

void paint(QObject &window)
{
    QEvent event(QEvent::Paint);
    QCoreApplication::sendEvent(&window, &event);
}

// Delivers the calls queued to threads.
void deliverQueued(FirstPaintThreads &threads)
{
    QCoreApplication::sendPostedEvents(&threads, QEvent::MetaCall);
}

} // namespace

TEST(FirstPaintThreads, OneThreadUntilTheWindowHasPaintedThenItsOwnCountBack)
{
    const PoolCount count(6);
    FirstPaintThreads threads;
    EXPECT_EQ(poolCount(), 1);
    QObject window;
    threads.watch(&window);
    deliverQueued(threads);
    EXPECT_EQ(poolCount(), 1) << "the window has not painted yet";
    paint(window);
    EXPECT_EQ(poolCount(), 1) << "the count comes back once the paint is over";
    deliverQueued(threads);
    EXPECT_EQ(poolCount(), 6);
    // Later paints change nothing.
    QThreadPool::globalInstance()->setMaxThreadCount(5);
    paint(window);
    deliverQueued(threads);
    EXPECT_EQ(poolCount(), 5);
}

TEST(FirstPaintThreads, ItsOwnCountBackWhenTheWindowNeverPaints)
{
    const PoolCount count(6);
    {
        FirstPaintThreads threads;
        QObject window;
        threads.watch(&window);
        EXPECT_EQ(poolCount(), 1);
    }
    EXPECT_EQ(poolCount(), 6);
}
