// libFuzzer target over the audio analysis: the frame-header scan on a byte block, the ID3v1 parser
// and builder, the Windows-1252 codec, and (for one input in sixteen, chosen by its first byte)
// the whole file path: panel texts, tag reading and tag writing on a real temporary file.
//
// Input: the bytes of a small file. The block is its first 4096 bytes, the tag its last 128.
#include "Id3v1.h"
#include "Mp3Header.h"
#include "PanelTexts.h"
#include "Windows1252.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QString tempPath()
{
    static const QString p = [] {
        // In memory where possible: the tag writer syncs its writes to the disk.
        char shm[] = "/dev/shm/trakola-fuzz-XXXXXX", tmp[] = "/tmp/trakola-fuzz-XXXXXX";
        char *name = ::access("/dev/shm", W_OK) == 0 ? shm : tmp;
        const int fd = mkstemp(name);
        if (fd >= 0)
            ::close(fd);
        return QString::fromLatin1(name);
    }();
    return p;
}

void decodeBlock(const char *data, size_t size)
{
    Mp3Header h;
    const bool ok = h.decode(data, qint64(size), qint64(size));
    check(ok == h.success());
    if (ok) {
        check(h.FrameSize > 0 && h.seconds > 0 && h.Bitrate % 1000 == 0);
        check(!h.LayerText.isEmpty() && !h.ChannelModeText.isEmpty() && !h.EmphasisText.isEmpty());
    }
    if (size < 4096)
        check(!ok && h.FileSize == 0);
    // The same block as the start of a file of any length (64-bit sizes, negative included).
    if (size >= 4096 + 8) {
        int64_t fileSize;
        std::memcpy(&fileSize, data + 4096, sizeof fileSize);
        Mp3Header big;
        big.decode(data, qint64(size), fileSize);
        check(big.FileSize == fileSize);
    }
}

void tag(const char *data, size_t size)
{
    if (size < 128)
        return;
    const auto t = parseId3v1(data + size - 128, 128);
    check(t.has_value() == (std::memcmp(data + size - 128, "TAG", 3) == 0));
    if (!t)
        return;
    // Reading the block built from what was read gives a stable result.
    const QByteArray b1 = buildId3v1Block(*t);
    check(b1.size() == 128);
    const auto t2 = parseId3v1(b1);
    check(t2.has_value());
    const auto t3 = parseId3v1(buildId3v1Block(*t2));
    check(t3.has_value() && t3->title == t2->title && t3->artist == t2->artist && t3->album == t2->album &&
          t3->year == t2->year && t3->comment == t2->comment && t3->genre == t->genre);
}

void codec(const char *data, size_t size)
{
    const size_t n = size < 256 ? size : 256;
    const QString text = Windows1252::decode(data, qsizetype(n));
    check(Windows1252::encode(text) == QByteArray(data, qsizetype(n)));
    // Arbitrary UTF-16 (lone surrogates included) always encodes to one byte per code point or less.
    const QString utf16(reinterpret_cast<const QChar *>(data), qsizetype(n / 2));
    check(Windows1252::encode(utf16).size() <= utf16.size());
}

void throughAFile(const char *data, size_t size)
{
    const QString path = tempPath();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_TRUNC);
    if (fd < 0)
        return;
    const bool written = ::write(fd, data, size) == ssize_t(size);
    ::close(fd);
    if (!written)
        return;
    const PanelTexts t = panelTextsFor(path, QLocale::c());
    check(t.fileLength == qint64(size));
    const auto before = readId3v1(path);
    Id3v1Tag edit = before.value_or(Id3v1Tag{});
    edit.title += QStringLiteral("é");
    const TagWriteResult result = writeId3v1(path, edit);
    if (size < 128) {
        // Shorter than a tag block: no MP3 file, left as it was.
        check(result == TagWriteResult::Failed && !before.has_value());
        check(QFile(path).size() == qint64(size));
        return;
    }
    check(result == TagWriteResult::Written);
    const auto after = readId3v1(path);
    check(after.has_value());
    check(QFile(path).size() == qint64(size) + (before ? 0 : 128));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const char *data = reinterpret_cast<const char *>(bytes);
    decodeBlock(data, size);
    tag(data, size);
    codec(data, size);
    if (size > 0 && (bytes[0] & 0x0F) == 0)
        throughAFile(data, size);
    return 0;
}
