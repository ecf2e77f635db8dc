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

// Room a JSON string literal of size bytes can take: every byte escaped as \u00XX, and the quotes.
constexpr std::size_t maxStringSize(std::size_t size)
{
    return size * 6 + 2;
}

// Writes utf8 at to as a JSON string literal, quotes included, and returns the end of what it wrote
// (at most maxStringSize() bytes): the quote, the backslash and the control characters are escaped,
// every other byte is copied as it stands (valid UTF-8 stays valid UTF-8).
inline char *writeString(char *to, std::string_view utf8)
{
    static const char hex[] = "0123456789abcdef";
    *to++ = '"';
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    while (p != end) {
        if (end - p >= 8 && plainWord(p)) {
            std::memcpy(to, p, 8); // eight plain bytes at once
            to += 8;
            p += 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(*p++);
        if (c >= 0x20 && c != '"' && c != '\\') {
            *to++ = char(c);
            continue;
        }
        *to++ = '\\';
        switch (c) {
        case '"':
            *to++ = '"';
            break;
        case '\\':
            *to++ = '\\';
            break;
        case '\n':
            *to++ = 'n';
            break;
        case '\r':
            *to++ = 'r';
            break;
        case '\t':
            *to++ = 't';
            break;
        case '\b':
            *to++ = 'b';
            break;
        case '\f':
            *to++ = 'f';
            break;
        default:
            *to++ = 'u';
            *to++ = '0';
            *to++ = '0';
            *to++ = hex[c >> 4];
            *to++ = hex[c & 15];
        }
    }
    *to++ = '"';
    return to;
}

// Appends utf8 to out as a JSON string literal (as writeString()). Out is any byte container with
// size(), resize() and data() (std::string, QByteArray).
template <typename Out> void appendString(Out &out, std::string_view utf8)
{
    const auto at = out.size();
    out.resize(at + decltype(at)(maxStringSize(utf8.size())));
    char *const end = writeString(out.data() + at, utf8);
    out.resize(decltype(at)(end - out.data()));
}

} // namespace JsonText
