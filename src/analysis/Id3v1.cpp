#include "Id3v1.h"

#include "FileSample.h"
#include "Windows1252.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBlock = 128;

// A text field: trailing spaces (byte 32 only) removed first, then cut at the first NUL.
QString fieldText(const char *field, int width)
{
    int n = width;
    while (n > 0 && field[n - 1] == ' ')
        --n;
    for (int i = 0; i < n; ++i) {
        if (field[i] == '\0') {
            n = i;
            break;
        }
    }
    return Windows1252::decode(field, n);
}

QByteArray fieldBytes(const QString &text, int width)
{
    QByteArray b = Windows1252::encode(text).left(width);
    b.append(QByteArray(width - b.size(), ' '));
    return b;
}

Id3v1Io::WriteFunction &writeFunction()
{
    static Id3v1Io::WriteFunction f;
    return f;
}

// Writes all n bytes at offset; false on any error or short write.
bool writeAll(int fd, const char *data, qint64 n, qint64 offset)
{
    while (n > 0) {
        const qint64 w = writeFunction() ? writeFunction()(fd, data, n, offset)
                                         : qint64(::pwrite(fd, data, size_t(n), off_t(offset)));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= w;
        offset += w;
    }
    return true;
}

// The bytes of the file between offset and offset + n, or an empty array.
QByteArray readExactly(int fd, qint64 offset, qint64 n)
{
    QByteArray b(n, Qt::Uninitialized);
    qint64 done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, b.data() + done, size_t(n - done), off_t(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return QByteArray();
        done += r;
    }
    return b;
}

} // namespace

std::optional<Id3v1Tag> parseId3v1(const char *block, qsizetype size)
{
    if (block == nullptr || size != kBlock || block[0] != 'T' || block[1] != 'A' || block[2] != 'G')
        return std::nullopt;
    Id3v1Tag t;
    t.title = fieldText(block + 3, 30);
    t.artist = fieldText(block + 33, 30);
    t.album = fieldText(block + 63, 30);
    t.year = fieldText(block + 93, 4);
    t.comment = fieldText(block + 97, 30);
    t.genre = quint8(block[127]);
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
    b += fieldBytes(tag.comment, 30);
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

TagWriteResult writeId3v1(const QString &path, const Id3v1Tag &tag)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (name.isEmpty() || name.contains('\0') || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return TagWriteResult::Failed;
    // The read-only attribute is the write permission bits: with all of them off the file is
    // read-only for this program, whoever runs it.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return TagWriteResult::ReadOnly;

    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno != EACCES && errno != EPERM)
            return TagWriteResult::Failed;
        // Refused. A file that can be written but not read is not read-only: its end cannot be
        // checked for a tag block, so nothing is written.
        const int writeOnly = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (writeOnly >= 0) {
            ::close(writeOnly);
            return TagWriteResult::Failed;
        }
        return TagWriteResult::ReadOnly;
    }

    const QByteArray block = buildId3v1Block(tag);
    TagWriteResult result = TagWriteResult::Failed;
    struct stat now;
    if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode)) {
        const qint64 length = qint64(now.st_size);
        const QByteArray old = length >= kBlock ? readExactly(fd, length - kBlock, kBlock) : QByteArray();
        const bool inPlace = old.startsWith("TAG");
        if (inPlace) {
            // Over the old tag block; on failure the old bytes go back.
            if (writeAll(fd, block.constData(), kBlock, length - kBlock) && ::fdatasync(fd) == 0) {
                result = TagWriteResult::Written;
            } else {
                writeAll(fd, old.constData(), kBlock, length - kBlock);
                ::fdatasync(fd);
            }
        } else if (length >= kBlock && old.isEmpty()) {
            // The end of the file could not be read: nothing is written.
        } else {
            // A new block after the audio data; on failure the file is cut back to its length.
            if (writeAll(fd, block.constData(), kBlock, length) && ::fdatasync(fd) == 0) {
                result = TagWriteResult::Written;
            } else {
                while (::ftruncate(fd, off_t(length)) != 0 && errno == EINTR) {
                }
                ::fdatasync(fd);
            }
        }
    }
    ::close(fd); // the data is on disk already (fdatasync above)
    return result;
}

namespace Id3v1Io {

WriteFunction setWriteFunction(WriteFunction function)
{
    WriteFunction previous = std::move(writeFunction());
    writeFunction() = std::move(function);
    return previous;
}

} // namespace Id3v1Io
