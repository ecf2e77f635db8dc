#pragma once
// When rows written to the catalogue file one after another are committed: they join one
// transaction, committed once maxRows rows wait or maxMs milliseconds have passed since the first of
// them (and when the writing ends). One commit, one wait for the disk, for many rows, while a group
// stays short enough that an interrupted run loses little and another program waits little for the
// file. The one rule for the catalogue's adds (trakola-cli and the window) and its "Supprimer tout".

#include <QtGlobal>

#include <functional>

class CommitBatching
{
public:
    static constexpr int MaxRows = 1000;
    static constexpr int MaxMs = 250;

    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    // maxRows below 1 counts as 1, maxMs below 0 as 0 (every row committed at once). clock: the
    // steady clock when empty.
    explicit CommitBatching(int maxRows = MaxRows, int maxMs = MaxMs, Clock clock = {});

    // One more row waits; true when the waiting rows are due for their commit.
    bool add();
    // The waiting rows were committed (or are gone): the next row begins a new group.
    void clear() { m_rows = 0; }

    int waiting() const { return m_rows; }

private:
    int m_maxRows;
    int m_maxMs;
    Clock m_clock;
    int m_rows = 0;
    qint64 m_firstMs = 0; // when the group's first row came
};
