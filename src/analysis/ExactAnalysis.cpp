#include "ExactAnalysis.h"

#include "Id3v2Frames.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "TagLibCalls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <vector>

namespace
{

constexpr qint64 kScanWindow = qint64(64) * 1024; // bytes after the tags searched for the first frame
constexpr qint64 kLargestTag = qint64(64) * 1024 * 1024;

quint32 bigEndian32(const unsigned char *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// One MPEG audio frame header, decoded as every current player decodes it.
struct Frame {
    int versionCode = 0; // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
    int layer = 0;       // 1, 2, 3
    int bitrate = 0;     // bit/s
    int sampleRate = 0;
    bool crc = false, padding = false, privateBit = false, copyright = false, original = false;
    int channelMode = 0;
    int emphasis = 0;
    int length = 0;  // bytes
    int samples = 0; // per frame

    bool sameStream(const Frame &other) const
    {
        return versionCode == other.versionCode && layer == other.layer && sampleRate == other.sampleRate;
    }
};

std::optional<Frame> decodeFrame(const unsigned char *h)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return std::nullopt;
    Frame f;
    f.versionCode = (h[1] >> 3) & 3;
    const int layerCode = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (f.versionCode == 1 || layerCode == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    f.layer = 4 - layerCode;
    static const int kbps[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    };
    static const int rates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const bool mpeg1 = f.versionCode == 3;
    f.bitrate = kbps[mpeg1 ? 0 : 1][f.layer - 1][bitrateIndex] * 1000;
    f.sampleRate = rates[f.versionCode][rateIndex];
    f.crc = (h[1] & 1) == 0;
    f.padding = (h[2] >> 1) & 1;
    f.privateBit = h[2] & 1;
    f.channelMode = h[3] >> 6;
    f.copyright = (h[3] >> 3) & 1;
    f.original = (h[3] >> 2) & 1;
    f.emphasis = h[3] & 3;
    const int pad = f.padding ? 1 : 0;
    if (f.layer == 1) {
        f.length = (12 * f.bitrate / f.sampleRate + pad) * 4;
        f.samples = 384;
    } else {
        const int coefficient = f.layer == 3 && !mpeg1 ? 72 : 144;
        f.length = coefficient * f.bitrate / f.sampleRate + pad;
        f.samples = f.layer == 3 && !mpeg1 ? 576 : 1152;
    }
    return f.length >= 4 ? std::optional<Frame>(f) : std::nullopt;
}

// The shortest and the longest frame that the stream of f can hold (its lowest bit rate without
// padding, its highest with), for the checks of a VBR header's counts.
int frameLengthAt(const Frame &f, int bitrate, bool padded)
{
    const int pad = padded ? 1 : 0;
    if (f.layer == 1)
        return (12 * bitrate / f.sampleRate + pad) * 4;
    const int coefficient = f.layer == 3 && f.versionCode != 3 ? 72 : 144;
    return coefficient * bitrate / f.sampleRate + pad;
}

int lowestBitrate(const Frame &f)
{
    return f.versionCode != 3 && f.layer != 1 ? 8000 : 32000;
}

int highestBitrate(const Frame &f)
{
    static const int mpeg1[3] = {448000, 384000, 320000};
    static const int mpeg2[3] = {256000, 160000, 160000};
    return (f.versionCode == 3 ? mpeg1 : mpeg2)[f.layer - 1];
}

// The file's bytes up to an offset, served from a buffer the caller gives (and may keep from file
// to file), for the walks over frame headers: headers a few hundred bytes apart cost one read per
// buffer, not one per frame.
class BlockReader
{
public:
    BlockReader(int fd, qint64 end, std::vector<char> &buffer) : m_fd(fd), m_end(end), m_buffer(buffer) {}

    // Reads the bytes from pos to the end (as many as the buffer holds), so that the next calls
    // find them buffered.
    void fill(qint64 pos)
    {
        m_next = qint64(m_buffer.size());
        at(std::max<qint64>(pos, 0), 1);
    }

    // The n bytes at pos (n at most the buffer's size), or nullptr when they lie past the end or cannot be
    // read. A read goes on from pos: a jump past the buffered bytes reads nothing in between.
    const unsigned char *at(qint64 pos, int n)
    {
        if (pos < 0 || pos + n > m_end)
            return nullptr;
        if (pos < m_start || pos + n > m_start + m_size) {
            // A first read is small (a header or two may be all that is asked); each next one
            // reads more, up to the whole buffer.
            const qint64 count = std::min({m_next, qint64(m_buffer.size()), m_end - pos});
            m_next *= 4;
            if (PosixFile::readAt(m_fd, m_buffer.data(), count, pos) != count) {
                m_size = 0;
                return nullptr;
            }
            m_start = pos;
            m_size = count;
        }
        return reinterpret_cast<const unsigned char *>(m_buffer.data()) + (pos - m_start);
    }

    // Takes bytes, already read from offset start, as the buffer's content.
    void seed(qint64 start, const QByteArray &bytes)
    {
        m_size =
            std::min({qint64(bytes.size()), qint64(m_buffer.size()), std::max<qint64>(m_end - start, 0)});
        std::memcpy(m_buffer.data(), bytes.constData(), size_t(m_size));
        m_start = start;
    }

    // The first offset from pos on, before limit, whose byte is 0xFF (a sync candidate); limit when
    // there is none. Bytes are searched a buffer at a time.
    qint64 nextSync(qint64 pos, qint64 limit)
    {
        while (pos < limit) {
            const unsigned char *p = at(pos, 1);
            if (p == nullptr)
                return limit;
            const qint64 available = std::min(m_start + m_size, limit) - pos;
            if (const void *hit = std::memchr(p, 0xFF, size_t(available)))
                return pos + (static_cast<const unsigned char *>(hit) - p);
            pos += available;
        }
        return limit;
    }

    std::optional<Frame> frameAt(qint64 pos)
    {
        const unsigned char *h = at(pos, 4);
        return h ? decodeFrame(h) : std::nullopt;
    }

private:
    const int m_fd;
    const qint64 m_end;
    std::vector<char> &m_buffer;
    qint64 m_start = 0, m_size = 0;
    qint64 m_next = 4096;
};

// A frame of like's stream at pos whose successor is one too (or that ends the audio).
bool chainsAt(BlockReader &r, qint64 pos, qint64 end, const Frame &like)
{
    const std::optional<Frame> f = r.frameAt(pos);
    if (!f || !f->sameStream(like))
        return false;
    if (pos + f->length + 4 > end)
        return pos + f->length >= end - 3;
    const std::optional<Frame> g = r.frameAt(pos + f->length);
    return g && g->sameStream(like);
}

struct FrameWalk {
    qint64 frames = 0, samples = 0, bytes = 0;
    bool oneBitrate = true; // every frame has the bit rate of the first
    int channelMode = -1;   // the first walked frame's, -1 before any
};

qint64 id3v2Length(const unsigned char *h);

// Bytes searched for the next frame after bytes that are no frame inside the stream.
constexpr qint64 kResyncWindow = qint64(8) * 1024;

// The frames of like's stream from pos to end, each header read where the previous frame ends.
// An ID3v2 tag inside the stream (files put end to end) is stepped over whole; after other bytes
// that are no frame, the walk goes on at the next frame that its successor follows, found within
// kResyncWindow. At most limit frames.
FrameWalk walkFrames(BlockReader &r, qint64 pos, qint64 end, const Frame &like,
                     qint64 limit = std::numeric_limits<qint64>::max())
{
    FrameWalk w;
    while (pos + 4 <= end && w.frames < limit) {
        const std::optional<Frame> f = r.frameAt(pos);
        if (!f || !f->sameStream(like)) {
            if (const unsigned char *h = r.at(pos, 10); h != nullptr && id3v2Length(h) > 0) {
                pos += id3v2Length(h);
                continue;
            }
            const qint64 scanEnd = std::min(end - 3, pos + kResyncWindow);
            qint64 next = r.nextSync(pos + 1, scanEnd);
            while (next < scanEnd && !chainsAt(r, next, end, like))
                next = r.nextSync(next + 1, scanEnd);
            if (next >= scanEnd)
                break;
            pos = next;
            continue;
        }
        if (w.frames == 0)
            w.channelMode = f->channelMode;
        ++w.frames;
        w.samples += f->samples;
        w.bytes += std::min<qint64>(f->length, end - pos);
        w.oneBitrate = w.oneBitrate && f->bitrate == like.bitrate;
        pos += f->length;
    }
    return w;
}

// Whether the last frames of the audio have like's bit rate and end exactly where the audio ends
// (the last one may be cut): the check that a constant bit rate holds to the end of the file.
bool endsAtSameBitrate(BlockReader &r, qint64 start, qint64 end, const Frame &like)
{
    const qint64 longest = frameLengthAt(like, highestBitrate(like), true);
    const qint64 from = std::max(start, end - 4 * longest);
    const qint64 limit = std::min(from + 2 * longest, end - 3);
    for (qint64 p = r.nextSync(from, limit); p < limit; p = r.nextSync(p + 1, limit)) {
        const std::optional<Frame> f = r.frameAt(p);
        if (!f || !f->sameStream(like) || f->bitrate != like.bitrate)
            continue;
        qint64 q = p;
        int chained = 0;
        while (q + 4 <= end) {
            const std::optional<Frame> g = r.frameAt(q);
            if (!g || !g->sameStream(like) || g->bitrate != like.bitrate)
                break;
            ++chained;
            q += g->length;
        }
        if (q >= end && chained >= 2)
            return true;
    }
    return false;
}

// The first frame in block (which starts at file offset base) whose successor, when the block
// holds it, is a frame of the same stream: a lone sync pattern in the data is not taken.
std::optional<std::pair<qint64, Frame>> firstFrame(const QByteArray &block, qint64 base, qint64 fileSize)
{
    const auto *b = reinterpret_cast<const unsigned char *>(block.constData());
    const qint64 n = block.size();
    for (qint64 i = 0; i + 4 <= n; ++i) {
        if (b[i] != 0xFF)
            continue;
        const std::optional<Frame> f = decodeFrame(b + i);
        if (!f)
            continue;
        const qint64 next = i + f->length;
        if (next + 4 <= n) {
            const std::optional<Frame> g = decodeFrame(b + next);
            if (g && f->sameStream(*g))
                return std::make_pair(base + i, *f);
        } else if (base + next >= fileSize - 128) {
            return std::make_pair(base + i, *f); // the last frame of a short stream
        }
    }
    return std::nullopt;
}

QString versionName(int code)
{
    return code == 3   ? QStringLiteral("MPEG-1")
           : code == 2 ? QStringLiteral("MPEG-2")
                       : QStringLiteral("MPEG-2.5");
}

QString layerName(int layer)
{
    static const char *const names[] = {"Layer I", "Layer II", "Layer III"};
    return QString::fromLatin1(names[layer - 1]);
}

// The texts of the window's analyser, so that both name a mode or an emphasis alike.
QString channelModeName(int mode)
{
    static const char *const names[] = {"Stereo", "Joint Stereo", "Dual Channel", "Single Channel"};
    return QString::fromLatin1(names[mode & 3]);
}

QString emphasisName(int code)
{
    static const char *const names[] = {"None", "50/15 ms", "reserved", "CIT J.17"};
    return QString::fromLatin1(names[code & 3]);
}

// A Xing/Info header (after the side information of a Layer III frame) or a VBRI header (32 bytes
// after the frame header): its name and frame count, and its byte count (0 when it has none).
struct VbrHeader {
    QString name;
    qint64 frames = 0;
    qint64 bytes = 0;
};

std::optional<VbrHeader> vbrHeaderIn(const QByteArray &frame, const Frame &f)
{
    const auto *b = reinterpret_cast<const unsigned char *>(frame.constData());
    const qint64 n = frame.size();
    const bool mono = f.channelMode == 3;
    const int side = f.versionCode == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    for (const int at : {4 + side, 4 + side + 2}) { // without and with the CRC word
        if (at + 16 > n)
            continue;
        const QByteArray id = frame.mid(at, 4);
        if (id != "Xing" && id != "Info")
            continue;
        VbrHeader v;
        v.name = QString::fromLatin1(id);
        const quint32 flags = bigEndian32(b + at + 4);
        qint64 field = at + 8;
        if (flags & 1) {
            v.frames = bigEndian32(b + field);
            field += 4;
        }
        if ((flags & 2) && field + 4 <= n)
            v.bytes = bigEndian32(b + field);
        return v;
    }
    if (n >= 36 + 18 && frame.mid(36, 4) == "VBRI") {
        VbrHeader v;
        v.name = QStringLiteral("VBRI");
        v.bytes = bigEndian32(b + 36 + 10);
        v.frames = bigEndian32(b + 36 + 14);
        return v;
    }
    return std::nullopt;
}

// The bytes of the file from start on, at most count of them (fewer at its end); empty on failure.
QByteArray readFrom(int fd, qint64 size, qint64 start, qint64 count)
{
    QByteArray block(int(std::min(count, std::max<qint64>(size - start, 0))), Qt::Uninitialized);
    if (block.isEmpty() || PosixFile::readAt(fd, block.data(), block.size(), start) != block.size())
        return QByteArray();
    return block;
}

// The length of an APE tag that ends at end (its footer last, its header first when it has one),
// 0 when none does.
qint64 apeTagLength(BlockReader &r, qint64 end)
{
    const unsigned char *footer = r.at(end - 32, 32);
    if (footer == nullptr || std::memcmp(footer, "APETAGEX", 8) != 0)
        return 0;
    auto littleEndian32 = [](const unsigned char *p) {
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    };
    const qint64 length =
        qint64(littleEndian32(footer + 12)) + ((littleEndian32(footer + 20) & 0x80000000u) ? 32 : 0);
    return length >= 32 && length <= end ? length : 0;
}

// Whether a VBR header's counts can describe the audio bytes from the header frame on: its byte
// count no larger than the file, and its frames neither too many for those bytes at the stream's
// lowest bit rate nor too few at its highest.
bool countsHold(const VbrHeader &v, const Frame &f, qint64 audio, qint64 fileSize)
{
    if (v.frames <= 0 || v.bytes > fileSize)
        return false;
    const qint64 bytes = v.bytes > 0 ? v.bytes : audio;
    const qint64 shortest = frameLengthAt(f, lowestBitrate(f), false);
    const qint64 longest = frameLengthAt(f, highestBitrate(f), true);
    return v.frames * shortest <= bytes + longest && bytes <= (v.frames + 1) * longest;
}

// The average bit rate of bytes over durationMs, in whole kbit/s (as players show it), in bit/s.
int averageBitrate(qint64 bytes, qint64 durationMs)
{
    const qint64 kbps = std::llround(double(bytes) * 8.0 / double(durationMs));
    return int(std::min<qint64>(kbps, std::numeric_limits<int>::max() / 1000)) * 1000;
}

// first holds the file's first bytes from start on; the search goes on over a larger window only
// when the first frame is not found in them.
std::optional<ExactStream> streamOf(int fd, qint64 size, qint64 start, QByteArray window, bool hasId3v1)
{
    std::optional<std::pair<qint64, Frame>> found = firstFrame(window, start, size);
    if (!found && start + window.size() < size) {
        window = readFrom(fd, size, start, kScanWindow);
        found = firstFrame(window, start, size);
    }
    if (!found)
        return std::nullopt;
    const auto &[offset, f] = *found;

    // The audio ends before the ID3v1 block and before an APE tag. The last bytes before the block
    // are read once, for the APE footer and for the last frames.
    qint64 end = size - (hasId3v1 ? 128 : 0);
    std::vector<char> tailBuffer(size_t(8) * 1024);
    BlockReader tail(fd, end, tailBuffer);
    tail.fill(std::max(offset, end - qint64(tailBuffer.size())));
    end -= apeTagLength(tail, end);
    end = std::max(end, offset);
    // One buffer for every file the thread analyses: a list of files costs no new pages per file.
    thread_local std::vector<char> buffer(size_t(256) * 1024);
    BlockReader reader(fd, end, buffer);
    reader.seed(start, window);

    ExactStream s;
    s.version = versionName(f.versionCode);
    s.versionCode = f.versionCode;
    s.layer = layerName(f.layer);
    s.layerCode = 4 - f.layer;
    s.sampleRate = f.sampleRate;
    s.channelMode = channelModeName(f.channelMode);
    s.crc = f.crc;
    s.copyright = f.copyright;
    s.original = f.original;
    s.padding = f.padding;
    s.privateBit = f.privateBit;
    s.emphasis = emphasisName(f.emphasis);
    s.frameSize = f.length;
    s.firstFrameOffset = offset;
    s.audioBytes = end - offset;

    const std::optional<VbrHeader> vbr = vbrHeaderIn(window.mid(int(offset - start), f.length), f);
    // A VBR header frame holds no audio, and some encoders give it a mode of its own: the mode is
    // the next frame's.
    const qint64 audioStart = vbr ? offset + f.length : offset;
    if (vbr) {
        s.vbrHeader = vbr->name;
        if (const std::optional<Frame> next = reader.frameAt(audioStart); next && next->sameStream(f))
            s.channelMode = channelModeName(next->channelMode);
    }
    if (vbr && countsHold(*vbr, f, s.audioBytes, size)) {
        s.frames = vbr->frames;
        s.durationMs = std::llround(double(vbr->frames) * f.samples * 1000.0 / f.sampleRate);
        // "Info" marks a constant bit rate: the header's own; else the average, in whole kbit/s.
        s.averaged = vbr->name != QLatin1String("Info");
        s.bitrate = !s.averaged || s.durationMs == 0
                        ? f.bitrate
                        : averageBitrate(vbr->bytes > 0 ? vbr->bytes : s.audioBytes, s.durationMs);
        return s;
    }
    // A constant bit rate, when the first frames and the last ones all have the first frame's,
    // gives the duration from the audio's length; anything else is walked frame by frame (a VBR
    // file without a header, or with counts that cannot be this file's).
    constexpr qint64 kFirstFrames = 8;
    if (!vbr && walkFrames(reader, offset, end, f, kFirstFrames).oneBitrate &&
        endsAtSameBitrate(tail, offset, end, f)) {
        s.bitrate = f.bitrate;
        s.durationMs = std::llround(double(s.audioBytes) * 8000.0 / f.bitrate);
        s.frames = std::llround(double(s.audioBytes) / (f.samples / 8.0 * f.bitrate / f.sampleRate));
        return s;
    }
    const FrameWalk w = walkFrames(reader, audioStart, end, f);
    s.frames = w.frames;
    s.durationMs = std::llround(double(w.samples) * 1000.0 / f.sampleRate);
    s.averaged = !w.oneBitrate;
    s.bitrate = s.averaged && s.durationMs > 0 ? averageBitrate(w.bytes, s.durationMs) : f.bitrate;
    if (!vbr && w.channelMode >= 0)
        s.channelMode = channelModeName(w.channelMode);
    return s;
}

// The text frames of the ID3v2 tag held by bytes (the tag alone), read by TagLib; nothing (the
// reason on the standard error) when TagLib's library cannot be opened.
std::optional<Id3v2Texts> id3v2Of(const QByteArray &bytes)
{
    QString reason;
    const TagLibCalls *taglib = tagLibCalls(&reason);
    if (!taglib) {
        qWarning("%s", qPrintable(reason));
        return std::nullopt;
    }
    TrakolaId3v2Texts read;
    if (!taglib->readTexts(bytes.constData(), size_t(bytes.size()), &read))
        return std::nullopt;
    Id3v2Texts t;
    t.version = QStringLiteral("2.%1").arg(read.major);
    t.title = QString::fromUtf8(read.title);
    t.artist = QString::fromUtf8(read.artist);
    t.album = QString::fromUtf8(read.album);
    t.comment = QString::fromUtf8(read.comment);
    t.genre = QString::fromUtf8(read.genre);
    t.year = read.year;
    t.track = int(read.track);
    taglib->freeTexts(&read);
    return t;
}

// The length of the ID3v2 tag that starts block (header, body and footer), 0 when none does.
qint64 id3v2Length(const unsigned char *h)
{
    if (h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] == 0xFF || h[4] == 0xFF)
        return 0;
    qint64 body = 0;
    for (int i = 6; i < 10; ++i) {
        if (h[i] & 0x80)
            return 0;
        body = (body << 7) | h[i];
    }
    return 10 + body + ((h[5] & 0x10) ? 10 : 0);
}

} // namespace

ExactAnalysis analyseExactly(const QString &path, std::optional<bool> knownId3v1)
{
    ExactAnalysis a;
    const PosixFile::Fd fd = PosixFile::open(PathCodec::encode(path), O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen())
        return a;
    const std::optional<struct stat> st = PosixFile::status(fd.get());
    if (!st || !S_ISREG(st->st_mode))
        return a;
    const qint64 size = qint64(st->st_size);

    // The first block tells whether an ID3v2 tag comes first; its shown frames are read for TagLib,
    // and the stream is looked for after it.
    constexpr qint64 kBlock = 4096;
    QByteArray first = readFrom(fd.get(), size, 0, kBlock);
    qint64 start = 0;
    if (first.size() >= 10) {
        const qint64 length = id3v2Length(reinterpret_cast<const unsigned char *>(first.constData()));
        if (length > 0 && length <= std::min(size, kLargestTag)) {
            // Only the frames shown are read, within caps: a tag of millions of frames costs no more.
            const int raw = fd.get();
            const std::optional<QByteArray> tag = Id3v2Frames::shownTextTag(
                [raw](char *into, qint64 n, qint64 offset) {
                    return PosixFile::readAt(raw, into, n, offset);
                },
                length);
            if (tag)
                a.id3v2 = id3v2Of(*tag);
            start = length;
            first = readFrom(fd.get(), size, start, kBlock);
        }
    }
    char tail[3];
    const bool hasId3v1 = knownId3v1 ? *knownId3v1
                                     : size >= 128 && PosixFile::readAt(fd.get(), tail, 3, size - 128) == 3 &&
                                           tail[0] == 'T' && tail[1] == 'A' && tail[2] == 'G';
    a.stream = streamOf(fd.get(), size, start, first, hasId3v1);
    return a;
}
