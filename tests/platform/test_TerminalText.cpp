// What every command shows on a terminal: the characters a terminal acts on are written as text.
#include "TerminalText.h"

#include <gtest/gtest.h>

// Runs a table of UTF-8 byte strings through appendEscaped, each into a fresh buffer, and compares
// the result with the exact text expected; a last check puts a QString through escaped.
TEST(TerminalText, ControlsOfEveryKindAreShownAsTextAndTheRestPassesAsItIs)
{
    struct Case {
        const char *what;
        QByteArray utf8, shown;
    };
    // Literals are split after a hex escape when the next character is itself a hex digit:
    // "\x9B2J" would be read as the single escape \x9B2, too large for a char.
    const Case cases[] = {
        {"plain and accented", "abc é ☃ 𝄞", "abc é ☃ 𝄞"},
        {"backslash", "a\\b", "a\\\\b"},
        {"line end, tab, carriage return", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"escape and bell", "\x1b[31m\x07", "\\x1b[31m\\x07"},
        {"NUL inside", QByteArray("a\0b", 3), "a\\x00b"},
        {"delete", "\x7f", "\\x7f"},
        {"C1: CSI, OSC, NEL",
         "\xC2\x9B"
         "2J\xC2\x9D"
         "0;t\xC2\x85",
         "\\x9b2J\\x9d0;t\\x85"},
        {"first character after C1", "\xC2\xA0", "\xC2\xA0"},
        {"right-to-left override",
         "a\xE2\x80\xAE"
         "b",
         "a\\u202eb"},
        {"isolates, marks, Arabic letter mark", "\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8F\xD8\x9C",
         "\\u2066\\u2069\\u200f\\u061c"},
        {"zero-width joiner passes", "\xE2\x80\x8D", "\xE2\x80\x8D"},
        {"a lone 8-bit CSI byte",
         "a\x9b"
         "b",
         "a\\x9bb"},
        {"a sequence cut short", "a\xE2\x80", "a\\xe2\\x80"},
        {"an overlong form", "\xC0\x80", "\\xc0\\x80"},
        {"a surrogate in UTF-8", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
    };
    for (const Case &c : cases) {
        QByteArray out;
        // The explicit length carries the NUL case through to its third byte.
        TerminalText::appendEscaped(out, std::string_view(c.utf8.constData(), size_t(c.utf8.size())));
        EXPECT_EQ(out, c.shown) << c.what;
    }
    // Here 0x9B is a UTF-16 unit, not a stray byte, yet it shows as \x9b too.
    EXPECT_EQ(TerminalText::escaped(QStringLiteral("x") + QChar(0x202E) + QChar(0x9B)),
              QStringLiteral("x\\u202e\\x9b"));
}
