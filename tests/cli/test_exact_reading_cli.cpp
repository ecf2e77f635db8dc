// info --exact on the files people have: a VBR file without a Xing frame is walked frame by frame,
// a CBR file keeps its estimate only when its end agrees, an APE tag is not audio, the mode is the
// audio frames' own, the year comes from TDRC, TYER or TDRL, and a Xing/VBRI header whose counts
// cannot be this file's is not believed. Also tag --year, which takes only what the year box takes.
#include "CliRun.h"
#include "EncodedFilesTest.h"
#include "FileBytes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <gtest/gtest.h>

namespace
{

using EncodedFiles::Kind;

class ExactReadingCli : public EncodedFilesTest
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        return writeBytes(path, bytes) ? path : QString();
    }

    // The "exact" object that info --json --exact prints for path.
    static QJsonObject exactOf(const QString &path)
    {
        const CliRun r = runCli({"info", "--json", "--exact", path});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QJsonDocument::fromJson(r.out).array().at(0).toObject().value("exact").toObject();
    }
    static QJsonObject mpegOf(const QString &path) { return exactOf(path).value("mpeg").toObject(); }
};

// The offset of the Xing/Info identifier in bytes (a lame file: MPEG-1, two channels, no CRC).
qsizetype xingAt(const QByteArray &bytes)
{
    return bytes.indexOf("Xing") >= 0 ? bytes.indexOf("Xing") : bytes.indexOf("Info");
}

void putBigEndian32(QByteArray &bytes, qsizetype at, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    bytes.replace(at, 4, reinterpret_cast<const char *>(&big), 4);
}

// An APE v2 tag with a header, one item of valueBytes, and its footer.
QByteArray apeTag(int valueBytes)
{
    auto le32 = [](quint32 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&v), 4);
    };
    const QByteArray items =
        le32(quint32(valueBytes)) + le32(0) + QByteArray("Title", 6) + QByteArray(valueBytes, 'x');
    const quint32 size = quint32(items.size() + 32);
    const QByteArray header =
        "APETAGEX" + le32(2000) + le32(size) + le32(1) + le32(0xA0000000u) + QByteArray(8, '\0');
    const QByteArray footer =
        "APETAGEX" + le32(2000) + le32(size) + le32(1) + le32(0x80000000u) + QByteArray(8, '\0');
    return header + items + footer;
}

} // namespace

TEST_F(ExactReadingCli, AVbrFileWithoutAXingFrameIsWalkedFrameByFrame)
{
    // lame -V2 -t writes the same frames as lame -V2 without its Xing frame (as it does to a pipe):
    // the walk must find what the Xing frame says, not the first frame's bit rate over the size.
    const QJsonObject walked = mpegOf(copy(Kind::VbrWithoutXing));
    const QJsonObject xing = mpegOf(copy(Kind::Vbr));
    EXPECT_TRUE(walked.value("vbr_header").isNull());
    EXPECT_EQ(xing.value("vbr_header").toString(), "Xing");
    EXPECT_EQ(walked.value("frames").toInt(), xing.value("frames").toInt());
    EXPECT_EQ(walked.value("duration").toDouble(), xing.value("duration").toDouble());
    // 441000 samples encoded: within 50 ms, lame's delay and padding included.
    EXPECT_NEAR(walked.value("duration").toDouble(), double(EncodedFiles::Seconds), 0.05);
    // The average over the frames (the Xing frame's own 417 bytes aside).
    EXPECT_NEAR(walked.value("bitrate").toInt(), xing.value("bitrate").toInt(), 1000);
    EXPECT_EQ(walked.value("channel_mode").toString(), "Joint Stereo");
    const CliRun text = runCli({"info", "--exact", copy(Kind::VbrWithoutXing)});
    EXPECT_TRUE(text.out.contains(" kbit/s (moyen)\n")) << text.out.constData();
}

TEST_F(ExactReadingCli, ACbrFileKeepsItsEstimateOnlyWhenItsEndAgrees)
{
    const QByteArray at192 = readBytes(copy(Kind::CbrWithoutInfo));
    const QByteArray at128 = readBytes(copy(Kind::Cbr128WithoutInfo));
    ASSERT_FALSE(at192.isEmpty());
    ASSERT_FALSE(at128.isEmpty());
    const double seconds192 = mpegOf(write("192.mp3", at192)).value("duration").toDouble();
    const double seconds128 = mpegOf(write("128.mp3", at128)).value("duration").toDouble();
    EXPECT_NEAR(seconds192, double(EncodedFiles::Seconds), 0.05);
    EXPECT_NEAR(seconds128, double(EncodedFiles::Seconds), 0.05);

    // Two constant-rate streams one after the other: the first frames agree, the end does not,
    // so the frames are walked (the estimate from 192 kbit/s would give 16.7 s).
    const QJsonObject joined = mpegOf(write("joint.mp3", at192 + at128));
    EXPECT_NEAR(joined.value("duration").toDouble(), seconds192 + seconds128, 0.002);
    EXPECT_NEAR(joined.value("bitrate").toInt(), 160000, 2000);

    // An APE tag (with a 5 KB item) after the audio, with and without an ID3v1 block after it.
    for (const bool withId3v1 : {false, true}) {
        SCOPED_TRACE(withId3v1);
        QByteArray bytes = at192 + apeTag(5000);
        if (withId3v1)
            bytes += "TAG" + QByteArray(125, ' ');
        const QJsonObject mpeg = mpegOf(write("ape.mp3", bytes));
        EXPECT_EQ(mpeg.value("duration").toDouble(), seconds192);
        EXPECT_EQ(mpeg.value("audio_bytes").toInteger(), at192.size());
        EXPECT_EQ(mpeg.value("bitrate").toInt(), 192000);
    }
}

TEST_F(ExactReadingCli, TheModeIsTheAudioFramesOwnNotTheXingFrames)
{
    // Some encoders (ffmpeg) mark their Xing frame stereo over joint-stereo audio.
    QByteArray bytes = readBytes(copy(Kind::Vbr));
    ASSERT_TRUE(bytes.startsWith("\xFF\xFB"));
    bytes[3] = char(quint8(bytes[3]) & 0x3F); // channel mode 0: stereo
    EXPECT_EQ(mpegOf(write("stereo-xing.mp3", bytes)).value("channel_mode").toString(), "Joint Stereo");
}

TEST_F(ExactReadingCli, AXingHeaderWhoseCountsCannotBeThisFilesIsNotBelieved)
{
    const QByteArray vbr = readBytes(copy(Kind::Vbr));
    const qsizetype xing = xingAt(vbr);
    ASSERT_GT(xing, 0);
    const QJsonObject truth = mpegOf(copy(Kind::Vbr));
    struct Case {
        const char *name;
        quint32 frames, bytes; // 0: kept
    };
    const Case cases[] = {
        {"4 milliards de trames", 0xFFFFFFF0u, 0},
        {"une trame", 1, 0},
        {"plus d'octets que le fichier", 0, 0x7FFFFFFFu},
        {"trames trop nombreuses pour les octets", 200000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = vbr;
        if (c.frames != 0)
            putBigEndian32(bytes, xing + 8, c.frames);
        if (c.bytes != 0)
            putBigEndian32(bytes, xing + 12, c.bytes);
        const QJsonObject mpeg = mpegOf(write("absurde.mp3", bytes));
        EXPECT_EQ(mpeg.value("frames").toInt(), truth.value("frames").toInt());
        EXPECT_EQ(mpeg.value("duration").toDouble(), truth.value("duration").toDouble());
        EXPECT_GT(mpeg.value("bitrate").toInt(), 32000);
        EXPECT_LT(mpeg.value("bitrate").toInt(), 320000);
    }
}

TEST_F(ExactReadingCli, TheYearComesFromTdrcElseTyerElseTdrl)
{
    struct Case {
        const char *name;
        QList<QPair<const char *, const char *>> frames;
        QVariant year; // null: none
    };
    const QList<Case> cases = {
        {"TDRC", {{"TDRC", "2019-05-01"}, {"TDRL", "2001"}}, 2019},
        {"TYER seul", {{"TYER", "1987"}}, 1987},
        {"TDRL seul", {{"TDRL", "2004-02"}}, 2004},
        {"TYER avant TDRL", {{"TDRL", "2004"}, {"TYER", "1999"}}, 1999},
        {"aucun", {{"TIT2", "Titre"}}, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = copy(Kind::Cbr);
        {
            TagLib::MPEG::File file(QFile::encodeName(path).constData());
            TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
            for (const auto &[id, text] : c.frames) {
                auto *frame =
                    new TagLib::ID3v2::TextIdentificationFrame(TagLib::ByteVector(id), TagLib::String::UTF8);
                frame->setText(TagLib::String(text, TagLib::String::UTF8));
                tag->addFrame(frame);
            }
            ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4));
        }
        const QJsonValue year = exactOf(path).value("id3v2").toObject().value("year");
        if (c.year.isNull())
            EXPECT_TRUE(year.isNull());
        else
            EXPECT_EQ(year.toInt(), c.year.toInt());
    }
}

TEST_F(ExactReadingCli, TagYearTakesOnlyWhatTheYearBoxTakes)
{
    const QString path = copy(Kind::Id3v24Picture);
    {
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        ASSERT_EQ(file.ID3v2Tag()->year(), 2021u);
    }
    const QByteArray before = readBytes(path);
    for (const char *bad : {"20211", "2a0b1", "abc", "-1", " 1999", "１９９９"}) {
        SCOPED_TRACE(bad);
        const CliRun r = runCli({"tag", "--year", QString::fromUtf8(bad), path});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(
            QStringLiteral("Année invalide : « %1 »").arg(QString::fromUtf8(bad))))
            << r.err.constData();
        EXPECT_EQ(readBytes(path), before);
    }
    // Four digits or fewer are written to both tags.
    const CliRun r = runCli({"tag", "--year", "1999", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    EXPECT_EQ(file.ID3v2Tag()->year(), 1999u);
    EXPECT_EQ(file.ID3v1Tag()->year(), 1999u);
}

namespace
{

class ExactAddCli : public CliCatalogueTest
{
protected:
    // A folder holding one encoder-made file whose ID3v2 title is longer than an ID3v1 title can be.
    void SetUp() override
    {
        CliCatalogueTest::SetUp();
        QString error;
        ASSERT_FALSE(EncodedFiles::folder(&error).isEmpty()) << qPrintable(error);
        music = dir.filePath(QStringLiteral("Musique"));
        QDir().mkpath(music);
        covered = EncodedFiles::copy(Kind::Id3v23Picture, music);
        ASSERT_FALSE(covered.isEmpty());
    }
    void giveTheLongTitle()
    {
        TagLib::MPEG::File file(QFile::encodeName(covered).constData());
        file.ID3v2Tag()->setTitle(TagLib::String(title.toUtf8().constData(), TagLib::String::UTF8));
        ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3));
    }

    const QString title = QStringLiteral("Un titre ID3v2 de plus de trente caractères, gardé entier");
    QString music;
    QString covered;
};

} // namespace

TEST_F(ExactAddCli, AddExactStoresTheCompleteReading)
{
    ASSERT_NO_FATAL_FAILURE(giveTheLongTitle());
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact);
        QStringList args = {"add", "--catalogue", catalogue, "--archive", exact ? "complète" : "standard"};
        if (exact)
            args << "--exact";
        const CliRun r = runCli(args << music);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }
    const CliRun r = runCli({"list", "--catalogue", catalogue});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> rows = outputLines(r.out);
    ASSERT_EQ(rows.size(), 2);
    const QList<QByteArray> standard = rows.at(0).split('\t'), complete = rows.at(1).split('\t');
    ASSERT_EQ(complete.size(), 20);
    // Titre, Durée, Type, Mode.
    EXPECT_EQ(standard.at(1), "");
    EXPECT_EQ(complete.at(1), title.toUtf8());
    EXPECT_NE(standard.at(10), "0:10");
    EXPECT_EQ(complete.at(10), "0:10");
    EXPECT_EQ(complete.at(11), "MPEG 3.0 layer 1");
    EXPECT_EQ(complete.at(15), "44100Hz Joint Stereo");
}

TEST_F(ExactReadingCli, EveryMadeFileLastsTheSamplesEncoded)
{
    // 10 s of signal, whatever the encoding and the tags: within 50 ms, lame's delay and padding
    // (for the 22050 Hz file they are 1260 samples, 57 ms: within 60 ms there).
    struct Case {
        Kind kind;
        int sampleRate;
        const char *mode;
    };
    const Case cases[] = {
        {Kind::Cbr, 44100, "Joint Stereo"},
        {Kind::CbrWithoutInfo, 44100, "Joint Stereo"},
        {Kind::Cbr128WithoutInfo, 44100, "Joint Stereo"},
        {Kind::Vbr, 44100, "Joint Stereo"},
        {Kind::VbrWithoutXing, 44100, "Joint Stereo"},
        {Kind::Id3v23Picture, 44100, "Joint Stereo"},
        {Kind::Id3v24Picture, 44100, "Joint Stereo"},
        {Kind::Id3v11Track, 44100, "Joint Stereo"},
        {Kind::Mpeg2Mono, 22050, "Single Channel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(EncodedFiles::fileName(c.kind).toStdString());
        const QJsonObject mpeg = mpegOf(copy(c.kind));
        const double tolerance = c.sampleRate == 22050 ? 0.06 : 0.05;
        EXPECT_NEAR(mpeg.value("duration").toDouble(), double(EncodedFiles::Seconds), tolerance);
        EXPECT_GE(mpeg.value("duration").toDouble(), double(EncodedFiles::Seconds));
        EXPECT_EQ(mpeg.value("sample_rate").toInt(), c.sampleRate);
        EXPECT_EQ(mpeg.value("channel_mode").toString(), c.mode);
    }
}

TEST_F(ExactAddCli, AnUpdateWithExactReadsTheChangedFilesCompletely)
{
    ASSERT_EQ(runCli({"add", "--catalogue", catalogue, "--archive", "CD1", music}).exitCode, 0);
    // Retagged: the file changes, so the update reads it again, completely.
    ASSERT_NO_FATAL_FAILURE(giveTheLongTitle());
    const CliRun update = runCli({"add", "--catalogue", catalogue, "--update", "--exact", music});
    ASSERT_EQ(update.exitCode, 0) << update.err.constData();
    const CliRun r = runCli({"list", "--catalogue", catalogue});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> rows = outputLines(r.out);
    ASSERT_EQ(rows.size(), 1);
    const QList<QByteArray> row = rows.at(0).split('\t');
    ASSERT_EQ(row.size(), 20);
    EXPECT_EQ(row.at(0), "1");
    EXPECT_EQ(row.at(1), title.toUtf8());
    EXPECT_EQ(row.at(10), "0:10");
}
