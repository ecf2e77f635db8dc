#include "PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace PosixFile {

Fd &Fd::operator=(Fd &&other) noexcept
{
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

namespace {

// An empty path or one holding a NUL: the system would see another (shorter) path.
bool unusable(const QByteArray &path)
{
    if (path.isEmpty() || path.contains('\0')) {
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
    struct stat st {};
    if (unusable(path) || ::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

std::optional<struct stat> status(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return st;
}

qint64 readAt(int fd, char *into, qint64 n, qint64 offset)
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, into + done, size_t(n - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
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
        const qint64 w = write ? write(fd, data, n, offset) : qint64(::pwrite(fd, data, size_t(n), off_t(offset)));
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

std::optional<bool> isInMemory(int fd, qint64 offset)
{
    char byte;
    struct iovec into = {&byte, 1};
    for (;;) {
        const ssize_t r = ::preadv2(fd, &into, 1, off_t(offset), RWF_NOWAIT);
        if (r >= 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN)
            return false;
        return std::nullopt; // EOPNOTSUPP and the like: the file system does not say
    }
}

} // namespace PosixFile
