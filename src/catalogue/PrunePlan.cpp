/*
 * Decides which catalogue rows name files that are gone and which name files that may only be out
 * of reach. Each row is first looked up on the disk, then the rows are gathered by archive,
 * because files of an archive that are still found show that its folders are really there. A
 * missing row with such evidence around it goes to m_gone; otherwise it joins a group with a
 * folder and a reason. Groups of the archive given as offline are marked removed, except the
 * unreadable ones. The results point into the caller's rows, which must stay in place while the
 * plan is used.
 */
#include "PrunePlan.h"

#include "PathCodec.h"
#include "PosixFile.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace
{

// "/a/b/c.mp3" -> "/a/b"; "/c.mp3" -> "/".
QString folderOf(const QString &path)
{
    // A path without a slash also gives "/", so climbing with folderOf ends there whatever the
    // start.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The slash is added before comparing so that "/a/bc" does not pass as lying under "/a/b".
bool isUnder(const QString &path, const QString &folder)
{
    return folder == QLatin1String("/") || path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The deepest folder that every path of the list lies in.
QString commonFolder(const QStringList &folders)
{
    if (folders.isEmpty())
        return QString();
    // The candidate climbs until it holds the next folder: from "/m/a/x", meeting "/m/b", it goes
    // to "/m/a" and then "/m". The climb ends at "/" at the latest, since isUnder accepts
    // everything there.
    QString common = folders.first();
    for (const QString &f : folders)
        while (!isUnder(f, common))
            common = folderOf(common);
    return common;
}

// What the file system says of folders, each asked once.
class Folders
{
public:
    // Absent also covers a name that is not a folder. Blocked means that the folder could not be
    // examined, or not be read, searched or listed, so a file not found in it proves nothing.
    enum class State { There, Absent, Blocked };

    State state(const QString &folder)
    {
        auto it = m_states.find(folder);
        if (it != m_states.end())
            return *it;
        State s = State::There;
        const QByteArray bytes = PathCodec::encode(folder);
        const std::optional<struct stat> st = PosixFile::status(bytes);
        if (!st)
            s = errno == ENOENT || errno == ENOTDIR ? State::Absent : State::Blocked;
        else if (!S_ISDIR(st->st_mode))
            s = State::Absent;
        else if (::faccessat(AT_FDCWD, bytes.constData(), R_OK | X_OK, AT_EACCESS) != 0 || !listable(folder))
            s = State::Blocked;
        m_states.insert(folder, s);
        return s;
    }

    // The names in a folder that is there (empty when it cannot be listed).
    const QStringList &names(const QString &folder)
    {
        // The reference returned points into the hash and holds only until another folder's names
        // are inserted.
        auto it = m_names.find(folder);
        if (it != m_names.end())
            return *it;
        QStringList names;
        if (DIR *d = ::opendir(PathCodec::encode(folder).constData())) {
            while (const dirent *e = ::readdir(d)) {
                const QString name = PathCodec::decode(e->d_name, qsizetype(std::strlen(e->d_name)));
                if (name != QLatin1String(".") && name != QLatin1String(".."))
                    names << name;
            }
            ::closedir(d);
        }
        return *m_names.insert(folder, names);
    }

    // The deepest folder of path's folder chain that is not absent (the folder itself, or an
    // ancestor), and the first absent folder below it (null when the folder itself is there).
    std::pair<QString, QString> deepestThere(const QString &folder)
    {
        // With "/m" there and "/m/disk" absent, the folder "/m/disk/a" gives "/m" and "/m/disk". A
        // blocked folder ends the climb as well, so callers must still ask for the state of the
        // first result. The root is taken as there without being asked.
        QString below;
        QString f = folder;
        while (f != QLatin1String("/") && state(f) == State::Absent) {
            below = f;
            f = folderOf(f);
        }
        return {f, below};
    }

    // The first folder on the way to path that cannot be searched or read (path's folder when
    // none is found).
    QString firstBlocked(const QString &path)
    {
        QString folder = folderOf(path);
        QString f;
        // Going down from the top gives the highest blocked folder, the one that hides all those
        // below it.
        for (const QString &part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            f += QLatin1Char('/') + part;
            if (state(f) == State::Blocked)
                return f;
        }
        return folder;
    }

private:
    bool listable(const QString &folder)
    {
        DIR *d = ::opendir(PathCodec::encode(folder).constData());
        if (!d)
            return false;
        // readdir returns null both at the end and on an error; only errno, cleared beforehand,
        // tells the two apart.
        errno = 0;
        const bool read = ::readdir(d) != nullptr || errno == 0;
        ::closedir(d);
        return read;
    }

    QHash<QString, State> m_states;
    QHash<QString, QStringList> m_names;
};

// Present: there, of the size the row stores; PresentOther: there, of another size (perhaps a file
// of the same name on another medium).
enum class Found { NotJudged, Present, PresentOther, Missing, Unreadable };

// Whether a file of bytes fits the row's Taille: the add writes bytes / 1048576 rounded to two
// decimals, with either decimal separator.
bool sizeFits(const QString &taille, qint64 bytes)
{
    // "5,25 Mo" becomes 5.25, and a file of 5505024 bytes gives 5.25 too, so they fit; "5,26 Mo"
    // would not, being a full hundredth away. A text that is not a number fits any size, so it
    // cannot turn a file that is there into another one.
    QString number = taille;
    number.remove(QStringLiteral(" Mo"));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double stored = number.toDouble(&ok);
    return !ok || std::fabs(stored - std::round(double(bytes) / 1048576.0 * 100.0) / 100.0) < 0.0051;
}

Found look(const PrunePlan::Row &row, Folders &folders)
{
    const QString &stored = row.stored;
    // A relative name, or one holding the replacement character, does not tell which file on the
    // disk is meant. The constructor leaves such rows out altogether: neither removed nor counted
    // as kept.
    if (!stored.startsWith(QLatin1Char('/')) || stored.contains(QChar::ReplacementCharacter))
        return Found::NotJudged;
    if (const std::optional<struct stat> st = PosixFile::status(PathCodec::encode(stored)))
        return sizeFits(row.taille, qint64(st->st_size)) ? Found::Present : Found::PresentOther;
    // Only a missing name or a missing parent lets the search go on towards Missing; any other
    // error leaves open whether the file is there.
    if (errno != ENOENT && errno != ENOTDIR)
        return Found::Unreadable;
    // The same name in the other Unicode form (a row stored composed, the file named decomposed).
    for (const auto form : {QString::NormalizationForm_C, QString::NormalizationForm_D}) {
        const QString other = stored.normalized(form);
        if (other == stored)
            continue;
        if (const std::optional<struct stat> st = PosixFile::status(PathCodec::encode(other)))
            return sizeFits(row.taille, qint64(st->st_size)) ? Found::Present : Found::PresentOther;
    }
    // A name stored without its extension: present while its folder holds it plus four characters.
    const QString folder = folderOf(stored);
    // A row stored as "/m/song" is matched by "song.mp3" or "song.flac" only if exactly four
    // characters follow, so the first passes and the second does not. The size is not compared
    // here.
    if (folders.state(folder) == Folders::State::There) {
        const QString base = stored.mid(stored.lastIndexOf(QLatin1Char('/')) + 1);
        for (const QString &name : folders.names(folder))
            if (name.size() == base.size() + 4 && name.startsWith(base))
                return Found::Present;
    }
    return Found::Missing;
}

} // namespace

PrunePlan::PrunePlan(const std::vector<Row> &rows, const QString &offlineArchive)
{
    Folders folders;
    struct Judged {
        const Row *row;
        Found found;
    };
    // Per archive, in the order of their first row.
    QStringList archiveOrder;
    QHash<QString, std::vector<Judged>> byArchive;
    for (const Row &row : rows) {
        const Found found = look(row, folders);
        if (found == Found::NotJudged)
            continue;
        // Archives are listed apart because a QHash has no order of its own, and their rows are
        // judged together in the next loop.
        auto it = byArchive.find(row.archive);
        if (it == byArchive.end()) {
            archiveOrder << row.archive;
            it = byArchive.insert(row.archive, {});
        }
        it->push_back({&row, found});
    }

    std::map<std::tuple<QString, QString, int>, size_t> groupIndex;
    std::vector<std::pair<qint64, size_t>> order; // first Compteur of each group
    // Puts a row in the group of its archive, folder and reason, making the group at the first
    // such row. The map holds indexes, not pointers, because m_groups may move its elements as it
    // grows.
    auto keep = [&](const Row *row, const QString &folder, Reason reason) {
        const auto key = std::make_tuple(row->archive, folder, int(reason));
        auto it = groupIndex.find(key);
        if (it == groupIndex.end()) {
            Group g;
            g.archive = row->archive;
            g.folder = folder;
            g.reason = reason;
            // A null offlineArchive marks no group, while an empty one matches the rows without an
            // archive name. An unreadable folder keeps its rows even in the offline archive, since
            // its files may well be there.
            g.removed = !offlineArchive.isNull() && row->archive == offlineArchive &&
                        reason != Reason::FolderUnreadable;
            m_groups.push_back(g);
            it = groupIndex.emplace(key, m_groups.size() - 1).first;
        }
        m_groups[it->second].rows.push_back(row);
    };
    std::vector<const Row *> gone;

    for (const QString &archive : archiveOrder) {
        const std::vector<Judged> &judged = byArchive[archive];
        // Every folder that holds a present file of the archive, with its ancestors.
        QSet<QString> holding;
        QSet<QString> presentFolders;
        QStringList all;
        for (const Judged &j : judged) {
            all << folderOf(j.row->stored);
            // A file of another size does not count as evidence: it may belong to another medium
            // mounted at the same place.
            if (j.found == Found::Present)
                presentFolders.insert(folderOf(j.row->stored));
        }
        // A present file in "/m/a" enters "/m/a", "/m" and "/". The climb stops at a folder
        // already entered, because its ancestors were entered with it.
        for (QString f : presentFolders) {
            while (!holding.contains(f)) {
                holding.insert(f);
                if (f == QLatin1String("/"))
                    break;
                f = folderOf(f);
            }
        }
        const bool nonePresent = presentFolders.isEmpty();
        QString root;
        Reason rootReason = Reason::NothingPresent;
        // With no file of the archive found, its missing rows share one folder and one reason. If
        // all lie under "/media/disk/x" and only "/media" is there, the group names "/media/disk",
        // the highest folder absent, rather than the deeper one.
        if (nonePresent) {
            root = commonFolder(all);
            const auto [there, firstAbsent] = folders.deepestThere(root);
            if (!firstAbsent.isNull()) {
                root = firstAbsent;
                rootReason = Reason::FolderAbsent;
            } else if (folders.state(root) == Folders::State::Blocked) {
                rootReason = Reason::FolderUnreadable;
            }
        }
        for (const Judged &j : judged) {
            if (j.found == Found::Present || j.found == Found::PresentOther)
                continue;
            // Tested before nonePresent, so that an unreadable row names the folder blocking it
            // and not the archive's common root.
            if (j.found == Found::Unreadable) {
                keep(j.row, folders.firstBlocked(j.row->stored), Reason::FolderUnreadable);
                continue;
            }
            if (nonePresent) {
                keep(j.row, root, rootReason);
                continue;
            }
            // From here on other files of the archive are present. If one is in "/m/a" and the
            // row's folder "/m/b" is absent, the deepest folder there is "/m", which holds that
            // file, so the row is gone. If the present files are all under "/home" and
            // "/media/disk" is absent below an existing "/media", the row is kept. A folder that
            // is there but empty, with no present file below it, also keeps its rows: it may be a
            // mount point with nothing mounted.
            const auto [there, firstAbsent] = folders.deepestThere(folderOf(j.row->stored));
            // Comes first because a name not seen in a blocked folder is no proof, even when other
            // files of the archive lie below it.
            if (folders.state(there) == Folders::State::Blocked)
                keep(j.row, there, Reason::FolderUnreadable);
            else if (holding.contains(there) || (firstAbsent.isNull() && !folders.names(there).isEmpty()))
                gone.push_back(j.row);
            else if (!firstAbsent.isNull())
                keep(j.row, firstAbsent, Reason::FolderAbsent);
            else
                keep(j.row, there, Reason::NothingPresent);
        }
    }
    // Back into the order of the rows given.
    QHash<const Row *, int> position;
    // The rows were handled archive by archive, so their places in the input are needed to restore
    // its order.
    for (size_t i = 0; i < rows.size(); ++i)
        position.insert(&rows[i], int(i));
    std::sort(gone.begin(), gone.end(),
              [&](const Row *a, const Row *b) { return position[a] < position[b]; });
    m_gone = std::move(gone);
    // front() is valid because keep adds a row to each group it makes. A group takes the place of
    // its earliest row.
    std::stable_sort(m_groups.begin(), m_groups.end(), [&](const Group &a, const Group &b) {
        return position[a.rows.front()] < position[b.rows.front()];
    });
}

std::vector<const PrunePlan::Row *> PrunePlan::toRemove() const
{
    std::vector<const Row *> all = m_gone;
    for (const Group &g : m_groups)
        if (g.removed)
            all.insert(all.end(), g.rows.begin(), g.rows.end());
    // All the pointers lead into the same vector, so comparing them gives the order of the rows.
    std::sort(all.begin(), all.end(), [](const Row *a, const Row *b) { return a < b; });
    return all;
}

qint64 PrunePlan::keptCount() const
{
    qint64 n = 0;
    for (const Group &g : m_groups)
        if (!g.removed)
            n += qint64(g.rows.size());
    return n;
}

// Counts the rows that toRemove() adds to those of m_gone.
qint64 PrunePlan::offlineRemovedCount() const
{
    qint64 n = 0;
    for (const Group &g : m_groups)
        if (g.removed)
            n += qint64(g.rows.size());
    return n;
}

// A single path gives its own folder, and an empty list gives a null string.
QString PrunePlan::rootOf(const QStringList &fullPaths)
{
    QStringList folders;
    for (const QString &p : fullPaths)
        folders << folderOf(p);
    return commonFolder(folders);
}

// conditional changes the wording of removed groups only, for telling what would be done; a kept
// group reads the same either way.
QString PrunePlan::describe(const Group &group, bool conditional)
{
    const qint64 n = qint64(group.rows.size());
    const bool one = n <= 1;
    QString text = (group.archive.isEmpty() ? QStringLiteral("(archive sans nom)") : group.archive) +
                   QStringLiteral(" : ") + QString::number(n) +
                   (one ? QStringLiteral(" ligne hors ligne, ") : QStringLiteral(" lignes hors ligne, "));
    if (!group.removed)
        text += one ? QStringLiteral("conservée") : QStringLiteral("conservées");
    else if (conditional)
        text += one ? QStringLiteral("serait supprimée") : QStringLiteral("seraient supprimées");
    else
        text += one ? QStringLiteral("supprimée") : QStringLiteral("supprimées");
    // arg() is applied to the last piece alone, so a "%1" inside an archive's name stays as it is.
    switch (group.reason) {
    case Reason::FolderAbsent:
        return text + QStringLiteral(" (dossier « %1 » absent)").arg(PathCodec::displayed(group.folder));
    case Reason::FolderUnreadable:
        return text + QStringLiteral(" (dossier « %1 » illisible)").arg(PathCodec::displayed(group.folder));
    case Reason::NothingPresent:
        return text + QStringLiteral(" (aucun fichier de l'archive dans « %1 »)")
                          .arg(PathCodec::displayed(group.folder));
    }
    return text;
}
