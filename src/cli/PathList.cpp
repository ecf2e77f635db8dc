/*
 * Packs paths end to end in one buffer and finds each again by its start offset.
 */
#include "PathList.h"

#include "PathCodec.h"

void PathList::append(QStringView path)
{
    PathCodec::appendEncoded(path, m_bytes);
    endPath();
}

void PathList::endPath()
{
    m_starts.push_back(m_pending);
    m_bytes.append('\0');
    m_pending = m_bytes.size();
}

QByteArray PathList::at(int index) const
{
    const qsizetype start = m_starts[size_t(index)];
    // A path ends one byte before the next start, that byte being its NUL.
    const qsizetype end = size_t(index) + 1 < m_starts.size() ? m_starts[size_t(index) + 1] : m_pending;
    return QByteArray::fromRawData(m_bytes.constData() + start, end - start - 1);
}
