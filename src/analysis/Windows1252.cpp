#include "Windows1252.h"

#include <QtGlobal>

#include <iconv.h>

namespace
{

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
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

const Converter &decoder()
{
    thread_local const Converter c(kUtf16, "WINDOWS-1252");
    return c;
}

const Converter &encoder()
{
    thread_local const Converter c("WINDOWS-1252", kUtf16);
    return c;
}

bool isUndefinedByte(uchar b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

} // namespace

namespace Windows1252
{

QString decode(const char *bytes, qsizetype size)
{
    // Outside 0x80..0x9F the code page is Latin-1: no converter is needed for such text.
    bool plain = true;
    for (qsizetype i = 0; i < size && plain; ++i)
        plain = !(uchar(bytes[i]) >= 0x80 && uchar(bytes[i]) <= 0x9F);
    if (plain)
        return QString::fromLatin1(bytes, size);

    const Converter &c = decoder();
    QString out;
    out.reserve(size);
    if (!c.valid())
        return QString::fromLatin1(bytes, size);
    c.resetState();
    for (qsizetype i = 0; i < size; ++i) {
        const uchar b = uchar(bytes[i]);
        if (isUndefinedByte(b)) {
            out.append(QChar(b));
            continue;
        }
        char16_t unit[2] = {0, 0};
        char *in = const_cast<char *>(bytes + i);
        size_t inLeft = 1;
        char *to = reinterpret_cast<char *>(unit);
        size_t toLeft = sizeof unit;
        if (iconv(c.handle(), &in, &inLeft, &to, &toLeft) == size_t(-1) || toLeft == sizeof unit) {
            c.resetState();
            out.append(QChar(0xFFFD));
            continue;
        }
        out.append(QChar(unit[0]));
    }
    return out;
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
