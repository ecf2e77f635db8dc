// trakola-cli add: lists DIR as the search window does and appends one catalogue record per file,
// exactly the record that "Ajouter tout" stores (the same panel texts, the same filling, through
// CatalogueAdder). The rows are committed in batches (CatalogueBatchSink); a row counts as added
// once its batch is committed, and only then is it counted or named (--verbose). Ctrl-C stops
// after the current file and commits the rows already filled; a batch the file refuses is rolled
// back alone, every earlier one stays.
#include "Commands.h"

#include "AddOptions.h"
#include "AddUpdate.h"
#include "CatalogueAdder.h"
#include "CatalogueBatchSink.h"
#include "CatalogueStore.h"
#include "CatalogueSupport.h"
#include "CliSupport.h"
#include "CommandLine.h"
#include "Mp3Search.h"
#include "PathCodec.h"
#include "PathPrinter.h"
#include "SearchResultLists.h"
#include "StdoutWriter.h"
#include "StoreRecordStream.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Set by Ctrl-C; constant-initialised, so the handler may run at any time.
AddStopRequest interruption;

extern "C" void onInterrupt(int)
{
    interruption.request();
}

QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli add [--catalogue FICHIER] [--archive NOM] [--name-only] [--no-extension]\n"
        "                          [--no-recursive] [--skip-existing | --update] [--exact] [--verbose] "
        "DOSSIER\n"
        "  --catalogue F    le catalogue (par défaut Trakola.mdb dans le dossier du programme)\n"
        "  --archive NOM    le nom de l'archive (par défaut la date du jour)\n"
        "  --name-only      le nom du fichier seul au lieu du chemin d'accès complet\n"
        "  --no-extension   sans les quatre derniers caractères ( .mp3 )\n"
        "  --no-recursive   sans les sous-dossiers\n"
        "  --skip-existing  laisse de côté un fichier dont le chemin complet est déjà dans le catalogue\n"
        "  --update         relit un fichier déjà dans le catalogue quand sa taille ou sa date a changé\n"
        "                   et met sa ligne à jour (Compteur et archive gardés) ; un fichier inchangé\n"
        "                   n'est pas relu ; tout en une seule transaction\n"
        "  --exact          lecture complète des fichiers (durée vraie, débit moyen, textes ID3v2 entiers),\n"
        "                   comme « Ajouter tout » quand la fenêtre est en lecture complète\n"
        "  --verbose        écrit le chemin de chaque fichier dès que sa ligne est enregistrée\n");
}

// "Ajout en cours... ( stored / total )" on a terminal, at most every 200 ms; erased by clear().
class ProgressLine
{
public:
    ProgressLine() : m_shown(::isatty(STDERR_FILENO)) { m_clock.start(); }
    void show(int stored, int total)
    {
        if (!m_shown || m_clock.elapsed() < 200)
            return;
        std::fprintf(stderr, "\rAjout en cours... ( %d / %d )", stored, total);
        std::fflush(stderr);
        m_clock.restart();
    }
    void clear()
    {
        if (m_shown)
            std::fprintf(stderr, "\r%*s\r", 40, "");
    }

private:
    const bool m_shown;
    QElapsedTimer m_clock;
};

// The search's file list as the add needs it, compact: each folder once, each file's name as its
// bytes in blocks of a few kilobytes, so that hundreds of thousands of files cost little more than
// their names. The blocks are small enough to take the room the search frees as it hands over each
// folder's names (one large block, grown by copying, would come on top of it).
class CompactFileList : public SearchResultLists
{
public:
    void clearResults() override
    {
        SearchResultLists::clearResults();
        m_folders.clear();
        m_blocks.clear();
        m_names.clear();
    }
    void addFiles(const QStringList &names, const QString &folderWithSlash) override
    {
        m_folders.append(folderWithSlash);
        for (const QString &name : names) {
            const QByteArray bytes = PathCodec::encode(name);
            if (m_blocks.empty() || m_blocks.back().size() + size_t(bytes.size()) > BlockSize) {
                m_blocks.emplace_back();
                m_blocks.back().reserve(std::max(BlockSize, size_t(bytes.size())));
            }
            std::string &block = m_blocks.back();
            m_names.push_back({quint32(m_blocks.size() - 1), quint32(block.size()), quint32(bytes.size()),
                               quint32(m_folders.size() - 1)});
            block.append(bytes.constData(), size_t(bytes.size()));
        }
    }
    int fileCount() const override { return int(m_names.size()); }
    // The full path of file index; safe to call from several threads while no file is added.
    QString path(int index) const
    {
        const Name &n = m_names[size_t(index)];
        return m_folders.at(qsizetype(n.folder)) +
               PathCodec::decode(m_blocks[n.block].data() + n.offset, n.size);
    }

private:
    static constexpr size_t BlockSize = size_t(16) * 1024;
    struct Name {
        quint32 block, offset, size; // its bytes in m_blocks
        quint32 folder;              // in m_folders
    };
    QStringList m_folders;             // of the files, with a trailing "/"
    std::vector<std::string> m_blocks; // the names' bytes, one after the other
    std::vector<Name> m_names;         // one per file, in list order
};

// The names stored in Nom_Fichier; false after the store's reason.
bool storedNames(CatalogueStore &store, QSet<QString> &names)
{
    StoreRecordStream rows(store);
    if (!CliSupport::openRows(rows, QString()))
        return false;
    while (const PackedRecord *row = rows.next())
        names.insert(row->field(CatalogueFields::Nom_Fichier));
    return CliSupport::readWhole(rows);
}

// The stored names as this add lists the same files from start: a file stored through another
// name of its folder (a link to it, or the folder a link leads to) and a name stored in the other
// Unicode form (composed, decomposed) are the same file.
void addOtherNames(QSet<QString> &names, const QString &start)
{
    const auto real = [](const QString &folder) {
        char *resolved = ::realpath(PathCodec::encode(folder).constData(), nullptr);
        QString r = resolved ? PathCodec::decode(QByteArray(resolved)) : QString();
        std::free(resolved);
        return r;
    };
    const QString given = QDir::cleanPath(start);
    const QString realStart = real(given);
    QHash<QString, QString> realFolders;
    const QSet<QString> stored = names;
    for (const QString &name : stored) {
        for (const auto form : {QString::NormalizationForm_C, QString::NormalizationForm_D})
            names.insert(name.normalized(form));
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        if (realStart.isEmpty() || !name.startsWith(QLatin1Char('/')) || slash <= 0)
            continue;
        const QString folder = name.left(slash);
        auto it = realFolders.find(folder);
        if (it == realFolders.end())
            it = realFolders.insert(folder, real(folder));
        const QString prefix =
            realStart.endsWith(QLatin1Char('/')) ? realStart : realStart + QLatin1Char('/');
        QString alias;
        if (*it == realStart)
            alias = given;
        else if (it->startsWith(prefix))
            alias = (given.endsWith(QLatin1Char('/')) ? given : given + QLatin1Char('/')) +
                    it->mid(prefix.size());
        else
            continue;
        names.insert((alias == QLatin1String("/") ? QString() : alias) + name.mid(slash));
    }
}

} // namespace

int cmdAdd(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addValueOption(QStringLiteral("catalogue"));
    line.addValueOption(QStringLiteral("archive"));
    for (const char *flag :
         {"name-only", "no-extension", "no-recursive", "skip-existing", "update", "exact", "verbose"})
        line.addFlag(QLatin1String(flag));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (line.positional().size() != 1)
        return line.usageError();
    AddOptions options;
    options.ArchiveAjout =
        line.value(QStringLiteral("archive"), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    options.CheminComplet = !line.isSet(QStringLiteral("name-only"));
    options.AvecExtension = !line.isSet(QStringLiteral("no-extension"));
    const bool update = line.isSet(QStringLiteral("update"));
    if (update && (line.isSet(QStringLiteral("name-only")) || line.isSet(QStringLiteral("skip-existing")) ||
                   line.isSet(QStringLiteral("verbose"))))
        return line.usageError(
            QStringLiteral("--update suit chaque fichier par son chemin complet : il ne va pas "
                           "avec --name-only, --skip-existing ni --verbose."));
    const QString start = CliSupport::existingFolder(line.positional().first());
    if (start.isNull())
        return 1;

    CatalogueStore store;
    if (!CliSupport::openCatalogue(store,
                                   line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath())))
        return 1;

    CompactFileList lists;
    Mp3Search search(lists);
    int skipped = 0;
    search.setOnSkipped([&skipped](const QString &folder, int error) {
        ++skipped;
        CliSupport::reportSkippedFolder(folder, error);
    });
    search.run(start, !line.isSet(QStringLiteral("no-recursive")));

    if (update)
        return addUpdate(
            store, options, lists.fileCount(), [&lists](int index) { return lists.path(index); }, skipped,
            line.isSet(QStringLiteral("exact")), out);

    QSet<QString> stored;
    if (line.isSet(QStringLiteral("skip-existing")) && !storedNames(store, stored))
        return 1;
    if (line.isSet(QStringLiteral("skip-existing")))
        addOtherNames(stored, start);

    CatalogueBatchSink sink(store);
    PathPrinter printer(out);
    if (line.isSet(QStringLiteral("verbose"))) {
        sink.setOnStored([&out, &printer](const QStringList &paths) {
            for (const QString &path : paths)
                printer.print(path);
            out.flush();
        });
    }
    ProgressLine progress;
    CatalogueAdder adder(sink, options);
    adder.setSkipStored(stored);
    adder.setCompleteReading(line.isSet(QStringLiteral("exact")));
    adder.setStopRequest(&interruption);
    adder.setProgress([&](int, int total) { progress.show(sink.storedCount(), total); });
    // A file that cannot be read still gets the row the windows would store for it; say so.
    int unread = 0;
    adder.setOnUnreadable([&](const QString &path, const QString &problem) {
        ++unread;
        progress.clear();
        out.flush();
        QTextStream(stderr) << "Fichier illisible, ajouté sans ses informations : "
                            << CliSupport::terminalSafe(PathCodec::displayed(path)) << " (" << problem
                            << ")\n";
    });

    // SA_RESTART: a Ctrl-C must not cut a write in the middle (the names of stored files).
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    sigaction(SIGINT, &action, &previous);
    const CatalogueAdder::Outcome outcome =
        adder.addAll(lists.fileCount(), [&lists](int index) { return lists.path(index); });
    sigaction(SIGINT, &previous, nullptr);
    progress.clear();

    const int total = lists.fileCount() - adder.skipped();
    const int added = sink.storedCount();
    const qint64 inFile = store.rowCount();
    out.appendText(CliSupport::counted(added, "MP3 ajouté au catalogue", "MP3 ajoutés au catalogue"));
    if (adder.skipped() > 0)
        out.appendText(QStringLiteral(" ; ") + CliSupport::counted(adder.skipped(),
                                                                   "déjà présent, laissé de côté",
                                                                   "déjà présents, laissés de côté"));
    if (inFile >= 0)
        out.appendText(QStringLiteral(" ; ") + QString::number(inFile) +
                       QStringLiteral(" MP3 dans la base de données"));
    out.append('\n');
    out.flush();
    QTextStream err(stderr);
    if (unread > 0)
        err << CliSupport::counted(unread, "fichier n'a pas pu être lu", "fichiers n'ont pas pu être lus")
            << " ; " << (unread == 1 ? "sa ligne est" : "leurs lignes sont")
            << " dans le catalogue sans ses informations.\n";
    const QString notAdded =
        CliSupport::counted(total - added, "fichier n'a pas été ajouté", "fichiers n'ont pas été ajoutés");
    switch (outcome) {
    case CatalogueAdder::Outcome::Done:
        return unread > 0 || skipped > 0 ? 1 : 0;
    case CatalogueAdder::Outcome::Refused: {
        const int refused = sink.refusedCount();
        err << sink.errorText() << "\n"
            << (refused == 1 ? QStringLiteral("L'enregistrement du dernier fichier lu a été annulé. ")
                             : QStringLiteral("L'enregistrement des %1 derniers fichiers lus a été annulé. ")
                                   .arg(refused))
            << notAdded << " ; "
            << (added == 0 ? QStringLiteral("aucune ligne n'a été enregistrée.")
                : added == 1
                    ? QStringLiteral("la ligne enregistrée reste dans le catalogue.")
                    : QStringLiteral("les %1 lignes enregistrées restent dans le catalogue.").arg(added))
            << "\n";
        return 1;
    }
    case CatalogueAdder::Outcome::Stopped:
        err << "Ajout interrompu : " << notAdded << ".\n";
        return 130;
    }
    return 1;
}
