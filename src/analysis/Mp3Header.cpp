#include "Mp3Header.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// Bit rates in kbit/s. Row: bit-rate index 0..15; column: (version AND 1) * 4 + layer code.
// Rows 0 and 15 (free format, bad index) and columns 0 and 4 (reserved layer) hold 0.
// Columns 1..3: MPEG-2 / MPEG-2.5 Layer III, II, I; columns 5..7: MPEG-1 Layer III, II, I.
constexpr short kBitrates[16][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 8, 8, 32, 0, 32, 32, 32},
    {0, 16, 16, 48, 0, 40, 48, 64},
    {0, 24, 24, 56, 0, 48, 56, 96},
    {0, 32, 32, 64, 0, 56, 64, 128},
    {0, 40, 40, 80, 0, 64, 80, 160},
    {0, 48, 48, 96, 0, 80, 96, 192},
    {0, 56, 56, 112, 0, 96, 112, 224},
    {0, 64, 64, 128, 0, 112, 128, 256},
    {0, 80, 80, 144, 0, 128, 160, 288},
    {0, 96, 96, 160, 0, 160, 192, 320},
    {0, 112, 112, 176, 0, 192, 224, 352},
    {0, 128, 128, 192, 0, 224, 256, 384},
    {0, 144, 144, 224, 0, 256, 320, 416},
    {0, 160, 160, 256, 0, 320, 384, 448},
    {0, 0, 0, 0, 0, 0, 0, 0},
};

// Sampling rates in Hz. Row: rate index; column: version code (0 MPEG-2.5, 1 reserved, 2 MPEG-2,
// 3 MPEG-1). The reserved rate index gives 99999; the reserved version gives 0.
constexpr qint32 kRates[4][4] = {
    {11025, 0, 22050, 44100},
    {12000, 0, 24000, 48000},
    {8000, 0, 16000, 32000},
    {99999, 0, 99999, 99999},
};

// Frames per second by rate index, whatever the version and layer.
constexpr double kFrameRates[4] = {38.5, 32.5, 27.8, 0};

static_assert(kBitrates[9][5] == 128 && kBitrates[14][7] == 448 && kBitrates[1][1] == 8, "bit rates");
static_assert(kRates[0][3] == 44100 && kRates[2][0] == 8000 && kRates[3][1] == 0, "sampling rates");

QString versionText(quint8 v)
{
    switch (v) {
    case 0:
        return QStringLiteral("MPEG-2.5");
    case 2:
        return QStringLiteral("MPEG-2.0");
    case 3:
        return QStringLiteral("MPEG-1.0");
    default:
        return QString();
    }
}

QString channelModeText(quint8 m)
{
    switch (m) {
    case 0:
        return QStringLiteral("Stereo");
    case 1:
        return QStringLiteral("Joint Stereo");
    case 2:
        return QStringLiteral("Dual Channel");
    default:
        return QStringLiteral("Single Channel");
    }
}

QString emphasisText(quint8 e)
{
    switch (e) {
    case 0:
        return QStringLiteral("None");
    case 1:
        return QStringLiteral("50/15 ms");
    case 2:
        return QStringLiteral("reserved");
    default:
        return QStringLiteral("CIT J.17");
    }
}

// True when none of the 8 * words bytes at p is 0xE0 or more (none has its three high bits set): no
// sync test can pass on the offsets before them.
bool noSyncByte(const uchar *p, int words)
{
    std::uint64_t high = 0;
    for (int i = 0; i < words; ++i) {
        std::uint64_t x;
        std::memcpy(&x, p + sizeof x * size_t(i), sizeof x);
        high |= x & (x << 1) & (x << 2);
    }
    return (high & 0x8080808080808080ull) == 0;
}

} // namespace

qint64 roundHalfEven(double value)
{
    constexpr double limit = 9.2e18; // inside the range of qint64
    if (!(value > -limit))
        return value != value ? 0 : qint64(-limit);
    if (value > limit)
        return qint64(limit);
    const double down = std::floor(value);
    const double diff = value - down;
    double r = down;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(down, 2.0) != 0.0))
        r = down + 1.0;
    return qint64(r);
}

int Mp3Header::bitrateTable(int bitrateIndex, int column)
{
    return kBitrates[bitrateIndex & 15][column & 7];
}

qint32 Mp3Header::samplingRateTable(int rateIndex, int version)
{
    return kRates[rateIndex & 3][version & 3];
}

double Mp3Header::frameRateTable(int rateIndex)
{
    return kFrameRates[rateIndex & 3];
}

void Mp3Header::reset()
{
    *this = Mp3Header();
}

bool Mp3Header::success() const
{
    return Frequency != 99999 && Bitrate != 0 && Frequency != 0 && FileSize != 0 && seconds != 0 &&
           FrameSize != 0;
}

bool Mp3Header::decode(const char *block, qint64 blockSize, qint64 fileSize)
{
    reset();
    // The file's first 4096 bytes are read in one go; a shorter file fails that read and ends the
    // analysis before its length is taken.
    if (block == nullptr || blockSize < BlockSize)
        return success();
    FileSize = fileSize;

    const auto *b = reinterpret_cast<const uchar *>(block);
    constexpr qint64 last = BlockSize - 1;
    qint64 k = 0;
    while (k <= BlockSize - 2) {
        // Both sync tests need byte k+1 >= 0xE0: offsets before such a byte are passed at once.
        if (b[k + 1] < 0xE0) {
            // 32 or 8 offsets at once while none of the bytes after them can begin a sync.
            if (k + 32 <= last && noSyncByte(b + k + 1, 4))
                k += 32;
            else
                k += k + 8 <= last && noSyncByte(b + k + 1, 1) ? 8 : 1;
            continue;
        }
        qint64 h; // offset of the three header bytes after the sync
        if (b[k] == 0xFF && (b[k + 1] & 0xE0) == 0xE0) {
            h = k + 1;
        } else {
            // The same sync four bits later: (low half of byte k, high half of byte k+1) = 0xFF and
            // the next three bits set. Taking the three bytes after it needs byte k+2 as well; the
            // header bytes taken are the unshifted bytes k+2..k+4.
            if (k + 2 > last)
                return success(); // no third byte for the shift: the analysis ends here
            if ((b[k] & 0x0F) == 0x0F && (b[k + 1] & 0xFE) == 0xFE) {
                h = k + 2;
            } else {
                ++k;
                continue;
            }
        }
        if (h + 2 > last)
            return success(); // a candidate without three header bytes in the block ends the analysis

        const quint8 h1 = b[h], h2 = b[h + 1], h3 = b[h + 2];
        Version = (h1 >> 3) & 3;
        Layer = (h1 >> 1) & 3;
        CRCProtected = (h1 & 1) == 0;
        Bitrate = qint32(bitrateTable(h2 >> 4, (Version & 1) * 4 + Layer)) * 1000;
        const int rateIndex = (h2 >> 2) & 3;
        Frequency = samplingRateTable(rateIndex, Version);
        if (Frequency == 99999 || Bitrate == 0) {
            k += 5; // rejected: the four offsets after k are not tested
            continue;
        }
        decodeAccepted(h2, h3, rateIndex);
        return success();
    }
    // No candidate accepted: the values of the last rejected one stay.
    return success();
}

void Mp3Header::decodeAccepted(quint8 h2, quint8 h3, int rateIndex)
{
    Padding = ((h2 >> 1) & 1) == 1;
    PrivateBit = (h2 & 1) == 1;
    ChannelMode = h3 >> 6;
    ChannelModeExtention = (h3 >> 4) & 3;
    Copyright = ((h3 >> 3) & 1) == 1;
    original = ((h3 >> 2) & 1) == 1;
    Emphasis = h3 & 3;
    VersionText = versionText(Version);

    // Base frame length. A reserved version code has sampling rate 0: the division by zero ends
    // the analysis with the values set so far. A reserved layer code leaves the length at 0.
    double length = 0;
    switch (Layer) {
    case 1:
    case 2:
        LayerText = Layer == 1 ? QStringLiteral("Layer III") : QStringLiteral("Layer II");
        if (Frequency == 0)
            return;
        length = 144.0 * Bitrate / Frequency;
        break;
    case 3:
        LayerText = QStringLiteral("Layer I");
        if (Frequency == 0)
            return;
        length = (12.0 * Bitrate / Frequency + (Padding ? 1 : 0)) * 4;
        break;
    default:
        break;
    }

    ChannelModeText = channelModeText(ChannelMode);
    if (ChannelMode == 1) {
        if (Version < 3)
            length = std::trunc(length) / 2;
        if (Version == 0)
            length = std::trunc(length) / 2;
    } else if (ChannelMode == 3) {
        if (Version < 3)
            length = std::trunc(length) / 2;
    }

    EmphasisText = emphasisText(Emphasis);

    FrameSize = qint32(std::trunc(length));
    if (FrameSize == 0)
        return; // the frame count would divide by zero: the analysis ends here
    frames = roundHalfEven(double(FileSize) / FrameSize);
    const double perSecond = frameRateTable(rateIndex);
    if (perSecond == 0)
        return; // the reserved rate index is rejected before this point; no division by zero
    seconds = roundHalfEven(double(frames) / perSecond);
}
