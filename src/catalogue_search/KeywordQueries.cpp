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
    cancel();
    const quint64 id = m_latest.load();
    QMetaObject::invokeMethod(m_runner, [this, id, field, typed] { run(id, field, typed); }, Qt::QueuedConnection);
    return id;
}

// On the query thread.
void KeywordQueries::run(quint64 request, const QString &field, const QString &typed)
{
    if (!isLatest(request))
        return; // a newer request waits behind this one
    auto rows = std::make_shared<std::vector<PackedRecord>>();
    m_search.run(field, typed, *rows);
    if (!isLatest(request))
        return; // released here
    QMetaObject::invokeMethod(
        this,
        [this, request, rows] {
            if (isLatest(request))
                emit rowsReady(request, rows);
        },
        Qt::QueuedConnection);
}
