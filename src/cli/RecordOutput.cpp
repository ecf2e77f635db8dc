/*
 * Frames catalogue rows as a JSON array or as tab-separated lines, formatting each one straight
 * into the buffer of the shared StdoutWriter. The constructor opens the array, append() adds rows
 * and finish() closes it, so finish() must come once, after the last row.
 */
#include "RecordOutput.h"

#include "CatalogueSupport.h"
#include "RecordStream.h"
#include "RecordText.h"
#include "StdoutWriter.h"

#include <unistd.h>

RecordOutput::RecordOutput(StdoutWriter &out, bool json)
    : m_out(out), m_json(json), m_terminal(::isatty(STDOUT_FILENO))
{
    if (m_json)
        m_out.append('[');
}

void RecordOutput::append(const PackedRecord &record)
{
    if (m_json) {
        // The separator goes before a row, never after it, so the last object has no trailing
        // comma.
        m_out.append(m_rows ? ",\n" : "\n");
        RecordText::appendJson(m_out.buffer(), record);
    } else {
        RecordText::appendTsv(m_out.buffer(), record, m_terminal);
    }
    ++m_rows;
    m_out.flushIfFull();
}

void RecordOutput::finish()
{
    if (m_json)
        m_out.append(m_rows ? "\n]\n" : "]\n");
}

bool RecordOutput::appendAll(RecordStream &rows)
{
    // Once the output cannot be written (its reader went away), the rest is not read for nothing.
    while (!m_out.failed()) {
        const PackedRecord *record = rows.next();
        if (!record)
            break;
        append(*record);
    }
    finish();
    // A refused write still returns true: the writer remembers it and reports it in its own
    // finish().
    return m_out.failed() || CliSupport::readWhole(rows);
}
