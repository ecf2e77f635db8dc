#pragma once
// Paths as the system takes them: the bytes of each (PathCodec::encode() for a path given as text),
// one after the other in one buffer, each followed by a NUL so that it goes to the system as it
// stands. A list of many thousand paths is then one allocation, and no path is turned into text
// unless it is shown as such.

#include <QByteArray>
#include <QStringView>

#include <vector>

class PathList
{
public:
    // Adds a path given as text (an argument), empty ones included.
    void append(QStringView path);

    // For a reader that takes a path piece by piece: adds bytes to the path being read, which
    // endPath() then adds to the list or dropPath() forgets.
    void extend(const char *bytes, qsizetype size) { m_bytes.append(bytes, size); }
    qsizetype pendingSize() const { return m_bytes.size() - m_pending; }
    void endPath();
    void dropPath() { m_bytes.truncate(m_pending); }

    int size() const { return int(m_starts.size()); }
    bool isEmpty() const { return m_starts.empty(); }
    // The bytes of path index, without copying them (they stay in the list, which must not change
    // while the result is in use); safe to call from several threads at once.
    QByteArray at(int index) const;

private:
    QByteArray m_bytes;
    std::vector<qsizetype> m_starts; // where each path begins in m_bytes
    qsizetype m_pending = 0;         // where the path being read begins
};
