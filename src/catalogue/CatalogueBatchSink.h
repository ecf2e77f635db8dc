#pragma once
// Records stored into the catalogue file in batches: the records taken are held in memory and
// stored together, in one transaction (BEGIN IMMEDIATE through CatalogueTransaction), when the
// batch is due (maxRows records, or maxMs since its first record was taken) and at finish(). One
// commit for many rows instead of one per row, while a batch stays short enough that an
// interrupted add loses little and another program waits little for the file.
//
// A row counts as stored only once its batch's commit has returned. A batch the file refuses is
// rolled back alone (every batch committed before it stays) and the sink takes nothing more.

#include "RecordSink.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CatalogueStore;

class CatalogueBatchSink : public RecordSink
{
public:
    static constexpr int MaxRows = 1000;
    static constexpr int MaxMs = 250;

    explicit CatalogueBatchSink(CatalogueStore &store, int maxRows = MaxRows, int maxMs = MaxMs);

    // Called after each commit with the files of the rows it stored, in the order taken.
    void setOnStored(std::function<void(const QStringList &paths)> onStored)
    {
        m_onStored = std::move(onStored);
    }

    bool take(const QString &path, const PackedRecord::Values &values) override;
    bool finish() override;

    int pendingCount() const { return int(m_values.size()); }
    int storedCount() const { return m_stored; }
    // Rows of the batch the file refused (0 while none was refused) and the store's reason.
    int refusedCount() const { return m_refused; }
    QString errorText() const { return m_error; }

private:
    bool isDue() const;
    bool storeBatch();

    CatalogueStore &m_store;
    const int m_maxRows;
    const int m_maxMs;
    std::function<void(const QStringList &)> m_onStored;
    QElapsedTimer m_clock; // since the batch's first record
    QStringList m_paths;
    std::vector<PackedRecord::Values> m_values;
    int m_stored = 0;
    int m_refused = 0;
    QString m_error;
};
