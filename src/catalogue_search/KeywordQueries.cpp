#include "KeywordQueries.h"

KeywordQueries::KeywordQueries(QObject *parent) : QObject(parent), m_runner(new QObject)
{
    m_thread.setObjectName(QStringLiteral("Moteur de recherche"));
    m_runner->moveToThread(&m_thread);
}

KeywordQueries::~KeywordQueries()
{
    close();
    delete m_runner;
}

bool KeywordQueries::open(const QString &cataloguePath)
{
    close();
    const bool opened = m_search.open(cataloguePath);
    m_thread.start();
    return opened;
}

void KeywordQueries::close()
{
    cancel();
    m_thread.quit();
    m_thread.wait();
    m_search.close();
}

void KeywordQueries::cancel()
{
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
    const quint64 id = m_latest.load();
    QMetaObject::invokeMethod(
        m_runner, [this, id, field, typed, earlier] { run(id, field, typed, earlier); }, Qt::QueuedConnection);
    return id;
}

void KeywordQueries::answer(quint64 request, std::function<void()> emitIt)
{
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
    auto rows = std::make_shared<std::vector<PackedRecord>>();
    m_search.run(field, typed, *rows);
    if (!isLatest(request))
        return; // released here
    answer(request, [this, request, rows] { emit rowsReady(request, rows); });
}
