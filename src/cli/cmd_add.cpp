// trakola-cli add: lists DIR as the search window does and appends one catalogue record per file,
// exactly the record that "Ajouter tout" stores (the same panel texts, the same filling). The rows
// are committed in batches (AddBatch); a row counts as added once its batch is committed, and only
// then is it counted or named (--verbose). Ctrl-C stops after the current file and commits the
// rows already filled; a batch the file refuses is rolled back alone, every earlier one stays.
#include "Commands.h"

#include "AddBatch.h"
#include "AddOptions.h"
#include "CatalogueStore.h"
#include "CliSupport.h"
#include "Mp3Search.h"
#include "PanelTexts.h"
#include "RecordFilling.h"
#include "SearchTarget.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int)
{
    interrupted = 1;
}

// The search result lists, kept in memory as the main window keeps them in List1, File1, File2.
class FileLists : public SearchTarget {
public:
    QStringList files;       // File1: bare names
    QStringList fileFolders; // File2: folder followed by "/"
    QStringList folders;     // List1

    void clearResults() override
    {
        files.clear();
        fileFolders.clear();
        folders.clear();
    }
    void addFolder(const QString &path) override { folders.append(path); }
    int folderCount() const override { return int(folders.size()); }
    QString folderAt(int index) const override { return folders.at(index); }
    void addFiles(const QStringList &names, const QString &folderWithSlash) override
    {
        files.append(names);
        for (qsizetype i = 0; i < names.size(); ++i)
            fileFolders.append(folderWithSlash);
    }
    int fileCount() const override { return int(files.size()); }
    void setFolderCaption(const QString &) override {}
    void setFileCaption(const QString &) override {}
};

int usage()
{
    QTextStream(stderr)
        << "Utilisation : trakola-cli add [--catalogue FICHIER] [--archive NOM] [--name-only] [--no-extension]\n"
           "                          [--no-recursive] [--verbose] DOSSIER\n"
           "  --catalogue F    le catalogue (par défaut Trakola.mdb dans le dossier du programme)\n"
           "  --archive NOM    le nom de l'archive (par défaut la date du jour)\n"
           "  --name-only      le nom du fichier seul au lieu du chemin d'accès complet\n"
           "  --no-extension   sans les quatre derniers caractères ( .mp3 )\n"
           "  --no-recursive   sans les sous-dossiers\n"
           "  --verbose        écrit le chemin de chaque fichier dès que sa ligne est enregistrée\n";
    return 2;
}

// Names the files of a committed batch on standard output, one path a line.
void printStored(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QByteArray line = QFile::encodeName(path) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
}

} // namespace

int cmdAdd(const QStringList &args)
{
    QString catalogue = CatalogueStore::defaultPath();
    AddOptions options;
    options.ArchiveAjout = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    bool recursive = true;
    bool verbose = false;
    QString dir;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            if (!dir.isEmpty())
                return usage();
            dir = a;
        } else if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (a == QLatin1String("--catalogue") || a == QLatin1String("--archive")) {
            if (!CliSupport::takeValue(args, i, a == QLatin1String("--catalogue") ? catalogue : options.ArchiveAjout))
                return usage();
        } else if (a == QLatin1String("--name-only")) {
            options.CheminComplet = false;
        } else if (a == QLatin1String("--no-extension")) {
            options.AvecExtension = false;
        } else if (a == QLatin1String("--no-recursive")) {
            recursive = false;
        } else if (a == QLatin1String("--verbose")) {
            verbose = true;
        } else {
            QTextStream(stderr) << "Option inconnue : " << a << "\n";
            return usage();
        }
    }
    if (dir.isEmpty())
        return usage();
    const QString start = CliSupport::existingFolder(dir);
    if (start.isNull())
        return 1;

    CatalogueStore store;
    if (!CliSupport::openCatalogue(store, catalogue))
        return 1;

    FileLists lists;
    Mp3Search search(lists);
    search.run(start, recursive);

    // SA_RESTART: a Ctrl-C must not cut a write in the middle (the names of stored files).
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    sigaction(SIGINT, &action, &previous);

    const int n = int(lists.files.size());
    const bool progress = ::isatty(STDERR_FILENO);
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const QLocale locale;
    AddBatch batch(store);
    int added = 0;
    QString failure;
    int lost = 0; // rows of the refused batch
    auto storeBatch = [&]() {
        const int rows = batch.size();
        if (!batch.store()) {
            failure = batch.errorText();
            lost = rows;
            return false;
        }
        added += int(batch.storedPaths().size());
        if (verbose)
            printStored(batch.storedPaths());
        return true;
    };
    for (int i = 0; i < n && !interrupted; ++i) {
        if (progress && sinceProgress.elapsed() >= 200) {
            std::fprintf(stderr, "\rAjout en cours... ( %d / %d )", added, n);
            std::fflush(stderr);
            sinceProgress.restart();
        }
        batch.beginRow();
        const QString path = lists.fileFolders.at(i) + lists.files.at(i);
        const PanelTexts texts = panelTextsFor(path, locale);
        batch.append(path, recordValues(texts, storedName(path, lists.files.at(i), options), options.ArchiveAjout));
        if (batch.isDue() && !storeBatch())
            break;
    }
    if (failure.isEmpty())
        storeBatch(); // what is left, also after a Ctrl-C
    sigaction(SIGINT, &previous, nullptr);
    if (progress)
        std::fprintf(stderr, "\r%*s\r", 40, "");

    QTextStream out(stdout);
    const qint64 inFile = store.rowCount();
    out << added << " MP3 ajoutés au catalogue";
    if (inFile >= 0)
        out << " ; " << inFile << " MP3 dans la base de données";
    out << "\n";
    out.flush();
    if (!failure.isEmpty()) {
        QTextStream(stderr) << failure << "\n"
                            << "L'enregistrement des " << lost
                            << " derniers fichiers lus a été annulé. " << (n - added)
                            << " fichiers n'ont pas été ajoutés ; les " << added
                            << " lignes enregistrées restent dans le catalogue.\n";
        return 1;
    }
    if (interrupted) {
        QTextStream(stderr) << "Ajout interrompu : " << (n - added) << " fichiers n'ont pas été ajoutés.\n";
        return 130;
    }
    return 0;
}
