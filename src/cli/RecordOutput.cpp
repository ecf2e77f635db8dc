#include "RecordOutput.h"

#include "RecordText.h"

#include <cstdio>

namespace {
constexpr qsizetype kFlushAt = 1 << 20;
}

RecordOutput::RecordOutput(bool json) : m_json(json)
{
    m_out.reserve(kFlushAt + 4096);
    if (m_json)
        m_out += '[';
}

void RecordOutput::append(const PackedRecord &record)
{
    if (m_json) {
        m_out += m_rows ? ",\n" : "\n";
        RecordText::appendJson(m_out, record);
    } else {
        RecordText::appendTsv(m_out, record);
    }
    ++m_rows;
    if (m_out.size() >= kFlushAt)
        flush();
}

void RecordOutput::flush()
{
    m_ok = std::fwrite(m_out.constData(), 1, size_t(m_out.size()), stdout) == size_t(m_out.size()) && m_ok;
    m_out.clear();
}

bool RecordOutput::finish()
{
    if (m_json)
        m_out += m_rows ? "\n]\n" : "]\n";
    flush();
    return std::fflush(stdout) == 0 && m_ok;
}
