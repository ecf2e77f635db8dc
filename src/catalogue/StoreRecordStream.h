#pragma once
// The rows of an open catalogue store in a chosen order, read from the file a chunk at a time: the
// order itself (one Compteur per row) is all that is held for the whole table. The rows and their
// order are those of a record set opened on the same file and sorted by the same field (or of the
// search engine's result for the same filter): equal texts and NULLs in Compteur order.
//
// Each chunk is read in a read transaction of its own, so the file is never locked while the rows
// are being written out (to a pipe that may wait, a slow disk). A row deleted by another program
// after the order was read is left out; a row added meanwhile is not in the order.

#include "CatalogueStore.h"
#include "RecordStream.h"

#include <vector>

class StoreRecordStream : public RecordStream
{
public:
    static constexpr size_t ChunkRows = 2048;

    explicit StoreRecordStream(CatalogueStore &store) : m_store(store) {}

    // Reads the order of the rows the filter selects, by the field at orderPosition (0: Compteur,
    // the store's own order). False with errorText() when the file could not be read.
    bool open(const RecordFilter &filter, int orderPosition);

    qint64 size() const override { return qint64(m_order.size()); }
    const PackedRecord *next() override;
    bool failed() const override { return m_failed; }
    QString errorText() const override { return m_error; }
    QString cataloguePath() const override { return m_store.path(); }

private:
    bool readChunk();

    CatalogueStore &m_store;
    std::vector<qint64> m_order;       // Compteur of every row, in order
    size_t m_read = 0;                 // rows of m_order read so far
    std::vector<PackedRecord> m_chunk; // the rows read last, in order
    size_t m_given = 0;                // rows of m_chunk handed out
    bool m_failed = false;
    QString m_error;
};
