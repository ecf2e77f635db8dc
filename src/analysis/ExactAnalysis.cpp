#include "ExactAnalysis.h"

#include "PathCodec.h"
#include "TagLibText.h"

#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegheader.h>
#include <taglib/mpegproperties.h>
#include <taglib/tfilestream.h>
#include <taglib/xingheader.h>

#include <algorithm>
#include <cmath>

namespace {

QString versionName(TagLib::MPEG::Header::Version v)
{
    switch (v) {
    case TagLib::MPEG::Header::Version1: return QStringLiteral("MPEG-1");
    case TagLib::MPEG::Header::Version2: return QStringLiteral("MPEG-2");
    case TagLib::MPEG::Header::Version2_5: return QStringLiteral("MPEG-2.5");
    }
    return QString();
}

QString layerName(int layer)
{
    switch (layer) {
    case 1: return QStringLiteral("Layer I");
    case 2: return QStringLiteral("Layer II");
    case 3: return QStringLiteral("Layer III");
    }
    return QString();
}

// The texts of the window's analyser, so that both name a mode or an emphasis alike.
QString channelModeName(TagLib::MPEG::Header::ChannelMode mode)
{
    switch (mode) {
    case TagLib::MPEG::Header::Stereo: return QStringLiteral("Stereo");
    case TagLib::MPEG::Header::JointStereo: return QStringLiteral("Joint Stereo");
    case TagLib::MPEG::Header::DualChannel: return QStringLiteral("Dual Channel");
    case TagLib::MPEG::Header::SingleChannel: return QStringLiteral("Single Channel");
    }
    return QString();
}

QString emphasisName(int code)
{
    static const char *const names[] = {"None", "50/15 ms", "reserved", "CIT J.17"};
    return QString::fromLatin1(names[code & 3]);
}

// "Xing", "Info" or "VBRI" when the first frame carries such a header (it sits right after the
// side information, or 32 bytes into the frame for VBRI).
QString vbrHeaderName(const TagLib::ByteVector &frame)
{
    const TagLib::ByteVector head = frame.mid(4, 40);
    for (const char *name : {"Xing", "Info", "VBRI"})
        if (head.find(name) >= 0)
            return QString::fromLatin1(name);
    return QString();
}

std::optional<ExactStream> streamOf(TagLib::MPEG::File &file, qint64 fileSize)
{
    const TagLib::MPEG::Properties *p = file.audioProperties();
    if (p == nullptr || p->sampleRate() <= 0)
        return std::nullopt;
    const long offset = file.firstFrameOffset();
    if (offset < 0)
        return std::nullopt;
    const TagLib::MPEG::Header first(&file, offset, false);
    if (!first.isValid())
        return std::nullopt;

    ExactStream s;
    s.version = versionName(p->version());
    s.layer = layerName(p->layer());
    s.bitrate = p->bitrate() * 1000;
    s.sampleRate = p->sampleRate();
    s.channelMode = channelModeName(p->channelMode());
    s.crc = p->protectionEnabled();
    s.copyright = p->isCopyrighted();
    s.original = p->isOriginal();
    s.padding = first.isPadded();
    s.frameSize = first.frameLength();
    s.firstFrameOffset = offset;

    file.seek(offset);
    const TagLib::ByteVector frame = file.readBlock(std::max(first.frameLength(), 48));
    if (frame.size() >= 4) {
        s.privateBit = (static_cast<unsigned char>(frame[2]) & 1) != 0;
        s.emphasis = emphasisName(static_cast<unsigned char>(frame[3]));
    }
    s.vbrHeader = vbrHeaderName(frame);

    s.audioBytes = fileSize - offset - (file.hasID3v1Tag() ? 128 : 0);
    s.durationMs = p->lengthInMilliseconds();
    const TagLib::MPEG::XingHeader *xing = p->xingHeader();
    if (xing != nullptr && xing->isValid() && xing->totalFrames() > 0) {
        s.frames = xing->totalFrames();
    } else if (s.bitrate > 0 && first.samplesPerFrame() > 0) {
        // A constant bit rate: the audio bytes over the average frame length.
        const double frameLength = double(first.samplesPerFrame()) / 8.0 * s.bitrate / s.sampleRate;
        s.frames = std::llround(double(s.audioBytes) / frameLength);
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

} // namespace

ExactAnalysis analyseExactly(const QString &path)
{
    ExactAnalysis a;
    const QByteArray name = PathCodec::encode(path);
    TagLib::FileStream stream(name.constData(), true);
    if (!stream.isOpen())
        return a;
    const qint64 size = stream.length();
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true,
                            TagLib::AudioProperties::Average);
    if (!file.isValid())
        return a;
    if (file.hasID3v2Tag())
        a.id3v2 = id3v2TextsOf(*file.ID3v2Tag());
    a.stream = streamOf(file, size);
    return a;
}
