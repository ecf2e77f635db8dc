// trakola-cli duplicates (by tags, by audio) and archives over a real catalogue of generated files:
// copies, renamed copies, files that differ only in their tags, the same title at other bit rates.
#include "CliRun.h"
#include "Mp3Builder.h"
#include "SilentMp3.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

// Fills a catalogue with generated MP3 files through the program's add command, then compares what
// the duplicates and archives commands print, as text and as JSON. tagBlock() makes a bare ID3v1
// block that is appended to silent audio, so audio and tags can vary separately. The fixture's
// cli() points each run at the same catalogue, and groups() shrinks a duplicates listing to file
// names. The steps inside a test build on each other: the audio search needs the earlier update,
// and the last archive listings need the folders changed on disk.
QByteArray tagBlock(const QByteArray &title, const QByteArray &artist)
{
    Id3v1Fields tag;
    tag.title = title;
    tag.artist = artist;
    QTemporaryDir d;
    const QString p = d.filePath(QStringLiteral("t"));
    // A file of 128 bytes has room for the ID3v1 block and nothing else, so reading it back whole
    // gives just the tag.
    Mp3Builder(128).id3v1(tag).writeTo(p);
    QFile f(p);
    // An unreadable file gives an empty array; the audio would then carry no tag and the expected
    // groups would not come out.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DuplicatesCli : public CliCatalogueTest
{
protected:
    // A failed ASSERT leaves this method but not the test that called it, so the test goes on to
    // its next line.
    void write(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(folder);
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The catalogue option goes right after the command and the extra arguments last, for example:
    // duplicates --catalogue <path> --by audio.
    CliRun cli(const QString &command, const QStringList &more = {})
    {
        return runCli(QStringList{command, QStringLiteral("--catalogue"), catalogue} + more);
    }
    // The Nom_Fichier of each row of each group (file names only), groups joined by " | ".
    static QString groups(const QByteArray &out)
    {
        // A blank line closes the current group, a line with a tab is a row, and other lines such
        // as the final count are skipped. Rows a and b, a blank line, then rows x and y give "a,b
        // | x,y".
        QStringList groups, current;
        for (const QByteArray &line : outputLines(out)) {
            if (line.isEmpty()) {
                groups << current.join(QLatin1Char(','));
                current.clear();
            } else if (line.contains('\t')) {
                // The path is the eighth column, so a row needs at least eight of them; at() does
                // not accept an index past the end.
                current << QFileInfo(QString::fromUtf8(line.split('\t').at(7))).fileName();
            }
        }
        // Keeps the last group when no blank line follows it.
        if (!current.isEmpty())
            groups << current.join(QLatin1Char(','));
        return groups.join(QStringLiteral(" | "));
    }
};

} // namespace

TEST_F(DuplicatesCli, ByTagsAndByAudio)
{
    const QString m = dir.filePath(QStringLiteral("m"));
    // The lengths decide the groups by tags: 2 s and 3 s count as the same piece, while 8 s is 6 s
    // away from the first and 5 s from the second.
    const QByteArray two = SilentMp3::bytes(2.0), three = SilentMp3::bytes(3.0),
                     eight = SilentMp3::bytes(8.0);
    write(m, QStringLiteral("a.mp3"), two + tagBlock("Chanson", "Joe"));
    write(m, QStringLiteral("b copie.mp3"), two + tagBlock("Chanson", "Joe")); // a copy renamed
    write(m, QStringLiteral("c.mp3"), two + tagBlock("Autre titre", "Joe"));   // only its tags differ
    write(m, QStringLiteral("d.mp3"), three + tagBlock("CHANSON", "joe"));     // 1 s longer: same piece
    write(m, QStringLiteral("e.mp3"), eight + tagBlock("Chanson", "Joe"));     // 6 s longer: another
    // The same title at 128 and at 64 kbit/s (one frame header each, 4 s): tags alike, audio not.
    Id3v1Fields ballad;
    ballad.title = "Ballade";
    ballad.artist = "Ann";
    ASSERT_TRUE(Mp3Builder(64000)
                    .header(0, QByteArray("\xFF\xFB\x90\x64", 4))
                    .id3v1(ballad)
                    .writeTo(m + "/x128.mp3"));
    ASSERT_TRUE(
        Mp3Builder(32000).header(0, QByteArray("\xFF\xFB\x50\x64", 4)).id3v1(ballad).writeTo(m + "/x64.mp3"));
    ASSERT_EQ(cli(QStringLiteral("add"), {m}).exitCode, 0);

    // Title and artist match whatever their case, so d joins a and b, and c stays out for its
    // title. The two ballads both last 4 s: 64000 bytes at 16000 bytes per second, and 32000 at
    // 8000. That makes 3 + 2 = 5 rows.
    CliRun r = cli(QStringLiteral("duplicates"));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(groups(r.out), QStringLiteral("a.mp3,b copie.mp3,d.mp3 | x64.mp3,x128.mp3"))
        << r.out.constData();
    EXPECT_TRUE(r.out.endsWith("2 groupes de doublons (5 lignes)\n")) << r.out.constData();

    // No audio hash is kept before the first update: by audio finds nothing and says why.
    r = cli(QStringLiteral("duplicates"), {QStringLiteral("--by"), QStringLiteral("audio")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.startsWith("Ce catalogue ne garde encore l'empreinte audio d'aucun fichier"))
        << r.err.constData();
    // Zero takes the singular in French, for both the groups and the rows.
    EXPECT_EQ(r.out, "0 groupe de doublons (0 ligne)\n");

    // This update must come before the next searches: it is what gives the catalogue its audio
    // hashes.
    ASSERT_EQ(cli(QStringLiteral("add"), {QStringLiteral("--update"), m}).exitCode, 0);
    r = cli(QStringLiteral("duplicates"), {QStringLiteral("--by"), QStringLiteral("audio")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    // Now c belongs to the group, since its tags play no part, and d leaves it because its audio
    // is longer.
    EXPECT_EQ(groups(r.out), QStringLiteral("a.mp3,b copie.mp3,c.mp3")) << r.out.constData();

    r = cli(QStringLiteral("duplicates"), {QStringLiteral("--by=audio"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0);
    // The JSON is an array of groups, each an array of rows. Three "Compteur" keys therefore mean
    // one group of three rows.
    EXPECT_TRUE(r.out.startsWith("[\n[\n {\"Compteur\":1,")) << r.out.constData();
    EXPECT_EQ(r.out.count("\"Compteur\""), 3);
    EXPECT_TRUE(r.out.endsWith("\n]\n]\n"));

    r = cli(QStringLiteral("duplicates"), {QStringLiteral("--by"), QStringLiteral("titre")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(
        QString::fromUtf8(r.err).startsWith(QString::fromUtf8("--by attend audio ou tags, pas « titre ».")))
        << r.err.constData();
}

TEST_F(DuplicatesCli, ArchivesSayTheirSizeDurationFolderAndWhetherItIsThere)
{
    // The paths serve twice: as the folders to add and as the text expected in the folder column.
    const QString cd1 = dir.filePath(QStringLiteral("media/CD1")),
                  cd2 = dir.filePath(QStringLiteral("media/CD2"));
    QDir().mkpath(cd1 + QStringLiteral("/Album"));
    QDir().mkpath(cd2);
    // 1.5 Mo and 0.5 Mo at 128 kbit/s: 98 s and 33 s as the windows estimate them.
    ASSERT_TRUE(
        Mp3Builder(1572864).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).writeTo(cd1 + "/Album/a.mp3"));
    ASSERT_TRUE(Mp3Builder(524288).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).writeTo(cd1 + "/b.mp3"));
    ASSERT_TRUE(Mp3Builder(524288).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).writeTo(cd2 + "/c.mp3"));
    ASSERT_EQ(cli(QStringLiteral("add"), {QStringLiteral("--archive"), QStringLiteral("CD1"), cd1}).exitCode,
              0);
    ASSERT_EQ(cli(QStringLiteral("add"), {QStringLiteral("--archive"), QStringLiteral("CD2"), cd2}).exitCode,
              0);
    // The same folder goes in again by name only. Its size and duration still count, but no folder
    // is kept, so the last two columns come out empty.
    ASSERT_EQ(cli(QStringLiteral("add"),
                  {QStringLiteral("--archive"), QStringLiteral("Noms"), QStringLiteral("--name-only"), cd2})
                  .exitCode,
              0);
    CliRun r = cli(QStringLiteral("archives"));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // CD1 holds 1572864 + 524288 = 2097152 bytes, exactly 2 Mo, and 98 + 33 = 131 s, shown as
    // 2:11. Passing both paths in one arg() call replaces %1 and %2 together, so a percent sign
    // inside a path is not taken for a marker.
    EXPECT_EQ(QString::fromUtf8(r.out), QString::fromUtf8("CD1\t2\t2 Mo\t2:11\t%1\tprésent\n"
                                                          "CD2\t1\t0,5 Mo\t0:33\t%2\tprésent\n"
                                                          "Noms\t1\t0,5 Mo\t0:33\t\t\n")
                                            .arg(cd1, cd2));

    // From here the disk changes but the catalogue does not: CD2's folder is gone under its old
    // name and CD1's is there but empty. Row counts and sizes must stay as stored.
    ASSERT_TRUE(QDir().rename(cd2, cd2 + QStringLiteral("-sorti")));
    QDir(cd1).removeRecursively();
    QDir().mkpath(cd1); // an empty mount point
    r = cli(QStringLiteral("archives"), {QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // JSON gives false both for an empty folder and for a missing one, and null where no folder is
    // known. Size in bytes and duration in seconds are plain numbers, beside the localized size
    // text.
    EXPECT_EQ(QString::fromUtf8(r.out),
              QString::fromUtf8("[\n"
                                "{\"archive\": \"CD1\", \"rows\": 2, \"size_bytes\": 2097152, \"size\": \"2 "
                                "Mo\", \"duration\": 131, "
                                "\"folder\": \"%1\", \"present\": false},\n"
                                "{\"archive\": \"CD2\", \"rows\": 1, \"size_bytes\": 524288, \"size\": \"0,5 "
                                "Mo\", \"duration\": 33, "
                                "\"folder\": \"%2\", \"present\": false},\n"
                                "{\"archive\": \"Noms\", \"rows\": 1, \"size_bytes\": 524288, \"size\": "
                                "\"0,5 Mo\", \"duration\": 33, "
                                "\"folder\": null, \"present\": null}\n]\n")
                  .arg(cd1, cd2));
    // The text form tells the two cases apart: "vide" for the empty folder, "absent" for the
    // missing one.
    r = cli(QStringLiteral("archives"));
    EXPECT_TRUE(
        r.out.startsWith(QString::fromUtf8("CD1\t2\t2 Mo\t2:11\t%1\tvide\nCD2\t1\t0,5 Mo\t0:33\t%2\tabsent\n")
                             .arg(cd1, cd2)
                             .toUtf8()))
        << r.out.constData();
}
