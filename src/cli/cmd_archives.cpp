// trakola-cli archives [--catalogue F] [--json]: each archive name of the catalogue with its row
// count, its total size and duration (the sums of the rows' Taille and Durée), the folder its rows
// came from (the deepest folder holding every full path stored under it) and whether that folder
// is there now with at least one of the archive's files in it.
#include "Commands.h"

#include "CatalogueDuplicates.h"
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueSupport.h"
#include "CliSupport.h"
#include "CommandLine.h"
#include "JsonObject.h"
#include "PanelTexts.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "PrunePlan.h"
#include "StdoutWriter.h"

#include <QLocale>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace
{

QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli archives [--catalogue FICHIER] [--json]\n"
        "  Une ligne par archive, champs séparés par des tabulations : nom de l'archive, nombre de\n"
        "  lignes, taille totale, durée totale, dossier d'où viennent ses lignes, état de ce dossier\n"
        "  (présent, absent, vide : aucun de ses fichiers n'y est ; rien quand ses lignes ne gardent\n"
        "  pas de chemin complet).\n"
        "  --catalogue F    le catalogue (par défaut Trakola.mdb dans le dossier du programme)\n"
        "  --json           un tableau JSON, un objet par archive\n");
}

// "3,47 Mo" (either decimal separator) in bytes; 0 when the text is not a size.
qint64 bytesOf(const QString &taille)
{
    // "3,47 Mo" becomes "3.47", then 3.47 * 1048576 = 3638558.72, rounded to 3638559 bytes.
    QString number = taille;
    number.remove(QStringLiteral(" Mo"));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double mo = number.toDouble(&ok);
    // Unparsable or negative text adds nothing to the archive's total instead of stopping the
    // command.
    return ok && mo >= 0 ? qint64(std::llround(mo * 1048576.0)) : 0;
}

QString durationText(qint64 seconds)
{
    // Minutes are not folded into hours: 3725 seconds gives "62:05".
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The running totals of one archive name. fullPaths holds only the paths that can be looked up on
// disk, so it may be shorter than rows.
struct Archive {
    QString name;
    qint64 rows = 0;
    qint64 bytes = 0;
    qint64 seconds = 0;
    QStringList fullPaths;
};

enum class State { Unknown, Present, Absent, Empty };

// Looks at the disk at the time of the call. Empty means that none of the archive's stored files
// was found, even if the folder holds other files.
State stateOf(const Archive &a, const QString &folder)
{
    if (folder.isNull())
        return State::Unknown;
    const std::optional<struct stat> st = PosixFile::status(PathCodec::encode(folder));
    // Something other than a directory under that name counts as absent too.
    if (!st || !S_ISDIR(st->st_mode))
        return State::Absent;
    // The first file found settles it; only an Empty answer costs a look at every path.
    for (const QString &path : a.fullPaths)
        if (PosixFile::status(PathCodec::encode(path)))
            return State::Present;
    return State::Empty;
}

// The words are UTF-8 bytes, which the caller decodes with fromUtf8(). The switch has no default,
// so a compiler can warn when a new State lacks its word.
const char *stateWord(State s)
{
    switch (s) {
    case State::Present:
        return "présent";
    case State::Absent:
        return "absent";
    case State::Empty:
        return "vide";
    case State::Unknown:
        return "";
    }
    return "";
}

} // namespace

int cmdArchives(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addValueOption(QStringLiteral("catalogue"));
    line.addFlag(QStringLiteral("json"));
    // A value from parse() means the command is already over, and it is the exit status.
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (!line.positional().isEmpty())
        return line.usageError(QStringLiteral("Argument en trop : ") + line.positional().first());

    CatalogueStore store;
    if (!CliSupport::openCatalogue(store,
                                   line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath()),
                                   CatalogueStore::Access::ReadOnly))
        return 1;
    std::vector<PackedRecord> rows;
    if (!store.selectRecords(RecordFilter::everyRow(), rows)) {
        QTextStream(stderr) << store.errorText() << "\n";
        return 1;
    }
    // In the order of each archive's first row.
    std::vector<Archive> archives;
    // Maps a name to a position in archives, not to a pointer, because the vector moves its
    // elements when it grows.
    QHash<QString, size_t> index;
    for (const PackedRecord &row : rows) {
        QString name = row.field(CatalogueFields::Nom_Archive);
        // A null name and an empty one are the same archive; storing the empty string keeps the
        // name from being null whichever row came first.
        if (name.isNull())
            name = QStringLiteral("");
        auto it = index.find(name);
        if (it == index.end()) {
            // The size is read before emplace_back(), so it is the position the new archive takes.
            it = index.insert(name, archives.size());
            archives.emplace_back();
            archives.back().name = name;
        }
        // Taken after any emplace_back() of this turn, which could have left the reference
        // dangling.
        Archive &a = archives[*it];
        ++a.rows;
        a.bytes += bytesOf(row.field(CatalogueFields::Taille));
        // A row without a usable duration still counts as a row and adds zero seconds.
        a.seconds += CatalogueDuplicates::durationSeconds(row.field(CatalogueFields::Duree)).value_or(0);
        const QString stored = row.field(CatalogueFields::Nom_Fichier);
        // A relative name cannot be located, and a replacement character means that the original
        // bytes are lost, so neither could be found on disk. Such rows stay in the totals.
        if (stored.startsWith(QLatin1Char('/')) && !stored.contains(QChar::ReplacementCharacter))
            a.fullPaths << stored;
    }
    // The totals hold all that is needed from here on, so the records are released before the disk
    // is searched.
    rows.clear();

    const bool json = line.isSet(QStringLiteral("json"));
    if (json)
        out.append('[');
    for (size_t i = 0; i < archives.size(); ++i) {
        const Archive &a = archives[i];
        const QString folder = PrunePlan::rootOf(a.fullPaths);
        const State state = stateOf(a, folder);
        if (json) {
            out.append(i ? ",\n" : "\n");
            JsonObject o(out);
            o.string("archive", a.name);
            o.integer("rows", a.rows);
            o.integer("size_bytes", a.bytes);
            o.string("size", megabytesText(a.bytes));
            o.integer("duration", a.seconds);
            // Null in both fields says that the folder is unknown, whereas "present": false covers
            // a missing folder as well as one with none of the files.
            if (folder.isNull()) {
                o.null("folder");
                o.null("present");
            } else {
                o.string("folder", PathCodec::displayed(folder));
                o.boolean("present", state == State::Present);
            }
            o.finish();
        } else {
            // Every line has six fields: an unknown folder leaves the last two empty but keeps
            // their tabs, so columns do not shift.
            out.appendLine(
                CliSupport::terminalSafe(a.name) + QLatin1Char('\t') + QString::number(a.rows) +
                QLatin1Char('\t') + megabytesText(a.bytes) + QLatin1Char('\t') + durationText(a.seconds) +
                QLatin1Char('\t') +
                (folder.isNull() ? QString() : CliSupport::terminalSafe(PathCodec::displayed(folder))) +
                QLatin1Char('\t') + QString::fromUtf8(stateWord(state)));
        }
        // Checked after each archive, so the buffer passes the threshold by about one entry at
        // most.
        out.flushIfFull();
    }
    // With no archives the output is "[]" on one line.
    if (json)
        out.append(archives.empty() ? "]\n" : "\n]\n");
    return 0;
}
