// File names that are not UTF-8 travel losslessly: decoded, then encoded, they are the same bytes.
#include "PathCodec.h"

#include <gtest/gtest.h>

// Bytes that are not valid UTF-8 are carried through the QString as escapes. Each case checks the
// way back to bytes, the form shown to the user, and that the codec's predicates agree with both.
TEST(PathCodec, NamesComeBackAsTheSameBytes)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        // Counts bad bytes, not bad sequences: the encoded surrogate ED A0 80 gives 3, the cut E2
        // 82 at the end gives 2, and the Latin-1 name with two E9 bytes gives 2.
        int replaced; // U+FFFD shown for the name
    };
    // Some literals are split because a hex escape takes as many hex digits as follow it: written
    // in one piece, the letter b after \xaf would be read as part of the escape.
    const Case cases[] = {
        {"empty", "", 0},
        {"ASCII", "/musique/a.mp3", 0},
        {"UTF-8", "/musique/\xc3\xa9t\xc3\xa9.mp3", 0},
        {"four-byte UTF-8", "/\xf0\x9d\x84\x9e.mp3", 0},
        {"Latin-1", "/musique/\xe9t\xe9.mp3", 2},
        {"overlong slash",
         "/a\xc0\xaf"
         "b.mp3",
         2},
        {"encoded surrogate", "/\xed\xa0\x80.mp3", 3},
        {"cut sequence at the end", "/a\xe2\x82", 2},
        {"beyond U+10FFFF", "/\xf5\x80\x80\x80", 4},
        {"lone continuation", "/\x80x\xbf", 2},
        {"every high byte", QByteArray::fromHex("80818283f8f9fafbfcfdfeff"), 12},
        // U+FEFF is a character of the name, not a byte order mark to drop.
        {"leading U+FEFF",
         "\xef\xbb\xbf"
         "bom.mp3",
         0},
        {"U+FEFF twice after a Latin-1 byte",
         "\xe9\xef\xbb\xbf\xef\xbb\xbf"
         "b.mp3",
         1},
    };
    for (const Case &c : cases) {
        const QString decoded = PathCodec::decode(c.bytes);
        EXPECT_EQ(PathCodec::encode(decoded), c.bytes) << c.what;
        // Starts from a non-empty array, so an appendEncoded that overwrote its target instead of
        // adding to it would fail.
        QByteArray appended("/musique/");
        PathCodec::appendEncoded(decoded, appended);
        EXPECT_EQ(appended, "/musique/" + c.bytes) << c.what;
        EXPECT_EQ(PathCodec::hasEscapedBytes(decoded), c.replaced > 0) << c.what;
        const QString shown = PathCodec::displayed(decoded);
        EXPECT_EQ(shown.count(QChar::ReplacementCharacter), c.replaced) << c.what;
        // The displayed form has lost its escapes to U+FFFD, so it is for reading and can no
        // longer be encoded back to the name.
        EXPECT_FALSE(PathCodec::hasEscapedBytes(shown)) << c.what;
        EXPECT_EQ(PathCodec::isText(c.bytes.constData(), c.bytes.size()), c.replaced == 0) << c.what;
        EXPECT_EQ(decoded.count(QChar(0xFEFF)), c.bytes.count("\xef\xbb\xbf")) << c.what;
        if (c.replaced == 0) {
            EXPECT_EQ(decoded.toUtf8(), c.bytes) << c.what;
        }
    }
}
