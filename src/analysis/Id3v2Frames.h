#pragma once
// The frames of an ID3v2 tag (versions 2.2, 2.3 and 2.4), walked without TagLib: the tag header,
// the walk over its frames, and the small tag of the text frames the program shows, read with caps
// on the frames walked and the bytes read, so that no tag (5 million tiny frames, a 60 MB text)
// costs more than a few megabytes and milliseconds. TagLib then reads the small tag.

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace Id3v2Frames
{

struct Header {
    int major = 0; // 2, 3, 4
    int revision = 0;
    quint8 flags = 0; // 0x80 unsynchronisation, 0x40 extended header (2.2: compression), 0x10 footer
    qint64 bodySize = 0;
    // Header, body and footer: where the audio starts.
    qint64 totalSize() const { return 10 + bodySize + ((flags & 0x10) && major >= 4 ? 10 : 0); }
};

// The header in the first 10 bytes of h, or nothing when they are no ID3v2 header.
std::optional<Header> parseHeader(const unsigned char *h);

// What the walk over a whole tag found.
struct Survey {
    qint64 frames = 0;
    bool encrypted = false;     // a frame whose content is encrypted
    bool compressedTag = false; // a 2.2 tag compressed as a whole (no known way to read it)
};

// Walks the frames of a whole tag (header included, as in the file), up to frameCap frames.
// nothing when it holds more frames than that.
std::optional<Survey> survey(const QByteArray &tag, qint64 frameCap);

// Reads at most byteCap bytes: the whole body is read when the tag is unsynchronised (2.2, 2.3).
using ReadAt = std::function<qint64(char *into, qint64 n, qint64 offset)>;

// The ID3v2 tag at offset 0 of a file of fileSize bytes read through readAt, cut down to its
// title, artist, album, comment, genre, year and track frames (the first of each kind, found among
// the first frameCap frames, within byteCap bytes read): a tag TagLib reads as the whole one for
// these texts. Nothing when the file does not start with a tag header.
std::optional<QByteArray> shownTextTag(const ReadAt &readAt, qint64 fileSize, qint64 frameCap = 4096,
                                       qint64 byteCap = qint64(16) * 1024 * 1024);

} // namespace Id3v2Frames
