// The exact analysis reads an ID3v2 tag's text frames and skips a cover picture unread: a tag with
// a 60 MB picture is analysed within a few megabytes of memory, its texts and its stream found.
#include "ChildProcess.h"
#include "ExactAnalysis.h"
#include "Mp3Builder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QByteArray syncsafe(qint64 n)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((n >> (7 * (3 - i))) & 0x7F);
    return b;
}

QByteArray bigEndian(qint64 n)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((n >> (8 * (3 - i))) & 0xFF);
    return b;
}

// A frame of an ID3v2 tag of the given major version (sizes syncsafe in 2.4, plain in 2.3).
QByteArray frame(int major, const char *id, const QByteArray &body, qint64 bodySize = -1)
{
    const qint64 size = bodySize < 0 ? body.size() : bodySize;
    return QByteArray(id, 4) + (major == 4 ? syncsafe(size) : bigEndian(size)) + QByteArray(2, '\0') + body;
}

} // namespace

TEST(ExactAnalysis, ACoverPictureIsSkippedUnread)
{
    constexpr qint64 picture = 60 * 1024 * 1024;
    const QByteArray frameHeader = QByteArray::fromHex("FFFB9064"); // 128 kbit/s, 44100 Hz: 417 bytes
    for (const int major : {3, 4}) {
        SCOPED_TRACE(major);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pochette.mp3"));
        const QByteArray before = frame(major, "TIT2", QByteArray("\x03Titre", 6)) +
                                  frame(major, "TPE1", QByteArray("\x03Quelqu'un", 10));
        const QByteArray pictureStart = QByteArray("\0image/jpeg\0\x03\0\xFF\xD8\xFF", 16);
        const QByteArray pictureHeader = frame(major, "APIC", QByteArray(), picture);
        const QByteArray after = frame(major, "TALB",
                                       QByteArray("\x03"
                                                  "Album",
                                                  6));
        const qint64 body = before.size() + pictureHeader.size() + picture + after.size();
        const qint64 audio = 10 + body;
        Mp3Builder b(audio + 30 * 417);
        b.bytesAt(0, QByteArray("ID3") + char(major) + QByteArray(2, '\0') + syncsafe(body));
        b.bytesAt(10, before + pictureHeader + pictureStart);
        b.bytesAt(10 + before.size() + pictureHeader.size() + picture, after);
        for (int k = 0; k < 30; ++k)
            b.header(audio + k * 417, frameHeader);
        ASSERT_TRUE(b.writeTo(path));

        // Far less memory than the picture: a whole read of the tag is refused.
        const int result = runInChild(
            [&] {
                const ExactAnalysis a = analyseExactly(path);
                if (!a.id3v2 || a.id3v2->title != QLatin1String("Titre") ||
                    a.id3v2->artist != QLatin1String("Quelqu'un") ||
                    a.id3v2->album != QLatin1String("Album") ||
                    a.id3v2->version != QStringLiteral("2.%1").arg(major))
                    return 1;
                if (!a.stream || a.stream->firstFrameOffset != audio || a.stream->frames != 30)
                    return 2;
                return 0;
            },
            60, 24 * 1024 * 1024);
        EXPECT_EQ(result, 0);
    }
}
