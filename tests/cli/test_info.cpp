// trakola-cli info: the panel texts of each file, as JSON or readable blocks.
#include "CliRun.h"
#include "Mp3Builder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Runs the program with French number formats unless a test asks for another locale; input is what
// it finds on its standard input.
CliRun cli(const QStringList &args, const QString &locale = QStringLiteral("fr_FR.UTF-8"),
           const QByteArray &input = QByteArray())
{
    CliSetup setup;
    setup.locale = locale;
    setup.input = input;
    return runCli(args, setup);
}

// The 18 keys of a display object in the order the program must print them. The expected values in
// JsonHasOneObjectPerFileInArgumentOrder are matched to them by index, so a key added or moved
// here needs the same change there.
const QStringList kKeys = {"Chemin",  "Taille", "Octets",    "Durée",       "Type",     "Debit",
                           "Mode",    "CRC",    "Copyright", "Original",    "Emphasis", "Titre",
                           "Artiste", "Album",  "Année",     "Commentaire", "Genre",    "GenreNum"};

// The panel texts of object i: its "display" member.
QJsonObject display(const QJsonArray &a, int i)
{
    // A missing member gives an empty object and its values read as empty strings, so a test that
    // expects "" cannot tell an empty text from a missing key. The count of keys checked in the
    // first test covers that.
    return a.at(i).toObject().value(QStringLiteral("display")).toObject();
}

class CliInfo : public ::testing::Test
{
protected:
    // a.mp3 has a frame header and an ID3v1 tag with characters that JSON must escape (quote,
    // backslash, tab) and a Latin-1 accent; b.mp3 has neither header nor tag. 3,565,158 /
    // 1,048,576 is just under 3.4, and shows as "3,4" without a trailing zero.
    void SetUp() override
    {
        ASSERT_TRUE(Mp3Builder(4000000)
                        .header(0, QByteArray("\xFF\xFB\x90\x64", 4))
                        .id3v1({"Caf\xE9 \"noir\"", "Art\\iste", "Al\tbum", "1999", "", 255})
                        .writeTo(path("a.mp3")));
        ASSERT_TRUE(Mp3Builder(3565158).writeTo(path("b.mp3")));
    }
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(CliInfo, JsonHasOneObjectPerFileInArgumentOrder)
{
    // b comes before a so that output sorted by name would fail, and the missing file shows that
    // one bad path does not stop the others.
    const CliRun r = cli({"info", "--json", path("b.mp3"), path("a.mp3"), path("missing.mp3")});
    EXPECT_EQ(r.exitCode, 1); // one path could not be read
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.constData();
    ASSERT_TRUE(doc.isArray());
    const QJsonArray a = doc.array();
    ASSERT_EQ(a.size(), 3);
    // Holds for the missing file too: a reader of the JSON finds the same number of keys whether
    // or not the file could be read.
    for (const QJsonValue &v : a)
        EXPECT_EQ(v.toObject().value("display").toObject().keys().size(), kKeys.size());

    const QJsonObject first = display(a, 0);
    EXPECT_EQ(first.value("Chemin").toString(), path("b.mp3"));
    EXPECT_EQ(first.value("Taille").toString(), "3,4 Mo");
    EXPECT_EQ(first.value("Genre").toString(), "Other");
    EXPECT_EQ(first.value("GenreNum").toString(), "");

    const QJsonObject tagged = display(a, 1);
    const QStringList expected = {path("a.mp3"),
                                  "3,81 Mo",
                                  "4000000",
                                  "4:09",
                                  "MPEG 3.0 layer 1",
                                  "128kbit, 9592 frames",
                                  "44100Hz Joint Stereo",
                                  "Faux",
                                  "Faux",
                                  "Vrai",
                                  "None",
                                  QString::fromUtf8("Café \"noir\""),
                                  "Art\\iste",
                                  "Al\tbum",
                                  "1999",
                                  "",
                                  "Other",
                                  "255"};
    for (int i = 0; i < kKeys.size(); ++i)
        EXPECT_EQ(tagged.value(kKeys.at(i)).toString(), expected.at(i)) << qPrintable(kKeys.at(i));

    const QJsonObject missing = display(a, 2);
    EXPECT_EQ(missing.value("Chemin").toString(), path("missing.mp3"));
    EXPECT_EQ(missing.value("Taille").toString(), "0 Mo");
    EXPECT_EQ(missing.value("Octets").toString(), "");
    EXPECT_TRUE(r.err.contains(QFile::encodeName(path("missing.mp3"))));
    // One line for one unreadable file, and none for b.mp3, which lacks a tag and a header but can
    // be read.
    EXPECT_EQ(r.err.count('\n'), 1);
}

// QJsonObject sorts its keys, so a parsed document cannot show the order of the output; the test
// searches the raw text instead.
TEST_F(CliInfo, KeysInTheDocumentedOrder)
{
    const CliRun r = cli({"info", "--json", path("a.mp3")});
    ASSERT_EQ(r.exitCode, 0);
    // The display object's keys appear in this order in the text.
    qsizetype at = r.out.indexOf("\"display\": {");
    ASSERT_GE(at, 0);
    for (const QString &k : kKeys) {
        // Each search starts where the last key was found, so a key out of order gives -1. The
        // quotes and colon keep "Genre" from matching inside "GenreNum".
        const qsizetype found = r.out.indexOf(QByteArray("\"") + k.toUtf8() + "\":", at);
        ASSERT_GE(found, at) << qPrintable(k);
        at = found;
    }
}

// Under the C locale the decimal comma becomes a point, while the words stay French: the locale
// sets number formats, not the language.
TEST_F(CliInfo, NumbersFollowTheUserLocale)
{
    const CliRun r = cli({"info", "--json", path("b.mp3")}, QStringLiteral("C"));
    ASSERT_EQ(r.exitCode, 0);
    const QJsonArray a = QJsonDocument::fromJson(r.out).array();
    EXPECT_EQ(display(a, 0).value("Taille").toString(), "3.4 Mo");
    EXPECT_EQ(display(a, 0).value("CRC").toString(), "Faux");
}

TEST_F(CliInfo, ReadableBlocks)
{
    const CliRun r = cli({"info", path("a.mp3"), path("b.mp3")});
    ASSERT_EQ(r.exitCode, 0);
    const QString text = QString::fromUtf8(r.out);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Chemin : ") + path("a.mp3") + "\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Durée : 4:09\n")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Titre : Café \"noir\"\n")));
    // An empty line parts the two blocks, and startsWith above shows that none precedes the first.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\nChemin : ") + path("b.mp3") + "\n"));
    EXPECT_EQ(text.count(QStringLiteral("Chemin : ")), 2);
}

TEST_F(CliInfo, FilesFromAListOrStandardInput)
{
    QFile list(path("list.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(QFile::encodeName(path("a.mp3")) + "\n" + QFile::encodeName(path("b.mp3")) + "\n");
    list.close();
    CliRun r = cli({"info", "--json", "--files-from", path("list.txt")});
    ASSERT_EQ(r.exitCode, 0);
    QJsonArray a = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(display(a, 1).value("Chemin").toString(), path("b.mp3"));
    EXPECT_EQ(a.at(1).toObject().value("path").toString(), path("b.mp3"));

    // Now the paths come from standard input ("-"), each ended by a zero byte, and in the other
    // order, so a result left from the first run could not pass.
    r = cli({"info", "--json", "--null", "--files-from", "-"}, QStringLiteral("fr_FR.UTF-8"),
            QFile::encodeName(path("b.mp3")) + '\0' + QFile::encodeName(path("a.mp3")) + '\0');
    ASSERT_EQ(r.exitCode, 0);
    a = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(display(a, 0).value("Chemin").toString(), path("b.mp3"));

    // A list that cannot be read is a failure (1), not a usage error (2), and says why.
    struct Missing {
        QString list;
        const char *reason;
    };
    const Missing missing[] = {
        {path("no-list.txt"), "fichier introuvable"},
        {QStringLiteral("/nonexistent"), "fichier introuvable"},
        {dir.path(), "c'est un dossier"},
    };
    for (const Missing &m : missing) {
        SCOPED_TRACE(m.reason);
        r = cli({"info", "--files-from", m.list});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(m.reason)) << r.err.constData();
        // The usage text belongs to wrong command lines; here the command was right and the list
        // was at fault.
        EXPECT_FALSE(r.err.contains("Utilisation")) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// Opening a FIFO that nobody writes to blocks a plain reader, so the program must get past it
// without waiting. The last path is a name that does not exist, and each of the three gives one
// line of complaint.
TEST_F(CliInfo, PathsThatAreNotFilesStillGetTheirObject)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0644), 0);
    const CliRun r = cli({"info", "--json", dir.path(), path("fifo"), "--", "--json"});
    EXPECT_EQ(r.exitCode, 1);
    const QJsonArray a = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(display(a, 0).value("Taille").toString(), "0 Mo");
    EXPECT_EQ(display(a, 2).value("Chemin").toString(), "--json"); // after "--", a path
    // value() gives an undefined value for a missing key, for which isNull() is false: the "size"
    // member must be there and be null, though the display text says "0 Mo".
    EXPECT_TRUE(a.at(0).toObject().value("size").isNull());
    EXPECT_EQ(r.err.count('\n'), 3);
}

TEST_F(CliInfo, ManyFilesMakeOneValidArray)
{
    // More output than one write chunk.
    QStringList args = {"info", "--json"};
    // Starts with b.mp3 and alternates, so the chunks do not fall at the same place in each
    // object.
    for (int i = 0; i < 4000; ++i)
        args << path(i % 2 ? "a.mp3" : "b.mp3");
    const CliRun r = cli(args);
    ASSERT_EQ(r.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(doc.array().size(), 4000);
}

// A long list read with the readers working ahead (as many as the device allows, or a given number)
// prints exactly what a walk without them prints: every file in list order with its own texts, and
// the complaints about the unreadable ones at their place.
TEST_F(CliInfo, ALongListPrintsTheSameWithOrWithoutReadersAhead)
{
    QByteArray list;
    for (int i = 0; i < 700; ++i) {
        const QString name = path("f") + QString::number(i) + QStringLiteral(".mp3");
        // i % 97 == 5 holds for 5, 102 and so on up to 684, and i % 89 == 3 for 3, 92 and so on up
        // to 626: 8 folders and 8 missing files, with no number in both. The sizes run from 3000
        // to 28,863 bytes and each title has its number, so swapped results would show.
        if (i % 97 == 5) {
            ASSERT_TRUE(QDir().mkdir(name)); // not a file
        } else if (i % 89 != 3) {            // else missing
            Id3v1Fields tag;
            tag.title = "Titre " + QByteArray::number(i);
            ASSERT_TRUE(Mp3Builder(3000 + 37 * i)
                            .header(0, QByteArray("\xFF\xFB\x90\x64", 4))
                            .id3v1(tag)
                            .writeTo(name));
        }
        // The list runs backwards through the files, by a stride that is not the folder's order.
        list.prepend(QFile::encodeName(name) + '\n');
    }
    QFile listFile(path("list.txt"));
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    listFile.write(list);
    listFile.close();

    // The variable reaches the program through the environment and is removed at once, so that
    // later runs do not inherit it.
    const auto run = [&](const char *readers) {
        qputenv("TRAKOLA_READERS", readers);
        const CliRun r = cli({"info", "--files-from", path("list.txt")});
        qunsetenv("TRAKOLA_READERS");
        return r;
    };
    const CliRun without = run("0");
    ASSERT_EQ(without.exitCode, 1);
    EXPECT_EQ(without.err.count('\n'), 8 + 8); // the folders and the missing files
    // Each name was put at the front of the list, so the last one made, f699.mp3, is read first.
    EXPECT_TRUE(without.out.startsWith("Chemin : " + QFile::encodeName(path("f699.mp3")) + "\n"));
    EXPECT_TRUE(without.out.contains("Titre : Titre 698\n"));
    for (const char *readers : {"2", "16"}) {
        SCOPED_TRACE(readers);
        const CliRun with = run(readers);
        EXPECT_EQ(with.exitCode, without.exitCode);
        // Output and errors are captured apart, so this compares the order within each stream and
        // not how the two interleave.
        EXPECT_EQ(with.out, without.out);
        EXPECT_EQ(with.err, without.err);
    }
    qunsetenv("TRAKOLA_READERS");
    const CliRun chosen = cli({"info", "--files-from", path("list.txt")});
    EXPECT_EQ(chosen.out, without.out);
    EXPECT_EQ(chosen.err, without.err);
}

// Help and version succeed with 0; a command without a file or with an unknown option is a usage
// error, 2, set apart from the 1 of a file that cannot be read.
TEST(CliInfoUsage, HelpVersionAndErrors)
{
    CliRun r = cli({"info", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("--json"));
    r = cli({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("trakola-cli "));
    // The short forms, as trakola has them.
    const CliRun shortVersion = cli({"-v"});
    EXPECT_EQ(shortVersion.exitCode, 0);
    // r still holds the output of --version here, so this check must stay before r is assigned
    // again.
    EXPECT_EQ(shortVersion.out, r.out);
    const CliRun help = cli({"--help"}), shortHelp = cli({"-h"});
    EXPECT_EQ(shortHelp.exitCode, 0);
    EXPECT_EQ(shortHelp.out, help.out);
    // 130 is 128 plus the number of SIGINT, 2, the usual shell code for a program stopped by
    // Ctrl-C.
    EXPECT_TRUE(help.out.contains("130 quand add a été arrêté par Ctrl-C")) << help.out.constData();
    r = cli({"info"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Utilisation"));
    r = cli({"info", "--jsn", "x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("--jsn"));
}

} // namespace
