/*
 * Runs the searches on a worker thread and hands their results back to the object's own thread.
 * post() numbers a request and queues run() on the worker; run() searches and gives its results to
 * answer(), which queues the signal back. The atomic m_latest ties the two threads together: a
 * request whose number no longer equals it is dropped at the next check.
 */
#include "KeywordQueries.h"

KeywordQueries::KeywordQueries(QObject *parent) : QObject(parent), m_runner(new QObject)
{
    m_thread.setObjectName(QStringLiteral("Moteur de recherche"));
    // The runner has no parent because Qt cannot move an object with a parent to another thread.
    // Calls queued on it execute on m_thread.
    m_runner->moveToThread(&m_thread);
}

KeywordQueries::~KeywordQueries()
{
    close();
    // close() has stopped the thread by now, so nothing can still be running on the runner.
    delete m_runner;
}

bool KeywordQueries::open(const QString &cataloguePath)
{
    close();
    m_thread.start();
    bool opened = false;
    // The blocking call keeps the captured reference to opened valid. Made from the query thread
    // itself, it would deadlock.
    QMetaObject::invokeMethod(
        m_runner, [this, &opened, cataloguePath] { opened = m_search.open(cataloguePath); },
        Qt::BlockingQueuedConnection);
    return opened;
}

void KeywordQueries::close()
{
    cancel();
    if (!m_thread.isRunning())
        return; // never opened, or closed already
    // Queued behind a query still running, which the cancel has interrupted.
    QMetaObject::invokeMethod(
        m_runner, [this] { m_search.close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void KeywordQueries::cancel()
{
    // Raised before the interrupt, so that the interrupted run already finds itself outdated when
    // its search returns.
    ++m_latest;
    m_search.interrupt(); // a query still running is of no use any more
}

quint64 KeywordQueries::request(const QString &field, const QString &typed)
{
    return post(field, typed, Earlier());
}

quint64 KeywordQueries::request(const QString &field, const QString &typed, const QString &previousField,
                                const QString &previousTyped)
{
    return post(field, typed, Earlier{true, previousField, previousTyped});
}

quint64 KeywordQueries::post(const QString &field, const QString &typed, const Earlier &earlier)
{
    cancel();
    // cancel() has just raised the counter: from 4 it goes to 5, this request is 5, and a queued
    // run(4) returns at once.
    const quint64 id = m_latest.load();
    QMetaObject::invokeMethod(
        m_runner, [this, id, field, typed, earlier] { run(id, field, typed, earlier); },
        Qt::QueuedConnection);
    return id;
}

void KeywordQueries::answer(quint64 request, const std::function<void()> &emitIt)
{
    // Checked again on delivery, since a newer request may have been made while this call waited
    // in the queue.
    QMetaObject::invokeMethod(
        this,
        [this, request, emitIt] {
            if (isLatest(request))
                emitIt();
        },
        Qt::QueuedConnection);
}

// On the query thread.
void KeywordQueries::run(quint64 request, const QString &field, const QString &typed, const Earlier &earlier)
{
    if (!isLatest(request))
        return; // a newer request waits behind this one
    if (earlier.asked) {
        const bool found = m_search.findsAny(earlier.field, earlier.typed);
        if (!isLatest(request))
            return;
        answer(request, [this, request, found] { emit previousFound(request, found); });
    }
    // Shared, so the queued call and the signal pass a pointer on instead of copying the records.
    auto rows = std::make_shared<std::vector<PackedRecord>>();
    m_search.run(field, typed, *rows);
    if (!isLatest(request))
        return; // released here
    answer(request, [this, request, rows] { emit rowsReady(request, rows); });
}
