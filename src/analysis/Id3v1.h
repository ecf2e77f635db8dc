#pragma once
// The 128-byte ID3v1 tag block at the end of an MP3 file: parsing, building, reading and writing.
// Text is Windows-1252 in the file.

#include "Genres.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

struct Id3v1Tag {
    QString title, artist, album, year, comment;
    quint8 genre = Genres::Other; // genre byte 0..255
};

// The block's texts when block starts with "TAG" and is 128 bytes long.
std::optional<Id3v1Tag> parseId3v1(const QByteArray &block);
std::optional<Id3v1Tag> parseId3v1(const char *block, qsizetype size);
// The 128 bytes for a tag: fields cut or padded with spaces.
QByteArray buildId3v1Block(const Id3v1Tag &tag);

// The tag of a file, or nothing (no tag, too short, unreadable).
std::optional<Id3v1Tag> readId3v1(const QString &path);

enum class TagWriteResult { Written, ReadOnly, Failed };
// Writes the tag over the file's tag block, or appends a new block when the file has none; the audio
// data is never overwritten, and a failed write leaves the file as it was. A file shorter than a
// tag block (0 to 127 bytes) is no MP3 file: it is left alone (Failed).
// ReadOnly: the file's write permission bits are all off (the program's read-only attribute, which
// holds even for the superuser), or opening it for writing is refused.
TagWriteResult writeId3v1(const QString &path, const Id3v1Tag &tag);

namespace Id3v1Io {
// The positioned write the tag writer uses (pwrite semantics: bytes written or -1 with errno).
// Tests replace it to make a write fail midway; an empty function restores the system call.
using WriteFunction = std::function<qint64(int fd, const char *data, qint64 size, qint64 offset)>;
// Installs a write function and returns the one it replaces.
WriteFunction setWriteFunction(WriteFunction function);
} // namespace Id3v1Io
