#pragma once
// JSON string literals for the program's text outputs (trakola-cli info, catalogue rows).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace JsonText
{

// True when none of the 8 bytes at p needs escaping (no control character, quote or backslash).
inline bool plainWord(const char *p)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    const auto hasZero = [](std::uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
    const bool control = ((x - ones * 0x20) & ~x & highs) != 0; // a byte below 0x20
    return !control && !hasZero(x ^ (ones * '"')) && !hasZero(x ^ (ones * '\\'));
}

// Appends utf8 to out as a JSON string literal, quotes included: the quote, the backslash and the
// control characters are escaped, every other byte is copied as it stands (valid UTF-8 stays valid
// UTF-8). Out is any byte container with append(const char *, size) and += char (std::string,
// QByteArray).
template <typename Out> void appendString(Out &out, std::string_view utf8)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const char *plain = utf8.data();
    const char *const end = utf8.data() + utf8.size();
    for (const char *p = plain; p != end; ++p) {
        while (end - p >= 8 && plainWord(p))
            p += 8; // eight plain bytes at once
        if (p == end)
            break;
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        if (p > plain)
            out.append(plain, decltype(out.size())(p - plain));
        plain = p + 1;
        switch (c) {
        case '"':
            out.append("\\\"", 2);
            break;
        case '\\':
            out.append("\\\\", 2);
            break;
        case '\n':
            out.append("\\n", 2);
            break;
        case '\r':
            out.append("\\r", 2);
            break;
        case '\t':
            out.append("\\t", 2);
            break;
        case '\b':
            out.append("\\b", 2);
            break;
        case '\f':
            out.append("\\f", 2);
            break;
        default: {
            const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(escaped, 6);
        }
        }
    }
    if (end > plain)
        out.append(plain, decltype(out.size())(end - plain));
    out += '"';
}

} // namespace JsonText
