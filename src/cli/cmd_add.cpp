// trakola-cli add: lists DIR as the search window does and appends one catalogue record per file,
// exactly the record that "Ajouter tout" stores (the same panel texts, the same filling), each one
// stored at once. Ctrl-C stops after the current file; every row stored so far stays.
#include "Commands.h"

#include "AddOptions.h"
#include "CatalogueStore.h"
#include "Mp3Search.h"
#include "PanelTexts.h"
#include "RecordFilling.h"
#include "RecordSet.h"
#include "SearchTarget.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
            if (i + 1 >= args.size()) {
                QTextStream(stderr) << "Valeur manquante après " << a << "\n";
                return usage();
            }
            (a == QLatin1String("--catalogue") ? catalogue : options.ArchiveAjout) = args.at(++i);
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
    const QFileInfo info(dir);
    if (!info.isDir()) {
        QTextStream(stderr) << "Dossier introuvable : " << dir << "\n";
        return 1;
    }

    CatalogueStore store;
    if (!store.open(catalogue)) {
        QTextStream(stderr) << store.errorText() << "\n";
        return 1;
    }
    RecordSet records;
    if (!records.open(&store)) {
        QTextStream(stderr) << records.lastError() << "\n";
        return 1;
    }

    FileLists lists;
    Mp3Search search(lists);
    search.run(QDir::cleanPath(info.absoluteFilePath()), recursive);

    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    sigaction(SIGINT, &action, &previous);

    const int n = int(lists.files.size());
    const bool progress = ::isatty(STDERR_FILENO);
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const QLocale locale;
    int added = 0;
    QString failure;
    for (int i = 0; i < n && !interrupted; ++i) {
        if (progress && sinceProgress.elapsed() >= 200) {
            std::fprintf(stderr, "\rAjout en cours... ( %d / %d )", i, n);
            std::fflush(stderr);
            sinceProgress.restart();
        }
        const QString path = lists.fileFolders.at(i) + lists.files.at(i);
        const PanelTexts texts = panelTextsFor(path, locale);
        fillRecord(records, texts, storedName(path, lists.files.at(i), options), options.ArchiveAjout);
        if (!records.Update()) {
            failure = QStringLiteral("Le fichier %1 n'a pas été ajouté : %2").arg(path, records.lastError());
            break;
        }
        ++added;
        if (verbose) {
            const QByteArray line = QFile::encodeName(path) + '\n';
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
            std::fflush(stdout);
        }
    }
    sigaction(SIGINT, &previous, nullptr);
    if (progress)
        std::fprintf(stderr, "\r%*s\r", 40, "");

    QTextStream out(stdout);
    out << added << " MP3 ajoutés au catalogue ; " << store.rowCount() << " MP3 dans la base de données\n";
    out.flush();
    if (!failure.isEmpty()) {
        QTextStream(stderr) << failure << "\n"
                            << (n - added) << " fichiers n'ont pas été ajoutés ; les " << added
                            << " lignes enregistrées restent dans le catalogue.\n";
        return 1;
    }
    if (interrupted) {
        QTextStream(stderr) << "Ajout interrompu : " << (n - added) << " fichiers n'ont pas été ajoutés.\n";
        return 130;
    }
    return 0;
}
