#pragma once
// A writer that appends bytes, numbers and texts straight into the end of an output buffer.

#include "DecimalDigits.h"
#include "JsonText.h"

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>

#include <cstring>
#include <string_view>

// The output of the files, written in place at the end of the output buffer: room is made before
// each write (one comparison), and the panel texts, already UTF-8, are copied as they stand. Only the
// texts Qt holds (the path, the header's names, the exact analysis) go through the UTF-8 encoder.
class InPlace
{
public:
    InPlace(QByteArray &buffer, QStringEncoder &encoder) : m_buffer(buffer), m_encoder(encoder)
    {
        grow(kRoom);
    }
    ~InPlace() { m_buffer.truncate(m_p - m_buffer.constData()); }
    InPlace(const InPlace &) = delete;
    InPlace &operator=(const InPlace &) = delete;

    void room(qsizetype n)
    {
        if (m_end - m_p < n)
            grow(n);
    }
    void append(const char *bytes, qsizetype n)
    {
        if (n == 0)
            return;
        room(n);
        std::memcpy(m_p, bytes, size_t(n));
        m_p += n;
    }
    InPlace &operator+=(char c)
    {
        room(1);
        *m_p++ = c;
        return *this;
    }
    qsizetype size() const { return m_p - m_buffer.constData(); }

    void bytes(std::string_view text) { append(text.data(), qsizetype(text.size())); }
    void integer(qint64 value)
    {
        room(DecimalDigits::MaxChars);
        m_p = DecimalDigits::write(m_p, value);
    }
    // Text as UTF-8 (an unpaired surrogate becomes U+FFFD).
    void text(QStringView value)
    {
        room(m_encoder.requiredSpace(value.size()));
        m_p = m_encoder.appendToBuffer(m_p, value);
    }
    void jsonString(std::string_view utf8)
    {
        room(qsizetype(JsonText::maxStringSize(utf8.size())));
        m_p = JsonText::writeString(m_p, utf8);
    }
    // Text as a JSON string. Plain ASCII (the header's names, most paths) is narrowed as it stands;
    // any other text has its UTF-8 written first, then escaped in place behind it.
    void jsonString(QStringView value)
    {
        room(value.size() + 2);
        char *p = m_p;
        *p++ = '"';
        for (const QChar c : value) {
            const char16_t u = c.unicode();
            if (u >= 0x80 || u < 0x20 || u == '"' || u == '\\')
                return escapedString(value);
            *p++ = char(u);
        }
        *p++ = '"';
        m_p = p;
    }
    // For writers that fill a known amount of room at once: the first free byte, then the end of
    // what they wrote.
    char *at() { return m_p; }
    void setAt(char *p) { m_p = p; }

private:
    static constexpr qsizetype kRoom = 8192;
    void escapedString(QStringView value)
    {
        const qsizetype at = size();
        text(value);
        const qsizetype n = size() - at;
        m_scratch.resize(n);
        std::memcpy(m_scratch.data(), m_buffer.constData() + at, size_t(n));
        m_p = m_buffer.data() + at;
        jsonString(std::string_view(m_scratch.constData(), size_t(n)));
    }
    void grow(qsizetype n)
    {
        const qsizetype used = m_p == nullptr ? m_buffer.size() : size();
        m_buffer.resize(used + n + kRoom);
        m_p = m_buffer.data() + used;
        m_end = m_buffer.data() + m_buffer.size();
    }

    QByteArray &m_buffer;
    QStringEncoder &m_encoder;
    QByteArray m_scratch;
    char *m_p = nullptr;
    char *m_end = nullptr;
};
