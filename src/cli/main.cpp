// trakola-cli: the scriptable front end over the same core as the windows. The commands on files
// alone (info, scan, attrib) run here, with Qt Core and the analysis of a file's first and last
// bytes only; the others are handed over, with the same arguments, to the helper that loads what
// they need (HelperProgram.h): a start loads only what the command uses.
#include "Commands.h"
#include "HelperProgram.h"
#include "PathCodec.h"
#include "ProcessStart.h"
#include "ProgramFolder.h"
#include "StdoutWriter.h"

#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace
{

int infoHere(const QStringList &args, StdoutWriter &out)
{
    return cmdInfo(args, out, nullptr); // info --exact goes to trakola-cli-catalogue
}

struct Command {
    const char *name;
    // Run here; nullptr: run by trakola-cli-catalogue (the catalogue, the spreadsheet writer,
    // TagLib).
    int (*run)(const QStringList &, StdoutWriter &);
    const char *usage;
};

const Command commands[] = {
    {"info", infoHere, "info [--json] [--exact] FICHIER...  textes des panneaux Détails et TAG ID3"},
    {"scan", cmdScan, "scan [--no-recursive] [--folders] DOSSIER   liste des MP3 comme la recherche"},
    {"add", nullptr,
     "add [--catalogue F] [--archive NOM] [--name-only] [--no-extension] [--no-recursive] "
     "[--skip-existing|--update] DOSSIER"},
    {"prune", nullptr,
     "prune [--catalogue F] [--archive NOM [--offline]] [--dry-run]   retire les lignes des fichiers "
     "disparus"},
    {"list", nullptr, "list [--catalogue F] [--sort CHAMP] [--json]"},
    {"duplicates", nullptr, "duplicates [--catalogue F] [--by audio|tags] [--json]   les doublons"},
    {"archives", nullptr, "archives [--catalogue F] [--json]   chaque archive, sa taille, son dossier"},
    {"search", nullptr, "search [--catalogue F] CHAMP TEXTE [--json]"},
    {"tag", nullptr,
     "tag [--title T] [--artist A] [--album B] [--year A] [--comment C] [--genre G] [--track N] [--v1-only] "
     "FICHIER..."},
    {"attrib", cmdAttrib, "attrib [+r|-r] [+h|-h] [+a|-a] [+s|-s] [--json] FICHIER..."},
    {"print", cmdPrint, "print --pdf FICHIER [--catalogue F] [--sort CHAMP] [--title TEXTE]"},
    {"export", nullptr,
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

int run(int argc, char **argv, StdoutWriter &out)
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
        if (!c.run)
            return HelperProgram::run(QStringLiteral("trakola-cli-catalogue"), QStringList{name} + args);
        return c.run(args, out);
    }
    QTextStream(stderr) << "Commande inconnue : " << name << "\n" << usageText();
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    ProcessStart::prepare();
    StdoutWriter out;
    return out.finishWith(run(argc, argv, out));
}
