// trakola-cli add: lists DIR as the search window does and appends one catalogue record per file,
// exactly the record that "Ajouter tout" stores (the same panel texts, the same filling, through
// CatalogueAdder). The rows are committed in batches (CatalogueBatchSink); a row counts as added
// once its batch is committed, and only then is it counted or named (--verbose). Ctrl-C stops
// after the current file and commits the rows already filled; a batch the file refuses is rolled
// back alone, every earlier one stays.
#include "Commands.h"

#include "AddOptions.h"
#include "CatalogueAdder.h"
#include "CatalogueBatchSink.h"
#include "CatalogueStore.h"
#include "CliSupport.h"
#include "CommandLine.h"
#include "Mp3Search.h"
#include "SearchResultLists.h"
#include "StdoutWriter.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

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
        "                          [--no-recursive] [--verbose] DOSSIER\n"
        "  --catalogue F    le catalogue (par défaut Trakola.mdb dans le dossier du programme)\n"
        "  --archive NOM    le nom de l'archive (par défaut la date du jour)\n"
        "  --name-only      le nom du fichier seul au lieu du chemin d'accès complet\n"
        "  --no-extension   sans les quatre derniers caractères ( .mp3 )\n"
        "  --no-recursive   sans les sous-dossiers\n"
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

} // namespace

int cmdAdd(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addValueOption(QStringLiteral("catalogue"));
    line.addValueOption(QStringLiteral("archive"));
    for (const char *flag : {"name-only", "no-extension", "no-recursive", "verbose"})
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
    const QString start = CliSupport::existingFolder(line.positional().first());
    if (start.isNull())
        return 1;

    CatalogueStore store;
    if (!CliSupport::openCatalogue(store,
                                   line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath())))
        return 1;

    SearchResultLists lists;
    Mp3Search(lists).run(start, !line.isSet(QStringLiteral("no-recursive")));

    CatalogueBatchSink sink(store);
    if (line.isSet(QStringLiteral("verbose"))) {
        sink.setOnStored([&out](const QStringList &paths) {
            for (const QString &path : paths)
                out.appendLine(path);
            out.flush();
        });
    }
    ProgressLine progress;
    CatalogueAdder adder(sink, options);
    adder.setStopRequest(&interruption);
    adder.setProgress([&](int, int total) { progress.show(sink.storedCount(), total); });

    // SA_RESTART: a Ctrl-C must not cut a write in the middle (the names of stored files).
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    sigaction(SIGINT, &action, &previous);
    const CatalogueAdder::Outcome outcome = adder.addAll(lists.fileFolders, lists.files);
    sigaction(SIGINT, &previous, nullptr);
    progress.clear();

    const int total = lists.fileCount();
    const int added = sink.storedCount();
    const qint64 inFile = store.rowCount();
    out.appendText(QString::number(added) + QStringLiteral(" MP3 ajoutés au catalogue"));
    if (inFile >= 0)
        out.appendText(QStringLiteral(" ; ") + QString::number(inFile) +
                       QStringLiteral(" MP3 dans la base de données"));
    out.append('\n');
    out.flush();
    QTextStream err(stderr);
    switch (outcome) {
    case CatalogueAdder::Outcome::Done:
        return 0;
    case CatalogueAdder::Outcome::Refused:
        err << sink.errorText() << "\n"
            << "L'enregistrement des " << sink.refusedCount() << " derniers fichiers lus a été annulé. "
            << (total - added) << " fichiers n'ont pas été ajoutés ; les " << added
            << " lignes enregistrées restent dans le catalogue.\n";
        return 1;
    case CatalogueAdder::Outcome::Stopped:
        err << "Ajout interrompu : " << (total - added) << " fichiers n'ont pas été ajoutés.\n";
        return 130;
    }
    return 1;
}
