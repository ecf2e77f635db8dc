#include "DeleteAllLoop.h"

#include "RecordSet.h"

#include <algorithm>

DeleteAllLoop::DeleteAllLoop(RecordSet &records, CommitBatching batching)
    : m_records(records), m_batching(std::move(batching))
{
    m_records.MoveFirst(); // stores a row still pending
    m_total = m_records.RecordCount();
}

int DeleteAllLoop::nextRow(int from) const
{
    for (int row = std::max(from, 0); row < m_records.storedCount(); ++row) {
        const qint64 compteur = m_records.compteurAt(row);
        if (!m_taken.count(compteur) && !m_kept.count(compteur))
            return row;
    }
    return -1;
}

bool DeleteAllLoop::flush()
{
    if (m_group.empty())
        return true;
    std::vector<qint64> kept;
    const bool committed = m_records.deleteGroup(m_group, &kept);
    if ((!committed || !kept.empty()) && m_error.isEmpty())
        m_error = m_records.lastError();
    m_kept.insert(kept.begin(), kept.end());
    m_group.clear();
    m_batching.clear();
    m_taken.clear();
    return committed;
}

void DeleteAllLoop::run(const Hooks &hooks)
{
    int taken = 0;
    int place = 0; // the rows before it are taken or kept (unless a sort reordered them)
    for (;;) {
        if (nextRow(place) < 0) {
            // Every row from the walk's place on is taken: the group goes; a look from the first
            // row then finds the rows kept and any row a sort put behind the walk.
            if (!flush())
                return;
            place = 0;
            if (nextRow(0) < 0)
                return;
        }
        ++taken;
        hooks.progress(taken, m_records.RecordCount() - int(m_group.size()));
        hooks.yield();
        // The row is chosen after the user events have run (a sort may have moved the rows).
        int row = nextRow(place);
        if (row < 0)
            row = nextRow(0);
        if (row < 0)
            continue;
        const qint64 compteur = m_records.compteurAt(row);
        m_group.push_back(compteur);
        m_taken.insert(compteur);
        place = row + 1;
        if (m_batching.add()) {
            if (!flush())
                return;
            place = 0;
        }
    }
}
