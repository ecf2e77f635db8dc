// The start-up's thread rule: Qt's global thread pool runs one thread from the start until the
// first window has been painted, then gets its own count back (also when the window never paints).
#include "FirstPaintThreads.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>
#include <QWidget>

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

} // namespace

TEST(FirstPaintThreads, OneThreadUntilTheWindowHasPaintedThenItsOwnCountBack)
{
    const PoolCount count(6);
    FirstPaintThreads threads;
    EXPECT_EQ(poolCount(), 1);
    QWidget window;
    window.resize(320, 200);
    threads.watch(&window);
    QCoreApplication::processEvents();
    EXPECT_EQ(poolCount(), 1) << "the window has not painted yet";
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([] { return poolCount() == 6; }, 5000)) << poolCount();
    // Later paints change nothing.
    QThreadPool::globalInstance()->setMaxThreadCount(5);
    window.update();
    QTest::qWait(50);
    EXPECT_EQ(poolCount(), 5);
}

TEST(FirstPaintThreads, ItsOwnCountBackWhenTheWindowNeverPaints)
{
    const PoolCount count(6);
    {
        FirstPaintThreads threads;
        QWidget window;
        threads.watch(&window);
        EXPECT_EQ(poolCount(), 1);
    }
    EXPECT_EQ(poolCount(), 6);
}
