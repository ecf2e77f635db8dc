#include "Id3v2Frames.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Id3v2Frames
{

namespace
{

qint64 syncSafe(const unsigned char *p)
{
    return (qint64(p[0] & 0x7F) << 21) | (qint64(p[1] & 0x7F) << 14) | (qint64(p[2] & 0x7F) << 7) |
           qint64(p[3] & 0x7F);
}

qint64 bigEndian(const unsigned char *p, int n)
{
    qint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

void putSyncSafe(char *p, qint64 v)
{
    for (int i = 3; i >= 0; --i) {
        p[i] = char(v & 0x7F);
        v >>= 7;
    }
}

// The bytes of an unsynchronised block as they were written: every 0xFF 0x00 back to 0xFF.
QByteArray resynchronised(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        if (bytes[i] == '\xFF' && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

struct FrameRef {
    char id[5] = {};
    qint64 start = 0;      // from the start of the body
    qint64 headerSize = 0; // 6 or 10
    qint64 size = 0;       // of the content
    quint8 formatFlags = 0;
};

// Walks the frames of a body (read through readAt, offsets from its start) of bodySize bytes, at
// most frameCap of them; visit says whether to go on. The number of frames walked, or -1 when the
// body holds more than frameCap.
qint64 walk(const Header &h, const ReadAt &readAt, qint64 bodySize, qint64 frameCap,
            const std::function<bool(const FrameRef &)> &visit)
{
    qint64 at = 0;
    if ((h.flags & 0x40) && h.major >= 3) { // an extended header comes first
        unsigned char e[4];
        if (readAt(reinterpret_cast<char *>(e), 4, 0) != 4)
            return 0;
        at = h.major == 3 ? 4 + bigEndian(e, 4) : syncSafe(e);
    }
    const int headerSize = h.major == 2 ? 6 : 10;
    const int idSize = h.major == 2 ? 3 : 4;
    qint64 count = 0;
    while (at + headerSize <= bodySize) {
        unsigned char f[10];
        if (readAt(reinterpret_cast<char *>(f), headerSize, at) != headerSize)
            break;
        if (f[0] == 0)
            break; // padding
        FrameRef frame;
        bool valid = true;
        for (int i = 0; i < idSize; ++i) {
            const bool ok = (f[i] >= 'A' && f[i] <= 'Z') || (f[i] >= '0' && f[i] <= '9');
            valid = valid && ok;
            frame.id[i] = char(f[i]);
        }
        if (!valid)
            break;
        if (h.major == 2)
            frame.size = bigEndian(f + 3, 3);
        else if (h.major == 3 || (f[4] | f[5] | f[6] | f[7]) & 0x80) // some writers put plain sizes in 2.4
            frame.size = bigEndian(f + 4, 4);
        else
            frame.size = syncSafe(f + 4);
        frame.formatFlags = h.major == 2 ? 0 : f[9];
        frame.start = at;
        frame.headerSize = headerSize;
        if (at + headerSize + frame.size > bodySize)
            break;
        if (++count > frameCap)
            return -1;
        if (!visit(frame))
            break;
        at += headerSize + frame.size;
    }
    return count;
}

ReadAt bufferReader(const QByteArray &bytes)
{
    return [&bytes](char *into, qint64 n, qint64 offset) -> qint64 {
        if (offset < 0 || offset >= bytes.size())
            return 0;
        const qint64 got = std::min<qint64>(n, bytes.size() - offset);
        std::memcpy(into, bytes.constData() + offset, size_t(got));
        return got;
    };
}

bool isShown(const char *id, int major)
{
    static const char *const old[] = {"TT2", "TP1", "TAL", "COM", "TCO", "TYE", "TRK"};
    static const char *const current[] = {"TIT2", "TPE1", "TALB", "COMM", "TCON",
                                          "TYER", "TDRC", "TDRL", "TRCK"};
    if (major == 2)
        return std::any_of(std::begin(old), std::end(old),
                           [id](const char *s) { return std::strcmp(s, id) == 0; });
    return std::any_of(std::begin(current), std::end(current),
                       [id](const char *s) { return std::strcmp(s, id) == 0; });
}

} // namespace

std::optional<Header> parseHeader(const unsigned char *h)
{
    if (h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] < 2 || h[3] > 4 || h[4] == 0xFF)
        return std::nullopt;
    if ((h[6] | h[7] | h[8] | h[9]) & 0x80)
        return std::nullopt;
    Header header;
    header.major = h[3];
    header.revision = h[4];
    header.flags = h[5];
    header.bodySize = syncSafe(h + 6);
    return header;
}

std::optional<Survey> survey(const QByteArray &tag, qint64 frameCap)
{
    Survey s;
    if (tag.size() < 10)
        return s;
    const std::optional<Header> h = parseHeader(reinterpret_cast<const unsigned char *>(tag.constData()));
    if (!h)
        return s;
    if (h->major == 2 && (h->flags & 0x40)) {
        s.compressedTag = true;
        return s;
    }
    const qint64 bodySize = std::min<qint64>(h->bodySize, tag.size() - 10);
    // Only an unsynchronised tag is copied, to be put back in order; any other is walked where it is.
    QByteArray body;
    ReadAt read = [&tag](char *into, qint64 n, qint64 offset) {
        const qint64 got = std::clamp<qint64>(tag.size() - 10 - offset, 0, n);
        std::memcpy(into, tag.constData() + 10 + offset, size_t(got));
        return got;
    };
    qint64 readable = bodySize;
    if ((h->flags & 0x80) && h->major <= 3) {
        body = resynchronised(tag.mid(10, qsizetype(bodySize)));
        read = bufferReader(body);
        readable = body.size();
    }
    const qint64 walked = walk(*h, read, readable, frameCap, [&s, major = h->major](const FrameRef &f) {
        if ((major == 3 && (f.formatFlags & 0x40)) || (major == 4 && (f.formatFlags & 0x04)))
            s.encrypted = true;
        return true;
    });
    if (walked < 0)
        return std::nullopt;
    s.frames = walked;
    return s;
}

std::optional<QByteArray> shownTextTag(const ReadAt &readAt, qint64 fileSize, qint64 frameCap, qint64 byteCap)
{
    unsigned char head[10];
    if (fileSize < 10 || readAt(reinterpret_cast<char *>(head), 10, 0) != 10)
        return std::nullopt;
    const std::optional<Header> h = parseHeader(head);
    if (!h)
        return std::nullopt;
    const qint64 bodySize = std::min(h->bodySize, fileSize - 10);
    QByteArray out(reinterpret_cast<const char *>(head), 10);
    out[5] = char(h->flags & ~(0x40 | 0x10 | (h->major <= 3 ? 0x80 : 0)));
    if (!(h->major == 2 && (h->flags & 0x40))) {
        // An unsynchronised 2.2 or 2.3 tag is read whole (within the cap) and put back in order first;
        // any other is read frame by frame, skipping the frames not shown, within the cap.
        const bool whole = (h->flags & 0x80) && h->major <= 3;
        QByteArray body;
        ReadAt read = [&readAt](char *into, qint64 n, qint64 offset) { return readAt(into, n, 10 + offset); };
        qint64 readableSize = bodySize;
        qint64 budget = byteCap;
        if (whole) {
            body.resize(qsizetype(std::min(bodySize, byteCap)));
            body.resize(qsizetype(std::max<qint64>(readAt(body.data(), body.size(), 10), 0)));
            body = resynchronised(body);
            read = bufferReader(body);
            readableSize = body.size();
            budget = std::numeric_limits<qint64>::max();
        }
        int comments = 0;
        QByteArray seen;
        walk(*h, read, readableSize, frameCap, [&](const FrameRef &f) {
            budget -= f.headerSize;
            const QByteArray id(f.id);
            const bool comment = id == "COMM" || id == "COM";
            // The first frame of each kind (TagLib shows it), and a few comments: TagLib shows the
            // first one without a description.
            if (isShown(f.id, h->major) && (comment ? comments < 8 : !seen.contains(' ' + id + ' '))) {
                const qint64 length = f.headerSize + f.size;
                if (f.size > budget)
                    return false;
                QByteArray frame(qsizetype(length), Qt::Uninitialized);
                if (read(frame.data(), length, f.start) != length)
                    return false;
                budget -= f.size;
                out += frame;
                seen += ' ' + id + ' ';
                comments += comment ? 1 : 0;
            }
            return budget > 0;
        });
    }
    putSyncSafe(out.data() + 6, out.size() - 10);
    return out;
}

} // namespace Id3v2Frames
