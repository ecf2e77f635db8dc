#pragma once
// Which files of an add with update must be read: the stored rows are matched by their stored
// name (the file's full path, without its extension when so chosen); a file whose rows all hold
// the state it has now (same path, size and modification time) is unchanged and is not opened; a
// file whose rows hold no state or another one is read again and its rows updated; a file without
// a row is new. Only the file's status is taken here (stat), never its bytes.

#include "AddOptions.h"
#include "CatalogueStore.h"
#include "FileState.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class UpdatePlan
{
public:
    struct ToRead {
        int index = 0;                  // of the file in the walk
        std::optional<FileState> state; // taken before the file is read; none when it cannot be
        std::vector<qint64> rows;       // its stored rows; empty: a new file
    };

    // stored: every row with its state (CatalogueStore::selectNamedStates).
    UpdatePlan(const std::vector<CatalogueStore::NamedState> &stored, const AddOptions &options);

    // Judges file index (its full path and bare name): true when it must be read (then added to
    // toRead()), false when it is unchanged.
    bool judge(int index, const QString &fullPath, const QString &fileName);

    const std::vector<ToRead> &toRead() const { return m_toRead; }
    int unchanged() const { return m_unchanged; }

    // The fields an update writes: those an add fills from the file (Compteur, Nom_Archive, the
    // stored name, Frames and Taux stay).
    static QVector<std::pair<int, QString>> updatedFields(const PackedRecord::Values &values);

private:
    struct Stored {
        std::vector<qint64> rows;
        bool allKnown = true; // every row has a state, and the same one
        std::optional<FileState> state;
    };
    const AddOptions m_options;
    QHash<QString, Stored> m_byName;
    std::vector<ToRead> m_toRead;
    int m_unchanged = 0;
};
