#pragma once
// Builds MP3-like files for tests: given bytes at given offsets over a filler, an optional ID3v2
// prefix, an optional ID3v1 block at the end, and sparse files of any size. No binary fixtures.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

struct Id3v1Fields {
    QByteArray title, artist, album, year, comment; // raw bytes, padded as given (see pad())
    quint8 genre = 12;
    QByteArray toBlock() const; // exactly 128 bytes, fields padded with spaces
};

class Mp3Builder
{
public:
    explicit Mp3Builder(qint64 size = 4096) : m_size(size) {}

    Mp3Builder &size(qint64 bytes)
    {
        m_size = bytes;
        return *this;
    }
    // Filler byte for everything not set otherwise (default 0x00).
    Mp3Builder &filler(char byte)
    {
        m_filler = byte;
        return *this;
    }
    // Writes bytes at an absolute offset (after any ID3v2 prefix is laid out, offsets are absolute).
    Mp3Builder &bytesAt(qint64 offset, const QByteArray &bytes);
    // Four header bytes, e.g. header(0, "\xFF\xFB\x90\x64").
    Mp3Builder &header(qint64 offset, const QByteArray &fourBytes) { return bytesAt(offset, fourBytes); }
    // An "ID3" version 2 prefix of the given total length at offset 0.
    Mp3Builder &id3v2Prefix(int totalLength);
    // The last 128 bytes hold this tag block (the file size stays as set).
    Mp3Builder &id3v1(const Id3v1Fields &tag);
    // The last 128 bytes hold exactly these bytes (must be 128 long).
    Mp3Builder &rawTail(const QByteArray &block128);

    QByteArray bytes() const;                // whole content (only for sizes that fit in memory)
    bool writeTo(const QString &path) const; // sparse-aware: large fillers of 0 become holes

private:
    qint64 m_size;
    char m_filler = 0;
    std::vector<std::pair<qint64, QByteArray>> m_patches;
    std::optional<QByteArray> m_tail;
};

// Pads (or cuts) text to width with the given byte.
QByteArray pad(const QByteArray &text, int width, char with = ' ');
