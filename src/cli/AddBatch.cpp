/*
 * Collects records in memory and writes them in one transaction. The caller repeats beginRow(),
 * append() and isDue(), and calls store() when due and once more at the end.
 */
#include "AddBatch.h"

#include "CatalogueStore.h"
#include "CatalogueTransaction.h"

void AddBatch::beginRow()
{
    if (m_values.empty())
        m_clock.start();
}

void AddBatch::append(const QString &path, const PackedRecord::Values &values)
{
    m_paths.append(path);
    m_values.push_back(values);
}

bool AddBatch::isDue() const
{
    // The clock counts only with records pending; before the first row it may never have been
    // started.
    return size() >= MaxRows || (!m_values.empty() && m_clock.elapsed() >= MaxMs);
}

bool AddBatch::store()
{
    m_storedPaths.clear();
    m_error.clear();
    bool stored = true;
    // An empty batch succeeds without opening a transaction.
    if (!m_values.empty()) {
        CatalogueTransaction transaction(m_store);
        stored = transaction.isActive();
        for (size_t i = 0; stored && i < m_values.size(); ++i)
            stored = m_store.insertRecord(m_values[i]) > 0;
        // A refused insert leaves the transaction to its destructor, which rolls the batch back.
        stored = stored && transaction.commit();
    }
    if (stored)
        m_storedPaths.swap(m_paths);
    else
        m_error = m_store.errorText();
    m_paths.clear();
    m_values.clear();
    return stored;
}
