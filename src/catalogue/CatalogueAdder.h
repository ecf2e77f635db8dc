#pragma once
// Adding search results to the catalogue: one record per file, filled from the texts the main
// window shows for it (the stored name and archive name as the add options say), handed to a
// RecordSink.
//
// Two ways to drive it:
//  - file by file (the catalogue window, which selects each file in the main window and passes
//    the texts its panels then show): addFile() for each, then finish();
//  - the whole list at once (trakola-cli add): addAll() analyses each file itself, reports the
//    progress before each one and checks the stop request between files.

#include "AddOptions.h"

#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class RecordSink;
struct PanelTexts;

// A request to stop an add, made from anywhere (a button, a signal handler) and seen between files.
class AddStopRequest
{
public:
    // Lock-free, hence safe to call from a signal handler.
    void request() noexcept { m_requested.store(true, std::memory_order_relaxed); }
    bool isRequested() const noexcept { return m_requested.load(std::memory_order_relaxed); }

private:
    static_assert(std::atomic<bool>::is_always_lock_free,
                  "a stop request must be settable from a signal handler");
    std::atomic<bool> m_requested{false};
};

class CatalogueAdder
{
public:
    enum class Outcome {
        Done,    // every file taken, every record stored
        Stopped, // stopped on request: the files taken so far are stored
        Refused, // the file refused records (the sink says which and why); the add ended there
    };
    // Called before file `taken` (0-based) of `total` is analysed.
    using Progress = std::function<void(int taken, int total)>;
    // Called by addAll() for a file that could not be read (its record, with the texts the windows
    // show for such a file, is added all the same).
    using Unreadable = std::function<void(const QString &path, const QString &problem)>;

    CatalogueAdder(RecordSink &sink, const AddOptions &options);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setStopRequest(const AddStopRequest *stop) { m_stop = stop; }
    void setOnUnreadable(Unreadable unreadable) { m_unreadable = std::move(unreadable); }
    // addAll() leaves out every file whose full path is among these stored names (rows that an
    // earlier add stored with the full path), so that adding a folder again adds only new files.
    void setSkipStored(const QSet<QString> &storedNames) { m_skipStored = storedNames; }
    // addAll() reads each file completely (CompleteReading.h), as the windows do in that reading.
    void setCompleteReading(bool complete) { m_complete = complete; }

    // One file: the texts shown for it, its full path and its bare name. False when the sink takes
    // no more records.
    bool addFile(const PanelTexts &texts, const QString &fullPath, const QString &fileName);
    // Stores what the sink still holds; false when the file refused it.
    bool finish();

    // Every file of the lists (File2 and File1 items at the same index), analysed in turn with the
    // given locale; a stop request is seen before each file, and a file once begun is completed.
    // What was taken is stored at the end, also after a stop.
    Outcome addAll(const QStringList &fileFolders, const QStringList &fileNames,
                   const QLocale &locale = QLocale());
    // The same over count full paths given by pathAt (each file's bare name is what follows its
    // last "/"), for a list of many files kept in a form of the caller's own. pathAt is called
    // from the read-ahead threads too (see ReadAhead).
    using PathAt = std::function<QString(int index)>;
    Outcome addAll(int count, const PathAt &pathAt, const QLocale &locale = QLocale());

    // Files handed to the sink so far.
    int taken() const { return m_taken; }
    // Files addAll() left out because their full path was already stored.
    int skipped() const { return m_skipped; }

private:
    RecordSink &m_sink;
    const AddOptions m_options;
    Progress m_progress;
    Unreadable m_unreadable;
    const AddStopRequest *m_stop = nullptr;
    QSet<QString> m_skipStored;
    int m_taken = 0;
    int m_skipped = 0;
    bool m_complete = false;
};
