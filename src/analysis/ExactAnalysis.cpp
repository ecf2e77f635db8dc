#include "ExactAnalysis.h"

#include "Id3v2Frames.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "TagLibText.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fcntl.h>

namespace {

constexpr qint64 kScanWindow = 64 * 1024; // bytes after the tags searched for the first frame
constexpr qint64 kLargestTag = 64 * 1024 * 1024;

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
    static const int rates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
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
    return code == 3 ? QStringLiteral("MPEG-1") : code == 2 ? QStringLiteral("MPEG-2") : QStringLiteral("MPEG-2.5");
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

    ExactStream s;
    s.version = versionName(f.versionCode);
    s.layer = layerName(f.layer);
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
    s.audioBytes = std::max<qint64>(size - offset - (hasId3v1 ? 128 : 0), 0);

    const std::optional<VbrHeader> vbr = vbrHeaderIn(window.mid(int(offset - start), f.length), f);
    if (vbr && vbr->frames > 0) {
        s.vbrHeader = vbr->name;
        s.frames = vbr->frames;
        s.durationMs = std::llround(double(vbr->frames) * f.samples * 1000.0 / f.sampleRate);
        // "Info" marks a constant bit rate: the header's own; else the average, in whole kbit/s.
        const qint64 bytes = vbr->bytes > 0 ? vbr->bytes : s.audioBytes;
        s.bitrate = vbr->name == QLatin1String("Info") || s.durationMs == 0
            ? f.bitrate
            : int(std::llround(double(bytes) * 8.0 / double(s.durationMs))) * 1000;
    } else {
        if (vbr)
            s.vbrHeader = vbr->name;
        s.bitrate = f.bitrate;
        s.durationMs = std::llround(double(s.audioBytes) * 8000.0 / f.bitrate);
        s.frames = std::llround(double(s.audioBytes) / (f.samples / 8.0 * f.bitrate / f.sampleRate));
    }
    return s;
}

Id3v2Texts id3v2TextsOf(TagLib::ID3v2::Tag &tag)
{
    Id3v2Texts t;
    t.version = QStringLiteral("2.%1").arg(tag.header()->majorVersion());
    t.title = TagLibText::toQString(tag.title());
    t.artist = TagLibText::toQString(tag.artist());
    t.album = TagLibText::toQString(tag.album());
    t.comment = TagLibText::toQString(tag.comment());
    t.genre = TagLibText::toQString(tag.genre());
    t.year = int(tag.year());
    t.track = int(tag.track());
    return t;
}

// The text frames of the ID3v2 tag held by bytes (the tag alone), read by TagLib.
std::optional<Id3v2Texts> id3v2Of(const QByteArray &bytes)
{
    TagLib::ByteVectorStream stream(TagLib::ByteVector(bytes.constData(), unsigned(bytes.size())));
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid() || !file.hasID3v2Tag())
        return std::nullopt;
    return id3v2TextsOf(*file.ID3v2Tag());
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
                [raw](char *into, qint64 n, qint64 offset) { return PosixFile::readAt(raw, into, n, offset); }, length);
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
