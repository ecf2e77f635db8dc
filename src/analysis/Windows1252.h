#pragma once
// Windows-1252, the code page of ID3v1 text: decoded by its table, encoded through the C library's
// iconv converter.

#include <QByteArray>
#include <QString>

namespace Windows1252
{

// Bytes to text. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become
// the control characters of the same value, as the Windows conversion does.
QString decode(const char *bytes, qsizetype size);
inline QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

// The same text written as UTF-8 at to (room for 3 bytes per byte of input); returns the end of what
// it wrote.
char *writeUtf8(char *to, const char *bytes, qsizetype size);

// Text to bytes; a character the code page cannot hold becomes '?'.
QByteArray encode(const QString &text);

} // namespace Windows1252
