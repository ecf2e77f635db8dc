#pragma once
// The search engine's connection and its queries, run on a thread of their own so that the window
// never waits for the file: a query over a large catalogue, or over a file that another program
// holds locked, takes its time there while the user goes on typing. The connection is opened, used
// and closed on that thread alone; open() and close() wait for it there.
//
// Only the latest request counts: a newer request (or cancel()) interrupts the query still running,
// a request still waiting is skipped, and the rows of one that ended all the same are released
// without ever reaching the caller. rowsReady is emitted on the thread that made the object.

#include "KeywordSearch.h"
#include "PackedRecord.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class KeywordQueries : public QObject
{
    Q_OBJECT
public:
    explicit KeywordQueries(QObject *parent = nullptr);
    // Waits for a query still running, then closes the connection.
    ~KeywordQueries() override;

    // Starts the query thread and opens the connection there (before any request), waiting for the
    // answer. False when the file cannot serve: every request then gives no row.
    bool open(const QString &cataloguePath);
    // Drops every request, waits for a query still running, closes the connection on the query
    // thread and stops that thread.
    void close();
    bool isOpen() const { return m_search.isOpen(); }
    // The thread the queries run on, and the one that opened the connection (nullptr when closed).
    const QThread *queryThread() const { return &m_thread; }
    QThread *connectionThread() const { return m_search.connectionThread(); }

    using Rows = std::shared_ptr<std::vector<PackedRecord>>;

    // Asks for the records whose field matches the typed text (KeywordSearch::run); a failed query
    // gives no row. Returns the request's number.
    quint64 request(const QString &field, const QString &typed);
    // The same, and first whether an earlier text (whose own answer will not come) finds any row;
    // that answer comes with previousFound before the rows.
    quint64 request(const QString &field, const QString &typed, const QString &previousField,
                    const QString &previousTyped);
    // Drops every request made so far.
    void cancel();

signals:
    // The rows of the latest request, in the order of the search.
    void rowsReady(quint64 request, KeywordQueries::Rows rows);
    // Whether the earlier text of the latest request finds any row.
    void previousFound(quint64 request, bool found);

private:
    struct Earlier {
        bool asked = false;
        QString field;
        QString typed;
    };
    quint64 post(const QString &field, const QString &typed, const Earlier &earlier);
    void run(quint64 request, const QString &field, const QString &typed, const Earlier &earlier);
    // Emits on the object's own thread, if request is still the latest then.
    void answer(quint64 request, const std::function<void()> &emitIt);
    bool isLatest(quint64 request) const { return request == m_latest.load(); }

    KeywordSearch m_search; // opened, used and closed by the query thread only
    QThread m_thread;
    QObject *m_runner; // lives on the query thread
    std::atomic<quint64> m_latest{0};
};
