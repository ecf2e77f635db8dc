#pragma once
// Which catalogue rows a prune may remove, judged on the file system as it is now. A catalogue
// describes removable media too: a CD out of its drive, a USB disk unplugged, a folder moved
// away. Their rows must stay; only a file missing from a folder that is there and can be read
// is known to be gone.
//
// Only rows that store a full path of this system are judged (a bare name, an old "C:\..." path
// or a name whose bytes could not be stored as text stays). The rules, per archive (Nom_Archive):
//  - a row whose file is there is present; a name stored without its extension is present while
//    its folder holds it plus four characters. Only a present file of the size the row stores
//    (Taille) shows that the archive's medium is in: another disc in the same drive may hold a
//    file of the same name;
//  - a row whose file cannot be looked at (a folder on its way that cannot be searched or read)
//    is kept: "illisible", grouped under that folder;
//  - when no judged row of the archive is present and some are missing, every missing row of it
//    is kept: its root (the deepest folder all its rows share, the folder it was added from) is
//    absent, or is there but holds none of its files (an empty mount point: the disc is out);
//  - otherwise a missing row whose own folder is there is gone when that folder holds anything
//    at all or a present file of the archive; an empty folder is what an unmounted medium looks
//    like, so its rows are kept;
//  - a missing row whose own folder is missing is gone when the deepest folder of its path that
//    is there holds a present file of the archive (an album folder deleted from a disc that is
//    in); otherwise it is kept, grouped under the first missing folder (a second medium of the
//    same archive that is out).
// With offline set for an archive, its rows kept because their folder is absent or holds none of
// its files are removed as well; rows that cannot be looked at always stay.

#include <QString>
#include <QStringList>

#include <vector>

class PrunePlan
{
public:
    struct Row {
        qint64 compteur = 0;
        QString archive; // Nom_Archive (NULL read as empty)
        QString stored;  // Nom_Fichier
        QString taille;  // Taille ("3,47 Mo"); empty or unreadable: any size fits
    };
    enum class Reason {
        FolderAbsent,     // the folder is not there
        FolderUnreadable, // the folder cannot be searched or read
        NothingPresent,   // the folder is there but holds none of the archive's files
    };
    // Rows kept (or, with offline, removed) together: one archive, one folder, one reason.
    struct Group {
        QString archive;
        QString folder;
        Reason reason = Reason::FolderAbsent;
        bool removed = false; // removed with offline
        std::vector<const Row *> rows;
    };

    // Judges rows (which must outlive the plan). offlineArchive: the archive whose offline rows
    // are removed too (null: none).
    PrunePlan(const std::vector<Row> &rows, const QString &offlineArchive = QString());

    // Rows whose file is gone from a folder that can be read, in the order given.
    const std::vector<const Row *> &gone() const { return m_gone; }
    // Groups of rows kept or removed as offline, in the order of their first row.
    const std::vector<Group> &offline() const { return m_groups; }
    // Every row to remove: the gone rows and those of removed groups, in the order given.
    std::vector<const Row *> toRemove() const;
    qint64 keptCount() const;
    qint64 offlineRemovedCount() const;

    // "CD1 : 200 lignes hors ligne, conservées (dossier « /media/cdrom » absent)"; conditional:
    // the dry run's "seraient supprimées".
    static QString describe(const Group &group, bool conditional = false);
    // The deepest folder that every one of these full paths lies in ("/" at least; null for none).
    static QString rootOf(const QStringList &fullPaths);

private:
    std::vector<const Row *> m_gone;
    std::vector<Group> m_groups;
};
