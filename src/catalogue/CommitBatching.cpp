/*
 * Counts the rows waiting for a commit and reports when their group is full or old enough; the
 * caller commits, then calls clear().
 */
#include "CommitBatching.h"

#include <algorithm>
#include <chrono>

CommitBatching::CommitBatching(int maxRows, int maxMs, Clock clock)
    : m_maxRows(std::max(maxRows, 1)), m_maxMs(std::max(maxMs, 0)), m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = [] {
            using namespace std::chrono;
            return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        };
    }
}

bool CommitBatching::add()
{
    const qint64 now = m_clock();
    if (m_rows == 0)
        m_firstMs = now;
    ++m_rows;
    // Age is tested only when a row arrives; with maxMs 0 the first row already gives 0 >= 0.
    return m_rows >= m_maxRows || now - m_firstMs >= m_maxMs;
}
