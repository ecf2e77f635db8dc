#pragma once
// The few bytes of a file that the analysis needs, read in as few system calls as possible: the
// file type and length (without opening), the first 4096 bytes in one read and the last 128 bytes.
//
// Only regular files are opened, so a directory, a FIFO or a device is never read (and never
// blocks); the open itself does not block either.

#include <QString>
#include <QtGlobal>

class FileSample {
public:
    enum class Status {
        Ok,          // a regular file, opened for reading
        Missing,     // no such file (or its length cannot be read)
        NotRegular,  // a directory, FIFO, socket or device
        Unreadable,  // a regular file that cannot be opened for reading
    };
    static constexpr int HeadSize = 4096;
    static constexpr int TailSize = 128;

    // Reads what is asked. The length is taken in any case; the file is opened only when it is a
    // regular file and wantHead or wantTail is set (and, for skipWhenEmpty, its length is not 0).
    static FileSample read(const QString &path, bool wantHead, bool wantTail, bool skipWhenEmpty = false);
    static FileSample read(const QByteArray &encodedPath, bool wantHead, bool wantTail,
                           bool skipWhenEmpty = false);

    Status status() const { return m_status; }
    int error() const { return m_errno; }   // errno of the failed step, 0 otherwise
    bool isRegular() const { return m_status == Status::Ok || m_status == Status::Unreadable; }
    bool opened() const { return m_opened; }
    qint64 size() const { return m_size; }  // -1 when unknown

    // The first bytes: HeadSize of them when the file is that long and the read went through.
    const char *head() const { return m_head; }
    qint64 headSize() const { return m_headSize; }
    // The last 128 bytes, when the file is that long and the read went through.
    bool hasTail() const { return m_hasTail; }
    const char *tail() const { return m_tail; }

    // A French description of the status ("" for Ok).
    QString problem() const;

private:
    Status m_status = Status::Missing;
    int m_errno = 0;
    bool m_opened = false;
    bool m_hasTail = false;
    qint64 m_size = -1;
    qint64 m_headSize = 0;
    char m_head[HeadSize];
    char m_tail[TailSize];
};
