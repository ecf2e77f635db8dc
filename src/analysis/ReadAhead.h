#pragma once
// Reading ahead of a walk over many files. A loop that analyses file after file waits for the disk
// at every file; on a cold medium (a USB drive, a memory card, a network share) most of its time
// goes there. While the loop takes file i in its own thread and its own order, a few readers tell
// the system which bytes the next files will need (their status, the first FileSample::HeadSize
// bytes and the last FileSample::TailSize bytes), so that those reads are already under way or
// done when each file's turn comes.
//
// The readers only hint: each one takes the status of a file, opens it if it is a regular file,
// asks for its head and tail ranges (posix_fadvise WILLNEED, which does not wait) and closes it at
// once. The loop itself reads each file exactly as it would without them, so a file that vanishes,
// changes or turns unreadable meanwhile gives what it gives without reading ahead.
//
// The readers stay at most window() files ahead of the file being taken; they skip files already
// taken. stop() (and the destructor) makes them begin no other file and returns once they have
// ended; no reader ever keeps a file open beyond one hint.
//
// Files already in memory need no help, and hinting them would only take processor time from the
// walk. So, as a rule, the readers start only once the walk meets a file whose bytes are not in
// memory: every ProbeEvery files, the file after the one being taken is asked, without waiting,
// whether its first byte is in memory (a file system that cannot tell counts as cold). A walk that
// reads each file's first bytes itself can answer that question with its own read instead
// (Start::WhenTold): the file it takes is then read without waiting for what is not in memory
// (FileSample's askInMemory), which costs no call of its own.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ReadAhead
{
public:
    static constexpr int MaxReaders = 16;
    static constexpr int ProbeEvery = 32;

    enum class Start {
        WhenCold, // once the walk meets a file not in memory
        Now,      // at the walk's first turn
        WhenTold, // once the walk's own read of a file finds it not in memory (asking(), told())
    };

    // Readers for paths, in this order, their number chosen from the device holding the first path
    // (none for fewer than two paths), started when the walk turns out to be cold. TRAKOLA_READERS,
    // when set, gives their number and starts them at the walk's first turn.
    explicit ReadAhead(const QStringList &paths);
    // The same over count paths given by pathAt (called from the readers' threads too: it must be
    // safe to call from several threads at once).
    using PathAt = std::function<QString(int index)>;
    ReadAhead(int count, const PathAt &pathAt);
    // The same with a given number of readers (capped at MaxReaders; 0: no reading ahead).
    // Whether a file's bytes would have to come from its medium; isCold by default.
    using ColdProbe = std::function<bool(const QString &path)>;

    ReadAhead(const QStringList &paths, int readers, Start start, ColdProbe probe = {});
    // Over count names already encoded (PathCodec::encode()) given by nameAt (safe to call from
    // several threads at once), for a walk that tells what its reads find (Start::WhenTold; with
    // TRAKOLA_READERS set, Start::Now as above).
    using NameAt = std::function<QByteArray(int index)>;
    ReadAhead(int count, const NameAt &nameAt, Start start);
    // The same with a given number of readers.
    ReadAhead(int count, NameAt nameAt, int readers, Start start);
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The loop takes file index now: the readers work on the files after it.
    void reached(int index);
    // With Start::WhenTold, before the readers have started: whether the walk should read the file
    // it has just reached without waiting for what is not in memory, and tell what it found. Asked
    // every ProbeEvery files; a file that is not read (missing, not regular) passes the question on
    // to the next one.
    bool asking() const { return m_asking; }
    // What that read found: a file not in memory starts the readers, on the files after it.
    void told(bool inMemory);
    // No reader begins another file; returns once every reader has ended.
    void stop();

    int readers() const { return m_readers; }
    // Whether the readers have been started.
    bool running() const { return m_running; }
    // How many files the readers keep ready ahead of the one being taken.
    int window() const { return m_window; }
    // Whether stop() has run (no reader begins another file).
    bool stopped() const;
    // Files the readers have been through so far (hinted, or passed over as missing or not regular).
    int prepared() const;

    // How many readers suit the device holding path: a spinning disk answers best to a few
    // requests at a time, a solid-state or network medium to more.
    static int readersFor(const QString &path);

    // Whether path is a regular file whose first byte would have to be read from its medium (or
    // whose file system cannot tell).
    static bool isCold(const QString &path);

private:
    struct Choice {
        int readers;
        Start start;
    };
    using IsCold = std::function<bool(int index)>;
    static Choice choiceFor(int count, const NameAt &nameAt, Start start);
    static int readersForName(const QByteArray &name);
    ReadAhead(int count, NameAt nameAt, Choice choice, IsCold isCold);
    ReadAhead(int count, NameAt nameAt, int readers, Start start, IsCold isCold);
    void startReaders();
    void readerLoop();
    bool hasWork() const; // with m_mutex held

    const int m_count;
    const NameAt m_nameAt;
    int m_readers = 0;
    Start m_start = Start::WhenCold;
    IsCold m_isCold;
    bool m_running = false; // touched by the walking thread only, as the two below
    bool m_asking = false;
    int m_turn = -1; // the file reached last
    int m_window = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_taken = -1; // the file the loop takes now
    int m_next = 0;   // the next file a reader takes up
    int m_prepared = 0;
    int m_waiting = 0; // readers waiting for room in the window
    bool m_stopped = false;
    std::vector<std::thread> m_threads;
};
