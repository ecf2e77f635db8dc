/*
 * Lowers the global pool to one thread at construction, then uses an event filter to spot the
 * first paint and queue the restore; the destructor restores if that never ran.
 */
#include "FirstPaintThreads.h"

#include <QEvent>
#include <QThreadPool>
#include <QTimer>

FirstPaintThreads::FirstPaintThreads() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

void FirstPaintThreads::watch(QObject *window)
{
    window->installEventFilter(this);
}

FirstPaintThreads::~FirstPaintThreads()
{
    restore();
}

bool FirstPaintThreads::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_restored) {
        watched->removeEventFilter(this);
        // After this paint, its children's and the flush to the screen.
        QTimer::singleShot(0, this, &FirstPaintThreads::restore);
    }
    return false;
}

void FirstPaintThreads::restore()
{
    // Both the queued call and the destructor come here; the flag keeps the second from setting
    // the count again.
    if (m_restored)
        return;
    m_restored = true;
    QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
}
