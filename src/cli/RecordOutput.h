#pragma once
// The catalogue rows that list and search print: one tab-separated line per row, or one JSON
// array of objects.

#include "PackedRecord.h"

class RecordStream;
class StdoutWriter;

class RecordOutput
{
public:
    RecordOutput(StdoutWriter &out, bool json);
    void append(const PackedRecord &record);
    // Ends the output (closes the JSON array).
    void finish();
    // Every row of rows, then finish(); false after the reason when a row could not be read (the
    // output then ends where the rows did).
    bool appendAll(RecordStream &rows);

private:
    StdoutWriter &m_out;
    bool m_json;
    bool m_terminal; // standard output is a terminal: control characters are shown escaped
    qsizetype m_rows = 0;
};
