// The frame-header scan and decoding on byte blocks: the worked examples, the halving and rounding
// rules, the rejected candidates and the end of the block.
#include "Mp3Header.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

struct Expected {
    int version, layer;
    bool crc;
    qint32 bitrate, frequency;
    int mode;
    qint32 frameSize;
    qint64 frames, seconds;
    bool ok;
};

struct DecodeCase {
    const char *name;
    QByteArray block;
    qint64 fileSize;
    Expected e;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class DecodeTable : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeTable, GivesTheValuesOfTheFirstAcceptedHeader)
{
    const DecodeCase &c = GetParam();
    Mp3Header h;
    const bool ok = h.decode(c.block.constData(), c.block.size(), c.fileSize);
    EXPECT_EQ(ok, c.e.ok);
    EXPECT_EQ(h.success(), c.e.ok);
    EXPECT_EQ(h.Version, c.e.version);
    EXPECT_EQ(h.Layer, c.e.layer);
    EXPECT_EQ(h.CRCProtected, c.e.crc);
    EXPECT_EQ(h.Bitrate, c.e.bitrate);
    EXPECT_EQ(h.Frequency, c.e.frequency);
    EXPECT_EQ(h.ChannelMode, c.e.mode);
    EXPECT_EQ(h.FrameSize, c.e.frameSize);
    EXPECT_EQ(h.frames, c.e.frames);
    EXPECT_EQ(h.seconds, c.e.seconds);
}

const QByteArray kWorked("\xFF\xFB\x90\x64", 4); // MPEG-1 Layer III 128 kbit/s 44100 Hz joint stereo

INSTANTIATE_TEST_SUITE_P(
    Headers, DecodeTable,
    ::testing::Values(
        // L = 144 * 128000 / 44100 = 417.96; 4000000 / 417 = 9592.3; 9592 / 38.5 = 249.1
        DecodeCase{"WorkedExample",
                   blockWith(0, kWorked),
                   4000000,
                   {3, 1, false, 128000, 44100, 1, 417, 9592, 249, true}},
        // L = 384; 1000000 / 384 = 2604.2; 2604 / 32.5 = 80.1
        DecodeCase{"Mpeg1At48k",
                   blockWith(0, QByteArray("\xFF\xFB\x94\x64", 4)),
                   1000000,
                   {3, 1, false, 128000, 48000, 1, 384, 2604, 80, true}},
        // MPEG-2 Layer III single channel 22050 Hz 64 kbit/s: 417.96 -> 417 / 2 = 208.5
        DecodeCase{"Mpeg2SingleChannelHalved",
                   blockWith(0, QByteArray("\xFF\xF3\x80\xC0", 4)),
                   1000000,
                   {2, 1, false, 64000, 22050, 3, 208, 4808, 125, true}},
        // MPEG-2.5 joint stereo 11025 Hz 64 kbit/s: 835.9 -> 835 / 2 = 417.5 -> 417 / 2 = 208.5
        DecodeCase{"Mpeg25JointStereoHalvedTwice",
                   blockWith(0, QByteArray("\xFF\xE3\x80\x40", 4)),
                   1000000,
                   {0, 1, false, 64000, 11025, 1, 208, 4808, 125, true}},
        // MPEG-2 joint stereo is halved once only: 417.96 -> 208.5
        DecodeCase{"Mpeg2JointStereoHalvedOnce",
                   blockWith(0, QByteArray("\xFF\xF3\x80\x40", 4)),
                   1000000,
                   {2, 1, false, 64000, 22050, 1, 208, 4808, 125, true}},
        // MPEG-2 stereo: no halving. 417.96 -> 417
        DecodeCase{"Mpeg2StereoNotHalved",
                   blockWith(0, QByteArray("\xFF\xF3\x80\x00", 4)),
                   1000000,
                   {2, 1, false, 64000, 22050, 0, 417, 2398, 62, true}},
        // Layer I with padding, 128 kbit/s 48000 Hz: (12 * 128000 / 48000 + 1) * 4 = 132
        DecodeCase{"LayerIWithPadding",
                   blockWith(0, QByteArray("\xFF\xFF\x46\x00", 4)),
                   1000000,
                   {3, 3, false, 128000, 48000, 0, 132, 7576, 233, true}},
        // Layer II with the padding bit: no padding byte. 144 * 128000 / 44100 = 417.96
        DecodeCase{"LayerIIPaddingNotAdded",
                   blockWith(0, QByteArray("\xFF\xFD\x82\x00", 4)),
                   1000000,
                   {3, 2, false, 128000, 44100, 0, 417, 2398, 62, true}},
        // CRC protected (protection bit 0), 32000 Hz: 144 * 128000 / 32000 = 576; 27.8 frames/s
        DecodeCase{"CrcAt32k",
                   blockWith(0, QByteArray("\xFF\xFA\x98\x00", 4)),
                   1000000,
                   {3, 1, true, 128000, 32000, 0, 576, 1736, 62, true}},
        // Frames rounded halves to even: 1000128 / 384 = 2604.5 -> 2604; 1000512 / 384 = 2605.5 -> 2606
        DecodeCase{"FramesHalfDown",
                   blockWith(0, QByteArray("\xFF\xFB\x94\x64", 4)),
                   1000128,
                   {3, 1, false, 128000, 48000, 1, 384, 2604, 80, true}},
        DecodeCase{"FramesHalfUp",
                   blockWith(0, QByteArray("\xFF\xFB\x94\x64", 4)),
                   1000512,
                   {3, 1, false, 128000, 48000, 1, 384, 2606, 80, true}},
        // The shifted sync: 3F FE at k gives the header bytes k+2..k+4.
        DecodeCase{"ShiftedSync",
                   blockWith(10, QByteArray("\x3F\xFE\xFB\x90\x64", 5)),
                   4000000,
                   {3, 1, false, 128000, 44100, 1, 417, 9592, 249, true}},
        // Bit-rate index 0 rejected at 0; the scan resumes at 5 and misses the header at 3. The
        // rejected candidate's values stay.
        DecodeCase{"RejectedSkipsFourOffsets",
                   blockWith(0, QByteArray("\xFF\xFB\x00\xFF\xFB\x90\x64", 7)),
                   4000000,
                   {3, 1, false, 0, 44100, 0, 0, 0, 0, false}},
        DecodeCase{"RejectedThenHeaderAtFive",
                   blockWith(0, QByteArray("\xFF\xFB\x00\x00\x00\xFF\xFB\x90\x64", 9)),
                   4000000,
                   {3, 1, false, 128000, 44100, 1, 417, 9592, 249, true}},
        // Bit-rate index 15 and rate index 3 are rejected as well.
        DecodeCase{"BitrateIndex15",
                   blockWith(0, QByteArray("\xFF\xFB\xF0\x64", 4)),
                   4000000,
                   {3, 1, false, 0, 44100, 0, 0, 0, 0, false}},
        DecodeCase{"RateIndex3",
                   blockWith(0, QByteArray("\xFF\xFB\x9C\x64", 4)),
                   4000000,
                   {3, 1, false, 128000, 99999, 0, 0, 0, 0, false}},
        // A reserved layer has bit rate 0 whatever the index.
        DecodeCase{"ReservedLayer",
                   blockWith(0, QByteArray("\xFF\xF9\x90\x64", 4)),
                   4000000,
                   {3, 0, false, 0, 44100, 0, 0, 0, 0, false}},
        // Reserved version with Layer III: rate 0, the frame length divides by zero: the values set
        // so far remain (mode included), no frame size.
        DecodeCase{"ReservedVersionEndsAtDivision",
                   blockWith(0, QByteArray("\xFF\xEB\x90\x64", 4)),
                   4000000,
                   {1, 1, false, 128000, 0, 1, 0, 0, 0, false}},
        // A header that ends on the last byte of the block is taken.
        DecodeCase{"HeaderEndingOnLastByte",
                   blockWith(4092, kWorked),
                   4000000,
                   {3, 1, false, 128000, 44100, 1, 417, 9592, 249, true}},
        DecodeCase{"ShiftedHeaderEndingOnLastByte",
                   blockWith(4091, QByteArray("\x3F\xFE\xFB\x90\x64", 5)),
                   4000000,
                   {3, 1, false, 128000, 44100, 1, 417, 9592, 249, true}},
        // A candidate without three header bytes in the block ends the analysis.
        DecodeCase{"CandidateTooCloseToTheEnd",
                   blockWith(4093, QByteArray("\xFF\xFB\x90", 3)),
                   4000000,
                   {0, 0, false, 0, 0, 0, 0, 0, 0, false}},
        DecodeCase{"ShiftedCandidateTooCloseToTheEnd",
                   blockWith(4092, QByteArray("\x3F\xFE\xFB\x90", 4)),
                   4000000,
                   {0, 0, false, 0, 0, 0, 0, 0, 0, false}},
        // Only the first 4096 bytes count: a header after them is not seen.
        DecodeCase{"HeaderAfterTheBlock",
                   blockWith(4096, kWorked, 8192),
                   4000000,
                   {0, 0, false, 0, 0, 0, 0, 0, 0, false}},
        // A block shorter than 4096 bytes: nothing is decoded, not even the size.
        DecodeCase{"ShortBlock", blockWith(0, kWorked, 4095), 4095, {0, 0, false, 0, 0, 0, 0, 0, 0, false}},
        // A 4096-byte file: 4096 / 417 = 9.8 -> 10 frames, 10 / 38.5 -> 0 seconds: not a success.
        DecodeCase{"TooShortForASecond",
                   blockWith(0, kWorked),
                   4096,
                   {3, 1, false, 128000, 44100, 1, 417, 10, 0, false}},
        // The frame rate of each rate index, pinned by a duration just above and just below a half
        // second: 3870 / 38.5 = 100.52 -> 101, 3869 / 38.5 = 100.49 -> 100 (at 38.45 or 38.55 one
        // of the two would round the other way).
        DecodeCase{"FrameRate38_5RoundsUp",
                   blockWith(0, kWorked),
                   3870 * 417,
                   {3, 1, false, 128000, 44100, 1, 417, 3870, 101, true}},
        DecodeCase{"FrameRate38_5RoundsDown",
                   blockWith(0, kWorked),
                   3869 * 417,
                   {3, 1, false, 128000, 44100, 1, 417, 3869, 100, true}},
        // 3267 / 32.5 = 100.52; 3266 / 32.5 = 100.49
        DecodeCase{"FrameRate32_5RoundsUp",
                   blockWith(0, QByteArray("\xFF\xFB\x94\x64", 4)),
                   3267 * 384,
                   {3, 1, false, 128000, 48000, 1, 384, 3267, 101, true}},
        DecodeCase{"FrameRate32_5RoundsDown",
                   blockWith(0, QByteArray("\xFF\xFB\x94\x64", 4)),
                   3266 * 384,
                   {3, 1, false, 128000, 48000, 1, 384, 3266, 100, true}},
        // 2794 / 27.8 = 100.504; 2793 / 27.8 = 100.468
        DecodeCase{"FrameRate27_8RoundsUp",
                   blockWith(0, QByteArray("\xFF\xFA\x98\x00", 4)),
                   2794 * 576,
                   {3, 1, true, 128000, 32000, 0, 576, 2794, 101, true}},
        DecodeCase{"FrameRate27_8RoundsDown",
                   blockWith(0, QByteArray("\xFF\xFA\x98\x00", 4)),
                   2793 * 576,
                   {3, 1, true, 128000, 32000, 0, 576, 2793, 100, true}},
        // 5 GiB: 5368709120 / 417 = 12874602.2; / 38.5 = 334405.3
        DecodeCase{"FiveGiB",
                   blockWith(0, kWorked),
                   5368709120LL,
                   {3, 1, false, 128000, 44100, 1, 417, 12874602, 334405, true}}),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

TEST(Mp3Header, WorkedExampleFlagsAndTexts)
{
    Mp3Header h;
    ASSERT_TRUE(h.decode(blockWith(0, kWorked).constData(), 4096, 4000000));
    EXPECT_EQ(h.FileSize, 4000000);
    EXPECT_EQ(h.VersionText, "MPEG-1.0");
    EXPECT_EQ(h.LayerText, "Layer III");
    EXPECT_EQ(h.ChannelModeText, "Joint Stereo");
    EXPECT_EQ(h.ChannelModeExtention, 2);
    EXPECT_FALSE(h.Copyright);
    EXPECT_TRUE(h.original);
    EXPECT_FALSE(h.Padding);
    EXPECT_FALSE(h.PrivateBit);
    EXPECT_EQ(h.Emphasis, 0);
    EXPECT_EQ(h.EmphasisText, "None");
}

TEST(Mp3Header, TextTables)
{
    struct Row {
        QByteArray header;
        const char *version, *layer, *mode, *emphasis;
    };
    const Row rows[] = {
        {QByteArray("\xFF\xE3\x80\x01", 4), "MPEG-2.5", "Layer III", "Stereo", "50/15 ms"},
        {QByteArray("\xFF\xF5\x80\x42", 4), "MPEG-2.0", "Layer II", "Joint Stereo", "reserved"},
        {QByteArray("\xFF\xFF\x80\x8B", 4), "MPEG-1.0", "Layer I", "Dual Channel", "CIT J.17"},
        {QByteArray("\xFF\xFB\x80\xC0", 4), "MPEG-1.0", "Layer III", "Single Channel", "None"},
    };
    for (const Row &r : rows) {
        Mp3Header h;
        h.decode(blockWith(0, r.header).constData(), 4096, 1000000);
        EXPECT_EQ(h.VersionText, r.version) << r.version;
        EXPECT_EQ(h.LayerText, r.layer) << r.version;
        EXPECT_EQ(h.ChannelModeText, r.mode) << r.version;
        EXPECT_EQ(h.EmphasisText, r.emphasis) << r.version;
    }
}

TEST(Mp3Header, FlagBits)
{
    // H2 0x93: padding and private bit; H3 0x6F: extension 2, copyright, original, emphasis 3.
    Mp3Header h;
    h.decode(blockWith(0, QByteArray("\xFF\xFB\x93\x6F", 4)).constData(), 4096, 1000000);
    EXPECT_TRUE(h.Padding);
    EXPECT_TRUE(h.PrivateBit);
    EXPECT_TRUE(h.Copyright);
    EXPECT_TRUE(h.original);
    EXPECT_EQ(h.Emphasis, 3);
    EXPECT_EQ(h.FrameSize, 417); // no padding byte for Layer III
}

TEST(Mp3Header, SyncInsideAnId3v2PrefixIsTaken)
{
    // The scan does not know ID3v2: a sync pattern inside it is the first candidate.
    const QByteArray block = blockWith(0, QByteArray("ID3\x03\x00\x00\x00\x00\x07\x76", 10))
                                 .replace(40, 4, QByteArray("\xFF\xF3\x80\xC0", 4))
                                 .replace(1000, 4, kWorked);
    Mp3Header h;
    h.decode(block.constData(), 4096, 4000000);
    EXPECT_EQ(h.Version, 2);
    EXPECT_EQ(h.Frequency, 22050);
}

TEST(Mp3Header, DecodingAgainStartsFromScratch)
{
    Mp3Header h;
    h.decode(blockWith(0, kWorked).constData(), 4096, 4000000);
    h.decode(QByteArray(4096, '\0').constData(), 4096, 4000000);
    EXPECT_EQ(h.Bitrate, 0);
    EXPECT_EQ(h.Version, 0);
    EXPECT_TRUE(h.LayerText.isEmpty());
    EXPECT_EQ(h.FileSize, 4000000);
    EXPECT_EQ(h.seconds, 0);
}

TEST(Mp3Header, RoundHalfEven)
{
    const std::pair<double, qint64> cases[] = {{0.5, 0},    {1.5, 2},  {2.5, 2},   {2.4999, 2},
                                               {2.5001, 3}, {-0.5, 0}, {-1.5, -2}, {9592.33, 9592}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(roundHalfEven(in), out) << in;
}

TEST(Mp3Header, RandomBlocksKeepConsistentValues)
{
    // Random blocks with many sync-like bytes: whatever is found, the values hold together.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        QByteArray b(4096, '\0');
        for (int i = 0; i < b.size(); ++i) {
            const unsigned r = rng();
            b[i] = char((r % 4 == 0) ? 0xFF : (r % 4 == 1) ? (0xE0 | (r >> 8)) : (r >> 16));
        }
        Mp3Header h;
        const bool ok = h.decode(b.constData(), b.size(), 1 + qint64(rng() % 100000000));
        EXPECT_EQ(h.Bitrate % 1000, 0);
        if (ok) {
            EXPECT_GT(h.FrameSize, 0);
            EXPECT_NE(h.Frequency, 99999);
            EXPECT_FALSE(h.LayerText.isEmpty());
            EXPECT_FALSE(h.EmphasisText.isEmpty());
        }
    }
}

// The scan passes over runs of bytes that cannot begin a sync several at a time: a header after any
// number of such bytes (below 0xE0, the worst being 0xDF and 0x0F, one bit short of a sync) is found
// at its own offset, whatever the alignment, plain or four bits later.
TEST(Mp3Header, AHeaderIsFoundAfterAnyRunOfOtherBytes)
{
    struct Sync {
        const char *name;
        QByteArray bytes; // what is written at the offset
    };
    const Sync syncs[] = {
        {"plain", QByteArray("\xFF\xFB\x90\x64", 4)},
        // (0x0F, 0xFF) hold the sync four bits later; the header bytes taken are the unshifted next three.
        {"shifted", QByteArray("\x0F\xFF\xFB\x90\x64", 5)},
    };
    for (const Sync &sync : syncs) {
        for (const char filler : {'\xDF', '\x0F', '\x00', 'a'}) {
            // Every offset near the start and the end of the block, every 37th between.
            for (int offset = 0; offset + sync.bytes.size() <= 4096;
                 offset += offset < 80 || offset > 4000 ? 1 : 37) {
                QByteArray block(4096, filler);
                block.replace(offset, sync.bytes.size(), sync.bytes);
                Mp3Header h;
                SCOPED_TRACE(testing::Message()
                             << sync.name << " filler " << int(uchar(filler)) << " at " << offset);
                // Up to the last offset, where the header's third byte is the block's last.
                EXPECT_TRUE(h.decode(block.constData(), block.size(), 4000000));
                EXPECT_EQ(h.Bitrate, 128000);
                EXPECT_EQ(h.Frequency, 44100);
                EXPECT_EQ(h.FrameSize, 417);
                EXPECT_EQ(h.frames, 9592);
            }
        }
    }
}

} // namespace
