// trakola-cli info: the whole output, byte for byte, over a table of varied files.
#include "CliRun.h"
#include "Mp3Builder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// The whole output of info over a table of varied files, byte for byte, as readable blocks and as
// JSON: every panel text (sizes, durations over an hour, each kind of header, empty, spaced and full
// tags, the Windows-1252 bytes 0x80 to 0x9F), the reset texts of a missing or empty file and a name
// that is not UTF-8.
struct WholeOutputCase {
    // Kept as bytes because one name in the table is not valid UTF-8 and would not survive a trip
    // through QString. It is relative: the test appends it to the temporary folder to create the
    // file, and writes the same bytes into the list that info reads.
    QByteArray name;
    std::optional<Mp3Builder> file; // nothing: the file is missing
    // Ends with its own line feed, since the test adds just the blank line between two blocks. The
    // notice about an MPEG header not found belongs here because it is expected on standard
    // output. The message about a missing file goes to standard error and so stays out.
    QByteArray text;                // its readable block
    // Has no comma or line feed at either end: the test supplies the indentation and separators of
    // the surrounding array.
    QByteArray json;                // its JSON object
};

// MPEG-1 layer III, 128 kbit, 44100 Hz, no padding, joint stereo, original, no CRC. One frame
// takes 144 * 128000 / 44100 = 417.9 bytes, cut to 417, which is the frame_size expected wherever
// the table uses this header.
const QByteArray kMpeg1("\xFF\xFB\x90\x64", 4);

// The 30 bytes 0x80 to 0x9D.
QByteArray cp1252High()
{
    QByteArray b;
    // The counter is an int because a signed char can never exceed 0x9D (157), and the loop would
    // not end. The range gives 0x9D - 0x80 + 1 = 30 bytes, exactly the width of an ID3v1 title, so
    // no padding or terminator follows the text.
    for (int c = 0x80; c <= 0x9D; ++c)
        b += char(c);
    return b;
}

// The order of the table is the order of the list and of both outputs. Expected values are written
// out rather than computed, so a change of wording, spacing or rounding shows up as a difference.
// A panel text stands both in the readable block and in the "display" object, so a change to it
// must be made in both. A second missing file would also need its own line in the standard error
// the test expects.
std::vector<WholeOutputCase> wholeOutputCases()
{
    // The Type text carries the raw two-bit version and layer fields of the header, unlike the
    // names in the "mpeg" object: the byte 0xFB holds 3 and 1, hence "MPEG 3.0 layer 1" beside
    // MPEG-1.0 and Layer III. Sizes are divided by 1048576 and show at most two decimals: 4000000
    // gives 3,81 and 1048576 gives plain 1. Frame counts are the size over the frame size, rounded
    // to the nearest: 200000 / 417 = 479.6 gives 480. Minutes are not folded into hours: 344149
    // seconds read 5735:49.
    return {
        // a full 30-byte title of the bytes 0x80 to 0x9D (the five undefined ones as C1 controls), an empty
        // artist, a full album, a comment to escape with an ID3v1.1 track, the last named genre
        {"a.mp3",
         Mp3Builder(4000000).header(0, kMpeg1).rawTail(
             QByteArray("TAG") + cp1252High() + pad("", 30) + QByteArray(30, 'A') + "1999" +
             pad("x\"\\\t", 28, '\0') + QByteArray("\0\x07\x93", 3)),
         "Chemin : a.mp3\n"
         "Taille : 3,81 Mo\n"
         "Taille octets : 4000000\n"
         "Durée : 4:09\n"
         "Type : MPEG 3.0 layer 1\n"
         "Débit : 128kbit, 9592 frames\n"
         "Mode : 44100Hz Joint Stereo\n"
         "CRC : Faux\n"
         "Copyright : Faux\n"
         "Original : Vrai\n"
         "Emphasis : None\n"
         "Titre : €\xC2\x81‚ƒ„…†‡ˆ‰Š‹Œ\xC2\x8DŽ\xC2\x8F\xC2\x90‘’“”•–—˜™š›œ\xC2\x9D\n"
         "Artiste : \n"
         "Album : AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
         "Année : 1999\n"
         "Commentaire : x\"\\\t\n"
         "Genre : Synthpop\n"
         "N° de genre : 147\n",
         "{\"path\": \"a.mp3\", \"size\": 4000000, \"mpeg\": {\"version\": \"MPEG-1.0\", \"layer\": \"Layer "
         "III\""
         ", \"bitrate\": 128000, \"sample_rate\": 44100, \"channel_mode\": \"Joint Stereo\", \"crc\": false"
         ", \"copyright\": false, \"original\": true, \"emphasis\": \"None\", \"padding\": false"
         ", \"private\": false, \"frame_size\": 417, \"frames\": 9592, \"duration\": 249}"
         ", \"id3v1\": {\"title\": \"€\xC2\x81‚ƒ„…†‡ˆ‰Š‹Œ\xC2\x8DŽ\xC2\x8F\xC2\x90‘’“”•–—˜™š›œ\xC2\x9D\""
         ", \"artist\": \"\", \"album\": \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\", \"year\": \"1999\""
         ", \"comment\": \"x\\\"\\\\\\t\", \"track\": 7, \"genre\": \"Synthpop\", \"genre_number\": 147}"
         ", \"attributes\": {\"read_only\": false, \"hidden\": false, \"archive\": false, \"system\": false}"
         ", \"display\": {\"Chemin\": \"a.mp3\", \"Taille\": \"3,81 Mo\", \"Octets\": \"4000000\""
         ", \"Durée\": \"4:09\", \"Type\": \"MPEG 3.0 layer 1\", \"Debit\": \"128kbit, 9592 frames\""
         ", \"Mode\": \"44100Hz Joint Stereo\", \"CRC\": \"Faux\", \"Copyright\": \"Faux\", \"Original\": "
         "\"Vrai\""
         ", \"Emphasis\": \"None\""
         ", \"Titre\": \"€\xC2\x81‚ƒ„…†‡ˆ‰Š‹Œ\xC2\x8DŽ\xC2\x8F\xC2\x90‘’“”•–—˜™š›œ\xC2\x9D\""
         ", \"Artiste\": \"\", \"Album\": \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\", \"Année\": \"1999\""
         ", \"Commentaire\": \"x\\\"\\\\\\t\", \"Genre\": \"Synthpop\", \"GenreNum\": \"147\"}}"},
        // over 5 GiB and over an hour: MPEG-2.5 layer III, single channel, no tag
        {"b.mp3", Mp3Builder(5LL * 1024 * 1024 * 1024 + 12345).header(0, QByteArray("\xFF\xE3\x94\xC0", 4)),
         "Chemin : b.mp3\n"
         "Taille : 5120,01 Mo\n"
         "Taille octets : 5368721465\n"
         "Durée : 5735:49\n"
         "Type : MPEG 0.0 layer 1\n"
         "Débit : 80kbit, 11184836 frames\n"
         "Mode : 12000Hz Single Channel\n"
         "CRC : Faux\n"
         "Copyright : Faux\n"
         "Original : Faux\n"
         "Emphasis : None\n"
         "Titre : \n"
         "Artiste : \n"
         "Album : \n"
         "Année : \n"
         "Commentaire : \n"
         "Genre : Other\n"
         "N° de genre : \n",
         "{\"path\": \"b.mp3\", \"size\": 5368721465, \"mpeg\": {\"version\": \"MPEG-2.5\", \"layer\": "
         "\"Layer III\""
         ", \"bitrate\": 80000, \"sample_rate\": 12000, \"channel_mode\": \"Single Channel\", \"crc\": false"
         ", \"copyright\": false, \"original\": false, \"emphasis\": \"None\", \"padding\": false"
         ", \"private\": false, \"frame_size\": 480, \"frames\": 11184836, \"duration\": 344149}"
         ", \"id3v1\": null, \"attributes\": {\"read_only\": false, \"hidden\": false, \"archive\": false"
         ", \"system\": false}, \"display\": {\"Chemin\": \"b.mp3\", \"Taille\": \"5120,01 Mo\""
         ", \"Octets\": \"5368721465\", \"Durée\": \"5735:49\", \"Type\": \"MPEG 0.0 layer 1\""
         ", \"Debit\": \"80kbit, 11184836 frames\", \"Mode\": \"12000Hz Single Channel\", \"CRC\": \"Faux\""
         ", \"Copyright\": \"Faux\", \"Original\": \"Faux\", \"Emphasis\": \"None\", \"Titre\": \"\", "
         "\"Artiste\": \"\""
         ", \"Album\": \"\", \"Année\": \"\", \"Commentaire\": \"\", \"Genre\": \"Other\", \"GenreNum\": "
         "\"\"}}"},
        // exactly 1 Mo, the header after 100 bytes: MPEG-2 layer II, dual channel, CRC, copyright,
        // emphasis 50/15; a tag of spaces with genre 255 (no name)
        {"c.mp3",
         Mp3Builder(1048576)
             .header(100, QByteArray("\xFF\xF4\x58\x8D", 4))
             .rawTail("TAG" + QByteArray(124, ' ') + "\xFF"),
         "Chemin : c.mp3\n"
         "Taille : 1 Mo\n"
         "Taille octets : 1048576\n"
         "Durée : 1:45\n"
         "Type : MPEG 2.0 layer 2\n"
         "Débit : 40kbit, 2913 frames\n"
         "Mode : 16000Hz Dual Channel\n"
         "CRC : Vrai\n"
         "Copyright : Vrai\n"
         "Original : Vrai\n"
         "Emphasis : 50/15 ms\n"
         "Titre : \n"
         "Artiste : \n"
         "Album : \n"
         "Année : \n"
         "Commentaire : \n"
         "Genre : Other\n"
         "N° de genre : 255\n",
         "{\"path\": \"c.mp3\", \"size\": 1048576, \"mpeg\": {\"version\": \"MPEG-2.0\", \"layer\": \"Layer "
         "II\""
         ", \"bitrate\": 40000, \"sample_rate\": 16000, \"channel_mode\": \"Dual Channel\", \"crc\": true"
         ", \"copyright\": true, \"original\": true, \"emphasis\": \"50/15 ms\", \"padding\": false"
         ", \"private\": false, \"frame_size\": 360, \"frames\": 2913, \"duration\": 105}"
         ", \"id3v1\": {\"title\": \"\", \"artist\": \"\", \"album\": \"\", \"year\": \"\", \"comment\": \"\""
         ", \"track\": null, \"genre\": null, \"genre_number\": 255}, \"attributes\": {\"read_only\": false"
         ", \"hidden\": false, \"archive\": false, \"system\": false}, \"display\": {\"Chemin\": \"c.mp3\""
         ", \"Taille\": \"1 Mo\", \"Octets\": \"1048576\", \"Durée\": \"1:45\", \"Type\": \"MPEG 2.0 layer "
         "2\""
         ", \"Debit\": \"40kbit, 2913 frames\", \"Mode\": \"16000Hz Dual Channel\", \"CRC\": \"Vrai\""
         ", \"Copyright\": \"Vrai\", \"Original\": \"Vrai\", \"Emphasis\": \"50/15 ms\", \"Titre\": \"\""
         ", \"Artiste\": \"\", \"Album\": \"\", \"Année\": \"\", \"Commentaire\": \"\", \"Genre\": \"Other\""
         ", \"GenreNum\": \"255\"}}"},
        // empty
        {"d.mp3", Mp3Builder(0),
         "Chemin : d.mp3\n"
         "Taille : 0 Mo\n"
         "Taille octets : \n"
         "Durée : \n"
         "Type : \n"
         "Débit : \n"
         "Mode : \n"
         "CRC : \n"
         "Copyright : \n"
         "Original : \n"
         "Emphasis : \n"
         "Titre : \n"
         "Artiste : \n"
         "Album : \n"
         "Année : \n"
         "Commentaire : \n"
         "Genre : Other\n"
         "N° de genre : \n",
         "{\"path\": \"d.mp3\", \"size\": 0, \"mpeg\": null, \"id3v1\": null"
         ", \"attributes\": {\"read_only\": false, \"hidden\": false, \"archive\": false, \"system\": false}"
         ", \"display\": {\"Chemin\": \"d.mp3\", \"Taille\": \"0 Mo\", \"Octets\": \"\", \"Durée\": \"\", "
         "\"Type\": \"\""
         ", \"Debit\": \"\", \"Mode\": \"\", \"CRC\": \"\", \"Copyright\": \"\", \"Original\": \"\", "
         "\"Emphasis\": \"\""
         ", \"Titre\": \"\", \"Artiste\": \"\", \"Album\": \"\", \"Année\": \"\", \"Commentaire\": \"\""
         ", \"Genre\": \"Other\", \"GenreNum\": \"\"}}"},
        // no MPEG header, no tag
        {"e.txt", Mp3Builder(10000).filler('x'),
         "Chemin : e.txt\n"
         "Taille : 0,01 Mo\n"
         "Taille octets : 10000\n"
         "Durée : 0:00\n"
         "Type : MPEG 0.0 layer 0\n"
         "Débit : 0kbit, 0 frames\n"
         "Mode : 0Hz \n"
         "CRC : Faux\n"
         "Copyright : Faux\n"
         "Original : Faux\n"
         "Emphasis : \n"
         "Titre : \n"
         "Artiste : \n"
         "Album : \n"
         "Année : \n"
         "Commentaire : \n"
         "Genre : Other\n"
         "N° de genre : \n"
         "Aucun en-tête MPEG trouvé dans les 4096 premiers octets\n",
         "{\"path\": \"e.txt\", \"size\": 10000, \"mpeg\": null, \"id3v1\": null"
         ", \"attributes\": {\"read_only\": false, \"hidden\": false, \"archive\": false, \"system\": false}"
         ", \"display\": {\"Chemin\": \"e.txt\", \"Taille\": \"0,01 Mo\", \"Octets\": \"10000\", \"Durée\": "
         "\"0:00\""
         ", \"Type\": \"MPEG 0.0 layer 0\", \"Debit\": \"0kbit, 0 frames\", \"Mode\": \"0Hz \", \"CRC\": "
         "\"Faux\""
         ", \"Copyright\": \"Faux\", \"Original\": \"Faux\", \"Emphasis\": \"\", \"Titre\": \"\", "
         "\"Artiste\": \"\""
         ", \"Album\": \"\", \"Année\": \"\", \"Commentaire\": \"\", \"Genre\": \"Other\", \"GenreNum\": "
         "\"\"}}"},
        // a reserved layer (rejected header); a tag of zero bytes (genre 0)
        {"f.mp3",
         Mp3Builder(300000)
             .header(0, QByteArray("\xFF\xF9\x90\x64", 4))
             .rawTail("TAG" + QByteArray(125, '\0')),
         "Chemin : f.mp3\n"
         "Taille : 0,29 Mo\n"
         "Taille octets : 300000\n"
         "Durée : 0:00\n"
         "Type : MPEG 3.0 layer 0\n"
         "Débit : 0kbit, 0 frames\n"
         "Mode : 44100Hz \n"
         "CRC : Faux\n"
         "Copyright : Faux\n"
         "Original : Faux\n"
         "Emphasis : \n"
         "Titre : \n"
         "Artiste : \n"
         "Album : \n"
         "Année : \n"
         "Commentaire : \n"
         "Genre : Blues\n"
         "N° de genre : 0\n"
         "Aucun en-tête MPEG trouvé dans les 4096 premiers octets\n",
         "{\"path\": \"f.mp3\", \"size\": 300000, \"mpeg\": null, \"id3v1\": {\"title\": \"\", \"artist\": "
         "\"\""
         ", \"album\": \"\", \"year\": \"\", \"comment\": \"\", \"track\": null, \"genre\": \"Blues\""
         ", \"genre_number\": 0}, \"attributes\": {\"read_only\": false, \"hidden\": false, \"archive\": "
         "false"
         ", \"system\": false}, \"display\": {\"Chemin\": \"f.mp3\", \"Taille\": \"0,29 Mo\", \"Octets\": "
         "\"300000\""
         ", \"Durée\": \"0:00\", \"Type\": \"MPEG 3.0 layer 0\", \"Debit\": \"0kbit, 0 frames\""
         ", \"Mode\": \"44100Hz \", \"CRC\": \"Faux\", \"Copyright\": \"Faux\", \"Original\": \"Faux\""
         ", \"Emphasis\": \"\", \"Titre\": \"\", \"Artiste\": \"\", \"Album\": \"\", \"Année\": \"\", "
         "\"Commentaire\": \"\""
         ", \"Genre\": \"Blues\", \"GenreNum\": \"0\"}}"},
        // missing
        {"g.mp3", std::nullopt,
         "Chemin : g.mp3\n"
         "Taille : 0 Mo\n"
         "Taille octets : \n"
         "Durée : \n"
         "Type : \n"
         "Débit : \n"
         "Mode : \n"
         "CRC : \n"
         "Copyright : \n"
         "Original : \n"
         "Emphasis : \n"
         "Titre : \n"
         "Artiste : \n"
         "Album : \n"
         "Année : \n"
         "Commentaire : \n"
         "Genre : Other\n"
         "N° de genre : \n",
         "{\"path\": \"g.mp3\", \"size\": null, \"mpeg\": null, \"id3v1\": null, \"attributes\": null"
         ", \"display\": {\"Chemin\": \"g.mp3\", \"Taille\": \"0 Mo\", \"Octets\": \"\", \"Durée\": \"\", "
         "\"Type\": \"\""
         ", \"Debit\": \"\", \"Mode\": \"\", \"CRC\": \"\", \"Copyright\": \"\", \"Original\": \"\", "
         "\"Emphasis\": \"\""
         ", \"Titre\": \"\", \"Artiste\": \"\", \"Album\": \"\", \"Année\": \"\", \"Commentaire\": \"\""
         ", \"Genre\": \"Other\", \"GenreNum\": \"\"}}"},
        // a name that is not UTF-8 (shown with U+FFFD); Windows-1252 letters outside 0x80..0x9F
        {"h\xE9.mp3",
         Mp3Builder(200000).header(0, kMpeg1).rawTail("TAG" + pad("\x9F\x80 Caf\xE9", 30) + pad("\xFF", 30) +
                                                      pad("", 30) + "2024" + pad("", 30) + "\x0C"),
         "Chemin : h�.mp3\n"
         "Taille : 0,19 Mo\n"
         "Taille octets : 200000\n"
         "Durée : 0:12\n"
         "Type : MPEG 3.0 layer 1\n"
         "Débit : 128kbit, 480 frames\n"
         "Mode : 44100Hz Joint Stereo\n"
         "CRC : Faux\n"
         "Copyright : Faux\n"
         "Original : Vrai\n"
         "Emphasis : None\n"
         "Titre : Ÿ€ Café\n"
         "Artiste : ÿ\n"
         "Album : \n"
         "Année : 2024\n"
         "Commentaire : \n"
         "Genre : Other\n"
         "N° de genre : 12\n",
         "{\"path\": \"h�.mp3\", \"size\": 200000, \"mpeg\": {\"version\": \"MPEG-1.0\", \"layer\": \"Layer "
         "III\""
         ", \"bitrate\": 128000, \"sample_rate\": 44100, \"channel_mode\": \"Joint Stereo\", \"crc\": false"
         ", \"copyright\": false, \"original\": true, \"emphasis\": \"None\", \"padding\": false"
         ", \"private\": false, \"frame_size\": 417, \"frames\": 480, \"duration\": 12}"
         ", \"id3v1\": {\"title\": \"Ÿ€ Café\", \"artist\": \"ÿ\", \"album\": \"\", \"year\": \"2024\""
         ", \"comment\": \"\", \"track\": null, \"genre\": \"Other\", \"genre_number\": 12}"
         ", \"attributes\": {\"read_only\": false, \"hidden\": false, \"archive\": false, \"system\": false}"
         ", \"display\": {\"Chemin\": \"h�.mp3\", \"Taille\": \"0,19 Mo\", \"Octets\": \"200000\""
         ", \"Durée\": \"0:12\", \"Type\": \"MPEG 3.0 layer 1\", \"Debit\": \"128kbit, 480 frames\""
         ", \"Mode\": \"44100Hz Joint Stereo\", \"CRC\": \"Faux\", \"Copyright\": \"Faux\", \"Original\": "
         "\"Vrai\""
         ", \"Emphasis\": \"None\", \"Titre\": \"Ÿ€ Café\", \"Artiste\": \"ÿ\", \"Album\": \"\""
         ", \"Année\": \"2024\", \"Commentaire\": \"\", \"Genre\": \"Other\", \"GenreNum\": \"12\"}}"},
    };
}

// Creates the files, names them all in one list, and assembles the expected outputs from the table
// in that same order. One run per format then checks the blocks, the separators between them, the
// exit code and the error text together.
TEST(CliInfoOutput, WholeOutputOfVariedFiles)
{
    QTemporaryDir dir;
    const std::vector<WholeOutputCase> cases = wholeOutputCases();
    // The JSON text starts with its opening bracket, and the loop below recognises the first
    // object by that length of 1.
    QByteArray list, text, json = "[";
    for (const WholeOutputCase &c : cases) {
        // Joined as bytes, so that the name reaches the file system exactly as the table spells
        // it.
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + c.name;
        // Nothing is created for the missing file, but the second loop still lists it, so its
        // reset block and its error message are expected.
        if (!c.file)
            continue;
        // Decoding replaces invalid bytes with U+FFFD, so encoding again gives other bytes:
        // "h\xE9.mp3" comes back as "h\xEF\xBF\xBD.mp3". A name that comes back unchanged can
        // safely go through QString.
        if (QString::fromUtf8(c.name).toUtf8() != c.name) {
            // Written by its bytes: a name that is not UTF-8 has no QString of its own.
            const QByteArray bytes = c.file->bytes();
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0) << c.name.constData();
            // A short write must fail here, since a truncated file would change the sizes and lose
            // the tag at its end. This branch holds the whole content in memory, which suits a
            // file of 200000 bytes; the case of more than 5 GiB has a plain name and goes through
            // writeTo.
            ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
            ::close(fd);
        } else {
            ASSERT_TRUE(c.file->writeTo(QFile::decodeName(path))) << c.name.constData();
        }
    }
    // A separate pass over all the cases, including the missing one skipped above, so that the
    // list and the expected outputs stay in step.
    for (const WholeOutputCase &c : cases) {
        list += c.name + '\n';
        // The first block gets no separator; each later one is preceded by an empty line, as the
        // block before it already ends its last line.
        text += (text.isEmpty() ? "" : "\n") + c.text;
        // A length of 1 means that just the bracket is there, so the first object takes no comma.
        // Each object stands on its own line, indented by two spaces.
        json += (json.size() == 1 ? "\n  " : ",\n  ") + c.json;
    }
    json += "\n]\n";
    // The list sits in the same folder as the files, but does not name itself, so it adds nothing
    // to the output.
    QFile listFile(dir.filePath(QStringLiteral("list.txt")));
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    listFile.write(list);
    // Closing flushes what QFile has buffered; the child process could otherwise read an
    // incomplete list.
    listFile.close();

    CliSetup setup;
    // The relative names and list.txt are resolved from this folder. It also keeps the random
    // temporary path out of the output, so that the path lines can be fixed texts.
    setup.workingDirectory = dir.path();
    const CliRun blocks = runCli({"info", "--files-from", "list.txt"}, setup);
    EXPECT_EQ(blocks.exitCode, 1); // the missing file
    EXPECT_EQ(blocks.out, text);
    // One missing file does not stop the run: its message goes here while the blocks of the files
    // after it are still printed. The files without an MPEG header add nothing to standard error
    // and do not count as failures.
    EXPECT_EQ(blocks.err, "g.mp3 : fichier introuvable\n");
    const CliRun objects = runCli({"info", "--json", "--files-from", "list.txt"}, setup);
    EXPECT_EQ(objects.exitCode, 1);
    EXPECT_EQ(objects.out, json);
    // The error text is the same plain line in JSON mode; it is not turned into an object.
    EXPECT_EQ(objects.err, blocks.err);

    // The same texts in a French C locale for real: numbers and texts do not depend on it.
    setup.realFrenchLocale = true;
    const CliRun french = runCli({"info", "--json", "--files-from", "list.txt"}, setup);
    // The sizes keep their comma, as in "3,81 Mo", and the JSON numbers stay without grouping or
    // decimal signs, exactly as in the run before.
    EXPECT_EQ(french.out, json);

    // QTemporaryDir removes by QString names: the name that is not UTF-8 goes by its bytes.
    for (const WholeOutputCase &c : cases)
        if (QString::fromUtf8(c.name).toUtf8() != c.name)
            ::unlink((QFile::encodeName(dir.path()) + '/' + c.name).constData());
}

// The paths of a list, whatever its form: one per line or NUL-separated, from a file or standard
// input, empty lines and a missing last separator, a carriage return kept as part of its name, and
// names as their bytes stand (not UTF-8, or beginning with U+FEFF). Each named file prints the block
// it prints alone, in list order.
TEST(CliInfoOutput, EveryFormOfListNamesItsFilesByTheirBytes)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    // The second literal is split because a hex escape takes as many hex digits as follow: "\xbfb"
    // would be read as one escape, the letter b being a digit.
    const QByteArray latin1("\xe9t\xe9.mp3"), bom("\xef\xbb\xbf"
                                                  "b.mp3");
    // One content for the three files, so their blocks can differ in the path line alone and a
    // single reference block serves for them all.
    const QByteArray file = Mp3Builder(20000).header(0, kMpeg1).bytes();
    for (const QByteArray &name : {QByteArray("a.mp3"), latin1, bom}) {
        // All three are created by their bytes, so no conversion through QString can alter a name
        // before the command sees it.
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << name.constData();
        ASSERT_EQ(::write(fd, file.constData(), size_t(file.size())), file.size());
        ::close(fd);
    }
    CliSetup setup;
    setup.workingDirectory = dir.path();
    // The blocks of a file and of a missing one, with their path line taken out.
    const CliRun found = runCli({"info", "a.mp3"}, setup);
    // This name is never created. It supplies the reset block expected for whichever listed name
    // does not exist.
    const CliRun absent = runCli({"info", "absent.mp3"}, setup);
    ASSERT_EQ(found.exitCode, 0);
    ASSERT_EQ(absent.exitCode, 1);
    // These prefixes are checked before the cut below, which removes a fixed number of bytes
    // whatever they hold.
    ASSERT_TRUE(found.out.startsWith("Chemin : a.mp3\n"));
    ASSERT_TRUE(absent.out.startsWith("Chemin : absent.mp3\n"));
    // What remains starts at the size line and runs to the end of the block, ready to follow
    // another path line.
    const QByteArray foundRest = found.out.mid(int(qstrlen("Chemin : a.mp3\n")));
    const QByteArray absentRest = absent.out.mid(int(qstrlen("Chemin : absent.mp3\n")));

    struct Listed {
        QByteArray shown; // its path line's text
        // Chooses between the two reference blocks, and also decides the expected exit code and
        // the number of error lines.
        bool exists;
    };
    const Listed a{"a.mp3", true};
    struct Case {
        const char *what;
        // The raw content of the list, separators included, sent unchanged to the file or to
        // standard input.
        QByteArray list;
        // Adds the --null option, with which NUL separates the names and a line feed becomes an
        // ordinary byte of a name.
        bool null;
        bool fromStandardInput;
        // One entry for each block expected, in order. A name listed twice appears twice, since
        // repeats are not merged.
        std::vector<Listed> files;
    };
    // Each byte 0xE9 of the Latin-1 name is shown as one such character, though the file is still
    // found by its original bytes.
    const QByteArray replaced("\xef\xbf\xbd"); // U+FFFD
    // Lists containing a NUL give their length, because QByteArray would otherwise stop at the
    // first one: "a.mp3", NUL, "x", line feed, "a.mp3", line feed make 5 + 1 + 1 + 1 + 5 + 1 = 14.
    // Without --null, that NUL stays in the first name, which is 7 bytes long and matches no file.
    // In the first NUL-separated case, two NULs in a row enclose an empty name, which prints
    // nothing.
    const std::vector<Case> cases = {
        {"one per line",
         "a.mp3\n" + latin1 + "\n" + bom + "\n",
         false,
         false,
         {a, {replaced + "t" + replaced + ".mp3", true}, {bom, true}}},
        {"no last line feed", "a.mp3\n" + bom, false, false, {a, {bom, true}}},
        {"empty lines", "\n\na.mp3\n\n\na.mp3\n\n", false, false, {a, a}},
        {"carriage returns", "a.mp3\r\na.mp3\n", false, false, {{"a.mp3\r", false}, a}},
        {"a NUL inside a line",
         QByteArray("a.mp3\0x\na.mp3\n", 14),
         false,
         false,
         {{QByteArray("a.mp3\0x", 7), false}, a}},
        {"NUL-separated", QByteArray("a.mp3\0\0", 7) + bom + '\0', true, false, {a, {bom, true}}},
        {"NUL-separated, no last NUL, a line feed inside",
         QByteArray("a.mp3\na.mp3\0a.mp3", 17),
         true,
         false,
         {{"a.mp3\na.mp3", false}, a}},
        {"standard input",
         "a.mp3\n" + bom + "\nabsent.mp3",
         false,
         true,
         {a, {bom, true}, {"absent.mp3", false}}},
        {"standard input, NUL-separated", QByteArray("a.mp3\0", 6) + bom, true, true, {a, {bom, true}}},
    };
    for (const Case &c : cases) {
        // Adds the name of the case to a failure message, as all the cases share the same checks.
        SCOPED_TRACE(c.what);
        QStringList args = {"info"};
        if (c.null)
            args << "--null";
        // A copy for each case, so that the standard input given to one does not carry over to the
        // next.
        CliSetup run = setup;
        if (c.fromStandardInput) {
            args << "--files-from"
                 << "-";
            run.input = c.list;
        } else {
            // The same file is reused from case to case. Opening it with WriteOnly empties it, so
            // a short list keeps no tail from a longer one before it.
            QFile listFile(dir.filePath(QStringLiteral("list.txt")));
            ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
            listFile.write(c.list);
            listFile.close();
            args << "--files-from"
                 << "list.txt";
        }
        QByteArray expected;
        bool failed = false;
        for (const Listed &f : c.files) {
            // Blocks are joined as in the test above, with an empty line between them. The shown
            // name goes in as it is, so a name with a line feed inside spreads its path line over
            // two lines of output.
            expected += (expected.isEmpty() ? "" : "\n") + ("Chemin : " + f.shown + "\n") +
                        (f.exists ? foundRest : absentRest);
            // A single missing name is enough for exit code 1, wherever it stands in the list.
            failed = failed || !f.exists;
        }
        const CliRun r = runCli(args, run);
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.exitCode, failed ? 1 : 0);
        // One line of error for each missing name. This also holds for the name "a.mp3\na.mp3", so
        // its message must not contain a raw line feed, although its path line on standard output
        // does.
        EXPECT_EQ(r.err.count('\n'),
                  std::count_if(c.files.begin(), c.files.end(), [](const Listed &f) { return !f.exists; }));
    }
    // These two are removed by their bytes, as they were created; a.mp3 and list.txt have plain
    // names and are left to QTemporaryDir.
    for (const QByteArray &name : {latin1, bom})
        ::unlink((folder + name).constData());
}

} // namespace
