#pragma once
// The rows a printed report reads: the record set's, any page in any order (the preview), or the
// rows of a stream, each page painted once from the first (a PDF file written by trakola-cli,
// which thus never holds the whole catalogue).

#include <QString>

class RecordSet;
class RecordStream;
class PackedRecord;

class ReportRows
{
public:
    virtual ~ReportRows() = default;
    virtual int count() const = 0;
    // The text of a field of a row (null for NULL, and for a row that cannot be read).
    virtual QString value(int row, int position) const = 0;
    // The catalogue file the rows come from.
    virtual QString catalogueFile() const = 0;
    // Why rows could not be read, once that has happened; empty otherwise.
    virtual QString readFailure() const { return QString(); }
};

// The record set's rows in its present order, a pending row included.
class RecordSetRows : public ReportRows
{
public:
    explicit RecordSetRows(const RecordSet &records) : m_records(records) {}
    int count() const override;
    QString value(int row, int position) const override;
    QString catalogueFile() const override;

private:
    const RecordSet &m_records;
};

// A stream's rows, asked for in increasing order: a row before the one read last gives null.
class StreamedRows : public ReportRows
{
public:
    explicit StreamedRows(RecordStream &rows) : m_rows(rows) {}
    int count() const override;
    QString value(int row, int position) const override;
    QString catalogueFile() const override;
    QString readFailure() const override;

private:
    RecordStream &m_rows;
    mutable int m_at = -1; // the row m_current is
    mutable const PackedRecord *m_current = nullptr;
};
