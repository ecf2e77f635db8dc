/*
 * Wraps Linux file calls so that interrupted calls are retried in the read, write, open and
 * truncate helpers, and partial transfers are carried on. Fd owns a descriptor and closes it once.
 * copyRange() builds on readAt() and writeAllAt(), which take explicit offsets, so its seeks for
 * data and holes do not disturb them.
 */
#include "PosixFile.h"

#include <QList>

#include <algorithm>
#include <sys/xattr.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace PosixFile
{

Fd &Fd::operator=(Fd &&other) noexcept
{
    // Without this test a self-move would close the descriptor that it is about to keep.
    if (this != &other) {
        reset();
        m_fd = other.release();
    }
    return *this;
}

int Fd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void Fd::reset()
{
    if (m_fd >= 0)
        ::close(m_fd); // not retried on EINTR: on Linux the descriptor is gone either way
    m_fd = -1;
}

namespace
{

// An empty path or one holding a NUL: the system would see another (shorter) path.
bool unusable(const QByteArray &path)
{
    if (path.isEmpty() || path.contains('\0')) {
        // Set by hand because no system call runs, so callers can read errno as after a failed
        // open or stat.
        errno = ENOENT;
        return true;
    }
    return false;
}

} // namespace

Fd open(const QByteArray &path, int flags)
{
    if (unusable(path))
        return Fd();
    int fd;
    do {
        // The mode always: with O_CREAT and no mode the system would take whatever the stack holds.
        fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    return Fd(fd);
}

std::optional<struct stat> status(const QByteArray &path)
{
    struct stat st {
    };
    if (unusable(path) || ::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

std::optional<struct stat> status(int fd)
{
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return st;
}

qint64 readAt(int fd, char *into, qint64 n, qint64 offset, qint64 length)
{
    qint64 done = 0;
    // A known length only spares the last pread that would return 0: with n 100, offset 0 and
    // length 60, a first read of 60 ends the loop. A negative length means unknown, and reading
    // goes on to n or the end of the file.
    while (done < n && (length < 0 || offset + done < length)) {
        const ssize_t r = ::pread(fd, into + done, size_t(n - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            // Bytes read before the error are not reported.
            return -1;
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

bool writeAllAt(int fd, const char *data, qint64 n, qint64 offset, const WriteFunction &write)
{
    while (n > 0) {
        const qint64 w =
            write ? write(fd, data, n, offset) : qint64(::pwrite(fd, data, size_t(n), off_t(offset)));
        if (w < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since a write that makes no progress would loop for ever.
        if (w <= 0)
            return false;
        data += w;
        n -= w;
        offset += w;
    }
    return true;
}

bool truncate(int fd, qint64 length)
{
    int r;
    do {
        r = ::ftruncate(fd, off_t(length));
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

void adviseWillNeed(int fd, qint64 offset, qint64 length)
{
    ::posix_fadvise(fd, off_t(offset), off_t(length), POSIX_FADV_WILLNEED);
}

qint64 readInMemory(int fd, char *into, qint64 n, qint64 offset)
{
    struct iovec range = {into, size_t(n)};
    for (;;) {
        // RWF_NOWAIT makes the call fail with EAGAIN rather than wait for the disk; it may also
        // return fewer bytes than asked.
        const ssize_t r = ::preadv2(fd, &range, 1, off_t(offset), RWF_NOWAIT);
        if (r >= 0 || errno != EINTR)
            return qint64(r);
    }
}

std::optional<bool> isInMemory(int fd, qint64 offset)
{
    char byte;
    // A result of 0, at or past the end of the file, also counts as in memory: nothing has to be
    // fetched.
    if (readInMemory(fd, &byte, 1, offset) >= 0)
        return true;
    if (errno == EAGAIN)
        return false;
    return std::nullopt; // EOPNOTSUPP and the like: the file system does not say
}

bool copyRange(int in, qint64 from, qint64 count, int out, qint64 to, const WriteFunction &write)
{
    constexpr qint64 Block = 1 << 20;
    QByteArray block(Block, Qt::Uninitialized);
    const qint64 end = from + count;
    qint64 at = from;
    while (at < end) {
        // Where the next data start: a hole before them is left unwritten.
        const off_t data = ::lseek(in, off_t(at), SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            return true; // only a hole up to the end of the file (the caller sets the length)
        if (data >= 0 && qint64(data) > at) {
            at = std::min<qint64>(qint64(data), end);
            continue;
        }
        // When SEEK_DATA fails for a reason other than ENXIO, holes cannot be told apart and the
        // whole rest is copied as data. Otherwise, with data from 0 and a hole at 3 MiB, the
        // stretch is 3 MiB, copied in three blocks, and the next turn skips the hole.
        const off_t hole = data >= 0 ? ::lseek(in, off_t(at), SEEK_HOLE) : off_t(-1);
        const qint64 stretch = hole > 0 ? std::min<qint64>(qint64(hole), end) - at : end - at;
        for (qint64 done = 0; done < stretch;) {
            const qint64 n = std::min(Block, stretch - done);
            // A short read means the source ends before the range does, which fails the copy.
            if (readAt(in, block.data(), n, at + done) != n)
                return false;
            // The distance from the start of the range is kept: with from 4096, to 0 and at + done
            // 12288, the block lands at 8192.
            if (!writeAllAt(out, block.constData(), n, to + (at + done - from), write))
                return false;
            done += n;
        }
        at += stretch;
    }
    return true;
}

bool copyExtendedAttributes(int in, int out)
{
    ssize_t size = ::flistxattr(in, nullptr, 0);
    // A source whose file system has no extended attributes leaves nothing to copy, which is
    // success.
    if (size < 0)
        return errno == ENOTSUP;
    QByteArray names(qsizetype(size), '\0');
    size = ::flistxattr(in, names.data(), size_t(names.size()));
    if (size < 0)
        return false;
    // The list holds names each ended by a NUL, so the split yields an empty last piece, skipped
    // below.
    for (const QByteArray &name : names.left(size).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t length = ::fgetxattr(in, name.constData(), nullptr, 0);
        if (length < 0)
            return false;
        QByteArray value(qsizetype(length), '\0');
        const ssize_t got = ::fgetxattr(in, name.constData(), value.data(), size_t(value.size()));
        // The second call's count is used, as the value may have shrunk since it was measured. The
        // first failure stops the copy, and attributes already set stay on out.
        if (got < 0 || ::fsetxattr(out, name.constData(), value.constData(), size_t(got), 0) != 0)
            return false;
    }
    return true;
}

} // namespace PosixFile
