// TagLib's functions, linked in and in libtrakola-taglib.so (the library trakola opens at its
// first tag, found in libexec/trakola from the executable's bin/): both read the same texts and
// write the same tag; a missing library, or one without the functions, gives a French reason.
#include "TagLibCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Builds an ID3v2 tag byte by byte, then passes it through two tables of the same functions, one
// linked into the test and one opened from the library file, and compares the results. The read
// and save helpers take the table as a parameter, so both sides run the same steps, including
// giving back the memory the functions allocated. The last test runs a separate probe program on
// real files, once in its place and once copied to a folder where the library cannot be found, and
// checks the bytes it leaves.
QByteArray bigEndian(qint64 n)
{
    QByteArray b(4, '\0');
    // Shifts by 24, 16, 8 then 0 bits, so the highest byte comes first: 300 gives 00 00 01 2C.
    for (int i = 0; i < 4; ++i)
        b[i] = char((n >> (8 * (3 - i))) & 0xFF);
    return b;
}

QByteArray textFrame(const char *id, const QByteArray &utf8)
{
    // The leading byte 3 announces UTF-8 text and counts in the frame's size: "Pop" makes a body
    // of 4 bytes and a frame of 14 with its 10-byte header.
    const QByteArray body = '\x03' + utf8;
    return QByteArray(id, 4) + bigEndian(body.size()) + QByteArray(2, '\0') + body;
}

// An ID3v2.3 tag with a few text frames and some padding.
QByteArray tag()
{
    const QByteArray frames = textFrame("TIT2", "Été indien") + textFrame("TPE1", "Joë Dassin") +
                              textFrame("TALB", "L'Album") + textFrame("TYER", "1975") +
                              textFrame("TRCK", "3/12") + textFrame("TCON", "Pop") + QByteArray(64, '\0');
    // The tag's size uses seven bits a byte, unlike the frame sizes, and leaves out the 10-byte
    // header. Here the frames take 107 bytes and the padding 64: 171 = 1 x 128 + 43, written 00 00
    // 01 2B.
    QByteArray size(4, '\0');
    for (int i = 0; i < 4; ++i)
        size[i] = char((frames.size() >> (7 * (3 - i))) & 0x7F);
    // The length is given because the last two bytes are zero: without it the array would stop
    // after the version.
    return QByteArray("ID3\x03\x00\x00", 6) + size + frames;
}

struct Texts {
    int major = 0;
    QString title, artist, album, comment, genre;
    int year = 0;
    unsigned track = 0;
    bool operator==(const Texts &o) const
    {
        return major == o.major && title == o.title && artist == o.artist && album == o.album &&
               comment == o.comment && genre == o.genre && year == o.year && track == o.track;
    }
};

std::optional<Texts> read(const TagLibCalls &c, const QByteArray &bytes)
{
    TrakolaId3v2Texts t;
    if (!c.readTexts(bytes.constData(), size_t(bytes.size()), &t))
        return std::nullopt;
    const Texts texts{t.major,
                      QString::fromUtf8(t.title),
                      QString::fromUtf8(t.artist),
                      QString::fromUtf8(t.album),
                      QString::fromUtf8(t.comment),
                      QString::fromUtf8(t.genre),
                      t.year,
                      t.track};
    // The texts belong to the functions that filled them. They are freed once fromUtf8 has copied
    // them, and through the same table.
    c.freeTexts(&t);
    return texts;
}

// The tag with a new title, year and track, saved in version 2.major; empty when refused.
QByteArray saved(const TagLibCalls &c, const QByteArray &old, int major, int *result)
{
    // Audio follows the tag in the stream, so the tag's length has to be passed apart from the
    // stream's.
    const QByteArray stream = old + QByteArray("\xFF\xFB\x90\x64", 4);
    // A null text leaves the old one in place: the artist is still "Joë Dassin" after the save.
    const TrakolaId3v2Change change{"Ça ira", nullptr, nullptr, "remarque", nullptr, 2001, 5};
    char *bytes = nullptr;
    size_t size = 0;
    *result =
        c.save(stream.constData(), size_t(stream.size()), size_t(old.size()), &change, major, &bytes, &size);
    const QByteArray out(bytes, qsizetype(size));
    // The block goes back through the table that allocated it, after out has copied it. When the
    // save is refused, bytes is still null and out is empty.
    c.free(bytes);
    return out;
}

TEST(TagLibLibrary, TheLibraryReadsAndWritesAsTagLibLinkedIn)
{
    const QByteArray path = TagLibLibrary::installedPath();
    EXPECT_TRUE(path.endsWith("/libexec/trakola/libtrakola-taglib.so")) << path.constData();
    QString reason;
    const TagLibCalls *late = TagLibLibrary::openAt(path, &reason);
    ASSERT_NE(late, nullptr) << qPrintable(reason);
    const TagLibCalls *linked = tagLibCalls();
    ASSERT_NE(linked, nullptr);
    // If both tables pointed to the same functions, the comparisons below would check the code
    // against itself.
    ASSERT_NE(late->readTexts, linked->readTexts) << "the library's own functions";

    const std::optional<Texts> expected = read(*linked, tag());
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->title, QStringLiteral("Été indien"));
    EXPECT_EQ(expected->year, 1975);
    // The frame holds "3/12": the number before the slash is the track.
    EXPECT_EQ(expected->track, 3u);
    EXPECT_EQ(expected->major, 3);
    const std::optional<Texts> got = read(*late, tag());
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == *expected);
    EXPECT_FALSE(read(*late, QByteArray("pas un tag")));

    // The source tag is version 2.3, so the second round also converts it to 2.4.
    for (const int major : {3, 4}) {
        SCOPED_TRACE(major);
        int lateResult = -1, linkedResult = -1;
        const QByteArray fromLate = saved(*late, tag(), major, &lateResult);
        const QByteArray fromLinked = saved(*linked, tag(), major, &linkedResult);
        EXPECT_EQ(lateResult, TrakolaTagLibSaved);
        EXPECT_EQ(linkedResult, TrakolaTagLibSaved);
        EXPECT_EQ(fromLate, fromLinked);
        const std::optional<Texts> again = read(*late, fromLate);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->title, QStringLiteral("Ça ira"));
        EXPECT_EQ(again->artist, QStringLiteral("Joë Dassin"));
        EXPECT_EQ(again->comment, QStringLiteral("remarque"));
        EXPECT_EQ(again->year, 2001);
        EXPECT_EQ(again->track, 5u);
        EXPECT_EQ(again->major, major);
    }
    // A tag size that is not TagLib's is refused.
    int result = -1;
    const QByteArray stream = tag() + QByteArray("\xFF\xFB\x90\x64", 4);
    const TrakolaId3v2Change none{nullptr, nullptr, nullptr, nullptr, nullptr, -1, -1};
    char *bytes = nullptr;
    size_t size = 0;
    // The tag takes 10 + 171 = 181 bytes, but 180 is announced.
    result = late->save(stream.constData(), size_t(stream.size()), size_t(tag().size() - 1), &none, 3, &bytes,
                        &size);
    EXPECT_EQ(result, TrakolaTagLibOtherSize);
    EXPECT_EQ(bytes, nullptr);
}

TEST(TagLibLibrary, AMissingLibraryGivesAFrenchReason)
{
    struct Case {
        QByteArray path;
        // Just the start is compared: in the first case, what follows the colon is left free.
        QString reasonStart;
    };
    // TagLib's own library: a library, but not ours.
    const QByteArray other("libtag.so.1");
    for (const Case &c :
         {Case{"/nulle/part/libtrakola-taglib.so",
               QStringLiteral("Impossible de charger la bibliothèque /nulle/part/libtrakola-taglib.so : ")},
          Case{other, QStringLiteral("La fonction trakola_taglib_read_texts manque à la bibliothèque ") +
                          QString::fromUtf8(other)}}) {
        SCOPED_TRACE(c.path.constData());
        QString reason;
        EXPECT_EQ(TagLibLibrary::openAt(c.path, &reason), nullptr);
        EXPECT_TRUE(reason.startsWith(c.reasonStart)) << qPrintable(reason);
        // Asked again: the same answer.
        QString again;
        EXPECT_EQ(TagLibLibrary::openAt(c.path, &again), nullptr);
        EXPECT_EQ(again, reason);
    }
}

// What the probe (a program that reads and writes tags as trakola does) printed for the file.
QStringList probe(const QString &program, const QString &file)
{
    QProcess p;
    p.start(program, {file});
    // A program that does not start, runs over a minute, crashes or exits with an error gives a
    // list of one item. The callers' check for three lines then fails and prints that item.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {QStringLiteral("échec : ") + QString::fromUtf8(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TagLibLibrary, AProgramWithoutTheLibraryKeepsTheId3v2TagAndSaysWhy)
{
    QTemporaryDir dir;
    QByteArray audio;
    // 4 + 413 = 417 bytes, the length of a frame with this header, so the audio is 30 whole
    // frames.
    for (int k = 0; k < 30; ++k)
        audio += QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\0');
    const QByteArray original = tag() + audio;
    // The check is EXPECT because ASSERT cannot be used in a function that returns a value. The
    // file is closed, and so written out, before the probe starts.
    auto fileWith = [&](const QString &name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(original) == original.size());
        return path;
    };

    // Beside the library, as trakola runs: both tags read and written.
    const QString withLibrary = fileWith(QStringLiteral("avec.mp3"));
    const QStringList found = probe(QStringLiteral(TRAKOLA_TAGLIB_PROBE), withLibrary);
    ASSERT_GE(found.size(), 3) << qPrintable(found.join('|'));
    EXPECT_EQ(found[0], QStringLiteral("id3v2 Été indien"));
    EXPECT_EQ(found[1], QStringLiteral("result 0"));
    EXPECT_EQ(found[2], QStringLiteral("refusal "));
    // Read back with the linked functions, so the check does not rest on the library that wrote
    // the tag.
    const std::optional<Texts> written = read(*tagLibCalls(), fileBytes(withLibrary));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->title, QStringLiteral("Nouveau titre"));

    // A copy far from any libexec/trakola: no crash, no ID3v2 texts, the tag kept as it was and
    // the French reason given; the ID3v1 block written alone.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ailleurs/bin")));
    const QString copy = dir.filePath(QStringLiteral("ailleurs/bin/trakola-taglib-probe"));
    // QFile::copy carries the permissions over, which lets the copy be run.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRAKOLA_TAGLIB_PROBE), copy));
    const QString withoutLibrary = fileWith(QStringLiteral("sans.mp3"));
    const QStringList without = probe(copy, withoutLibrary);
    ASSERT_GE(without.size(), 3) << qPrintable(without.join('|'));
    EXPECT_EQ(without[0], QStringLiteral("id3v2 -"));
    EXPECT_EQ(without[1], QStringLiteral("result 0"));
    // The path is expected as the program builds it, with "bin/.." left unresolved.
    EXPECT_TRUE(without[2].startsWith(QStringLiteral("refusal impossible de charger la bibliothèque ") +
                                      dir.filePath(QStringLiteral("ailleurs/bin/../libexec/trakola/"
                                                                  "libtrakola-taglib.so : "))))
        << qPrintable(without[2]);
    const QByteArray after = fileBytes(withoutLibrary);
    // The old bytes come first and unchanged, and the file grows by exactly the 128 bytes of an
    // ID3v1 block, which starts with TAG and the title.
    EXPECT_EQ(after.left(original.size()), original);
    ASSERT_EQ(after.size(), original.size() + 128);
    EXPECT_TRUE(after.right(128).startsWith("TAGNouveau titre"));
}

} // namespace
