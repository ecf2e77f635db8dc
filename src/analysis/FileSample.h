#pragma once
// The few bytes of a file that the analysis needs, read in as few system calls as possible: the
// file type and length, the first 4096 bytes in one read and the last 128 bytes.
//
// When bytes are wanted, the path is opened first (without blocking, so a FIFO's open returns at
// once) and the type and length are taken from the descriptor: the system resolves the path once.
// Only regular files are read, so a directory, a FIFO or a device is never read (and never blocks).
// A path that cannot be opened is then looked at by name, to tell a missing file, a file that is not
// regular and a refused one apart.

#include "PosixFile.h"

#include <QString>
#include <QtGlobal>

#include <optional>

#include <sys/types.h>

class FileSample
{
public:
    enum class Status {
        Ok,         // a regular file, opened for reading
        Missing,    // no such file (or its length cannot be read)
        NotRegular, // a directory, FIFO, socket or device
        Unreadable, // a regular file that cannot be opened for reading
    };
    static constexpr int HeadSize = 4096;
    static constexpr int TailSize = 128;

    // Reads what is asked. The length is taken in any case; the file is read only when it is a
    // regular file and wantHead or wantTail is set (and, for skipWhenEmpty, its length is not 0).
    // With keepOpen, the descriptor of a file read stays open in the sample (descriptor()), for a
    // caller that asks more of the same file without resolving its path again.
    static FileSample read(const QString &path, bool wantHead, bool wantTail, bool skipWhenEmpty = false,
                           bool keepOpen = false);
    // With askInMemory, the first read of the head takes only what is in memory already
    // (PosixFile::readInMemory()), and headInMemory() tells what it found; the bytes read are the same.
    static FileSample read(const QByteArray &encodedPath, bool wantHead, bool wantTail,
                           bool skipWhenEmpty = false, bool keepOpen = false, bool askInMemory = false);

    Status status() const { return m_status; }
    int error() const { return m_errno; } // errno of the failed step, 0 otherwise
    bool isRegular() const { return m_status == Status::Ok || m_status == Status::Unreadable; }
    bool opened() const { return m_opened; }
    qint64 size() const { return m_size; } // -1 when unknown
    mode_t mode() const { return m_mode; } // the file's type and permission bits (0 when unknown)
    // The open descriptor of the file read, with keepOpen; -1 otherwise.
    int descriptor() const { return m_fd.get(); }

    // The first bytes: HeadSize of them when the file is that long and the read went through.
    const char *head() const { return m_head; }
    qint64 headSize() const { return m_headSize; }
    // The last 128 bytes, when the file is that long and the read went through.
    bool hasTail() const { return m_hasTail; }
    const char *tail() const { return m_tail; }
    // With askInMemory: whether the first byte was in memory when the head was read (false too when
    // the file system cannot tell); nothing when the head was not read.
    std::optional<bool> headInMemory() const { return m_headInMemory; }

    // A French description of the status ("" for Ok).
    QString problem() const;

private:
    Status m_status = Status::Missing;
    int m_errno = 0;
    bool m_opened = false;
    bool m_hasTail = false;
    qint64 m_size = -1;
    qint64 m_headSize = 0;
    mode_t m_mode = 0;
    std::optional<bool> m_headInMemory;
    PosixFile::Fd m_fd;
    char m_head[HeadSize];
    char m_tail[TailSize];
};
