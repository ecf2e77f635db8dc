/*
 * Answers the help and version options on standard output, before the caller creates any window.
 * handle() scans the arguments, prints the text of the first option it knows and returns the exit
 * code; with no such option it returns nothing and the program starts normally.
 */
#include "StartOptions.h"

#include "ProgramFolder.h"

#include <cstdio>
#include <cstring>

namespace StartOptions {

QString helpText()
{
    return QStringLiteral(
        "Utilisation : trakola [--help] [--version]\n"
        "  Liste, analyse, étiquette et catalogue une collection de fichiers MP3 : recherche des MP3\n"
        "  d'un dossier et de ses sous-dossiers, en-tête MPEG et tag ID3v1 de chaque fichier, catalogue\n"
        "  (grille, modification, recherche par mot-clé, impression, export) et lecteur.\n"
        "\n"
        "Options :\n"
        "  -h, --help     cette aide\n"
        "  -v, --version  version du programme et dossier des données\n"
        "  Les options de Qt (-platform, -style, -reverse...) sont acceptées.\n"
        "\n"
        "Dossier des données :\n"
        "  Le catalogue Trakola.mdb et les fichiers RecPath.opt (dossiers récents) et Trakola.opt\n"
        "  (largeurs des colonnes) sont dans TRAKOLA_DIR s'il est défini ; sinon dans le dossier du\n"
        "  programme s'il contient un Trakola.mdb modifiable (copie portable, dossier de compilation) ;\n"
        "  sinon dans le dossier de l'utilisateur, ~/.local/share/trakola ($XDG_DATA_HOME/trakola),\n"
        "  créé à la première utilisation avec une copie du catalogue vide installé.\n"
        "\n"
        "Environnement :\n"
        "  TRAKOLA_DIR          dossier des données\n"
        "  TRAKOLA_AUTO_ANSWER  les boîtes de message sont écrites sur la sortie d'erreur et\n"
        "                       reçoivent leur premier bouton (scripts, essais)\n");
}

QString versionText()
{
    // TRAKOLA_VERSION must be a string literal: it is joined to its neighbours at compile time.
    return QStringLiteral("trakola " TRAKOLA_VERSION "\n") + ProgramFolder::description() + QLatin1Char('\n');
}

std::optional<int> handle(int argc, char **argv)
{
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const bool help = std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
        const bool version = std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0;
        // Other arguments are passed over without an error, since Qt reads its own options later.
        if (!help && !version)
            continue;
        const QByteArray text = (help ? helpText() : versionText()).toUtf8();
        // Output is buffered, so a full disk may show only at the flush; both the byte count and
        // the flush must succeed for exit code 0.
        const bool written = std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size())
                             && std::fflush(stdout) == 0;
        if (!written)
            std::fputs("Erreur d'écriture sur la sortie standard\n", stderr);
        return written ? 0 : 1;
    }
    // Nothing, unlike 0, tells the caller to go on starting.
    return std::nullopt;
}

} // namespace StartOptions
