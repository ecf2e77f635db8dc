#pragma once
// Where an add puts the records it fills, one per file: batched into the catalogue file
// (CatalogueBatchSink, trakola-cli) or appended to the shared record set (RecordSetSink, the
// catalogue window).

#include "PackedRecord.h"

#include <QString>

class RecordSink
{
public:
    virtual ~RecordSink() = default;

    // Takes the record filled for the file at path. False when the sink can take no more records
    // (the file refused what it held); the add then stops.
    virtual bool take(const QString &path, const PackedRecord::Values &values) = 0;
    // Stores every record still pending: at the end of the add, and when it was stopped. False
    // when the file refused them.
    virtual bool finish() = 0;
};
