// The analyser object over real files: refresh, the ReadComplete signal, the reset on a new
// filename, files that cannot be analysed, and the time conversion.
#include "Mp3Builder.h"
#include "TestFiles.h"
#include "clsMP3.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Runs the analyser over files made in a temporary folder and compares everything it reports with
// one expected record. A case pairs a function that creates the file with the values to find, and
// expectValues reads them back through the getters. The order matters: setFilename clears the old
// values, then refresh reads the file, returns whether it succeeded and sends the same answer in
// one ReadComplete signal. The conversion of seconds to a date and time is checked apart, without
// a file.
const QByteArray kWorked("\xFF\xFB\x90\x64", 4);

// Every value the analyser reports after a refresh.
struct Values {
    // What refresh returns and ReadComplete carries. expectValues does not look at it, so the
    // tests check it themselves.
    bool ok;
    qint64 fileSize;
    int version, layer;
    const char *versionText, *layerText;
    bool crc;
    qint32 bitrate, frequency;
    int mode, modeExtension;
    const char *modeText;
    bool copyright, original;
    int emphasis;
    const char *emphasisText;
    qint32 frameSize;
    qint64 frames, seconds;
    QTime time;
};

// The time is midnight, QTime(0, 0), and not a null QTime(), which would compare as different.
const Values kNothing{false, 0,  0,     0,     "", "", false, 0, 0, 0,
                      0,     "", false, false, 0,  "", 0,     0, 0, QTime(0, 0)};

struct FileCase {
    const char *name;
    std::function<bool(const QString &path)> make; // creates what the path names (nothing: missing)
    Values expected;
};

void expectValues(const clsMP3 &mp3, const Values &v)
{
    EXPECT_EQ(mp3.FileSize(), v.fileSize);
    EXPECT_EQ(mp3.Version(), v.version);
    EXPECT_EQ(mp3.VersionText(), v.versionText);
    EXPECT_EQ(mp3.Layer(), v.layer);
    EXPECT_EQ(mp3.LayerText(), v.layerText);
    EXPECT_EQ(mp3.CRCProtected(), v.crc);
    EXPECT_EQ(mp3.Bitrate(), v.bitrate);
    EXPECT_EQ(mp3.Frequency(), v.frequency);
    EXPECT_EQ(mp3.ChannelMode(), v.mode);
    EXPECT_EQ(mp3.ChannelModeExtention(), v.modeExtension);
    EXPECT_EQ(mp3.ChannelModeText(), v.modeText);
    EXPECT_EQ(mp3.Copyright(), v.copyright);
    EXPECT_EQ(mp3.original(), v.original);
    EXPECT_EQ(mp3.Emphasis(), v.emphasis);
    EXPECT_EQ(mp3.EmphasisText(), v.emphasisText);
    EXPECT_EQ(mp3.FrameSize(), v.frameSize);
    EXPECT_EQ(mp3.frames(), v.frames);
    EXPECT_EQ(mp3.seconds(), v.seconds);
    // The time of day alone is compared, so whole days are lost here: the 5 GiB case lasts more
    // than three days and shows 20:53:25. Its seconds field holds the full length.
    EXPECT_EQ(mp3.Time().time(), v.time);
}

// GoogleTest makes a new fixture for each test, so no test finds the files of another.
class ClsMp3 : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(ClsMp3, RefreshReportsTheFileWhateverCameBefore)
{
    // The size and header are captured by copy because the returned function runs long after this
    // call has ended.
    auto mp3File = [](qint64 size, const QByteArray &header) {
        return [=](const QString &p) { return Mp3Builder(size).header(0, header).writeTo(p); };
    };
    // In the first case a frame is 144 x 128000 / 44100 = 417.96, cut to 417 bytes; 4000000 / 417
    // gives 9592 frames, and 9592 / 38.5 gives 249 s, or 4:09. A file without a header still
    // reports its size, while one of 4095 bytes reports nothing, not even that, although its
    // header is good.
    const FileCase cases[] = {
        {"worked example",
         mp3File(4000000, kWorked),
         {true, 4000000,        3,     1,    "MPEG-1.0", "Layer III", false, 128000, 44100, 1,
          2,    "Joint Stereo", false, true, 0,          "None",      417,   9592,   249,   QTime(0, 4, 9)}},
        // L = 384; 1000000 / 384 = 2604.2; 2604 / 32.5 = 80.1
        {"48 kHz",
         mp3File(1000000, QByteArray("\xFF\xFB\x94\x64", 4)),
         {true, 1000000,        3,     1,    "MPEG-1.0", "Layer III", false, 128000, 48000, 1,
          2,    "Joint Stereo", false, true, 0,          "None",      384,   2604,   80,    QTime(0, 1, 20)}},
        // 5 GiB (sparse): 5368709120 / 417 = 12874602.2; / 38.5 = 334405.3 s, 3 days and 20:53:25.
        {"over 4 GiB", mp3File(5LL << 30, kWorked), {true,       5LL << 30,   3,      1,
                                                     "MPEG-1.0", "Layer III", false,  128000,
                                                     44100,      1,           2,      "Joint Stereo",
                                                     false,      true,        0,      "None",
                                                     417,        12874602,    334405, QTime(20, 53, 25)}},
        // No header anywhere: only the size is known.
        {"no header",
         [](const QString &p) { return Mp3Builder(100000).writeTo(p); },
         {false, 100000, 0, 0, "", "", false, 0, 0, 0, 0, "", false, false, 0, "", 0, 0, 0, QTime(0, 0)}},
        {"4095 bytes", mp3File(4095, kWorked), kNothing},
        {"empty", [](const QString &p) { return writeBytes(p, QByteArray()); }, kNothing},
        {"missing", [](const QString &) { return true; }, kNothing},
        {"folder", [](const QString &p) { return QDir().mkdir(p); }, kNothing},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name is also the file's name, so a case cannot find the file of the one
        // before.
        const QString file = path(c.name);
        ASSERT_TRUE(c.make(file));
        // A new analyser, and one that has just analysed another file: the same values.
        ASSERT_TRUE(
            Mp3Builder(4000000).header(0, QByteArray("\xFF\xF3\x80\xC0", 4)).writeTo(path("before.mp3")));
        clsMP3 used;
        used.setFilename(path("before.mp3"));
        // It must succeed, or the used analyser would have no old values to leave behind and would
        // test nothing more than the new one.
        ASSERT_TRUE(used.refresh());
        clsMP3 fresh;
        for (clsMP3 *mp3 : {&fresh, &used}) {
            SCOPED_TRACE(mp3 == &fresh ? "new analyser" : "analyser used before");
            // Attached before setFilename, so the count of one covers both calls.
            QSignalSpy spy(mp3, &clsMP3::ReadComplete);
            mp3->setFilename(file);
            EXPECT_EQ(mp3->filename(), file);
            EXPECT_EQ(mp3->refresh(), c.expected.ok);
            // Stops here when no signal came, since at(0) below needs one.
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.at(0).at(0).toBool(), c.expected.ok);
            expectValues(*mp3, c.expected);
        }
    }
}

TEST_F(ClsMp3, AnEmptyFilenameIsNoFile)
{
    clsMP3 mp3;
    QSignalSpy spy(&mp3, &clsMP3::ReadComplete);
    mp3.setFilename(QString());
    EXPECT_FALSE(mp3.refresh());
    // A failed refresh still sends its signal, so a listener waiting for the end is told.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    expectValues(mp3, kNothing);
}

TEST_F(ClsMp3, ANewFilenameClearsTheValuesBeforeAnyRefresh)
{
    ASSERT_TRUE(Mp3Builder(4000000).header(0, kWorked).writeTo(path("a.mp3")));
    clsMP3 mp3;
    mp3.setFilename(path("a.mp3"));
    ASSERT_TRUE(mp3.refresh());
    // No such file exists and refresh is not called again, so the cleared values can come only
    // from setFilename.
    mp3.setFilename(path("other.mp3"));
    expectValues(mp3, kNothing);
}

TEST_F(ClsMp3, RefreshRereadsTheFile)
{
    ASSERT_TRUE(Mp3Builder(4000000).header(0, kWorked).writeTo(path("a.mp3")));
    clsMP3 mp3;
    mp3.setFilename(path("a.mp3"));
    ASSERT_TRUE(mp3.refresh());
    // Same path, other content, and no setFilename in between: values kept from the first read
    // would show 44100 Hz and 249 s.
    ASSERT_TRUE(Mp3Builder(1000000).header(0, QByteArray("\xFF\xFB\x94\x64", 4)).writeTo(path("a.mp3")));
    ASSERT_TRUE(mp3.refresh());
    EXPECT_EQ(mp3.Frequency(), 48000);
    EXPECT_EQ(mp3.seconds(), 80);
}

TEST(ClsMp3Time, ConvertSeconds)
{
    struct Case {
        qint64 seconds;
        QDate date;
        QTime time;
    };
    // Day zero is 30 December 1899, as in OLE Automation dates. 3725 = 3600 + 2 x 60 + 5 gives
    // 1:02:05.
    const Case cases[] = {
        {0, QDate(1899, 12, 30), QTime(0, 0, 0)},
        {3725, QDate(1899, 12, 30), QTime(1, 2, 5)},
        {86399, QDate(1899, 12, 30), QTime(23, 59, 59)},
        // A day and more: the date moves on, the time of day wraps.
        {86400 + 59, QDate(1899, 12, 31), QTime(0, 0, 59)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(clsMP3::ConvertSeconds(c.seconds).date(), c.date) << c.seconds;
        EXPECT_EQ(clsMP3::ConvertSeconds(c.seconds).time(), c.time) << c.seconds;
    }
}

} // namespace
