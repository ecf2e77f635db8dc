#pragma once
// ID3v2 tags built byte by byte for tests: frames of any version, a tag around them, and a short
// run of MPEG frames to stand for the audio after it.

#include <QByteArray>
#include <QList>

namespace Id3v2Bytes
{

inline QByteArray syncSafe(qint64 v)
{
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i) {
        b[i] = char(v & 0x7F);
        v >>= 7;
    }
    return b;
}

inline QByteArray bigEndian(qint64 v, int n)
{
    QByteArray b(n, '\0');
    for (int i = n - 1; i >= 0; --i) {
        b[i] = char(v & 0xFF);
        v >>= 8;
    }
    return b;
}

// One frame of a tag of version 2.major; formatFlags is the frame's second flag byte (2.3, 2.4).
inline QByteArray frame(int major, const QByteArray &id, const QByteArray &content, char formatFlags = 0)
{
    if (major == 2)
        return id + bigEndian(content.size(), 3) + content;
    return id + (major == 4 ? syncSafe(content.size()) : bigEndian(content.size(), 4)) + QByteArray(1, '\0') +
           QByteArray(1, formatFlags) + content;
}

// A text frame in Latin-1.
inline QByteArray text(int major, const QByteArray &id, const QByteArray &value)
{
    return frame(major, id, '\0' + value);
}

// A tag of version 2.major holding frames and padding bytes of zeros; declaredBody replaces the
// body size of the header when given (a damaged size).
inline QByteArray tag(int major, const QByteArray &frames, int padding = 64, qint64 declaredBody = -1)
{
    const qint64 body = frames.size() + padding;
    return "ID3" + QByteArray(1, char(major)) + QByteArray(2, '\0') +
           syncSafe(declaredBody >= 0 ? declaredBody : body) + frames + QByteArray(padding, '\0');
}

// count MPEG-1 Layer III frames of 128 kbit/s at 44.1 kHz (417 bytes each), each marked with its number.
inline QByteArray audio(int count)
{
    QByteArray a;
    for (int i = 0; i < count; ++i) {
        QByteArray f("\xFF\xFB\x90\x64", 4);
        f += bigEndian(i, 4);
        f += QByteArray(417 - f.size(), char(0x11 + i % 64));
        a += f;
    }
    return a;
}

} // namespace Id3v2Bytes
