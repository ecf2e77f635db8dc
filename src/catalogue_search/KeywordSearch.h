#pragma once
// The search engine's query: over a connection of its own to the catalogue file, every record whose
// chosen field matches the typed text under the keyword pattern rules, ascending by that field.
//
// The field must be one of the 17 user fields (anything else is refused and never reaches SQL);
// the pattern is bound as a parameter, so quotes in the text are plain characters; letter case does
// not matter in any alphabet ("é" finds "É"); "%" and "_" keep their wildcard meaning.

#include "CatalogueStore.h"
#include "PackedRecord.h"
#include "StoreRecordStream.h"

#include <QString>

#include <memory>
#include <vector>

class QThread;

class KeywordSearch
{
public:
    KeywordSearch();
    ~KeywordSearch();

    // Opens the search connection (the file is checked like any catalogue connection).
    bool open(const QString &path = CatalogueStore::defaultPath());
    void close();
    bool isOpen() const;
    QString errorText() const { return m_error; }
    // The thread that opened the connection (nullptr while closed): the one thread that uses it.
    QThread *connectionThread() const { return m_openedOn; }

    // The result rows, in order: ascending by the chosen field in the catalogue's text order (nulls
    // cannot match), equal values in the store's order. An empty typed text gives no rows. False
    // (rows empty, errorText() set) for a refused field name or a failed query.
    bool run(const QString &field, const QString &typed, std::vector<PackedRecord> &rows);
    // The same rows as run(), in the same order, read from the file a chunk at a time as they are
    // asked for (for a caller that writes them out without keeping them). Null (errorText()) when
    // run() would fail at once; a read that fails later is said by the stream.
    std::unique_ptr<StoreRecordStream> stream(const QString &field, const QString &typed);
    // Whether run() would give at least one row (without reading them all). False when it would
    // give none or fails.
    bool findsAny(const QString &field, const QString &typed);
    // From another thread: the query running now stops and fails (a query begun later is not
    // affected).
    void interrupt() { m_store.interrupt(); }

private:
    // Whether field is one of the search fields (its position then set) and the connection open;
    // false with errorText().
    bool checkField(const QString &field, int &position);
    // The records whose field matches, in Compteur order (at most limit, -1: all); position is the
    // field's. False (errorText()) for a refused field name or a failed query.
    bool select(const QString &field, const QString &typed, int limit, std::vector<PackedRecord> &found,
                int &position);

    CatalogueStore m_store;
    QString m_error;
    QThread *m_openedOn = nullptr;
};
