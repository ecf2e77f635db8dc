#pragma once
// Records stored into the catalogue file in batches: the records taken are held in memory and
// stored together, in one transaction (BEGIN IMMEDIATE through CatalogueTransaction), when the
// batch is due (CommitBatching) and at finish().
//
// A row counts as stored only once its batch's commit has returned. A batch the file refuses is
// rolled back alone (every batch committed before it stays) and the sink takes nothing more.

#include "CommitBatching.h"
#include "FileState.h"
#include "RecordSink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class CatalogueStore;

class CatalogueBatchSink : public RecordSink
{
public:
    explicit CatalogueBatchSink(CatalogueStore &store, CommitBatching batching = CommitBatching());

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
    bool storeBatch();

    CatalogueStore &m_store;
    CommitBatching m_batching;
    std::function<void(const QStringList &)> m_onStored;
    QStringList m_paths;
    std::vector<PackedRecord::Values> m_values;
    const bool m_withStates;                        // the catalogue keeps file states
    std::vector<std::optional<FileState>> m_states; // taken when each file was read
    int m_stored = 0;
    int m_refused = 0;
    QString m_error;
};
