// trakola-cli tag [--title T] [--artist A] [--album B] [--year Y] [--comment C] [--genre G]
//                 [--track N] [--v1-only] FILE...
// Writes the ID3v1 tag of each file as "Mettre à jour" does: the fields given replace the file's
// own, the others are kept (a file without a tag gets one, its other fields empty); the ID3v1.1
// track number is kept unless --track replaces it. A file that starts with an ID3v2 tag gets the
// same fields in that tag too, which players read first (not with --v1-only). A read-only file is
// refused with the window's message; every failure leaves the file as it was, and the run goes on
// with the next file.
#include "Commands.h"

#include "CliSupport.h"
#include "CommandLine.h"
#include "Genres.h"
#include "Id3v2Writing.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "StdoutWriter.h"
#include "TagChange.h"
#include "Windows1252.h"

#include <QTextStream>

#include <cerrno>
#include <cstdio>

namespace
{

// The limits quoted here are those of the tag formats and of the checks in cmdTag, so a change to
// one needs the other. The 28 characters for the comment come from ID3v1.1, which keeps the track
// number in the last two bytes of the 30-byte comment field: 30 - 2 = 28.
QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli tag [--title T] [--artist A] [--album B] [--year A] [--comment C]\n"
        "                          [--genre NOM|NUMÉRO] [--track N] [--v1-only] FICHIER...\n"
        "  Écrit le tag ID3v1 de chaque fichier comme « Mettre à jour » : les champs donnés remplacent ceux\n"
        "  du fichier, les autres sont gardés. Textes de 30 caractères au plus (en Windows-1252 : un\n"
        "  caractère qu'il n'a pas devient « ? »), année de 4 chiffres au plus et rien d'autre, genre par\n"
        "  son nom (sans égard aux majuscules ni aux accents) ou son numéro de 0 à 147, piste de 0 (aucune)\n"
        "  à 255 (gardée tant que le commentaire tient en 28 caractères).\n"
        "  Un fichier qui commence par un tag ID3v2 le reçoit aussi, textes entiers (sauf --v1-only). Un "
        "tag\n"
        "  ID3v2 qui ne peut pas être réécrit sans risque (taille incohérente, cadre chiffré, fichier d'un\n"
        "  autre utilisateur...) est laissé tel quel, avec un avertissement : seul le tag ID3v1 est "
        "écrit.\n");
}

// Everything tagFile says about a file goes through here to standard error, one line per problem.
// The temporary stream flushes when it is destroyed at the end of the statement, so lines appear
// in the order of the calls.
void report(const QString &path, const QString &problem)
{
    QTextStream(stderr) << CliSupport::terminalSafe(PathCodec::displayed(path)) << " : " << problem << "\n";
}

// Why a path names no file that can be tagged, from the errno of its status.
QString missingReason(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("fichier introuvable");
    case ELOOP:
        return QStringLiteral("trop de liens symboliques (une boucle de liens ?)");
    case EACCES:
        return QStringLiteral("accès refusé à un dossier du chemin");
    case ENOTDIR:
        return QStringLiteral("un élément du chemin n'est pas un dossier");
    case ENAMETOOLONG:
        return QStringLiteral("chemin trop long pour le système");
    // Any other errno, EIO for example, gets this general reason.
    default:
        return QStringLiteral("fichier inaccessible");
    }
}

// What cmdTag counts for its summary and exit code. Both means that nothing asked for was left
// out: it is also the result for a file without an ID3v2 tag and for a run with --v1-only.
enum class Tagged { Both, Id3v1Alone, Untouched, Damaged };

// Writes the change to one file; says why whatever was left as it was.
Tagged tagFile(const QString &path, const TagChange &change, bool v1Only)
{
    const std::optional<struct stat> st = PosixFile::status(PathCodec::encode(path));
    if (!st) {
        // The errno is taken as an argument, before report prints anything that could change it.
        report(path, missingReason(errno));
        return Tagged::Untouched;
    }
    // Directories, pipes and devices stop here, before anything tries to read a tag from them.
    if (!S_ISREG(st->st_mode)) {
        report(path, QStringLiteral("ce n'est pas un fichier"));
        return Tagged::Untouched;
    }
    // An ID3v1 tag is a block of 128 bytes, so a shorter file cannot hold one. A file of exactly
    // 128 bytes goes on.
    if (st->st_size < 128) {
        report(path, QStringLiteral("fichier de moins de 128 octets, laissé tel quel"));
        return Tagged::Untouched;
    }
    // Taken from the status above, before the tag is read, and handed to the writers: a file
    // replaced or resized in between comes back as Changed instead of being written with fields
    // merged from older content.
    const FileIdentity read = FileIdentity::of(*st);
    // Empty when the file has no ID3v1 tag; appliedTo then starts from empty fields. Whether there
    // was one is needed again for the message about a damaged file.
    const std::optional<Id3v1Tag> current = readId3v1(path);
    const Id3v1Tag id3v1 = change.appliedTo(current);
    // With --v1-only the start of the file is not even examined.
    const bool both = !v1Only && startsWithId3v2(path);
    // Cleared so that the fallback below can only pick up an errno set during the writing, not one
    // left by the reads above.
    errno = 0;
    // writeId3v1 gives a bare result, wrapped here with no note, no refusal and error 0 so that
    // one switch serves both ways of writing. writeBothTags takes the change as well as the merged
    // tag, because the ID3v2 tag receives the texts uncut.
    BothTagsOutcome outcome = both ? writeBothTags(path, change, id3v1, read)
                                   : BothTagsOutcome{writeId3v1(path, id3v1, read), {}, {}, 0};
    // The ID3v1-only way arrives here with 0 each time, so its reason always comes from errno.
    if (outcome.error == 0)
        outcome.error = errno;
    switch (outcome.result) {
    case TagWriteResult::Written:
        for (const QString &text : TagRules::outsideWindows1252(change))
            report(
                path,
                QStringLiteral("« %1 » a des caractères que Windows-1252 n'a pas : écrits « ? » dans le tag "
                               "ID3v1%2")
                    .arg(CliSupport::terminalSafe(text), both && outcome.id3v2Refusal.isEmpty()
                                                             ? QStringLiteral(", en entier dans le tag ID3v2")
                                                             : QString()));
        // A note goes with a successful write and does not alter the result.
        if (!outcome.note.isEmpty())
            report(path, outcome.note);
        // Written together with a refusal is a partial success: the ID3v1 tag is in the file, the
        // ID3v2 tag is as before.
        if (!outcome.id3v2Refusal.isEmpty()) {
            report(path, QStringLiteral("tag ID3v2 laissé tel quel : %1 ; seul le tag ID3v1 a été écrit")
                             .arg(outcome.id3v2Refusal));
            return Tagged::Id3v1Alone;
        }
        return Tagged::Both;
    case TagWriteResult::ReadOnly:
        // The message is worded for a window, with line breaks; they become spaces to keep one
        // line per problem.
        report(path, TagRules::readOnlyMessage().replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        return Tagged::Untouched;
    case TagWriteResult::Changed:
        report(path, QStringLiteral(
                         "le fichier a changé (taille ou inode) depuis sa lecture ; rien n'a été écrit"));
        return Tagged::Untouched;
    case TagWriteResult::Damaged:
        // The size passed is the one from before the writing.
        report(path, TagRules::damagedMessage(CliSupport::terminalSafe(PathCodec::displayed(path)),
                                              current.has_value(), qint64(st->st_size))
                         .replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        return Tagged::Damaged;
    case TagWriteResult::Failed:
        // The only case that leaves the switch: the lines below look for the cause in
        // outcome.error.
        break;
    }
    // Printed in addition to the cause of the failure, so such a file gets two lines.
    if (!outcome.id3v2Refusal.isEmpty())
        report(path, QStringLiteral("tag ID3v2 laissé tel quel : %1").arg(outcome.id3v2Refusal));
    if (outcome.error == EFBIG)
        report(path,
               QStringLiteral("le fichier écrit dépasserait la taille de fichier permise à ce programme "
                              "(limite ulimit -f) ; le fichier n'a pas été modifié"));
    else if (outcome.error == ENOSPC || outcome.error == EDQUOT)
        report(path, QStringLiteral("le disque est plein ; le fichier n'a pas été modifié"));
    else
        report(path, QStringLiteral("le tag n'a pas pu être écrit (disque plein, support en lecture seule ou "
                                    "fichier illisible) ; le fichier n'a pas été modifié"));
    return Tagged::Untouched;
}

} // namespace

// Checks every option before the first file is touched, so a usage error leaves all files alone.
// The files are then handled one by one, and a failure on one does not stop the rest.
int cmdTag(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    const char *fields[] = {"title", "artist", "album", "year", "comment", "genre", "track"};
    for (const char *field : fields)
        line.addValueOption(QLatin1String(field));
    line.addFlag(QStringLiteral("v1-only"));
    // Tests whether parse ended the command, not the code itself: an end code of 0 returns here
    // too.
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (line.positional().isEmpty())
        return line.usageError(QStringLiteral("Aucun fichier donné."));

    TagChange change;
    // Keeps "not given" apart from "given empty": --title "" yields a present, empty text that
    // replaces the title, while no --title yields nullopt and keeps the file's own.
    auto given = [&line](const char *name) {
        return line.isSet(QLatin1String(name)) ? std::optional<QString>(line.value(QLatin1String(name)))
                                               : std::nullopt;
    };
    change.title = given("title");
    change.artist = given("artist");
    change.album = given("album");
    change.year = given("year");
    // Only what the window's year box takes: a bad value must never reach a tag (TagLib would take
    // an empty number as "no year" and drop the ID3v2 one).
    if (change.year && !TagRules::isYear(*change.year))
        return line.usageError(
            QStringLiteral("Année invalide : « %1 » (4 chiffres au plus).").arg(*change.year));
    change.comment = given("comment");
    if (const std::optional<QString> genre = given("genre")) {
        change.genre = TagRules::genreFromText(*genre);
        if (!change.genre)
            return line.usageError(
                QStringLiteral("Genre inconnu : « %1 ». Les plus proches : %2.")
                    .arg(*genre, TagRules::closestGenres(*genre).join(QStringLiteral(", "))));
    }
    if (const std::optional<QString> track = given("track")) {
        change.track = TagRules::trackFromText(*track);
        if (!change.track)
            return line.usageError(
                QStringLiteral("Numéro de piste invalide : « %1 » (de 0 à 255).").arg(*track));
    }
    // Looks at presence, not content, so --title "" alone is enough to go on.
    if (!change.title && !change.artist && !change.album && !change.year && !change.comment &&
        !change.genre && !change.track)
        return line.usageError(
            QStringLiteral("Aucun champ à écrire : donnez au moins --title, --artist, --album, "
                           "--year, --comment, --genre ou --track."));

    // Each file raises one of these at most, and a full success raises none. With five files, one
    // read-only and one whose ID3v2 tag was refused, failed and halfway are 1, two lines are
    // printed and the exit code is 1.
    int failed = 0, halfway = 0, damaged = 0;
    for (const QString &path : line.positional()) {
        const Tagged tagged = tagFile(path, change, line.isSet(QStringLiteral("v1-only")));
        failed += tagged == Tagged::Untouched ? 1 : 0;
        halfway += tagged == Tagged::Id3v1Alone ? 1 : 0;
        damaged += tagged == Tagged::Damaged ? 1 : 0;
    }
    if (failed > 0)
        QTextStream(stderr) << CliSupport::counted(failed, "fichier n'a pas été modifié",
                                                   "fichiers n'ont pas été modifiés")
                            << ".\n";
    if (halfway > 0)
        QTextStream(stderr) << CliSupport::counted(halfway, "fichier n'a reçu que le tag ID3v1",
                                                   "fichiers n'ont reçu que le tag ID3v1")
                            << ".\n";
    if (damaged > 0)
        QTextStream(stderr) << CliSupport::counted(damaged, "fichier est peut-être endommagé",
                                                   "fichiers sont peut-être endommagés")
                            << ".\n";
    return failed + halfway + damaged > 0 ? 1 : 0;
}
