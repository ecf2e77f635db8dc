/*
 * Holds each accepted record in three parallel lists (path, values, file state), index-aligned
 * until storeBatch() writes them in one transaction and empties them. take() triggers that when
 * the batching says the batch is due, and finish() does it for the remainder, so records still
 * held are lost unless finish() is called. The refused count doubles as the stop flag: once it is
 * nonzero, both calls return false without using the store.
 */
#include "CatalogueBatchSink.h"

#include "CatalogueStore.h"
#include "CatalogueTransaction.h"
#include "FileState.h"

CatalogueBatchSink::CatalogueBatchSink(CatalogueStore &store, CommitBatching batching)
    : m_store(store), m_batching(std::move(batching)), m_withStates(store.hasFileStates())
{
}

bool CatalogueBatchSink::take(const QString &path, const PackedRecord::Values &values)
{
    if (m_refused > 0)
        return false;
    m_paths.append(path);
    m_values.push_back(values);
    // Once the catalogue keeps file states, every row added gets its own, with its audio's hash.
    m_states.push_back(m_withStates ? FileState::onDiskWithAudioHash(path) : std::nullopt);
    return !m_batching.add() || storeBatch();
}

bool CatalogueBatchSink::finish()
{
    return m_refused == 0 && storeBatch();
}

bool CatalogueBatchSink::storeBatch()
{
    if (m_values.empty())
        return true;
    bool stored;
    {
        CatalogueTransaction transaction(m_store);
        // With no active transaction the loop is skipped and the whole batch counts as refused.
        stored = transaction.isActive();
        for (size_t i = 0; stored && i < m_values.size(); ++i) {
            const qint64 compteur = m_store.insertRecord(m_values[i]);
            stored = compteur > 0;
            if (stored && m_states[i])
                stored = m_store.storeFileState(compteur, *m_states[i]);
        }
        // A refused insert leaves the transaction to its destructor, which rolls the batch back.
        stored = stored && transaction.commit();
    }
    // Emptied after success and failure alike, and before the callback runs, so pendingCount() is
    // already 0 there.
    const QStringList paths = std::move(m_paths);
    const int rows = int(m_values.size());
    m_paths.clear();
    m_values.clear();
    m_states.clear();
    m_batching.clear();
    if (!stored) {
        m_refused = rows;
        m_error = m_store.errorText();
        return false;
    }
    m_stored += rows;
    if (m_onStored)
        m_onStored(paths);
    return true;
}
