#include "Id3v1.h"
#include "PathCodec.h"

#include "FileSample.h"
#include "PosixFile.h"
#include "Windows1252.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr int kBlock = 128;

QString fieldText(const char *field, int width)
{
    return Windows1252::decode(field, Id3v1Layout::textLength(field, width));
}

QByteArray fieldBytes(const QString &text, int width, char padding = ' ')
{
    QByteArray b = Windows1252::encode(text).left(width);
    b.append(QByteArray(width - b.size(), padding));
    return b;
}

Id3v1Io::WriteFunction &writeFunction()
{
    static Id3v1Io::WriteFunction f;
    return f;
}

// Writes all n bytes at offset through the installed write function (pwrite by default).
bool writeAll(int fd, const char *data, qint64 n, qint64 offset)
{
    return PosixFile::writeAllAt(fd, data, n, offset, writeFunction());
}

// The bytes of the file between offset and offset + n, or an empty array.
QByteArray readExactly(int fd, qint64 offset, qint64 n)
{
    QByteArray b(n, Qt::Uninitialized);
    return PosixFile::readAt(fd, b.data(), n, offset) == n ? b : QByteArray();
}

} // namespace

int Id3v1Layout::textLength(const char *field, int width)
{
    int n = width;
    while (n > 0 && field[n - 1] == ' ')
        --n;
    if (const void *nul = std::memchr(field, 0, size_t(n)))
        n = int(static_cast<const char *>(nul) - field);
    return n;
}

std::optional<Id3v1Tag> parseId3v1(const char *block, qsizetype size)
{
    using namespace Id3v1Layout;
    if (block == nullptr || size != kBlock || !isTag(block))
        return std::nullopt;
    Id3v1Tag t;
    t.title = fieldText(block + TitleAt, TextWidth);
    t.artist = fieldText(block + ArtistAt, TextWidth);
    t.album = fieldText(block + AlbumAt, TextWidth);
    t.year = fieldText(block + YearAt, YearWidth);
    // The comment is read over its 30 bytes like every other text: an ID3v1.1 track number in
    // the last byte stops the removal of trailing spaces, and the zero before it cuts the text,
    // so "abc", 25 spaces, NUL, track reads as "abc" and its 25 spaces.
    t.comment = fieldText(block + CommentAt, TextWidth);
    t.track = track(block);
    t.genre = quint8(block[GenreAt]);
    return t;
}

std::optional<Id3v1Tag> parseId3v1(const QByteArray &block)
{
    return parseId3v1(block.constData(), block.size());
}

QByteArray buildId3v1Block(const Id3v1Tag &tag)
{
    QByteArray b("TAG");
    b.reserve(kBlock);
    b += fieldBytes(tag.title, 30);
    b += fieldBytes(tag.artist, 30);
    b += fieldBytes(tag.album, 30);
    b += fieldBytes(tag.year, 4);
    const QByteArray comment = Windows1252::encode(tag.comment);
    if (tag.track != 0 && comment.size() <= Id3v1Layout::CommentWithTrack) {
        // Padded with zeros: the spaces a reader keeps before the NUL would otherwise come back
        // as part of the comment ("abc" written would read as "abc" and 25 spaces).
        b += fieldBytes(tag.comment, Id3v1Layout::CommentWithTrack, '\0');
        b += '\0';
        b += char(tag.track);
    } else {
        b += fieldBytes(tag.comment, 30);
    }
    b += char(tag.genre);
    return b;
}

std::optional<Id3v1Tag> readId3v1(const QString &path)
{
    const FileSample s = FileSample::read(path, false, true);
    if (!s.hasTail())
        return std::nullopt;
    return parseId3v1(s.tail(), FileSample::TailSize);
}

FileIdentity FileIdentity::of(const struct stat &st)
{
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size)};
}

bool FileIdentity::matches(const struct stat &st) const
{
    return device == quint64(st.st_dev) && inode == quint64(st.st_ino) && size == qint64(st.st_size);
}

TagWriteResult writeId3v1(const QString &path, const Id3v1Tag &tag,
                          const std::optional<FileIdentity> &expected)
{
    const QByteArray name = PathCodec::encode(path);
    const std::optional<struct stat> st = PosixFile::status(name);
    if (!st || !S_ISREG(st->st_mode))
        return TagWriteResult::Failed;
    // The read-only attribute is the write permission bits: with all of them off the file is
    // read-only for this program, whoever runs it.
    if ((st->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return TagWriteResult::ReadOnly;

    // Closed on every return below, once fdatasync has put the data on disk.
    const PosixFile::Fd fd = PosixFile::open(name, O_RDWR | O_NONBLOCK);
    if (!fd.isOpen()) {
        if (errno != EACCES && errno != EPERM)
            return TagWriteResult::Failed;
        // Refused. A file that can be written but not read is not read-only: its end cannot be
        // checked for a tag block, so nothing is written.
        if (PosixFile::open(name, O_WRONLY | O_NONBLOCK).isOpen())
            return TagWriteResult::Failed;
        return TagWriteResult::ReadOnly;
    }

    const QByteArray block = buildId3v1Block(tag);
    const std::optional<struct stat> now = PosixFile::status(fd.get());
    if (!now || !S_ISREG(now->st_mode))
        return TagWriteResult::Failed;
    if (expected && !expected->matches(*now))
        return TagWriteResult::Changed; // cut, grown or replaced since it was read: nothing is written
    const qint64 length = qint64(now->st_size);
    if (length < kBlock)
        return TagWriteResult::Failed; // not an MP3 file: too short to hold a tag block
    const QByteArray old = length >= kBlock ? readExactly(fd.get(), length - kBlock, kBlock) : QByteArray();
    if (old.startsWith("TAG")) {
        // Over the old tag block; on failure the old bytes go back.
        if (writeAll(fd.get(), block.constData(), kBlock, length - kBlock) && ::fdatasync(fd.get()) == 0)
            return TagWriteResult::Written;
        const bool restored =
            writeAll(fd.get(), old.constData(), kBlock, length - kBlock) && ::fdatasync(fd.get()) == 0;
        return restored ? TagWriteResult::Failed : TagWriteResult::Damaged;
    }
    if (length >= kBlock && old.isEmpty())
        return TagWriteResult::Failed; // the end of the file could not be read: nothing is written
    // A new block after the audio data; on failure the file is cut back to its length.
    if (writeAll(fd.get(), block.constData(), kBlock, length) && ::fdatasync(fd.get()) == 0)
        return TagWriteResult::Written;
    const bool restored = PosixFile::truncate(fd.get(), length) && ::fdatasync(fd.get()) == 0;
    return restored ? TagWriteResult::Failed : TagWriteResult::Damaged;
}

namespace Id3v1Io
{

WriteFunction setWriteFunction(WriteFunction function)
{
    WriteFunction previous = std::move(writeFunction());
    writeFunction() = std::move(function);
    return previous;
}

} // namespace Id3v1Io
