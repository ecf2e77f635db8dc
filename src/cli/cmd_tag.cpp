// trakola-cli tag [--title T] [--artist A] [--album B] [--year Y] [--comment C] [--genre G] FILE...
// Writes the ID3v1 tag of each file as "Mettre à jour" does: the fields given replace the file's
// own, the others are kept (a file without a tag gets one, its other fields empty). A read-only file
// is refused with the window's message; every failure leaves the file as it was, and the run goes
// on with the next file.
#include "Commands.h"

#include "CliSupport.h"
#include "CommandLine.h"
#include "Genres.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "StdoutWriter.h"
#include "TagChange.h"

#include <QTextStream>

#include <cstdio>

namespace {

QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli tag [--title T] [--artist A] [--album B] [--year A] [--comment C]\n"
        "                          [--genre NOM|NUMÉRO] FICHIER...\n"
        "  Écrit le tag ID3v1 de chaque fichier comme « Mettre à jour » : les champs donnés remplacent ceux\n"
        "  du fichier, les autres sont gardés. Textes de 30 caractères au plus (en Windows-1252 : un\n"
        "  caractère qu'il n'a pas devient « ? »), année de 4 chiffres au plus, genre par son nom (sans\n"
        "  égard aux majuscules ni aux accents) ou son numéro de 0 à 147.\n");
}

void report(const QString &path, const QString &problem)
{
    QTextStream(stderr) << "trakola-cli tag : " << CliSupport::terminalSafe(PathCodec::displayed(path)) << " : "
                        << problem << "\n";
}

// Writes the change to one file; false (after saying why) when the file was left as it was.
bool tagFile(const QString &path, const TagChange &change)
{
    const std::optional<struct stat> st = PosixFile::status(PathCodec::encode(path));
    if (!st) {
        report(path, QStringLiteral("fichier introuvable"));
        return false;
    }
    if (!S_ISREG(st->st_mode)) {
        report(path, QStringLiteral("ce n'est pas un fichier"));
        return false;
    }
    if (st->st_size < 128) {
        report(path, QStringLiteral("fichier de moins de 128 octets, laissé tel quel"));
        return false;
    }
    switch (writeId3v1(path, change.appliedTo(readId3v1(path)))) {
    case TagWriteResult::Written:
        return true;
    case TagWriteResult::ReadOnly:
        report(path, TagRules::readOnlyMessage().replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        return false;
    case TagWriteResult::Failed:
        break;
    }
    report(path, QStringLiteral("le tag n'a pas pu être écrit (disque plein, support en lecture seule ou "
                                "fichier illisible) ; le fichier n'a pas été modifié"));
    return false;
}

} // namespace

int cmdTag(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    const char *fields[] = {"title", "artist", "album", "year", "comment", "genre"};
    for (const char *field : fields)
        line.addValueOption(QLatin1String(field));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (line.positional().isEmpty())
        return line.usageError(QStringLiteral("Aucun fichier donné."));

    TagChange change;
    auto given = [&line](const char *name) {
        return line.isSet(QLatin1String(name)) ? std::optional<QString>(line.value(QLatin1String(name))) : std::nullopt;
    };
    change.title = given("title");
    change.artist = given("artist");
    change.album = given("album");
    change.year = given("year");
    change.comment = given("comment");
    if (const std::optional<QString> genre = given("genre")) {
        change.genre = TagRules::genreFromText(*genre);
        if (!change.genre)
            return line.usageError(QStringLiteral("Genre inconnu : « %1 ». Les plus proches : %2.")
                                       .arg(*genre, TagRules::closestGenres(*genre).join(QStringLiteral(", "))));
    }

    int failed = 0;
    for (const QString &path : line.positional())
        if (!tagFile(path, change))
            ++failed;
    if (failed > 0)
        QTextStream(stderr) << CliSupport::counted(failed, "fichier n'a pas été modifié", "fichiers n'ont pas été modifiés")
                            << ".\n";
    return failed > 0 ? 1 : 0;
}
