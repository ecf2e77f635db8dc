/*
 * Turns the command line into either an exit code or a list of paths, then turns those paths into
 * the folder to search and the files to select. parse() walks the arguments once, left to right,
 * and stops at the first one that settles the matter: help, version, an unknown option or a path
 * that does not exist, so whatever follows it is not looked at. Otherwise the exit code stays
 * unset, and main() builds the application and passes the paths to opening() once the window is
 * shown.
 */
#include "StartOptions.h"

#include "PathCodec.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace StartOptions
{

namespace
{

const char Usage[] = "Utilisation : trakola [--help] [--version] [DOSSIER | FICHIER.mp3...]\n";

// The options Qt reads from the command line of every program (QGuiApplication, QApplication and
// the X11 platform plug-in), written with one or two dashes; those of the first list take the next
// argument as their value, "-style=NAME" and the like carry it.
const char *const QtValueOptions[] = {"platform",
                                      "platformpluginpath",
                                      "platformtheme",
                                      "plugin",
                                      "qwindowgeometry",
                                      "geometry",
                                      "qwindowtitle",
                                      "title",
                                      "qwindowicon",
                                      "icon",
                                      "session",
                                      "style",
                                      "stylesheet",
                                      "display",
                                      "name",
                                      "visual",
                                      "qmljsdebugger"};
// Flags take no value, so parse() accepts them only bare: -reverse passes, -reverse=1 is reported
// as unknown.
const char *const QtFlagOptions[] = {"reverse", "widgetcount", "testability", "sync", "nograb", "dograb"};

// N is deduced from the array, so either list can grow without a count to update. The match is
// exact and case-sensitive: -style is accepted, -Style is not.
template <size_t N> bool listed(const char *const (&names)[N], const QString &name)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

bool print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The stream may be buffered, so a full disk can show only at the flush; without it, a --help
    // whose text was lost could still return 0.
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size()) &&
           std::fflush(stream) == 0;
}

// Gives the exit code of --help and --version: 0 when the whole text got out, 1 otherwise, so a
// script that redirects the output can tell.
std::optional<int> answer(const QString &text)
{
    if (print(stdout, text))
        return 0;
    std::fputs("Erreur d'écriture sur la sortie standard\n", stderr);
    return 1;
}

} // namespace

QString helpText()
{
    return QString::fromUtf8(Usage) +
           QStringLiteral("  Liste, analyse, étiquette et catalogue une collection de fichiers MP3 :\n"
                          "  recherche des MP3 d'un dossier et de ses sous-dossiers, en-tête MPEG et tag\n"
                          "  ID3v1 de chaque fichier, catalogue (grille, modification, recherche par\n"
                          "  mot-clé, impression, export) et lecteur.\n"
                          "  Avec un DOSSIER, la fenêtre s'ouvre sur la recherche des MP3 de ce dossier et\n"
                          "  de ses sous-dossiers ; avec un FICHIER, sur celle de son dossier, le fichier\n"
                          "  sélectionné.\n"
                          "\n"
                          "Options :\n"
                          "  -h, --help     cette aide\n"
                          "  -v, --version  version du programme et dossier des données\n"
                          "  --             la suite n'est faite que de dossiers et de fichiers\n"
                          "  Les options de Qt (-platform, -style, -reverse...) sont acceptées.\n"
                          "\n"
                          "Code de retour :\n"
                          "  0 à la fermeture de la fenêtre, 1 quand Trakola est déjà ouvert ou qu'un\n"
                          "  dossier ou un fichier est introuvable, 2 pour une option inconnue.\n"
                          "\n"
                          "Dossier des données :\n"
                          "  Le catalogue Trakola.mdb et les fichiers RecPath.opt (dossiers récents) et\n"
                          "  Trakola.opt (largeurs des colonnes) sont dans TRAKOLA_DIR s'il est défini ;\n"
                          "  sinon dans le dossier du programme s'il contient un Trakola.mdb modifiable\n"
                          "  (copie portable, dossier de compilation) ; sinon dans le dossier de\n"
                          "  l'utilisateur, ~/.local/share/trakola ($XDG_DATA_HOME/trakola), créé à la\n"
                          "  première utilisation avec une copie du catalogue vide installé.\n"
                          "\n"
                          "Environnement :\n"
                          "  TRAKOLA_DIR          dossier des données\n"
                          "  TRAKOLA_AUTO_ANSWER  les boîtes de message sont écrites sur la sortie\n"
                          "                       d'erreur et reçoivent leur premier bouton (scripts,\n"
                          "                       essais)\n");
}

QString versionText()
{
    // TRAKOLA_VERSION has to be a string literal, since the compiler joins it to the texts on
    // either side.
    return QStringLiteral("trakola " TRAKOLA_VERSION "\n") + ProgramFolder::description() + QLatin1Char('\n');
}

Request parse(int argc, char **argv)
{
    Request request;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        // Decoded losslessly: a name that is not UTF-8 still names its file.
        const QString arg = PathCodec::decode(argv[i], qsizetype(std::strlen(argv[i])));
        // Only the first -- is swallowed: after it no argument is read as an option, so a file
        // named -v can be opened and a second -- is looked up as a path.
        if (options && arg == QLatin1String("--")) {
            options = false;
            continue;
        }
        // A lone - is one character long, so it goes on to the path check instead of being an
        // unknown option.
        if (options && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
                request.exitCode = answer(helpText());
                return request;
            }
            if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
                request.exitCode = answer(versionText());
                return request;
            }
            // Drops one or two dashes and everything from the first = on: --style=fusion and
            // -style both give style.
            const QString name =
                arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
            if (listed(QtValueOptions, name)) {
                // -platform xcb uses two arguments, -platform=xcb only one; without the skip, xcb
                // would be looked up as a path. When such an option comes last, i steps past argc
                // and the loop simply ends.
                if (!arg.contains(QLatin1Char('=')))
                    ++i; // its value
                continue;
            }
            if (listed(QtFlagOptions, name) && !arg.contains(QLatin1Char('=')))
                continue;
            print(stderr, QStringLiteral("Option inconnue : %1\n").arg(arg.section(QLatin1Char('='), 0, 0)) +
                              QString::fromUtf8(Usage));
            request.exitCode = 2;
            return request;
        }
        const QFileInfo info(arg);
        if (!info.exists()) {
            print(stderr,
                  QStringLiteral("Dossier ou fichier introuvable : %1\n").arg(PathCodec::displayed(arg)));
            request.exitCode = 1;
            return request;
        }
        // Relative paths are resolved against the current directory here, so later steps no longer
        // depend on it. From /home/a, ../b/x.mp3 becomes /home/b/x.mp3; cleanPath works on the
        // text alone, without following links.
        request.paths.append(QDir::cleanPath(info.absoluteFilePath()));
    }
    return request;
}

Opening opening(const QStringList &paths)
{
    Opening result;
    for (const QString &path : paths) {
        const bool folder = QFileInfo(path).isDir();
        // The first path alone decides the folder; a later folder adds nothing, while later files
        // are still collected. For /m/a.mp3, /n and /m/b.mp3, the folder is /m and the files are
        // /m/a.mp3 and /m/b.mp3.
        if (result.folder.isEmpty())
            result.folder = folder ? path : QFileInfo(path).absolutePath();
        if (!folder)
            result.files.append(path);
    }
    return result;
}

} // namespace StartOptions
