#pragma once
// Adding a folder again to bring its rows up to date (trakola-cli add --update): a file whose
// stored name (the full path, without its extension when so chosen) is already in the catalogue is
// read again only when its size or modification time differs from the file state stored when it
// was read (FileState.h), and its rows are then updated in place (Compteur and Nom_Archive kept);
// an unchanged file is skipped without being opened; a new file gets a row, as a plain add gives
// it. The first update of a catalogue makes its table of file states.
//
// Everything is one transaction: the file holds the catalogue as it was before or as it is after,
// whatever happens in between. A stop request (Ctrl-C) is seen between files and commits what was
// done so far.

#include "AddOptions.h"
#include "CatalogueAdder.h"

#include <QLocale>
#include <QString>

#include <functional>

class CatalogueStore;

class CatalogueUpdater
{
public:
    enum class Outcome { Done, Stopped, Refused };

    CatalogueUpdater(CatalogueStore &store, const AddOptions &options);

    void setStopRequest(const AddStopRequest *stop) { m_stop = stop; }
    void setProgress(CatalogueAdder::Progress progress) { m_progress = std::move(progress); }
    // A file that could not be read: a new one gets the row the windows store for such a file; a
    // stored one keeps its rows as they were (rowKept).
    using Unreadable = std::function<void(const QString &path, const QString &problem, bool rowKept)>;
    void setOnUnreadable(Unreadable unreadable) { m_unreadable = std::move(unreadable); }
    // Files read again are read completely (CompleteReading.h), as add --exact reads them.
    void setCompleteReading(bool complete) { m_complete = complete; }

    // Over count full paths given by pathAt (see CatalogueAdder::addAll).
    Outcome run(int count, const CatalogueAdder::PathAt &pathAt, const QLocale &locale = QLocale());

    int added() const { return m_added; }         // files that got a new row
    int updated() const { return m_updated; }     // files read again whose rows were updated
    int unchanged() const { return m_unchanged; } // files skipped unread
    int unreadable() const { return m_unreadableCount; }
    QString errorText() const { return m_error; }

private:
    Outcome refused();

    CatalogueStore &m_store;
    const AddOptions m_options;
    const AddStopRequest *m_stop = nullptr;
    CatalogueAdder::Progress m_progress;
    Unreadable m_unreadable;
    bool m_complete = false;
    int m_added = 0;
    int m_updated = 0;
    int m_unchanged = 0;
    int m_unreadableCount = 0;
    QString m_error;
};
