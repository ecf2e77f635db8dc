#pragma once
// The catalogue rows that list and search print: one tab-separated line per row, or one JSON
// array of objects, written to standard output in large chunks.

#include "PackedRecord.h"

#include <QByteArray>

class RecordOutput {
public:
    explicit RecordOutput(bool json);
    void append(const PackedRecord &record);
    // Ends the output and writes what is left; false when standard output refused a write.
    bool finish();

private:
    void flush();

    bool m_json;
    bool m_ok = true;
    qsizetype m_rows = 0;
    QByteArray m_out;
};
