// The file states of CatalogueStore (FileState.h): their own table beside ListeMP3.
#include "CatalogueStore.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>

namespace
{
// Puts the table name in place of %1. SQLite can bind values but not table names, so the name has
// to be part of the text, while values still go through the "?" marks. The pattern is read as
// Latin-1, so it should stay plain ASCII.
std::string sqlFor(const char *pattern)
{
    return QString::fromLatin1(pattern).arg(QLatin1String(FileState::Table)).toStdString();
}
} // namespace

// Asks the schema on every call and keeps no copy of the answer, so a table made by another
// connection, or undone by a rollback, is seen at the next call. A closed catalogue or a failed
// query gives false and leaves errorText() as it was.
bool CatalogueStore::hasFileStates() const
{
    if (!isOpen())
        return false;
    try {
        SQLite::Statement table(*m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        table.bind(1, FileState::Table);
        return table.executeStep();
    } catch (const std::exception &) {
        return false;
    }
}

// Can be called again: when the table exists already, nothing changes, its columns are not
// compared with these, and the result is true.
bool CatalogueStore::createFileStates()
{
    m_error.clear();
    if (!isOpen())
        return storeFailed(QStringLiteral("Enregistrement impossible"),
                           QStringLiteral("le catalogue n'est pas ouvert"));
    try {
        // Compteur is not declared a foreign key: an older copy of the program deletes rows without
        // knowing this table, and a state left behind is recognised by its path.
        m_db->exec(
            sqlFor("CREATE TABLE IF NOT EXISTS %1 (Compteur INTEGER PRIMARY KEY, Chemin TEXT NOT NULL, "
                   "Octets INTEGER NOT NULL, Modifie INTEGER NOT NULL, EmpreinteAudio TEXT)"));
    } catch (const std::exception &e) {
        return storeFailed(QStringLiteral("Enregistrement refusé"), e);
    }
    return true;
}

bool CatalogueStore::selectFileStates(QHash<qint64, FileState> &states)
{
    states.clear();
    m_error.clear();
    if (!isOpen())
        return storeFailed(QStringLiteral("Lecture impossible"),
                           QStringLiteral("le catalogue n'est pas ouvert"));
    // Without the table the read succeeds with an empty hash, so callers need no special case for
    // a catalogue that keeps no states.
    if (!hasFileStates())
        return true;
    try {
        SQLite::Statement select(*m_db,
                                 sqlFor("SELECT Compteur, Chemin, Octets, Modifie, EmpreinteAudio FROM %1"));
        while (select.executeStep()) {
            FileState state;
            state.path = QString::fromStdString(select.getColumn(1).getString());
            state.size = select.getColumn(2).getInt64();
            state.mtimeNs = select.getColumn(3).getInt64();
            if (!select.getColumn(4).isNull())
                state.audioHash = QString::fromStdString(select.getColumn(4).getString());
            states.insert(select.getColumn(0).getInt64(), state);
        }
    } catch (const std::exception &e) {
        // A failure halfway leaves no partial result that could be taken for the full set.
        states.clear();
        return storeFailed(QStringLiteral("Lecture impossible"), e);
    }
    return true;
}

bool CatalogueStore::selectNamedStates(std::vector<NamedState> &rows)
{
    rows.clear();
    m_error.clear();
    if (!isOpen())
        return storeFailed(QStringLiteral("Lecture impossible"),
                           QStringLiteral("le catalogue n'est pas ouvert"));
    try {
        // Only a hint for the allocation: rowCount() gives -1 on a failure, which must not reach
        // size_t, and another connection may add rows before the SELECT runs.
        const qint64 count = rowCount();
        if (count > 0)
            rows.reserve(size_t(count));
        const bool states = hasFileStates();
        // The LEFT JOIN keeps rows that have no state. A state whose row has gone from ListeMP3
        // does not appear here, although selectFileStates() still returns it.
        SQLite::Statement select(
            *m_db,
            states
                ? sqlFor(
                      "SELECT l.Compteur, l.Nom_Fichier, e.Chemin, e.Octets, e.Modifie, e.EmpreinteAudio "
                      "FROM ListeMP3 AS l LEFT JOIN %1 AS e ON e.Compteur = l.Compteur ORDER BY l.Compteur")
                : std::string("SELECT Compteur, Nom_Fichier FROM ListeMP3 ORDER BY Compteur"));
        while (select.executeStep()) {
            NamedState row;
            row.compteur = select.getColumn(0).getInt64();
            if (!select.getColumn(1).isNull())
                row.storedName =
                    QString::fromUtf8(select.getColumn(1).getText(), select.getColumn(1).getBytes());
            // The order of the tests matters: without the table the statement has only columns 0
            // and 1, and asking for column 2 would throw. Chemin is declared NOT NULL, so a NULL
            // here means the join found no state.
            if (states && !select.getColumn(2).isNull()) {
                FileState state;
                state.path = QString::fromUtf8(select.getColumn(2).getText(), select.getColumn(2).getBytes());
                state.size = select.getColumn(3).getInt64();
                state.mtimeNs = select.getColumn(4).getInt64();
                if (!select.getColumn(5).isNull())
                    state.audioHash =
                        QString::fromUtf8(select.getColumn(5).getText(), select.getColumn(5).getBytes());
                row.state = state;
            }
            rows.push_back(std::move(row));
        }
    } catch (const std::exception &e) {
        rows.clear();
        return storeFailed(QStringLiteral("Lecture impossible"), e);
    }
    return true;
}

bool CatalogueStore::storeFileState(qint64 compteur, const FileState &state)
{
    m_error.clear();
    if (!isOpen())
        return storeFailed(QStringLiteral("Enregistrement impossible"),
                           QStringLiteral("le catalogue n'est pas ouvert"));
    try {
        // REPLACE swaps the whole row: storing a state with a null audioHash over one that had a
        // hash loses the old hash.
        SQLite::Statement store(*m_db, sqlFor("INSERT OR REPLACE INTO %1 (Compteur, Chemin, Octets, Modifie, "
                                              "EmpreinteAudio) VALUES (?, ?, ?, ?, ?)"));
        // qint64 and int64_t can be different types of the same width, so the cast picks one bind
        // overload without ambiguity.
        store.bind(1, int64_t(compteur));
        store.bind(2, state.path.toStdString());
        store.bind(3, int64_t(state.size));
        store.bind(4, int64_t(state.mtimeNs));
        // bind() with no value stores NULL, which the reads turn back into an unset hash;
        // toStdString() would store an empty text instead.
        if (state.audioHash.isNull())
            store.bind(5);
        else
            store.bind(5, state.audioHash.toStdString());
        store.exec();
    } catch (const std::exception &e) {
        return storeFailed(QStringLiteral("Enregistrement refusé"), e);
    }
    return true;
}

// Catches nothing itself and does not set errorText(), so the caller has to handle the exception.
// A row without a state is no error: the DELETE then removes nothing.
void CatalogueStore::removeFileState(qint64 compteur)
{
    if (!hasFileStates())
        return;
    SQLite::Statement remove(*m_db, sqlFor("DELETE FROM %1 WHERE Compteur = ?"));
    remove.bind(1, int64_t(compteur));
    remove.exec();
}
