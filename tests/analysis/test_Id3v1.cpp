// The ID3v1 block: reading rules, building, Windows-1252 text, and writing to files (in place,
// appended, read-only, and writes that fail midway).
#include "Id3v1.h"
#include "Mp3Builder.h"
#include "TestFiles.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "OrdinaryUser.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

QByteArray field30(const QByteArray &bytes)
{
    return bytes + QByteArray(30 - bytes.size(), ' ');
}

// ---- Reading -----------------------------------------------------------------------------------

struct FieldCase {
    const char *name;
    QByteArray raw; // 30 bytes of the title field
    QString text;
};

void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << c.name;
}

class TitleField : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(TitleField, Reads)
{
    Id3v1Fields f;
    // The raw bytes go into the block as they are, without passing through the text encoder, so
    // padding and undefined bytes that a text could not express still reach the reader.
    f.title = GetParam().raw;
    const auto tag = parseId3v1(f.toBlock());
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->title, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TitleField,
    ::testing::Values(
        FieldCase{"SpacePadded", field30("Title"), QStringLiteral("Title")},
        FieldCase{"NulPadded", QByteArray("Title") + QByteArray(25, '\0'), QStringLiteral("Title")},
        // Trailing spaces go first, then the cut at the NUL: the spaces before the NULs stay.
        FieldCase{"SpacesThenNuls", QByteArray("Title     ") + QByteArray(20, '\0'),
                  QStringLiteral("Title     ")},
        FieldCase{"NulInside", QByteArray("Ab\0cd", 5) + QByteArray(25, ' '), QStringLiteral("Ab")},
        FieldCase{"AllSpaces", QByteArray(30, ' '), QString()},
        FieldCase{"LeadingSpacesKept", field30("  x"), QStringLiteral("  x")},
        FieldCase{"FullWidth", QByteArray("abcdefghijklmnopqrstuvwxyz0123"),
                  QStringLiteral("abcdefghijklmnopqrstuvwxyz0123")},
        FieldCase{"Windows1252", field30("Caf\xE9 \x80 \x9C\x8A \xFF"), QString::fromUtf8("Café € œŠ ÿ")},
        FieldCase{"UndefinedBytes", field30("a\x81z\x9D"), QString::fromUtf8("a\u0081z\u009D")},
        FieldCase{"ControlBytesKept", field30("a\tb"), QStringLiteral("a\tb")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Id3v1Read, AllFieldsAndGenre)
{
    Id3v1Fields f{"Titre", "Artiste", "Album", "1999", QByteArray("abc\0", 4) + QByteArray(25, '\0') + "\x07",
                  32};
    const auto tag = parseId3v1(f.toBlock());
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->title, "Titre");
    EXPECT_EQ(tag->artist, "Artiste");
    EXPECT_EQ(tag->album, "Album");
    EXPECT_EQ(tag->year, "1999");
    EXPECT_EQ(tag->comment, "abc"); // ID3v1.1 track byte after the NUL is not part of the text
    EXPECT_EQ(tag->genre, 32);
}

TEST(Id3v1Read, NotATag)
{
    Id3v1Fields f{"Titre", "", "", "", "", 0};
    QByteArray lower = f.toBlock();
    lower[0] = 't';
    EXPECT_FALSE(parseId3v1(lower).has_value());                 // "TAG" is case-sensitive
    EXPECT_FALSE(parseId3v1(f.toBlock().left(127)).has_value()); // too short
    EXPECT_FALSE(parseId3v1(f.toBlock() + 'x').has_value());     // not a 128-byte block
    EXPECT_FALSE(parseId3v1(QByteArray()).has_value());
}

TEST(Id3v1Read, FromFiles)
{
    QTemporaryDir dir;
    const QString tagged = dir.filePath("t.mp3"), small = dir.filePath("s.mp3"),
                  exact = dir.filePath("e.mp3");
    Id3v1Fields f{"Titre", "Artiste", "", "", "", 255};
    ASSERT_TRUE(Mp3Builder(10000).id3v1(f).writeTo(tagged));
    ASSERT_TRUE(writeBytes(small, f.toBlock().left(127)));
    ASSERT_TRUE(writeBytes(exact, f.toBlock()));
    ASSERT_TRUE(readId3v1(tagged).has_value());
    EXPECT_EQ(readId3v1(tagged)->genre, 255);
    EXPECT_FALSE(readId3v1(small).has_value()); // a 127-byte file has no tag
    EXPECT_TRUE(readId3v1(exact).has_value());  // a file that is only the block has one
    EXPECT_FALSE(readId3v1(dir.filePath("missing.mp3")).has_value());
    EXPECT_FALSE(readId3v1(dir.path()).has_value());
}

// ---- Building ----------------------------------------------------------------------------------

TEST(Id3v1Build, PadsCutsAndEncodes)
{
    Id3v1Tag t;
    t.title = QStringLiteral("123456789012345678901234567890");      // exactly 30
    t.artist = QStringLiteral("1234567890123456789012345678901234"); // cut to 30
    t.album = QString::fromUtf8("Été € œ");
    t.year = QStringLiteral("99");
    t.comment = QString::fromUtf8("ł 日本 \U0001F3B5!");
    t.genre = 147;
    const QByteArray b = buildId3v1Block(t);
    ASSERT_EQ(b.size(), 128);
    EXPECT_EQ(b.left(3), "TAG");
    EXPECT_EQ(b.mid(3, 30), "123456789012345678901234567890");
    EXPECT_EQ(b.mid(33, 30), "123456789012345678901234567890");
    EXPECT_EQ(b.mid(63, 30), field30("\xC9t\xE9 \x80 \x9C"));
    EXPECT_EQ(b.mid(93, 4), "99  ");
    // Characters outside the code page become '?', one per character.
    EXPECT_EQ(b.mid(97, 30), field30("? ?? ?!"));
    EXPECT_EQ(uchar(b[127]), 147);
}

TEST(Id3v1Build, ReadBackGivesTheTextsWithoutPadding)
{
    Id3v1Tag t{QString::fromUtf8("Chanson d'été"),
               QStringLiteral("Zoé"),
               QString(),
               QStringLiteral("2003"),
               QString::fromUtf8("Señor \u0081"),
               17};
    const auto back = parseId3v1(buildId3v1Block(t));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->title, t.title);
    EXPECT_EQ(back->artist, t.artist);
    EXPECT_EQ(back->album, t.album);
    EXPECT_EQ(back->year, t.year);
    EXPECT_EQ(back->comment, t.comment);
    EXPECT_EQ(back->genre, 17);
}

TEST(Windows1252Codec, EveryByteRoundTrips)
{
    // The 256 bytes include NUL and the space, so this also shows that the codec itself neither
    // cuts nor trims; that is left to the reading of the fields. The size check proves one
    // character per byte. The two spot checks lie in 0x80 to 0x9F, the range where Windows-1252
    // departs from Latin-1, which a round trip through a wrong but reversible table would not
    // reveal.
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = Windows1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178)); // Ÿ
    EXPECT_EQ(Windows1252::encode(text), all);
}

// The code page's table against the C library's own Windows-1252 converter, byte for byte: decode()
// and the UTF-8 the panel texts are written in give the same characters (the five bytes the code page
// leaves undefined, which the converter refuses, as the C1 controls of the same value).
TEST(Windows1252Codec, TheTableIsTheSystemConverters)
{
    const iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    ASSERT_NE(cd, iconv_t(-1));
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        char in = char(b);
        char out[8];
        char *inp = &in, *outp = out;
        size_t inLeft = 1, outLeft = sizeof out;
        QByteArray expected;
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1)) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            ASSERT_TRUE(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D);
            expected = QString(QChar(b)).toUtf8();
        } else {
            expected = QByteArray(out, int(outp - out));
        }
        EXPECT_EQ(Windows1252::decode(&in, 1).toUtf8(), expected);
        char utf8[3];
        EXPECT_EQ(QByteArray(utf8, int(Windows1252::writeUtf8(utf8, &in, 1) - utf8)), expected);
    }
    iconv_close(cd);
}

// writeUtf8() takes ASCII several bytes at a time: a byte above 0x7F anywhere in a text of any
// length comes out as the same UTF-8 as decode() gives.
TEST(Windows1252Codec, Utf8OfTextsOfAnyLength)
{
    for (int length = 0; length <= 40; ++length) {
        for (int at = -1; at < length; ++at) {
            QByteArray bytes(length, 'a');
            for (int i = 0; i < length; ++i)
                bytes[i] = char('a' + i % 26);
            if (at >= 0)
                bytes[at] = at % 2 ? '\x80' : '\xE9';
            QByteArray utf8(3 * length, '\0');
            utf8.truncate(Windows1252::writeUtf8(utf8.data(), bytes.constData(), length) - utf8.constData());
            EXPECT_EQ(utf8, Windows1252::decode(bytes).toUtf8()) << length << " " << at;
        }
    }
    EXPECT_EQ(QString::fromUtf8(QByteArray(Windows1252::decode("Caf\xE9 \x80 \x9C", 8).toUtf8())),
              QString::fromUtf8("Café € œ"));
}

// ---- Writing -----------------------------------------------------------------------------------

Id3v1Tag sampleTag()
{
    return Id3v1Tag{QStringLiteral("Nouveau"), QStringLiteral("Quelqu'un"), QStringLiteral("Disque"),
                    QStringLiteral("2024"),    QStringLiteral("Remarque"),  8};
}

class Id3v1Write : public ::testing::Test
{
protected:
    // The write function is shared by the whole process. TearDown also runs after a failed ASSERT
    // has left a test early, so a failing writer cannot leak into the tests that follow.
    void TearDown() override { Id3v1Io::setWriteFunction({}); }
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Audio bytes that end with something other than a tag.
    QByteArray audio(int size) const
    {
        QByteArray b(size, '\0');
        // The same size gives the same bytes, so tests can call audio again for the expected
        // content. Neighbouring bytes differ by 7 modulo 256, so 'T' (84) is followed by 91 and
        // never by 'A' (65): the marker "TAG" cannot occur by chance.
        for (int i = 0; i < size; ++i)
            b[i] = char((i * 7 + 3) & 0xFF);
        return b;
    }
};

TEST_F(Id3v1Write, OverwritesAnExistingBlockInPlace)
{
    Id3v1Fields old{"Ancien", "X", "Y", "1990", QByteArray("abc\0", 4) + QByteArray(25, '\0') + "\x05", 3};
    const QByteArray before = audio(5000) + old.toBlock();
    ASSERT_TRUE(writeBytes(path("a.mp3"), before));
    EXPECT_EQ(writeId3v1(path("a.mp3"), sampleTag()), TagWriteResult::Written);
    const QByteArray after = readBytes(path("a.mp3"));
    // 5128 bytes before and after: a block wrongly appended would give 5256.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.left(5000), before.left(5000));
    // The whole block is compared, so nothing of the old one may remain, including its track byte
    // 5.
    EXPECT_EQ(after.mid(5000), buildId3v1Block(sampleTag()));
    const auto back = readId3v1(path("a.mp3"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->title, "Nouveau");
    EXPECT_EQ(back->genre, 8);
}

TEST_F(Id3v1Write, TheTrackNumberStaysWhenTheCommentLeavesRoomForIt)
{
    // An ID3v1.1 block (comment "abc", track 5) read, changed and written back: the number is lost
    // only when the new comment needs the two bytes it takes.
    struct Case {
        const char *what;
        QString comment;
        QByteArray commentField; // the 30 bytes written
        quint8 trackRead;        // read back
    };
    const Case cases[] = {
        {"comment unchanged", QStringLiteral("abc"),
         QByteArray("abc") + QByteArray(25, '\0') + QByteArray("\0\x05", 2), 5},
        {"trailing spaces", QStringLiteral("abc  "),
         QByteArray("abc  ") + QByteArray(23, '\0') + QByteArray("\0\x05", 2), 5},
        {"28 characters", QString(28, QLatin1Char('c')), QByteArray(28, 'c') + QByteArray("\0\x05", 2), 5},
        {"29 characters", QString(29, QLatin1Char('c')), QByteArray(29, 'c') + ' ', 0},
        {"30 characters", QString(30, QLatin1Char('c')), QByteArray(30, 'c'), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Id3v1Fields old{"T", "", "", "", QByteArray("abc\0", 4) + QByteArray(25, '\0') + "\x05", 3};
        ASSERT_TRUE(writeBytes(path("a.mp3"), audio(300) + old.toBlock()));
        auto tag = readId3v1(path("a.mp3"));
        ASSERT_TRUE(tag.has_value());
        EXPECT_EQ(tag->comment, QStringLiteral("abc"));
        EXPECT_EQ(tag->track, 5);
        tag->comment = c.comment;
        ASSERT_EQ(writeId3v1(path("a.mp3"), *tag), TagWriteResult::Written);
        EXPECT_EQ(readBytes(path("a.mp3")).mid(300 + 97, 30), c.commentField);
        const auto back = readId3v1(path("a.mp3"));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->comment, c.comment);
        EXPECT_EQ(back->track, c.trackRead);
    }
}

TEST_F(Id3v1Write, AnId3v11CommentWithTrailingSpacesIsWrittenBackAsItWasRead)
{
    // "abc", 25 spaces, NUL, track 7: read as "abc" and its spaces, which still fit beside the
    // number, so writing the tag back (another title) leaves the comment's 30 bytes as they were.
    const QByteArray field = QByteArray("abc") + QByteArray(25, ' ') + QByteArray("\0\x07", 2);
    ASSERT_TRUE(writeBytes(path("a.mp3"), audio(300) + Id3v1Fields{"T", "", "", "", field, 3}.toBlock()));
    auto tag = readId3v1(path("a.mp3"));
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->comment, QStringLiteral("abc") + QString(25, QLatin1Char(' ')));
    tag->title = QStringLiteral("Autre");
    ASSERT_EQ(writeId3v1(path("a.mp3"), *tag), TagWriteResult::Written);
    EXPECT_EQ(readBytes(path("a.mp3")).mid(300 + 97, 30), field);
    EXPECT_EQ(readId3v1(path("a.mp3"))->track, 7);
}

TEST(Id3v1Read, TrackNumberOnlyWithAZeroBeforeANonZeroLastByte)
{
    struct Case {
        const char *what;
        QByteArray comment; // 30 bytes
        QString text;
        quint8 track;
    };
    const Case cases[] = {
        // The 30 bytes lose no trailing space (the last one is the number), then the NUL cuts them:
        // the 25 spaces before it stay part of the text.
        {"ID3v1.1", QByteArray("abc") + QByteArray(25, ' ') + QByteArray("\0\x07", 2),
         QStringLiteral("abc") + QString(25, QLatin1Char(' ')), 7},
        {"ID3v1.1 spaces and NULs", QByteArray("abc  ") + QByteArray(23, '\0') + QByteArray("\0\x07", 2),
         QStringLiteral("abc  "), 7},
        {"track 32, a space", QByteArray("abc") + QByteArray(25, ' ') + QByteArray("\0 ", 2),
         QStringLiteral("abc") + QString(25, QLatin1Char(' ')), 32},
        {"zero last byte", QByteArray("abc") + QByteArray(27, '\0'), QStringLiteral("abc"), 0},
        {"full comment", QByteArray(30, 'x'), QString(30, QLatin1Char('x')), 0},
        {"no zero before", QByteArray(29, 'x') + '\x07', QString(29, QLatin1Char('x')) + QChar(7), 0},
        {"track 255", QByteArray(28, 'y') + QByteArray("\0\xff", 2), QString(28, QLatin1Char('y')), 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto tag = parseId3v1(Id3v1Fields{"T", "", "", "", c.comment, 12}.toBlock());
        ASSERT_TRUE(tag.has_value());
        EXPECT_EQ(tag->comment, c.text);
        EXPECT_EQ(tag->track, c.track);
    }
}

TEST_F(Id3v1Write, AppendsABlockWhenTheFileHasNone)
{
    // The file's last 128 bytes are audio, not a tag: they must stay, and the block comes after.
    struct Case {
        const char *name;
        QByteArray content;
    };
    const Case cases[] = {{"audio", audio(10000)},
                          {"one block long", audio(128)},
                          {"lowercase tag", audio(1000) + QByteArray("tag") + QByteArray(125, 'x')}};
    for (const Case &c : cases) {
        ASSERT_TRUE(writeBytes(path("b.mp3"), c.content));
        EXPECT_EQ(writeId3v1(path("b.mp3"), sampleTag()), TagWriteResult::Written) << c.name;
        const QByteArray after = readBytes(path("b.mp3"));
        EXPECT_EQ(after, c.content + buildId3v1Block(sampleTag())) << c.name;
        // Writing again now overwrites the block it added.
        EXPECT_EQ(writeId3v1(path("b.mp3"), Id3v1Tag{}), TagWriteResult::Written);
        EXPECT_EQ(readBytes(path("b.mp3")).size(), c.content.size() + 128) << c.name;
    }
}

TEST_F(Id3v1Write, ReadOnlyFileIsReportedAndUnchanged)
{
    const QByteArray before = audio(2000) + Id3v1Fields{"A", "B", "C", "1", "D", 1}.toBlock();
    ASSERT_TRUE(writeBytes(path("ro.mp3"), before));
    ASSERT_EQ(::chmod(QFile::encodeName(path("ro.mp3")).constData(), 0444), 0);
    // All write bits off: read-only for this program even when the superuser runs it.
    EXPECT_EQ(writeId3v1(path("ro.mp3"), sampleTag()), TagWriteResult::ReadOnly);
    EXPECT_EQ(readBytes(path("ro.mp3")), before);
    // The same file accepts the write once the bit is back, so the refusal above came from the
    // mode alone.
    ASSERT_EQ(::chmod(QFile::encodeName(path("ro.mp3")).constData(), 0644), 0);
    EXPECT_EQ(writeId3v1(path("ro.mp3"), sampleTag()), TagWriteResult::Written);
}

TEST_F(Id3v1Write, RefusedByPermissionsForThisUser)
{
    // Write bits are on, but not for the user running the program: read-only for that user. A
    // file this user may write but not read gets nothing written (its end cannot be checked).
    const QByteArray before = audio(2000) + Id3v1Fields{"A", "B", "C", "1", "D", 1}.toBlock();
    ASSERT_TRUE(writeBytes(path("other.mp3"), before));
    ASSERT_TRUE(writeBytes(path("wo.mp3"), before));
    // QTemporaryDir creates its folder for the owner only. Without search permission for others,
    // the second user could not reach the files and both checks would fail for the wrong reason.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // The outcome is a number so that it can be handed back by runAsOrdinaryUser. It must not be
    // negative, as a negative result is read below as a failure to switch users.
    auto check = [&]() -> int {
        if (writeId3v1(path("other.mp3"), sampleTag()) != TagWriteResult::ReadOnly)
            return 1;
        if (writeId3v1(path("wo.mp3"), sampleTag()) != TagWriteResult::Failed)
            return 2;
        return 0;
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a second user: run as the superuser to switch to one";
    // The superuser owns both files, so the ordinary user is judged by the last digit of the mode:
    // 4 allows reading only, 2 writing only.
    ASSERT_EQ(::chmod(QFile::encodeName(path("other.mp3")).constData(), 0644), 0); // others: read only
    ASSERT_EQ(::chmod(QFile::encodeName(path("wo.mp3")).constData(), 0602), 0);    // others: write only
    const int result = runAsOrdinaryUser(check);
    if (result < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(result, 0) << "1: not reported read-only; 2: write-only file not refused";
    EXPECT_EQ(readBytes(path("other.mp3")), before);
    EXPECT_EQ(readBytes(path("wo.mp3")), before);
}

TEST_F(Id3v1Write, FilesShorterThanABlockAreLeftAlone)
{
    // 127 is the largest size refused; the append test covers 128, the first one accepted.
    for (const QByteArray &content : {QByteArray(), audio(1), audio(100), audio(127)}) {
        ASSERT_TRUE(writeBytes(path("court.mp3"), content));
        EXPECT_EQ(writeId3v1(path("court.mp3"), sampleTag()), TagWriteResult::Failed) << content.size();
        EXPECT_EQ(readBytes(path("court.mp3")), content) << content.size();
    }
}

TEST_F(Id3v1Write, ThingsThatAreNotFilesFail)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.mp3"));
    EXPECT_EQ(writeId3v1(path("missing.mp3"), sampleTag()), TagWriteResult::Failed);
    EXPECT_EQ(writeId3v1(path("d.mp3"), sampleTag()), TagWriteResult::Failed);
    EXPECT_EQ(writeId3v1(QString(), sampleTag()), TagWriteResult::Failed);
    // Opening a FIFO only for reading or only for writing normally waits for the other end, which
    // nobody opens here. Code that opened it like a plain file would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.mp3")).constData(), 0644), 0);
    EXPECT_EQ(writeId3v1(path("fifo.mp3"), sampleTag()), TagWriteResult::Failed);
}

// A write function that lets `budget` bytes through, then fails once with ENOSPC (a disk that
// fills up midway); the writes after that failure (the restoring ones) go through.
struct FailingMidway {
    struct State {
        qint64 budget;
        bool failed = false;
        bool forGood = false; // every write after the first failure fails too (the rollback's)
    };
    std::shared_ptr<State> state;
    qint64 operator()(int fd, const char *data, qint64 size, qint64 offset) const
    {
        if (state->failed && state->forGood) {
            errno = EIO;
            return -1;
        }
        if (!state->failed) {
            if (state->budget == 0) {
                state->failed = true;
                errno = ENOSPC;
                return -1;
            }
            size = std::min(size, state->budget);
            state->budget -= size;
        }
        return qint64(::pwrite(fd, data, size_t(size), off_t(offset)));
    }
};

TEST_F(Id3v1Write, FailureMidwayLeavesTheFileAsItWas)
{
    const QByteArray tagged = audio(3000) + Id3v1Fields{"Ancien", "X", "", "", "", 4}.toBlock();
    const QByteArray untagged = audio(3000);
    struct Case {
        const char *name;
        QByteArray content;
        qint64 firstWrite; // bytes the first write gets through before the failure
    };
    // The two files need different repairs after 60 bytes: in place, the old block's first bytes
    // must be written again; after an append, the file must shrink from 3060 to 3000 bytes.
    const Case cases[] = {{"in place, nothing written", tagged, 0},
                          {"in place, half written", tagged, 60},
                          {"append, nothing written", untagged, 0},
                          {"append, half written", untagged, 60}};
    for (const Case &c : cases) {
        ASSERT_TRUE(writeBytes(path("f.mp3"), c.content));
        auto state = std::make_shared<FailingMidway::State>(FailingMidway::State{c.firstWrite});
        Id3v1Io::setWriteFunction(FailingMidway{state});
        EXPECT_EQ(writeId3v1(path("f.mp3"), sampleTag()), TagWriteResult::Failed) << c.name;
        Id3v1Io::setWriteFunction({});
        // Shows that the planned failure was really reached. Otherwise a write refused earlier for
        // another reason would also report Failed and leave the file unchanged.
        EXPECT_TRUE(state->failed) << c.name;
        EXPECT_EQ(readBytes(path("f.mp3")), c.content) << c.name;
    }
}

TEST_F(Id3v1Write, ARollbackThatFailsToo_IsReportedAsDamage)
{
    // The old block cannot be written back: the file is not as it was, and the result says so.
    const QByteArray tagged = audio(3000) + Id3v1Fields{"Ancien", "X", "", "", "", 4}.toBlock();
    ASSERT_TRUE(writeBytes(path("f.mp3"), tagged));
    auto state = std::make_shared<FailingMidway::State>(FailingMidway::State{60, false, true});
    Id3v1Io::setWriteFunction(FailingMidway{state});
    EXPECT_EQ(writeId3v1(path("f.mp3"), sampleTag()), TagWriteResult::Damaged);
    Id3v1Io::setWriteFunction({});
    const QByteArray after = readBytes(path("f.mp3"));
    ASSERT_EQ(after.size(), tagged.size());
    EXPECT_EQ(after.left(3000), tagged.left(3000)) << "the audio is untouched";
    EXPECT_NE(after, tagged) << "the block is half written, as the result says";
}

TEST_F(Id3v1Write, FileSizeLimitStopsAnAppendMidway)
{
    // A real partial write: the process may not grow files past 3064 bytes, so the appended block
    // gets 64 bytes through and then fails.
    const QByteArray content = audio(3000);
    ASSERT_TRUE(writeBytes(path("l.mp3"), content));
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Once ignored, the
    // write call returns an error that writeId3v1 can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    // Only the soft limit is lowered; a process without privileges may raise it again up to the
    // unchanged hard limit.
    limit.rlim_cur = 3064;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked only after the limit and the handler are restored, so that no
    // other output of the test program meets the limit.
    const TagWriteResult r = writeId3v1(path("l.mp3"), sampleTag());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r, TagWriteResult::Failed);
    EXPECT_EQ(readBytes(path("l.mp3")), content);
}

TEST_F(Id3v1Write, FullFileSystemLeavesTheFileAsItWas)
{
    // A tiny tmpfs, filled up, in a child process with its own mount namespace.
    const QString mountPoint = path("tiny");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QByteArray mp = QFile::encodeName(mountPoint);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports by exit code: 77 no mount possible, 10 setup failed, 11 a result other
    // than Failed, 12 file changed, 0 as expected. It leaves through _exit, so that destructors do
    // not run here and remove the temporary folder the parent still uses.
    if (child == 0) {
        // The first call needs privileges. The second adds a user namespace, in which an ordinary
        // user may mount where the system permits it; it requires a process with a single thread,
        // which a forked child is.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            ::_exit(77);
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (::mount("tmpfs", mp.constData(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        const QByteArray file = mp + "/song.mp3";
        // tmpfs hands out whole pages. With pages of 4096 bytes the file fills two exactly, so
        // even the first appended byte needs a third.
        const QByteArray content = audio(8192); // two whole pages: the block needs a new one
        int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size())
            ::_exit(10);
        ::close(fd);
        fd = ::open((mp + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const QByteArray page(4096, 'f');
        // Runs until a write fails, when the 64 KiB are used up: two pages for the song, fourteen
        // for the filler.
        while (::write(fd, page.constData(), size_t(page.size())) > 0) {
        }
        ::close(fd);
        const TagWriteResult r = writeId3v1(QFile::decodeName(file), sampleTag());
        QFile f(QFile::decodeName(file));
        const bool same = f.open(QIODevice::ReadOnly) && f.readAll() == content;
        ::umount(mp.constData());
        ::_exit(r == TagWriteResult::Failed ? (same ? 0 : 12) : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so a crash fails here and is not read as a
    // result.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here (no mount namespace)";
    EXPECT_NE(WEXITSTATUS(status), 11) << "the write to a full file system was reported as done";
    EXPECT_NE(WEXITSTATUS(status), 12) << "the file changed after the failed write";
    // Also catches the codes without a message of their own, such as 10 from the setup.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
