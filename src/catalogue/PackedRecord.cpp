/*
 * Packs a row's text fields into one block of bytes and reads them back by walking it. Each field
 * is a variable-length number followed by its UTF-8 bytes; the number is 0 for NULL and the byte
 * count plus 1 otherwise, which keeps NULL apart from an empty text. No offsets are stored, so
 * reading a position steps over the fields before it, and writers and reader must keep the same
 * order. Position 0, the Compteur, lies outside the block.
 */
#include "PackedRecord.h"

#include <string>

namespace
{

// Seven bits go in each byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02.
void putLength(std::string &out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char(0x80 | (v & 0x7f)));
        v >>= 7;
    }
    out.push_back(char(v));
}

// p must stand on a number written by putLength; it is left on the byte after it, where the
// field's text begins.
quint64 takeLength(const char *&p)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const auto b = quint8(*p++);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

} // namespace

PackedRecord::PackedRecord(qint64 compteur, const Values &values) : m_compteur(compteur)
{
    // The buffer keeps its capacity from row to row within a thread; only the finished bytes are
    // copied into the record.
    thread_local std::string buffer;
    buffer.clear();
    for (int i = 1; i < CatalogueFields::Count; ++i) {
        const QString &v = values[size_t(i)];
        if (v.isNull()) {
            putLength(buffer, 0);
            continue;
        }
        const QByteArray bytes = v.toUtf8();
        putLength(buffer, quint64(bytes.size()) + 1);
        buffer.append(bytes.constData(), size_t(bytes.size()));
    }
    m_data = QByteArray(buffer.data(), qsizetype(buffer.size())); // exact-size allocation
}

PackedRecord::PackedRecord(qint64 compteur,
                           const std::array<std::string_view, CatalogueFields::Count> &utf8Values)
    : m_compteur(compteur)
{
    thread_local std::string buffer;
    buffer.clear();
    for (int i = 1; i < CatalogueFields::Count; ++i) {
        const std::string_view v = utf8Values[size_t(i)];
        if (!v.data()) {
            putLength(buffer, 0);
            continue;
        }
        putLength(buffer, quint64(v.size()) + 1);
        buffer.append(v.data(), v.size());
    }
    m_data = QByteArray(buffer.data(), qsizetype(buffer.size()));
}

std::string_view PackedRecord::utf8(int position, bool *isNull) const
{
    // A default-made record has no bytes to walk, so its text fields read as NULL.
    if (position < 1 || position >= CatalogueFields::Count || m_data.isEmpty()) {
        if (isNull)
            *isNull = true;
        return {};
    }
    const char *p = m_data.constData();
    for (int i = 1;; ++i) {
        const quint64 len = takeLength(p);
        if (i == position) {
            if (isNull)
                *isNull = len == 0;
            // The view points into m_data and must not outlive that block.
            return len == 0 ? std::string_view() : std::string_view(p, size_t(len - 1));
        }
        if (len)
            p += len - 1;
    }
}

QString PackedRecord::shownField(int position, qsizetype maxCharacters) const
{
    if (position == 0)
        return QString::number(m_compteur);
    bool null = true;
    std::string_view bytes = utf8(position, &null);
    if (null)
        return QString();
    // A character takes at most 4 bytes: the first ones are among the first 4 × max bytes; the cut
    // goes back to the start of a character.
    if (qsizetype(bytes.size()) > 4 * maxCharacters) {
        size_t cut = size_t(4 * maxCharacters);
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes = bytes.substr(0, cut);
    }
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // A character beyond U+FFFF takes two QChars. If the cut would keep only its first half, that
    // half goes too, and the text is one shorter than the maximum.
    if (text.size() > maxCharacters)
        text.truncate(maxCharacters - (text.at(maxCharacters - 1).isHighSurrogate() ? 1 : 0));
    return text.isNull() ? QStringLiteral("") : text;
}

QString PackedRecord::field(int position) const
{
    if (position == 0)
        return QString::number(m_compteur);
    bool null = true;
    const std::string_view bytes = utf8(position, &null);
    if (null)
        return QString();
    if (bytes.empty())
        return QStringLiteral("");
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

bool PackedRecord::isNull(int position) const
{
    if (position == 0)
        return false;
    bool null = true;
    utf8(position, &null);
    return null;
}

PackedRecord::Values PackedRecord::unpack() const
{
    Values values;
    values[0] = QString::number(m_compteur);
    for (int i = 1; i < CatalogueFields::Count; ++i)
        values[size_t(i)] = field(i);
    return values;
}

// An estimate: a capacity of 100 needs 117 bytes with zero and header, rounded up to 128, plus 8,
// so 136.
qsizetype PackedRecord::heapBytes() const
{
    // QArrayData header (about 16 bytes) + the bytes + the terminating zero, rounded by malloc.
    return m_data.isEmpty() ? 0 : ((m_data.capacity() + 1 + 16 + 15) & ~qsizetype(15)) + 8;
}
