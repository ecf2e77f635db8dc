/*
 * Hands out pointers to the record set's own rows, moving one index forward until it reaches the
 * stored count.
 */
#include "RecordStream.h"

#include "RecordSet.h"

qint64 RecordSetStream::size() const
{
    return m_records.storedCount();
}

const PackedRecord *RecordSetStream::next()
{
    if (m_row >= m_records.storedCount())
        return nullptr;
    return &m_records.recordAt(m_row++);
}

QString RecordSetStream::cataloguePath() const
{
    return m_records.store() ? m_records.store()->path() : QString();
}
