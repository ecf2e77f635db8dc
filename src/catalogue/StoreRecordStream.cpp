/*
 * Reads the whole order first, then fetches the rows in chunks as next() asks for them. open()
 * must come before next(), and it resets the position and any earlier error. A failed read ends
 * the stream for good until open() is called again.
 */
#include "StoreRecordStream.h"

#include <algorithm>

bool StoreRecordStream::open(const RecordFilter &filter, int orderPosition)
{
    m_read = m_given = 0;
    m_chunk.clear();
    m_failed = false;
    m_error.clear();
    if (m_store.selectOrder(filter, orderPosition, m_order))
        return true;
    m_failed = true;
    m_error = m_store.errorText();
    return false;
}

const PackedRecord *StoreRecordStream::next()
{
    // A loop, not a single test: a chunk whose rows were all deleted comes back empty, and the
    // next one must be tried.
    while (m_given == m_chunk.size()) {
        if (m_failed || m_read == m_order.size() || !readChunk())
            return nullptr;
    }
    return &m_chunk[m_given++];
}

bool StoreRecordStream::readChunk()
{
    const auto first = m_order.begin() + long(m_read);
    // 5000 rows give chunks of 2048, 2048 and 904.
    const auto last = first + long(std::min(ChunkRows, m_order.size() - m_read));
    m_read += size_t(last - first);
    // The file is read in Compteur order (neighbouring rows share pages), then put in order.
    std::vector<qint64> ascending(first, last);
    std::sort(ascending.begin(), ascending.end());
    std::vector<PackedRecord> found;
    m_chunk.clear();
    m_given = 0;
    if (!m_store.selectByCompteur(ascending, found)) {
        m_failed = true;
        m_error = m_store.errorText();
        return false;
    }
    m_chunk.reserve(found.size());
    // The binary search relies on found being in ascending Compteur order.
    for (auto it = first; it != last; ++it) {
        const auto row = std::lower_bound(found.begin(), found.end(), *it,
                                          [](const PackedRecord &r, qint64 c) { return r.compteur() < c; });
        if (row != found.end() && row->compteur() == *it)
            m_chunk.push_back(std::move(*row));
    }
    return true;
}
