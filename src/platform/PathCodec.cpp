#include "PathCodec.h"

#include <QStringEncoder>

#include <cstring>

namespace PathCodec
{

namespace
{

constexpr char16_t EscapeBase = 0xDC00; // byte b (0x80..0xFF) is U+DC00 + b

bool isEscape(char16_t c)
{
    return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF;
}

// Length of the valid UTF-8 sequence at p (1..4), or 0 when the bytes there are not one.
int validSequence(const unsigned char *p, const unsigned char *end)
{
    const unsigned char b = *p;
    int length;
    char32_t c;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

// Bytes known to be UTF-8, as text. Qt's decoder takes a leading EF BB BF for a byte order mark
// and drops it; in a name it is the character U+FEFF, kept.
QString fromValidUtf8(const char *bytes, qsizetype size)
{
    QString marks;
    while (size >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF') {
        marks += QChar(0xFEFF);
        bytes += 3;
        size -= 3;
    }
    return marks.isEmpty() ? QString::fromUtf8(bytes, size) : marks + QString::fromUtf8(bytes, size);
}

} // namespace

bool isText(const char *bytes, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const auto *end = p + size;
    while (p < end) {
        // Most names are ASCII: eight bytes at a time while none has its high bit set.
        quint64 eight;
        if (end - p >= 8 && (std::memcpy(&eight, p, 8), (eight & 0x8080808080808080ULL) == 0)) {
            p += 8;
            continue;
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int n = validSequence(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

QString decode(const char *bytes, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const auto *end = p + size;
    // Nearly every name is plain UTF-8: one check, then Qt's own decoder.
    const unsigned char *scan = p;
    while (scan < end) {
        const int n = validSequence(scan, end);
        if (n == 0)
            break;
        scan += n;
    }
    if (scan == end)
        return fromValidUtf8(bytes, size);
    QString text = fromValidUtf8(bytes, qsizetype(scan - p));
    while (scan < end) {
        const int n = validSequence(scan, end);
        if (n == 0) {
            text += QChar(char16_t(EscapeBase + *scan));
            ++scan;
        } else {
            text += fromValidUtf8(reinterpret_cast<const char *>(scan), n);
            scan += n;
        }
    }
    return text;
}

QByteArray encode(QStringView path)
{
    if (!hasEscapedBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size() * 3);
    appendEncoded(path, bytes);
    return bytes;
}

namespace
{
void appendUtf8(QStringView text, QByteArray &to)
{
    if (text.isEmpty())
        return;
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype old = to.size();
    // Grows to the most the encoder may need, then cuts back to where it stopped.
    to.resize(old + utf8.requiredSpace(text.size()));
    char *end = utf8.appendToBuffer(to.data() + old, text);
    to.resize(end - to.constData());
}
} // namespace

void appendEncoded(QStringView path, QByteArray &to)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscape(path[i].unicode()))
            continue;
        // The run before an escape goes out first: "caf", U+DCE9, ".txt" gives "caf", the byte E9,
        // then ".txt" after the loop.
        appendUtf8(path.mid(from, i - from), to);
        to += char(path[i].unicode() - EscapeBase);
        from = i + 1;
    }
    appendUtf8(path.mid(from), to);
}

bool hasEscapedBytes(QStringView path)
{
    for (const QChar c : path)
        if (isEscape(c.unicode()))
            return true;
    return false;
}

// Puts U+FFFD for each lone surrogate and steps over whole pairs. The escaped byte is lost, so the
// result must not be used to open the file.
QString displayed(QStringView path)
{
    QString text = path.toString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace PathCodec
