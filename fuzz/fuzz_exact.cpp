// libFuzzer target over the exact analysis: analyseExactly on a real temporary file (the first-frame
// search, the Xing/Info/VBRI header, the ID3v2 text frames through TagLib), and the ID3v2 frame
// walk on the bytes themselves (the tag cut down to its shown frames, the survey of a whole tag).
//
// Input: the bytes of a small file.
#include "ExactAnalysis.h"
#include "FuzzFile.h"
#include "Id3v2Frames.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(bytes), qsizetype(size));

    // The walk over the bytes in memory: the cut-down tag is a tag of its own, never larger than the
    // byte cap allows, whose survey agrees.
    const Id3v2Frames::ReadAt read = [&input](char *into, qint64 n, qint64 offset) -> qint64 {
        const qint64 got = std::clamp<qint64>(input.size() - offset, 0, n);
        std::memcpy(into, input.constData() + offset, size_t(got));
        return got;
    };
    const std::optional<QByteArray> shown = Id3v2Frames::shownTextTag(read, input.size(), 64, 4096);
    if (shown) {
        FuzzFile::check(shown->size() >= 10 && shown->size() <= 10 + 4096 + 64 * 10);
        const auto h = Id3v2Frames::parseHeader(reinterpret_cast<const unsigned char *>(shown->constData()));
        FuzzFile::check(h.has_value() && h->totalSize() == shown->size());
        const std::optional<Id3v2Frames::Survey> s = Id3v2Frames::survey(*shown, 1000);
        FuzzFile::check(s.has_value() && s->frames <= 16);
    }
    Id3v2Frames::survey(input, 100);

    // The whole file path.
    if (!FuzzFile::write(input))
        return 0;
    const ExactAnalysis a = analyseExactly(FuzzFile::path());
    if (a.stream) {
        const ExactStream &s = *a.stream;
        FuzzFile::check(s.firstFrameOffset >= 0 && s.firstFrameOffset < qint64(size));
        FuzzFile::check(s.frameSize >= 4 && s.sampleRate > 0 && s.audioBytes >= 0);
        FuzzFile::check(s.audioBytes <= qint64(size) - s.firstFrameOffset);
        FuzzFile::check(!s.version.isEmpty() && !s.layer.isEmpty() && !s.channelMode.isEmpty());
    }
    if (a.id3v2)
        FuzzFile::check(a.id3v2->version.startsWith(QLatin1String("2.")));
    return 0;
}
