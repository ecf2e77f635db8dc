#pragma once
// Catalogue rows handed out one after the other, in their order, for whatever goes through them
// once (a listing, a spreadsheet, a printed report): the record set's rows in memory, or the rows
// of the file read a few at a time (StoreRecordStream), so that a large catalogue need not be held
// whole.

#include "PackedRecord.h"

#include <QString>

class RecordSet;

class RecordStream
{
public:
    virtual ~RecordStream() = default;

    // How many rows the stream gives, as far as is known before reading them.
    virtual qint64 size() const = 0;
    // The next row, valid until the following call; null at the end, or when a read failed
    // (failed() then says so and errorText() why).
    virtual const PackedRecord *next() = 0;
    virtual bool failed() const { return false; }
    virtual QString errorText() const { return QString(); }
    // The catalogue file the rows come from (no file written from them may take its place).
    virtual QString cataloguePath() const = 0;
};

// The stored rows of an open record set in its present order. The count is read at each row: the
// record set may grow or shrink between two rows.
class RecordSetStream : public RecordStream
{
public:
    explicit RecordSetStream(const RecordSet &records) : m_records(records) {}

    qint64 size() const override;
    const PackedRecord *next() override;
    QString cataloguePath() const override;

private:
    const RecordSet &m_records;
    int m_row = 0;
};
