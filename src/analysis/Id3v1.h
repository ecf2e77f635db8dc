#pragma once
// The 128-byte ID3v1 tag block at the end of an MP3 file: parsing, building, reading and writing.
// Text is Windows-1252 in the file.

#include "Genres.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

#include <sys/stat.h>

struct Id3v1Tag {
    QString title, artist, album, year, comment;
    quint8 genre = Genres::Other; // genre byte 0..255
    // ID3v1.1 track number (comment byte 28 zero, byte 29 the number); 0: none. Written only when
    // the comment fits in the 28 bytes the number leaves it, so a longer comment drops it.
    quint8 track = 0;
};

namespace Id3v1Layout
{
constexpr int CommentWithTrack = 28; // bytes the comment keeps beside a track number
// Where the text fields lie in the 128-byte block, and their widths.
constexpr int TitleAt = 3, ArtistAt = 33, AlbumAt = 63, YearAt = 93, CommentAt = 97;
constexpr int TextWidth = 30, YearWidth = 4;
constexpr int GenreAt = 127;

// Whether the 128 bytes at block are a tag block (they start with "TAG").
inline bool isTag(const char *block)
{
    return block[0] == 'T' && block[1] == 'A' && block[2] == 'G';
}
// How many bytes of a field are its text: trailing spaces (byte 32 only) removed first, then cut at
// the first NUL.
int textLength(const char *field, int width);
// The ID3v1.1 track number of a tag block: a zero byte 28 and a non-zero byte 29 of the comment
// hold one; 0 otherwise.
inline quint8 track(const char *block)
{
    return block[CommentAt + CommentWithTrack] == '\0' ? quint8(block[CommentAt + CommentWithTrack + 1]) : 0;
}
} // namespace Id3v1Layout

// The block's texts when block starts with "TAG" and is 128 bytes long.
std::optional<Id3v1Tag> parseId3v1(const QByteArray &block);
std::optional<Id3v1Tag> parseId3v1(const char *block, qsizetype size);
// The 128 bytes for a tag: fields cut or padded with spaces; the track number after a comment of
// at most 28 bytes padded with zero bytes (read back as written) and a zero byte.
QByteArray buildId3v1Block(const Id3v1Tag &tag);

// The tag of a file, or nothing (no tag, too short, unreadable).
std::optional<Id3v1Tag> readId3v1(const QString &path);

// Changed: the file is no longer the one that was read (another inode, another size).
// Damaged: the write failed and so did putting the file back as it was: its last bytes (the tag
// block, or what was appended after the audio) may be damaged; the audio itself was not touched.
enum class TagWriteResult { Written, ReadOnly, Failed, Changed, Damaged };

// What a tag writer checks right before writing: the file must still be the one whose tag was
// read (same device, inode and size), or another program changed it in between.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;

    static FileIdentity of(const struct stat &st);
    bool matches(const struct stat &st) const;
};
// Writes the tag over the file's tag block, or appends a new block when the file has none; the audio
// data is never overwritten, and a failed write leaves the file as it was (or, when even that
// fails, says so: Damaged). A file shorter than a
// tag block (0 to 127 bytes) is no MP3 file: it is left alone (Failed).
// ReadOnly: the file's write permission bits are all off (the program's read-only attribute, which
// holds even for the superuser), or opening it for writing is refused.
// With expected, a file that is no longer that one is left alone (Changed).
TagWriteResult writeId3v1(const QString &path, const Id3v1Tag &tag,
                          const std::optional<FileIdentity> &expected = std::nullopt);

namespace Id3v1Io
{
// The positioned write the tag writer uses (pwrite semantics: bytes written or -1 with errno).
// Tests replace it to make a write fail midway; an empty function restores the system call.
using WriteFunction = std::function<qint64(int fd, const char *data, qint64 size, qint64 offset)>;
// Installs a write function and returns the one it replaces.
WriteFunction setWriteFunction(WriteFunction function);
} // namespace Id3v1Io
