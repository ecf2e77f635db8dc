// trakola-cli: the scriptable front end over the same core as the windows.
#include "Commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {
struct Command {
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
};

const Command commands[] = {
    {"info", cmdInfo, "info [--json] FICHIER...            textes des panneaux Détails et TAG ID3"},
    {"scan", cmdScan, "scan [--no-recursive] [--folders] DOSSIER   liste des MP3 comme la recherche"},
    {"add", cmdAdd,
     "add [--catalogue F] [--archive NOM] [--name-only] [--no-extension] [--no-recursive] DOSSIER"},
    {"list", cmdList, "list [--catalogue F] [--sort CHAMP] [--json]"},
    {"search", cmdSearch, "search [--catalogue F] CHAMP TEXTE [--json]"},
};

void printUsage(FILE *to)
{
    QTextStream out(to);
    out << "Utilisation : trakola-cli COMMANDE [OPTIONS]\n\nCommandes :\n";
    for (const Command &c : commands)
        out << "  " << c.usage << "\n";
    out << "\n  --help     cette aide\n  --version  version du programme\n";
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trakola-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRAKOLA_VERSION));

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(stderr);
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printUsage(stdout);
        return 0;
    }
    if (name == QLatin1String("--version")) {
        QTextStream(stdout) << "trakola-cli " << TRAKOLA_VERSION << "\n";
        return 0;
    }
    for (const Command &c : commands)
        if (name == QLatin1String(c.name))
            return c.run(args);
    QTextStream(stderr) << "Commande inconnue : " << name << "\n";
    printUsage(stderr);
    return 2;
}
