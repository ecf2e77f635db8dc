#pragma once
// The catalogue window's add of the search result, without the window: every file of the main
// window's list is made current there in turn, in a quiet walk (it is read as a click reads it, the
// window shows the file current whenever it repaints and the last one at the end), and one record
// is filled from the texts its panels show for it, through the one add core (CatalogueAdder) into
// the shared record set, each record stored as the next one begins (a batch commits the stored
// rows to the file a group at a time, and whenever the window is about to paint: see
// makeTakenRowsDurable).
//
// A batch yields to the event loop twice per file (before the stop check and after the progress),
// so a click on "Arrêter" runs in between; a stop is seen only before a file is taken, so every
// file taken keeps its row. The first store the file refuses (a full disk, another program holding
// the file past the busy timeout) ends the add there: no further file is taken, every row stored
// before it stays, and the record set keeps exactly what the file holds.
//
// With the update option (AddOptions::MiseAJour) a file already stored is taken only when it
// changed since it was read (UpdatePlan): its rows are then updated in place; an unchanged file is
// neither selected nor read. Once the catalogue keeps file states, every row added or updated gets
// the state of its file.

#include "AddOptions.h"
#include "FileListWalk.h"
#include "FileState.h"

#include <optional>
#include <vector>

#include <QString>

class FileListAccess;
class RecordSet;

class AddLoop
{
public:
    // yield lets waiting user events run, keepGoing is false once the stop command ran, progress
    // comes before file `taken` is selected.
    using Hooks = FileListWalk::Hooks;
    enum class End { Done, Stopped, Refused };

    AddLoop(FileListAccess &files, RecordSet &records, const AddOptions &options);

    // The one file of the list (entry 0): no progress, no yield.
    End addSingle();
    // Every file of the list, in order.
    End run(const Hooks &hooks);

    // Stores the last row taken and commits every row waiting, so that all the rows taken so far
    // are in the file (the window calls it before it paints a count). A row being filled (a paint
    // while a file is taken) stays pending: it is not complete, and no count shows it yet. A
    // refusal ends the add at the next file, as a refused store does. False when the file refused.
    bool makeTakenRowsDurable();

    int taken() const { return m_taken; }
    // Files an update left out, unchanged.
    int unchanged() const { return m_unchanged; }
    // The reason of the first store the file refused during this add, empty when none was.
    QString storeError() const { return m_storeError; }

private:
    bool take(int index); // entry index, current; false: the file refused a store, the add ends
    // The rows of entry index, current, updated from what the window shows of it.
    bool update(int index, const std::vector<qint64> &rows, const std::optional<FileState> &state);
    bool storeState(qint64 compteur, const std::optional<FileState> &state);
    bool finish();
    void noteRefusal(bool stored);

    FileListAccess &m_files;
    RecordSet &m_records;
    AddOptions m_options;
    int m_taken = 0;
    bool m_filling = false; // a file is being taken
    int m_unchanged = 0;
    bool m_withStates = false;
    QString m_storeError;
};
