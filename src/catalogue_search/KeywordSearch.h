#pragma once
// The search engine's query: over a connection of its own to the catalogue file, every record whose
// chosen field matches the typed text under the keyword pattern rules, ascending by that field.
//
// The field must be one of the 17 user fields (anything else is refused and never reaches SQL);
// the pattern is bound as a parameter, so quotes in the text are plain characters; letter case does
// not matter in any alphabet ("é" finds "É"); "%" and "_" keep their wildcard meaning.

#include "CatalogueStore.h"
#include "PackedRecord.h"

#include <QString>

#include <vector>

class KeywordSearch {
public:
    KeywordSearch();
    ~KeywordSearch();

    // Opens the search connection (the file is checked like any catalogue connection).
    bool open(const QString &path = CatalogueStore::defaultPath());
    void close();
    bool isOpen() const;
    QString errorText() const { return m_error; }

    // The result rows, in order: ascending by the chosen field in the catalogue's text order (nulls
    // cannot match), equal values in the store's order. An empty typed text gives no rows. False
    // (rows empty, errorText() set) for a refused field name or a failed query.
    bool run(const QString &field, const QString &typed, std::vector<PackedRecord> &rows);
    // From another thread: the query running now stops and fails (a query begun later is not
    // affected).
    void interrupt() { m_store.interrupt(); }

private:
    CatalogueStore m_store;
    QString m_error;
};
