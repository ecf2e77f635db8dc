/*
 * Drives a command through the list: the order and paths are fixed up front, then each turn runs
 * events, checks for a stop, reports progress and calls the act. Every way out of the loop is a
 * break, so the quiet walk is closed and the readers stopped afterwards.
 */
#include "FileListWalk.h"

#include "FileListAccess.h"
#include "ReadAhead.h"

#include <numeric>

FileListWalk::FileListWalk(FileListAccess &files, Order order) : m_files(files), m_order(order)
{
    m_makeReadAhead = [](const QStringList &paths) { return std::make_shared<ReadAhead>(paths); };
}

QVector<int> FileListWalk::entries() const
{
    if (m_someEntries)
        return m_entries;
    QVector<int> order(m_files.fileCount());
    std::iota(order.begin(), order.end(), 0);
    // With four entries, 0 1 2 3 becomes 1 2 3 0.
    if (m_order == Order::FirstAtEnd && order.size() > 1)
        order.move(0, order.size() - 1);
    return order;
}

FileListWalk::End FileListWalk::run(const Act &act, const Hooks &hooks)
{
    m_walked = 0;
    const QVector<int> order = entries();
    const int total = order.size();
    QStringList paths;
    paths.reserve(total);
    for (int index : order)
        paths.append(m_files.fullPathAt(index));
    const std::shared_ptr<ReadAhead> ahead = m_makeReadAhead(paths);
    const auto yield = [&hooks] {
        if (hooks.yield)
            hooks.yield();
    };
    if (m_quiet)
        m_files.beginQuietWalk();
    End end = End::Done;
    for (int k = 0; k < total; ++k) {
        yield();
        if (hooks.keepGoing && !hooks.keepGoing()) {
            end = End::Stopped;
            break;
        }
        if (hooks.progress) {
            hooks.progress(k, total);
            yield();
        }
        const int index = order[k];
        // Checked after the yields, since the events they run may shorten the list; the result
        // stays Done.
        if (index >= m_files.fileCount())
            break; // the list lost entries meanwhile: nothing is left to take
        // Takes the position in the walk, not the list index: the readers were given the paths in
        // walk order.
        ahead->reached(k);
        if (m_selecting)
            m_files.selectFile(index);
        // Counted before the act, so an entry whose act returns false is included.
        ++m_walked;
        if (!act(index)) {
            end = End::Ended;
            break;
        }
    }
    if (m_quiet)
        m_files.endQuietWalk();
    ahead->stop();
    return end;
}
