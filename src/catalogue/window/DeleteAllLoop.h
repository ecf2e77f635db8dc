#pragma once
// "Supprimer tout" without the window: every row of the shared record set is taken in turn, with
// the progress and a turn of the event loop for each row as before, but the rows are deleted from
// the file a group at a time, each group in one transaction (one commit, one wait for the disk),
// committed when the group is due (CommitBatching) and at the end. No transaction stays open while user
// events run: what the user does meanwhile (a sort, a click on a row, the row editor) is stored on its own
// and never rolled back with a group.
//
// The walk goes by the rows themselves, not by the current row: a click on another row, a sort or
// a jump of the search engine neither stops it nor makes it skip a row. A row the file refuses to
// give up stays and is not taken again, so the walk ends after one pass; a group whose commit the
// file refuses ends the walk at once, its rows still in memory and in the file.

#include "CommitBatching.h"

#include <QString>

#include <functional>
#include <unordered_set>
#include <vector>

class RecordSet;

class DeleteAllLoop
{
public:
    struct Hooks {
        std::function<void()> yield;                              // lets waiting user events run
        std::function<void(int taken, int countBefore)> progress; // before row `taken` (1-based) goes
    };

    explicit DeleteAllLoop(RecordSet &records, CommitBatching batching = CommitBatching());

    // Rows in the record set when the walk begins (the progress maximum).
    int total() const { return m_total; }
    void run(const Hooks &hooks);
    // The reason of the first refusal by the file, empty when none.
    QString error() const { return m_error; }

private:
    // The place of the next row to take from `from` on, -1 when every row is taken or kept.
    int nextRow(int from) const;
    bool flush(); // false: the file refused the group's commit

    RecordSet &m_records;
    CommitBatching m_batching;
    int m_total = 0;
    std::vector<qint64> m_group;        // taken, not deleted yet
    std::unordered_set<qint64> m_taken; // the same, to skip them
    std::unordered_set<qint64> m_kept;  // rows the file refused to give up
    QString m_error;
};
