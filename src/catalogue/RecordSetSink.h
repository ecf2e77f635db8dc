#pragma once
// Records appended to the shared record set as the catalogue window adds them: each record is
// begun after the last row (which stores the one still pending) and its fields are written one by
// one, every failure ignored; finish() stores the last one. The record set reports what the file
// refused (lastError()); the add goes on with the next file.

#include "RecordSink.h"

class RecordSet;

class RecordSetSink : public RecordSink
{
public:
    explicit RecordSetSink(RecordSet &records) : m_records(records) {}

    bool take(const QString &path, const PackedRecord::Values &values) override;
    bool finish() override;

private:
    RecordSet &m_records;
};
