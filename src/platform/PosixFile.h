#pragma once
// The few POSIX file calls the program makes itself, each done once here: a descriptor that closes
// itself, an open that never leaks into child processes nor takes a terminal as the controlling one,
// and positioned reads and writes that go on after an interrupted or partial call.

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace PosixFile
{

// An open file descriptor, closed when the object goes; -1 when none.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd &&other) noexcept : m_fd(other.release()) {}
    Fd &operator=(Fd &&other) noexcept;
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release();
    void reset();

private:
    int m_fd = -1;
};

// Opens path with flags (O_RDONLY, O_RDWR, O_DIRECTORY, O_NONBLOCK...) plus O_CLOEXEC and O_NOCTTY.
// A path holding a NUL character is refused (ENOENT) rather than shortened by the system. On
// failure the result is not open and errno tells why. A file that O_CREAT creates gets the mode
// 0666 less the umask, as every program's new files do.
Fd open(const QByteArray &path, int flags);

// The status of a file (links followed) or of an open file, or nothing (errno set). A path holding
// a NUL character has none (ENOENT).
std::optional<struct stat> status(const QByteArray &path);
std::optional<struct stat> status(int fd);

// Reads up to n bytes at offset, going on after interrupted and partial reads until n bytes, the
// end of the file or an error: the count read, or -1 on an error. With the file's length known
// (length >= 0), a read that reaches it ends there, without one more call to find the end.
qint64 readAt(int fd, char *into, qint64 n, qint64 offset, qint64 length = -1);

// One read of up to n bytes at offset that takes only what is in memory already (preadv2 with
// RWF_NOWAIT): the count read, fewer than n when the rest is not in memory (or past the end), or -1
// with errno: EAGAIN when the first byte would have to come from the device, EOPNOTSUPP and the
// like when the file system cannot tell.
qint64 readInMemory(int fd, char *into, qint64 n, qint64 offset);

// A positioned write with pwrite's contract: bytes written, or -1 with errno.
using WriteFunction = std::function<qint64(int fd, const char *data, qint64 size, qint64 offset)>;

// Writes all n bytes at offset through write (pwrite itself when empty), going on after interrupted
// and partial writes. False on an error or a write that makes no progress.
bool writeAllAt(int fd, const char *data, qint64 n, qint64 offset, const WriteFunction &write = {});

// Cuts or extends the file to length, going on after an interrupted call.
bool truncate(int fd, qint64 length);

// Tells the system that the bytes [offset, offset + length) will be read soon: it starts reading
// them into the page cache and returns without waiting. A hint only, so its failure is ignored.
void adviseWillNeed(int fd, qint64 offset, qint64 length);

// Whether the byte at offset is in memory already, asked without waiting for the medium
// (preadv2 with RWF_NOWAIT): true when it is (or the offset is past the end), false when reading it
// would wait for the device, nothing when the file system cannot tell.
std::optional<bool> isInMemory(int fd, qint64 offset);

// Copies count bytes from offset from of in to offset to of out, a block at a time (memory stays
// at one block whatever the count); the holes of a sparse file are skipped, so they stay holes in
// out (a new file reads zeros where nothing was written). write as for writeAllAt. False on an
// error or when in ends early.
bool copyRange(int in, qint64 from, qint64 count, int out, qint64 to, const WriteFunction &write = {});

// Gives out every extended attribute of in (user ones, access lists...). True when all were
// copied, or in has none or its file system keeps none.
bool copyExtendedAttributes(int in, int out);

} // namespace PosixFile
