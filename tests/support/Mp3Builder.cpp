/*
 * Builds test files from a filler byte, patches at given offsets and an optional tail. The setters
 * only store these parts and return the builder for chaining; the content is put together in
 * bytes(), or directly on disk by writeTo() for large sizes.
 */
#include "Mp3Builder.h"

#include <QFile>

QByteArray pad(const QByteArray &text, int width, char with)
{
    QByteArray out = text.left(width);
    out.append(QByteArray(width - out.size(), with));
    return out;
}

// The widths add up to 128 bytes: 3 + 30 + 30 + 30 + 4 + 30 + 1.
QByteArray Id3v1Fields::toBlock() const
{
    QByteArray b("TAG");
    b += pad(title, 30);
    b += pad(artist, 30);
    b += pad(album, 30);
    b += pad(year, 4);
    b += pad(comment, 30);
    b += char(genre);
    return b;
}

Mp3Builder &Mp3Builder::bytesAt(qint64 offset, const QByteArray &bytes)
{
    m_patches.emplace_back(offset, bytes);
    return *this;
}

// Seven bits go in each size byte: a totalLength of 1034 gives a body of 1024, stored as 0, 0, 8,
// 0.
Mp3Builder &Mp3Builder::id3v2Prefix(int totalLength)
{
    // "ID3" v2.3, no flags, synchsafe size of the body.
    const int body = totalLength - 10;
    QByteArray h("ID3\x03\x00\x00", 6);
    h += char((body >> 21) & 0x7F);
    h += char((body >> 14) & 0x7F);
    h += char((body >> 7) & 0x7F);
    h += char(body & 0x7F);
    return bytesAt(0, h);
}

Mp3Builder &Mp3Builder::id3v1(const Id3v1Fields &tag)
{
    // Shares its slot with rawTail(), so the last call of the two wins.
    m_tail = tag.toBlock();
    return *this;
}

Mp3Builder &Mp3Builder::rawTail(const QByteArray &block128)
{
    m_tail = block128;
    return *this;
}

QByteArray Mp3Builder::bytes() const
{
    QByteArray out(int(m_size), m_filler);
    // Later patches overwrite earlier ones, and bytes past the end are dropped.
    for (const auto &[offset, data] : m_patches)
        for (int i = 0; i < data.size() && offset + i < m_size; ++i)
            out[int(offset + i)] = data[i];
    // Applied last, so the tail covers any patch beneath it.
    if (m_tail && m_size >= m_tail->size())
        out.replace(int(m_size - m_tail->size()), m_tail->size(), *m_tail);
    return out;
}

bool Mp3Builder::writeTo(const QString &path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    constexpr qint64 inMemoryLimit = 64 * 1024 * 1024;
    if (m_size <= inMemoryLimit)
        return f.write(bytes()) == m_size;
    // Large file: only the patches and the tail are written; with a 0 filler the rest stays a hole.
    if (m_filler != 0 || !f.resize(m_size))
        return false;
    for (const auto &[offset, data] : m_patches) {
        if (!f.seek(offset) || f.write(data) != data.size())
            return false;
    }
    if (m_tail && (!f.seek(m_size - m_tail->size()) || f.write(*m_tail) != m_tail->size()))
        return false;
    return true;
}
