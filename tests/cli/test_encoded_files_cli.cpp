// trakola-cli on files made by a current encoder: the exact analysis (info --exact), the typed JSON
// of info and attrib under a French and a C locale, the tags that players read after `tag`, and
// the ID3v1.1 track number.
#include "CliRun.h"
#include "EncodedFilesTest.h"
#include "FrenchLocale.h"
#include "Id3v1.h"
#include "Id3v2Writing.h"
#include "Mp3Builder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using EncodedFiles::Kind;

// Checks the program against MP3 files of several encodings, each test working on fresh copies it
// may alter. Reading tests parse the JSON of info with jsonOf() and compare it with known values,
// with TagLib or with a second run under another locale. Writing tests run the tag command, or
// call the tag writers directly, then read the file back: through TagLib for ID3v2, through
// readId3v1 for ID3v1, and byte by byte where something must not change. id3v2Size() and audioOf()
// cut the tags away so that the audio alone can be compared.
QJsonArray jsonOf(const CliRun &r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    // After a parse error the document is null and the array returned is empty.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.constData();
    return doc.array();
}

// The size of the ID3v2 tag at the start of bytes (header and body), 0 without one.
qint64 id3v2Size(const QByteArray &bytes)
{
    // The fixed header takes 10 bytes, so anything shorter cannot hold a tag size.
    if (!bytes.startsWith("ID3") || bytes.size() < 10)
        return 0;
    // The size is stored in four bytes of seven useful bits each, most significant first. Bytes 0,
    // 0, 2, 1 give 2 × 128 + 1 = 257; with the 10 header bytes, which that number leaves out, the
    // tag takes 267.
    qint64 size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (quint8(bytes[i]) & 0x7F);
    return size + 10;
}

// The audio of a file: what lies between its ID3v2 tag and its ID3v1 block.
QByteArray audioOf(const QByteArray &bytes)
{
    const qint64 start = id3v2Size(bytes);
    // An ID3v1 block is the last 128 bytes and starts with "TAG". In a file of 1000 bytes with a
    // 267-byte ID3v2 tag and such a block, the audio runs from 267 to 872, which is 605 bytes.
    const qint64 end =
        bytes.size() - (bytes.size() >= 128 && bytes.mid(bytes.size() - 128, 3) == "TAG" ? 128 : 0);
    return bytes.mid(start, end - start);
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class EncodedFilesCli : public EncodedFilesTest
{
protected:
};

} // namespace

TEST_F(EncodedFilesCli, ExactAnalysisGivesTheTrueStreamDurationAndTags)
{
    // 10 s of signal: lame adds its encoder delay and padding, so 10.0 to 10.1 s and 383 to 390
    // frames of 1152 samples.
    struct Case {
        Kind kind;
        const char *vbrHeader; // nullptr: none
        int bitrate;           // 0: variable
        bool picture;          // the first frame lies after a 200 KB tag
        const char *id3v2;     // version, nullptr: no tag
    };
    // The first two rows have the same bit rate and differ by the Info header, so the analysis has
    // to cope with its absence. The last two differ by the tag version.
    const Case cases[] = {
        {Kind::Cbr, "Info", 192000, false, nullptr},
        {Kind::CbrWithoutInfo, nullptr, 192000, false, nullptr},
        {Kind::Vbr, "Xing", 0, false, nullptr},
        {Kind::Id3v23Picture, "Info", 192000, true, "2.3"},
        {Kind::Id3v24Picture, "Info", 192000, true, "2.4"},
    };
    for (const Case &c : cases) {
        const QString path = copy(c.kind);
        SCOPED_TRACE(path.toStdString());
        const CliRun r = runCli({"info", "--json", "--exact", path});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        // Missing keys turn into empty objects and zero values here, so a wrong shape shows up in
        // the expectations below and not as a crash.
        const QJsonObject exact = jsonOf(r).at(0).toObject().value("exact").toObject();
        const QJsonObject mpeg = exact.value("mpeg").toObject();
        EXPECT_EQ(mpeg.value("version").toString(), "MPEG-1");
        EXPECT_EQ(mpeg.value("layer").toString(), "Layer III");
        EXPECT_EQ(mpeg.value("sample_rate").toInt(), 44100);
        EXPECT_EQ(mpeg.value("channel_mode").toString(), "Joint Stereo");
        const double duration = mpeg.value("duration").toDouble();
        // The bounds leave room for what the encoder adds around the 10 s of signal.
        EXPECT_GE(duration, 10.0);
        EXPECT_LE(duration, 10.1);
        // 10 s at 44100 Hz is 441000 samples, or 382.8 frames of 1152, so 383 is the least number
        // of frames that can hold the signal.
        EXPECT_GE(mpeg.value("frames").toInt(), 383);
        EXPECT_LE(mpeg.value("frames").toInt(), 390);
        if (c.vbrHeader)
            EXPECT_EQ(mpeg.value("vbr_header").toString(), c.vbrHeader);
        else
            EXPECT_TRUE(mpeg.value("vbr_header").isNull());
        // A variable rate has no single expected value; the row's 0 asks for a plausible average
        // instead.
        if (c.bitrate != 0)
            EXPECT_EQ(mpeg.value("bitrate").toInt(), c.bitrate);
        else
            EXPECT_GT(mpeg.value("bitrate").toInt(), 32000);
        if (c.picture)
            EXPECT_GT(mpeg.value("first_frame_offset").toInt(), EncodedFiles::PictureBytes);
        else
            EXPECT_EQ(mpeg.value("first_frame_offset").toInt(), 0);
        // What TagLib, the library players use, reads in the same file.
        TagLib::MPEG::File reference(QFile::encodeName(path).constData());
        // Must stop the test when it fails, since the next lines follow this pointer.
        ASSERT_NE(reference.audioProperties(), nullptr);
        // 30 ms is a little more than one frame, which lasts 1152 / 44100 s, about 26 ms.
        EXPECT_NEAR(duration * 1000, reference.audioProperties()->lengthInMilliseconds(), 30);
        // TagLib counts in kbit/s and the JSON in bit/s, hence the factor: 192 against 192000. For
        // the variable file, this means the average must be rounded to a whole kbit/s.
        EXPECT_EQ(mpeg.value("bitrate").toInt(), reference.audioProperties()->bitrate() * 1000);
        EXPECT_EQ(mpeg.value("first_frame_offset").toInteger(), reference.firstFrameOffset());
        const QJsonValue id3v2 = exact.value("id3v2");
        if (c.id3v2) {
            EXPECT_EQ(id3v2.toObject().value("version").toString(), c.id3v2);
            EXPECT_EQ(id3v2.toObject().value("title").toString(), "Titre v2");
            EXPECT_EQ(id3v2.toObject().value("year").toInt(), 2021);
            EXPECT_EQ(id3v2.toObject().value("track").toInt(), 7);
        } else {
            EXPECT_TRUE(id3v2.isNull());
        }

        // The text form says the same.
        const CliRun text = runCli({"info", "--exact", path});
        EXPECT_TRUE(text.out.contains("Exact : version : MPEG-1\n")) << text.out.constData();
        EXPECT_TRUE(text.out.contains("Exact : durée : 0:10\n")) << text.out.constData();
        // Works in both directions: the line must be there for a tagged file and must be missing
        // for the others.
        EXPECT_EQ(text.out.contains("ID3v2 titre : Titre v2\n"), c.id3v2 != nullptr) << text.out.constData();
    }
}

TEST_F(EncodedFilesCli, TheWindowsTextsStayAsTheyWereBesideTheExactAnalysis)
{
    // The window's reading of the first 4096 bytes estimates a VBR file's duration from its size;
    // info without --exact keeps it, and --exact only adds.
    const QString path = copy(Kind::Vbr);
    const CliRun plain = runCli({"info", path});
    const CliRun exact = runCli({"info", "--exact", path});
    ASSERT_EQ(plain.exitCode, 0);
    ASSERT_EQ(exact.exitCode, 0);
    // The plain output has to be an exact prefix of the other, so --exact may append lines but not
    // change or move one.
    EXPECT_TRUE(exact.out.startsWith(plain.out)) << exact.out.constData();
    EXPECT_FALSE(plain.out.contains("Exact"));
}

TEST_F(EncodedFilesCli, TypedJsonIsTheSameUnderAFrenchAndACLocale)
{
    // Stops before any comparison when the locale is unavailable, since the decimal comma expected
    // below depends on it.
    ASSERT_NE(frenchLocalePath(), QStringLiteral("<none>")) << "localedef could not make fr_FR.UTF-8";
    const QString v11 = copy(Kind::Id3v11Track);
    const QString picture = copy(Kind::Id3v24Picture);
    const QString noHeader = dir.filePath("zeros.mp3");
    // Built without header() or id3v1(), so there is no frame and no tag to find.
    ASSERT_TRUE(Mp3Builder(6000).writeTo(noHeader));

    CliSetup french;
    french.locale = QStringLiteral("fr_FR.UTF-8");
    french.realFrenchLocale = true;
    CliSetup c;
    c.locale = QStringLiteral("C");
    // The order of the files fixes the indexes used below: 0 has an ID3v1.1 tag, 1 an ID3v2 tag
    // with a picture, 2 neither tag nor frame header.
    const QStringList args = {"info", "--json", "--exact", v11, picture, noHeader};
    const CliRun fr = runCli(args, french);
    const CliRun inC = runCli(args, c);
    ASSERT_EQ(fr.exitCode, 0) << fr.err.constData();
    ASSERT_EQ(inC.exitCode, 0) << inC.err.constData();
    const QJsonArray a = jsonOf(fr), b = jsonOf(inC);
    // Asserted, because the loop and the lookups below count on three entries.
    ASSERT_EQ(a.size(), 3);
    ASSERT_EQ(b.size(), 3);

    // Apart from the window's texts, the two outputs are equal.
    for (int i = 0; i < 3; ++i) {
        // These are copies, so removing "display" leaves the arrays whole for the checks on the
        // localized texts that follow.
        QJsonObject x = a.at(i).toObject(), y = b.at(i).toObject();
        x.remove("display");
        y.remove("display");
        EXPECT_EQ(x, y) << i;
    }
    // The same size under both locales: only the decimal sign differs.
    EXPECT_EQ(a.at(0)["display"]["Taille"].toString(), "0,15 Mo");
    EXPECT_EQ(b.at(0)["display"]["Taille"].toString(), "0.15 Mo");

    // Stable ASCII keys outside "display", typed values.
    const QRegularExpression ascii(QStringLiteral("^[a-z0-9_]+$"));
    // Held in a std::function because a lambda has to call itself by name to go down into nested
    // objects. "display" is skipped at each level, since its keys are the window's labels, such as
    // "Taille".
    std::function<void(const QJsonObject &)> checkKeys = [&](const QJsonObject &o) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == "display")
                continue;
            EXPECT_TRUE(ascii.match(it.key()).hasMatch()) << qPrintable(it.key());
            if (it.value().isObject())
                checkKeys(it.value().toObject());
        }
    };
    const QJsonObject tagged = a.at(0).toObject();
    checkKeys(tagged);
    // keys() returns them sorted, so the list is in alphabetical order and a key added or lost
    // makes this fail.
    EXPECT_EQ(tagged.keys(),
              (QStringList{"attributes", "display", "exact", "id3v1", "mpeg", "path", "size"}));
    EXPECT_TRUE(tagged["size"].isDouble());
    // toInteger reads the value as a 64-bit integer, the type of QFileInfo::size().
    EXPECT_EQ(tagged["size"].toInteger(), QFileInfo(v11).size());
    const QJsonObject mpeg = tagged["mpeg"].toObject();
    EXPECT_EQ(mpeg["bitrate"].toInt(), 128000);
    EXPECT_EQ(mpeg["sample_rate"].toInt(), 44100);
    // This object spells the version "MPEG-1.0", while the exact analysis writes "MPEG-1"; the two
    // spellings are separate and must both stay.
    EXPECT_EQ(mpeg["version"].toString(), "MPEG-1.0");
    EXPECT_EQ(mpeg["layer"].toString(), "Layer III");
    for (const char *flag : {"crc", "copyright", "original", "padding", "private"})
        EXPECT_TRUE(mpeg[flag].isBool()) << flag;
    for (const char *number : {"frame_size", "frames", "duration"})
        EXPECT_TRUE(mpeg[number].isDouble()) << number;
    // Holds the number of keys still, so a new field in this object needs a change here.
    EXPECT_EQ(mpeg.keys().size(), 14);
    const QJsonObject id3v1 = tagged["id3v1"].toObject();
    EXPECT_EQ(id3v1["title"].toString(), "Titre");
    EXPECT_EQ(id3v1["comment"].toString(), "Un commentaire");
    EXPECT_EQ(id3v1["track"].toInt(), 5);
    EXPECT_TRUE(id3v1["genre_number"].isDouble());
    // The year stays a string: ID3v1 stores it as four characters, which need not be digits.
    EXPECT_TRUE(id3v1["year"].isString());
    const QJsonObject attributes = tagged["attributes"].toObject();
    EXPECT_EQ(attributes.keys(), (QStringList{"archive", "hidden", "read_only", "system"}));
    EXPECT_FALSE(attributes["read_only"].toBool());
    EXPECT_TRUE(tagged["exact"]["mpeg"]["duration"].isDouble());

    // A file without a tag or a header: null, not empty texts.
    const QJsonObject picturedObject = a.at(1).toObject();
    // This file has an ID3v2 tag but no ID3v1 block, and the one does not stand in for the other.
    EXPECT_TRUE(picturedObject["id3v1"].isNull());
    const QJsonObject zeros = a.at(2).toObject();
    EXPECT_TRUE(zeros["mpeg"].isNull());
    EXPECT_TRUE(zeros["exact"]["mpeg"].isNull());
    EXPECT_TRUE(zeros["id3v1"].isNull());
}

TEST_F(EncodedFilesCli, AFileWithoutAFrameHeaderSaysSoInText)
{
    const QString zeros = dir.filePath("zeros.mp3");
    ASSERT_TRUE(Mp3Builder(6000).writeTo(zeros));
    const QString good = copy(Kind::Cbr);
    const CliRun r = runCli({"info", zeros, good});
    ASSERT_EQ(r.exitCode, 0);
    const QString text = QString::fromUtf8(r.out);
    // One occurrence for two files: the file with a valid header must not get the message.
    EXPECT_EQ(text.count(QStringLiteral("Aucun en-tête MPEG trouvé dans les 4096 premiers octets\n")), 1)
        << qPrintable(text);
    // The message belongs to the first file, so it has to come before the path of the second. The
    // count above matters here too: a missing message would give -1, which passes this comparison.
    EXPECT_LT(text.indexOf(QStringLiteral("Aucun en-tête")), text.indexOf(good));
}

TEST_F(EncodedFilesCli, TagWritesTheId3v2TagThatPlayersRead)
{
    for (const Kind kind : {Kind::Id3v23Picture, Kind::Id3v24Picture}) {
        const QString path = copy(kind);
        SCOPED_TRACE(path.toStdString());
        // Kept to compare the audio at the end, as the whole file is expected to change.
        const QByteArray before = fileBytes(path);
        // The snowman has no place in Windows-1252, the encoding named in the warning for ID3v1.
        // The command warns on standard error but still succeeds, since ID3v2 can hold the full
        // title.
        const CliRun r = runCli({"tag", "--title", "Été ☃ et une suite de plus de trente caractères",
                                 "--artist", "Quelqu'un", "--track", "3", "--genre", "rock", path});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Windows-1252"))) << r.err.constData();

        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        ASSERT_TRUE(file.isValid());
        ASSERT_TRUE(file.hasID3v2Tag());
        TagLib::ID3v2::Tag *tag = file.ID3v2Tag();
        EXPECT_EQ(QString::fromUtf8(tag->title().toCString(true)),
                  QStringLiteral("Été ☃ et une suite de plus de trente caractères"));
        EXPECT_EQ(QString::fromUtf8(tag->artist().toCString(true)), QStringLiteral("Quelqu'un"));
        EXPECT_EQ(QString::fromUtf8(tag->album().toCString(true)),
                  QStringLiteral("Album v2")); // not given: kept
        EXPECT_EQ(tag->track(), 3u);
        // Given as "rock", stored under the standard spelling "Rock".
        EXPECT_EQ(QString::fromUtf8(tag->genre().toCString(true)), QStringLiteral("Rock"));
        // The tag keeps its version: a 2.3 tag is not turned into 2.4, nor the other way round.
        EXPECT_EQ(tag->header()->majorVersion(), kind == Kind::Id3v23Picture ? 3u : 4u);
        const TagLib::ID3v2::FrameList pictures = tag->frameListMap()["APIC"];
        // Exactly one picture: neither lost nor doubled by the rewrite. The front() below also
        // needs the list not to be empty.
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(static_cast<TagLib::ID3v2::AttachedPictureFrame *>(pictures.front())->picture().size(),
                  unsigned(EncodedFiles::PictureBytes));

        const auto id3v1 = readId3v1(path);
        ASSERT_TRUE(id3v1.has_value());
        // The ID3v1 title has 30 places. The snowman becomes "?", and the cut falls just after
        // "plus de ", whose final space is the thirtieth character and is not part of the text
        // read back.
        EXPECT_EQ(id3v1->title, QStringLiteral("Été ? et une suite de plus de"));
        EXPECT_EQ(id3v1->track, 3);
        // 17 is Rock in the ID3v1 genre list.
        EXPECT_EQ(id3v1->genre, 17);
        // Comparing whole files would fail, since both tags have changed; without them, the audio
        // must be identical.
        EXPECT_EQ(audioOf(fileBytes(path)), audioOf(before));
    }
}

TEST_F(EncodedFilesCli, V1OnlyLeavesTheId3v2TagAsItWas)
{
    const QString path = copy(Kind::Id3v23Picture);
    const QByteArray before = fileBytes(path);
    const CliRun r = runCli({"tag", "--v1-only", "--title", "Seulement v1", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QByteArray after = fileBytes(path);
    // The old file must be an intact prefix of the new one, ID3v2 tag and picture included. The
    // growth of 128 bytes is the ID3v1 block appended at the end.
    EXPECT_EQ(after.left(before.size()), before);
    EXPECT_EQ(after.size(), before.size() + 128);
    EXPECT_EQ(readId3v1(path)->title, QStringLiteral("Seulement v1"));
}

TEST_F(EncodedFilesCli, TagWithoutAFieldIsAUsageErrorAndTouchesNothing)
{
    const QString tagless = copy(Kind::Cbr);
    const QString tagged = copy(Kind::Id3v11Track);
    const QByteArray tagless0 = fileBytes(tagless), tagged0 = fileBytes(tagged);
    // One run with both files, then one with --v1-only: that option does not count as a field to
    // write.
    for (const QStringList &args :
         {QStringList{"tag", tagless, tagged}, QStringList{"tag", "--v1-only", tagless}}) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Aucun champ à écrire")))
            << r.err.constData();
    }
    // ID3v1.1 keeps the track in one byte, so 255 is the highest number and 256 the first to be
    // refused.
    const CliRun bad = runCli({"tag", "--track", "256", tagged});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(bad.err).contains(QStringLiteral("Numéro de piste invalide")))
        << bad.err.constData();
    // Compared after all three refused runs, so a write by one of them would show here.
    EXPECT_EQ(fileBytes(tagless), tagless0);
    EXPECT_EQ(fileBytes(tagged), tagged0);
}

TEST_F(EncodedFilesCli, TagKeepsTheTrackNumberUnlessTheCommentNeedsItsPlace)
{
    struct Case {
        QStringList options;
        int track;
        const char *comment;
    };
    // ID3v1.1 takes the last two of the comment's 30 bytes for a zero and the track number, which
    // leaves 28. A comment of 28 characters therefore keeps track 5, and one of 29 pushes it out,
    // giving 0. Accented letters count as one, as in Windows-1252. An explicit --track replaces
    // the number, and 0 clears it, without touching the comment.
    const Case cases[] = {
        {{"--title", "Nouveau"}, 5, "Un commentaire"},
        {{"--comment", "Vingt-huit caractères pile !"}, 5, "Vingt-huit caractères pile !"},
        {{"--comment", "Vingt-neuf caractères, voilà!"}, 0, "Vingt-neuf caractères, voilà!"},
        {{"--track", "12"}, 12, "Un commentaire"},
        {{"--track", "0"}, 0, "Un commentaire"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QString path = copy(Kind::Id3v11Track);
        const CliRun r = runCli(QStringList{"tag"} + c.options + QStringList{path});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const auto tag = readId3v1(path);
        ASSERT_TRUE(tag.has_value());
        EXPECT_EQ(tag->track, c.track);
        EXPECT_EQ(tag->comment, QString::fromUtf8(c.comment));
        // The title changes only in the row that sets it; in the others it must survive the
        // rewrite of the block.
        EXPECT_EQ(tag->title,
                  c.options.first() == "--title" ? QStringLiteral("Nouveau") : QStringLiteral("Titre"));
    }
}

TEST_F(EncodedFilesCli, AFileChangedSinceItWasReadIsNotWritten)
{
    // Another program cuts or replaces the file between the reading of its tag and the write.
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both ? "ID3v2 and ID3v1" : "ID3v1");
        const QString path = copy(both ? Kind::Id3v24Picture : Kind::Id3v11Track);
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Records what the file was when it was "read"; the writers get this identity to compare
        // with the file they find.
        const FileIdentity read = FileIdentity::of(st);
        // Cutting the file to half its size after the identity was taken plays the part of the
        // other program.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), st.st_size / 2), 0);
        const QByteArray cut = fileBytes(path);
        TagChange change;
        change.title = QStringLiteral("Trop tard");
        // Without an existing tag to start from, the block holds just the title of the change.
        const Id3v1Tag id3v1 = change.appliedTo(std::nullopt);
        // The pass with ID3v2 goes through writeBothTags and the other through writeId3v1, so both
        // writers must notice the change.
        const TagWriteResult result =
            both ? writeBothTags(path, change, id3v1, read).result : writeId3v1(path, id3v1, read);
        EXPECT_EQ(result, TagWriteResult::Changed);
        // The result code is not enough: the cut file must keep the bytes the other program left.
        EXPECT_EQ(fileBytes(path), cut);
        // Hidden files are listed too, so a leftover temporary file whose name starts with a dot
        // would be counted.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << "no temporary file left";
        // The next pass expects to find a single file in the folder, so this one has to go.
        QFile::remove(path);
    }
}

TEST_F(EncodedFilesCli, TagSaysWhyAPathNamesNoFile)
{
    const QString a = dir.filePath("boucle-a.mp3"), b = dir.filePath("boucle-b.mp3");
    // symlink takes the target first and does not need it to exist, so a can point to b before b
    // is made. The second link closes the loop.
    ASSERT_EQ(::symlink(QFile::encodeName(b).constData(), QFile::encodeName(a).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
    const QString file = copy(Kind::Cbr);
    struct Case {
        QString path;
        const char *reason;
    };
    // Three ways for a path to lead nowhere, each with its own reason: a loop of links, a missing
    // name, and a regular file used as if it were a folder.
    const Case cases[] = {
        {a, "trop de liens symboliques"},
        {dir.filePath("absent.mp3"), "fichier introuvable"},
        {file + QStringLiteral("/x.mp3"), "n'est pas un dossier"},
    };
    for (const Case &c : cases) {
        const CliRun r = runCli({"tag", "--title", "x", c.path});
        // The arguments are well formed, so this is a failure of the work, 1, and not a usage
        // error, 2.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.reason))) << r.err.constData();
    }
}
