/*
 * Hands each record to fillRecord() on the shared record set; finish() stores the pending row.
 */
#include "RecordSetSink.h"

#include "RecordFilling.h"
#include "RecordSet.h"

bool RecordSetSink::take(const QString &, const PackedRecord::Values &values)
{
    fillRecord(m_records, values);
    return true;
}

bool RecordSetSink::finish()
{
    return m_records.Update();
}
