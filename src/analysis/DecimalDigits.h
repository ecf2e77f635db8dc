#pragma once
// Integers written in decimal straight into a character buffer: no locale, no allocation. For the
// texts that many files are formatted into (the panel texts, trakola-cli info).

#include <QtGlobal>

#include <cstring>

namespace DecimalDigits
{

// Enough room for any qint64 with its sign.
constexpr int MaxChars = 20;

// Writes value at to ("-" and digits) and returns the end of what it wrote.
inline char *write(char *to, qint64 value)
{
    quint64 magnitude = quint64(value);
    if (value < 0) {
        *to++ = '-';
        magnitude = 0 - magnitude;
    }
    char digits[MaxChars];
    char *d = digits + MaxChars;
    do {
        *--d = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const size_t n = size_t(digits + MaxChars - d);
    std::memcpy(to, d, n);
    return to + n;
}

} // namespace DecimalDigits
