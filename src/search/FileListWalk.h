#pragma once
// One walk over the main window's file list, shared by every command that goes through the list
// file by file (the catalogue add, the totals, the attributes of the whole list): each entry in
// turn is made current through FileListAccess (which shows it exactly as a click does), then the
// command reads what it needs from the window and acts.
//
// Before each entry the walk lets waiting events run (yield hook), asks whether to go on (stop
// hook: a stop is seen only before an entry is taken, so every entry taken is acted on whole) and
// reports the progress (followed by another yield, so that it can be painted and a click on a stop
// command can run). Meanwhile the next entries' files are read ahead (ReadAhead), in the walk's
// order; the readers are stopped whatever ends the walk.
//
// The list may lose entries while events run: the walk ends at the first entry past its end.

#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class FileListAccess;
class ReadAhead;

class FileListWalk
{
public:
    struct Hooks {
        std::function<void()> yield;                        // lets waiting events run; may be empty
        std::function<bool()> keepGoing;                    // false once a stop ran; empty: never stops
        std::function<void(int taken, int total)> progress; // before entry `taken` (0-based) is selected
    };
    // Acts on entry index, now current; false ends the walk there.
    using Act = std::function<bool(int index)>;
    // Readers over the paths of the walk, in its order.
    using ReadAheadMaker = std::function<std::shared_ptr<ReadAhead>(const QStringList &paths)>;

    enum class Order {
        InList,     // first to last
        FirstAtEnd, // second to last, then the first (which stays current at the end)
    };
    enum class End {
        Done,    // every entry was acted on (or the list ran out)
        Stopped, // keepGoing said no before an entry
        Ended,   // the act said no
    };

    explicit FileListWalk(FileListAccess &files, Order order = Order::InList);

    // Walks only these entries, in this order (an update leaves out the files it knows unchanged,
    // which are then neither selected nor read ahead).
    void setEntries(QVector<int> entries)
    {
        m_entries = std::move(entries);
        m_someEntries = true;
    }

    // Whether each entry is made current before the act (the default); a walk that reads the
    // files itself leaves the current entry and the window's panels alone.
    void setSelecting(bool selecting) { m_selecting = selecting; }

    // Whether the walk is a quiet one (FileListAccess::beginQuietWalk): each entry is read as it is
    // made current, the window follows it only when it repaints and at the end of the walk.
    void setQuiet(bool quiet) { m_quiet = quiet; }

    // Replaces the reading ahead chosen from the files' device (tests give their own readers).
    void setReadAhead(ReadAheadMaker maker) { m_makeReadAhead = std::move(maker); }

    End run(const Act &act, const Hooks &hooks = {});

    // Entries the last run acted on.
    int walked() const { return m_walked; }

private:
    QVector<int> entries() const;

    FileListAccess &m_files;
    Order m_order;
    ReadAheadMaker m_makeReadAhead;
    int m_walked = 0;
    QVector<int> m_entries;
    bool m_someEntries = false;
    bool m_selecting = true;
    bool m_quiet = false;
};
