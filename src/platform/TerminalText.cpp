/*
 * Turns UTF-8 bytes into text that is shown rather than acted on. appendEscaped walks the input
 * once, deals with ASCII bytes directly and hands any other byte to sequence, whose length decides
 * between copying the character, writing its code point in hex and writing a lone byte in hex.
 * escaped wraps the same walk for a QString.
 */
#include "TerminalText.h"

namespace TerminalText
{

namespace
{

// The number is in lower case, padded with zeros to the given digits: 0x7 with two digits gives
// "07".
void appendHex(QByteArray &out, const char *prefix, unsigned value, int digits)
{
    out += prefix;
    out += QByteArray::number(value, 16).rightJustified(digits, '0');
}

bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The length of the valid UTF-8 sequence at p (at most n bytes) and its code point; 0 when invalid.
int sequence(const unsigned char *p, size_t n, char32_t &c)
{
    const unsigned char b = p[0];
    int length = 0;
    // The smallest code point that needs this length, to refuse overlong forms: E0 80 AF decodes
    // to 0x2F, below 0x800, and is invalid.
    char32_t least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, c = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a sequence cut short.
    if (size_t(length) > n)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

void appendEscaped(QByteArray &out, std::string_view utf8)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            switch (b) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (b < 0x20 || b == 0x7F)
                    appendHex(out, "\\x", b, 2);
                else
                    out += char(b);
            }
            ++i;
            continue;
        }
        char32_t c = 0;
        const int length = sequence(p + i, n - i, c);
        if (length == 0) {
            // Only one byte is consumed, so a valid character right after a stray byte is still
            // recognised.
            appendHex(out, "\\x", b, 2);
            ++i;
            continue;
        }
        // ASCII was handled above, so this is U+0080 to U+009F: C2 9B comes out as \x9b.
        if (c < 0xA0)
            appendHex(out, "\\x", unsigned(c), 2);
        else if (isBidiControl(c))
            appendHex(out, "\\u", unsigned(c), 4);
        else
            out.append(reinterpret_cast<const char *>(p + i), length);
        i += size_t(length);
    }
}

QString escaped(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    appendEscaped(out, std::string_view(utf8.constData(), size_t(utf8.size())));
    return QString::fromUtf8(out);
}

} // namespace TerminalText
