// The analyser object over real files: refresh, the ReadComplete signal, the reset on a new
// filename, files that cannot be analysed, and the time conversion.
#include "clsMP3.h"
#include "Mp3Builder.h"
#include "TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kWorked("\xFF\xFB\x90\x64", 4);

class ClsMp3 : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(ClsMp3, RefreshAnalysesTheFileAndSignalsTheResult)
{
    ASSERT_TRUE(Mp3Builder(4000000).header(0, kWorked).writeTo(path("a.mp3")));
    clsMP3 mp3;
    QSignalSpy spy(&mp3, &clsMP3::ReadComplete);
    mp3.setFilename(path("a.mp3"));
    EXPECT_EQ(mp3.filename(), path("a.mp3"));
    EXPECT_TRUE(mp3.refresh());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(mp3.FileSize(), 4000000);
    EXPECT_EQ(mp3.Version(), 3);
    EXPECT_EQ(mp3.VersionText(), "MPEG-1.0");
    EXPECT_EQ(mp3.Layer(), 1);
    EXPECT_EQ(mp3.LayerText(), "Layer III");
    EXPECT_FALSE(mp3.CRCProtected());
    EXPECT_EQ(mp3.Bitrate(), 128000);
    EXPECT_EQ(mp3.Frequency(), 44100);
    EXPECT_EQ(mp3.ChannelMode(), 1);
    EXPECT_EQ(mp3.ChannelModeText(), "Joint Stereo");
    EXPECT_EQ(mp3.ChannelModeExtention(), 2);
    EXPECT_FALSE(mp3.Copyright());
    EXPECT_TRUE(mp3.original());
    EXPECT_EQ(mp3.Emphasis(), 0);
    EXPECT_EQ(mp3.EmphasisText(), "None");
    EXPECT_EQ(mp3.FrameSize(), 417);
    EXPECT_EQ(mp3.frames(), 9592);
    EXPECT_EQ(mp3.seconds(), 249);
    EXPECT_EQ(mp3.Time().time(), QTime(0, 4, 9));
}

TEST_F(ClsMp3, FilesThatCannotBeAnalysed)
{
    // Each gives false, one ReadComplete(false), and FileSize 0.
    ASSERT_TRUE(Mp3Builder(4095).header(0, kWorked).writeTo(path("short.mp3")));
    ASSERT_TRUE(writeBytes(path("empty.mp3"), QByteArray()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));
    const QString cases[] = {path("short.mp3"), path("empty.mp3"), path("missing.mp3"), path("folder.mp3"),
                             QString()};
    for (const QString &p : cases) {
        clsMP3 mp3;
        QSignalSpy spy(&mp3, &clsMP3::ReadComplete);
        mp3.setFilename(p);
        EXPECT_FALSE(mp3.refresh()) << qPrintable(p);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_FALSE(spy.at(0).at(0).toBool());
        EXPECT_EQ(mp3.FileSize(), 0) << qPrintable(p);
        EXPECT_EQ(mp3.Bitrate(), 0);
        EXPECT_TRUE(mp3.LayerText().isEmpty());
    }
}

TEST_F(ClsMp3, ANewFilenameClearsTheValuesAndAFailedRefreshLeavesNoOldValue)
{
    ASSERT_TRUE(Mp3Builder(4000000).header(0, kWorked).writeTo(path("a.mp3")));
    ASSERT_TRUE(Mp3Builder(100000).writeTo(path("silence.mp3")));
    clsMP3 mp3;
    mp3.setFilename(path("a.mp3"));
    ASSERT_TRUE(mp3.refresh());
    mp3.setFilename(path("other.mp3"));
    EXPECT_EQ(mp3.Bitrate(), 0);
    EXPECT_EQ(mp3.FileSize(), 0);
    EXPECT_TRUE(mp3.VersionText().isEmpty());

    mp3.setFilename(path("a.mp3"));
    ASSERT_TRUE(mp3.refresh());
    mp3.setFilename(path("silence.mp3"));
    EXPECT_FALSE(mp3.refresh());
    EXPECT_EQ(mp3.FileSize(), 100000);
    EXPECT_EQ(mp3.Version(), 0);
    EXPECT_EQ(mp3.seconds(), 0);
    EXPECT_TRUE(mp3.ChannelModeText().isEmpty());
}

TEST_F(ClsMp3, RefreshRereadsTheFile)
{
    ASSERT_TRUE(Mp3Builder(4000000).header(0, kWorked).writeTo(path("a.mp3")));
    clsMP3 mp3;
    mp3.setFilename(path("a.mp3"));
    ASSERT_TRUE(mp3.refresh());
    ASSERT_TRUE(Mp3Builder(1000000).header(0, QByteArray("\xFF\xFB\x94\x64", 4)).writeTo(path("a.mp3")));
    ASSERT_TRUE(mp3.refresh());
    EXPECT_EQ(mp3.Frequency(), 48000);
    EXPECT_EQ(mp3.seconds(), 80);
}

TEST_F(ClsMp3, FileOverFourGiBKeepsItsSize)
{
    const qint64 size = 5LL * 1024 * 1024 * 1024;
    ASSERT_TRUE(Mp3Builder(size).header(0, kWorked).writeTo(path("big.mp3")));
    clsMP3 mp3;
    mp3.setFilename(path("big.mp3"));
    EXPECT_TRUE(mp3.refresh());
    EXPECT_EQ(mp3.FileSize(), size);
    EXPECT_EQ(mp3.frames(), 12874602);
    EXPECT_EQ(mp3.seconds(), 334405);
}

TEST(ClsMp3Time, ConvertSeconds)
{
    EXPECT_EQ(clsMP3::ConvertSeconds(3725).time(), QTime(1, 2, 5));
    EXPECT_EQ(clsMP3::ConvertSeconds(0).time(), QTime(0, 0, 0));
    EXPECT_EQ(clsMP3::ConvertSeconds(0).date(), QDate(1899, 12, 30));
    // A day and more: the date moves on, the time of day wraps.
    EXPECT_EQ(clsMP3::ConvertSeconds(86400 + 59).time(), QTime(0, 0, 59));
    EXPECT_EQ(clsMP3::ConvertSeconds(86400 + 59).date(), QDate(1899, 12, 31));
}

} // namespace
