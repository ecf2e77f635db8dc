#pragma once
// File names as the file system holds them: bytes, usually UTF-8, but not always (a Latin-1
// "été.mp3" copied from an old disc or a FAT key). A listed file must stay reachable by the same
// name, so names are carried losslessly: valid UTF-8 is decoded as usual, and each byte of an
// invalid sequence becomes one code point U+DC80..U+DCFF (a lone low surrogate, which valid UTF-8
// never yields); encode() turns them back into the same bytes. Only for display and storage are
// such names turned into text proper, each escaped byte then showing as U+FFFD.

#include <QByteArray>
#include <QString>

namespace PathCodec
{

QString decode(const char *bytes, qsizetype size);
inline QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}
QByteArray encode(QStringView path);
// The same bytes appended to to (no byte array of its own: for many names in a row).
void appendEncoded(QStringView path, QByteArray &to);

// True when the name holds bytes that are not UTF-8.
bool hasEscapedBytes(QStringView path);
// True when the bytes of a name are UTF-8 throughout: decode() escapes none of them, and they are
// the name's text as they stand.
bool isText(const char *bytes, qsizetype size);
// The name as text to show or store: every escaped byte (and any other lone surrogate) U+FFFD.
QString displayed(QStringView path);

} // namespace PathCodec
