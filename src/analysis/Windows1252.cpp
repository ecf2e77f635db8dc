#include "Windows1252.h"

#include <QtGlobal>

#include <cstdint>
#include <cstring>

#include <iconv.h>

namespace
{

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// Naming the byte order keeps iconv from expecting or writing a byte order mark.
constexpr const char *kUtf16 = "UTF-16LE"; // the order of char16_t in memory
#else
constexpr const char *kUtf16 = "UTF-16BE";
#endif

// One converter per thread and direction, opened on first use (opening is the expensive part).
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool valid() const { return m_cd != iconv_t(-1); }
    iconv_t handle() const { return m_cd; }
    void resetState() const { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

const Converter &encoder()
{
    thread_local const Converter c("WINDOWS-1252", kUtf16);
    return c;
}

bool isUndefinedByte(uchar b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// The characters of bytes 0x80..0x9F; outside them the code page is Latin-1. The five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same
// value, as the Windows conversion reads them.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t character(uchar b)
{
    return b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : char16_t(b);
}

} // namespace

namespace Windows1252
{

QString decode(const char *bytes, qsizetype size)
{
    // Outside 0x80..0x9F the code page is Latin-1: Qt's own conversion takes such text at once.
    bool plain = true;
    for (qsizetype i = 0; i < size && plain; ++i)
        plain = !(uchar(bytes[i]) >= 0x80 && uchar(bytes[i]) <= 0x9F);
    if (plain)
        return QString::fromLatin1(bytes, size);
    QString out(size, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < size; ++i)
        to[i] = character(uchar(bytes[i]));
    return out;
}

char *writeUtf8(char *to, const char *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        // ASCII eight bytes at a time: it stays as it is.
        std::uint64_t word;
        while (size - i >= 8 && (std::memcpy(&word, bytes + i, 8), (word & 0x8080808080808080ull) == 0)) {
            std::memcpy(to, bytes + i, 8);
            to += 8;
            i += 8;
        }
        if (i == size)
            break;
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            *to++ = char(b);
            continue;
        }
        const char16_t c = character(b);
        if (c < 0x800) {
            *to++ = char(0xC0 | (c >> 6));
        } else {
            *to++ = char(0xE0 | (c >> 12));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *to++ = char(0x80 | (c & 0x3F));
    }
    return to;
}

QByteArray encode(const QString &text)
{
    bool plain = true;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u > 0xFF || (u >= 0x80 && u <= 0x9F)) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toLatin1();

    const Converter &c = encoder();
    QByteArray out;
    out.reserve(text.size());
    c.resetState();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text.at(i + 1).unicode());
        if (pair) {
            out.append('?'); // outside the Basic Multilingual Plane: never in the code page
            ++i;
            continue;
        }
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        if (u <= 0xFF && isUndefinedByte(uchar(u))) {
            out.append(char(u)); // back to the byte it was read from
            continue;
        }
        char byte = '?';
        char16_t unit = u;
        char *in = reinterpret_cast<char *>(&unit);
        size_t inLeft = sizeof unit;
        char *to = &byte;
        size_t toLeft = 1;
        if (!c.valid() || iconv(c.handle(), &in, &inLeft, &to, &toLeft) == size_t(-1) || toLeft != 0) {
            c.resetState();
            byte = '?';
        }
        out.append(byte);
    }
    return out;
}

} // namespace Windows1252
