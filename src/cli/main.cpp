// trakola-cli: the scriptable front end over the same core as the windows.
#include "CatalogueStore.h"
#include "Commands.h"
#include "PathCodec.h"
#include "ProcessStart.h"
#include "ProgramFolder.h"
#include "SiblingFile.h"
#include "StdoutWriter.h"

#include <QCoreApplication>
#include <QTextStream>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace
{

// Ctrl-C during a catalogue command stops the statement that runs (sqlite3_interrupt, which
// SQLite allows from a signal handler): the command fails at once and its transaction is rolled
// back. Whatever is not a statement (writing out rows, looking at files) ends within two seconds.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void endCommandNow(int)
{
    ::_exit(130);
}

extern "C" void onCommandInterrupt(int)
{
    // A file being written (export): its hidden file goes and the old file stays, as on any
    // ending signal.
    if (SiblingFile::writingHiddenFile()) {
        SiblingFile::removeHiddenFilesAndEndBy(SIGINT); // ends the process once this handler returns
        return;
    }
    interrupted.store(true);
    CatalogueStore::interruptEveryConnection();
    struct sigaction late = {};
    late.sa_handler = endCommandNow;
    sigemptyset(&late.sa_mask);
    sigaction(SIGALRM, &late, nullptr);
    sigaction(SIGINT, &late, nullptr); // a second Ctrl-C ends the command at once
    ::alarm(2);
}

void catchInterruptions()
{
    struct sigaction action = {};
    action.sa_handler = onCommandInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

struct Command {
    const char *name;
    int (*run)(const QStringList &, StdoutWriter &);
    // The application object (event dispatcher, the C library's locale) is built only for the
    // catalogue commands, which sort and compare texts; info and scan do without it (and print,
    // which hands over to trakola-cli-print).
    bool needsApplication;
    const char *usage;
};

const Command commands[] = {
    {"info", cmdInfo, false, "info [--json] [--exact] FICHIER...  textes des panneaux Détails et TAG ID3"},
    {"scan", cmdScan, false, "scan [--no-recursive] [--folders] DOSSIER   liste des MP3 comme la recherche"},
    {"add", cmdAdd, true,
     "add [--catalogue F] [--archive NOM] [--name-only] [--no-extension] [--no-recursive] "
     "[--skip-existing|--update] DOSSIER"},
    {"prune", cmdPrune, true,
     "prune [--catalogue F] [--archive NOM [--offline]] [--dry-run]   retire les lignes des fichiers "
     "disparus"},
    {"list", cmdList, true, "list [--catalogue F] [--sort CHAMP] [--json]"},
    {"duplicates", cmdDuplicates, true,
     "duplicates [--catalogue F] [--by audio|tags] [--json]   les doublons"},
    {"archives", cmdArchives, true,
     "archives [--catalogue F] [--json]   chaque archive, sa taille, son dossier"},
    {"search", cmdSearch, true, "search [--catalogue F] CHAMP TEXTE [--json]"},
    {"tag", cmdTag, false,
     "tag [--title T] [--artist A] [--album B] [--year A] [--comment C] [--genre G] [--track N] [--v1-only] "
     "FICHIER..."},
    {"attrib", cmdAttrib, false, "attrib [+r|-r] [+h|-h] [+a|-a] [+s|-s] [--json] FICHIER..."},
    {"print", cmdPrint, false, "print --pdf FICHIER [--catalogue F] [--sort CHAMP] [--title TEXTE]"},
    {"export", cmdExport, true,
     "export (--xlsx F | --copy F) [--catalogue F] [--sort CHAMP]   feuille de calcul ou copie"},
};

QString usageText()
{
    QString text = QStringLiteral("Utilisation : trakola-cli COMMANDE [OPTIONS]\n\nCommandes :\n");
    for (const Command &c : commands)
        text += QStringLiteral("  ") + QString::fromUtf8(c.usage) + QLatin1Char('\n');
    return text + QStringLiteral("\n  -h, --help     cette aide\n"
                                 "  -v, --version  version du programme et dossier des données\n"
                                 "\nCode de retour :\n"
                                 "  0 en cas de succès, 1 quand une opération a échoué, 2 pour une erreur\n"
                                 "  d'utilisation, 130 quand add a été arrêté par Ctrl-C (les lignes déjà\n"
                                 "  enregistrées restent dans le catalogue).\n");
}

int run(int &argc, char **argv, StdoutWriter &out)
{
    // Decoded losslessly: a file name that is not UTF-8 still names its file.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(PathCodec::decode(argv[i], qsizetype(std::strlen(argv[i]))));
    if (args.isEmpty()) {
        QTextStream(stderr) << usageText();
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        out.appendText(usageText());
        return 0;
    }
    if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
        // The folder whose catalogue the commands use by default; nothing is created to say it.
        out.append("trakola-cli " TRAKOLA_VERSION "\n");
        out.appendText(ProgramFolder::description() + QLatin1Char('\n'));
        return 0;
    }
    for (const Command &c : commands) {
        if (name != QLatin1String(c.name))
            continue;
        std::optional<QCoreApplication> app;
        if (c.needsApplication) {
            app.emplace(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("trakola-cli"));
            QCoreApplication::setApplicationVersion(QStringLiteral(TRAKOLA_VERSION));
            catchInterruptions();
        }
        const int code = c.run(args, out);
        if (interrupted.load() && code != 130) {
            QTextStream(stderr) << "trakola-cli " << name << " : interrompu par Ctrl-C.\n";
            return 130;
        }
        return code;
    }
    QTextStream(stderr) << "Commande inconnue : " << name << "\n" << usageText();
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    ProcessStart::prepare();
    StdoutWriter out;
    const int code = run(argc, argv, out);
    const bool written = out.finish();
    // Output the command could not write turns its success into a failure.
    return written || code != 0 ? code : 1;
}
