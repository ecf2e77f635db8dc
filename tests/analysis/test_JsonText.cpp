// JSON string literals: what is escaped and how, wherever the character stands in the text (the
// writer takes plain bytes several at a time).
#include "JsonText.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <string>

namespace
{

struct Escape {
    const char *name;
    // Held as std::string so that the NUL row keeps its length of one; a plain "\0" literal would
    // convert to an empty string.
    std::string character; // one character, as bytes
    std::string written;   // how it stands in the literal
};

TEST(JsonText, EachCharacterEscapedAtAnyPlace)
{
    // The rows straddle the limits: 0x1F is still escaped while 0x20 is plain, and DEL and the
    // multi-byte UTF-8 sequences pass through unchanged.
    const Escape escapes[] = {
        {"quote", "\"", "\\\""},
        {"backslash", "\\", "\\\\"},
        {"line feed", "\n", "\\n"},
        {"carriage return", "\r", "\\r"},
        {"tab", "\t", "\\t"},
        {"backspace", "\b", "\\b"},
        {"form feed", "\f", "\\f"},
        {"NUL", std::string(1, '\0'), "\\u0000"},
        {"control 0x01", "\x01", "\\u0001"},
        {"control 0x1F", "\x1F", "\\u001f"},
        {"space", " ", " "},
        {"DEL", "\x7F", "\x7F"},
        {"C1 control", "\xC2\x85", "\xC2\x85"},
        {"letter", "\xC3\xA9", "\xC3\xA9"},
        {"euro", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const Escape &e : escapes) {
        for (size_t length = 0; length <= 20; ++length) {
            // Runs up to and including length, so the character also stands first, last and, at
            // length 0, alone: 231 placements per row.
            for (size_t at = 0; at <= length; ++at) {
                const std::string before(at, 'a'), after(length - at, 'b');
                const std::string text = before + e.character + after;
                const std::string expected = "\"" + before + e.written + after + "\"";
                SCOPED_TRACE(testing::Message() << e.name << " at " << at << " of " << length);
                // Starts non-empty to show that appending keeps what is already there.
                std::string out = "[";
                JsonText::appendString(out, text);
                EXPECT_EQ(out, "[" + expected);
                QByteArray bytes("x");
                JsonText::appendString(bytes, text);
                EXPECT_EQ(bytes.toStdString(), "x" + expected);
                EXPECT_LE(expected.size(), JsonText::maxStringSize(text.size()));
            }
        }
    }
}

TEST(JsonText, EveryByteEscapedAtOnceStaysInItsRoom)
{
    // Worst case for growth: each byte becomes six characters, so 64 bytes need 64 * 6 + 2 quotes
    // = 386.
    const std::string controls(64, '\x01');
    std::string room(JsonText::maxStringSize(controls.size()), '?');
    // The caller provides the room beforehand; the returned pointer is one past the closing quote.
    char *const end = JsonText::writeString(room.data(), controls);
    EXPECT_EQ(
        std::string(room.data(), end), "\"" + [&] {
            std::string s;
            for (size_t i = 0; i < controls.size(); ++i)
                s += "\\u0001";
            return s;
        }() + "\"");
    // Equality makes the bound exact here, not merely sufficient.
    EXPECT_EQ(end, room.data() + room.size());
    std::string empty;
    // A default string_view has a null data pointer as well as size 0.
    JsonText::appendString(empty, std::string_view());
    EXPECT_EQ(empty, "\"\"");
}

} // namespace
