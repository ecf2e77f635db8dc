/*
 * Samples a file in the order stat, open, read, and stops at the first of the first two steps that
 * fails, leaving the reason in the returned object's status and errno. The QString overload only
 * encodes the path for the byte one. problem() later turns the stored status and errno into text.
 */
#include "FileSample.h"
#include "PathCodec.h"

#include "PosixFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>

FileSample FileSample::read(const QString &path, bool wantHead, bool wantTail, bool skipWhenEmpty)
{
    return read(PathCodec::encode(path), wantHead, wantTail, skipWhenEmpty);
}

FileSample FileSample::read(const QByteArray &encodedPath, bool wantHead, bool wantTail, bool skipWhenEmpty)
{
    FileSample s;
    const std::optional<struct stat> st = PosixFile::status(encodedPath);
    if (!st) {
        // Copied at once, since a later call may overwrite errno; the status keeps its default,
        // Missing, whatever the error was.
        s.m_errno = errno;
        return s;
    }
    if (!S_ISREG(st->st_mode)) {
        s.m_status = Status::NotRegular;
        return s;
    }
    s.m_size = qint64(st->st_size);
    s.m_status = Status::Ok;
    if ((!wantHead && !wantTail) || (skipWhenEmpty && s.m_size == 0))
        return s;

    // O_NONBLOCK: should the path have been replaced by a FIFO since the stat, the open still
    // returns at once and the positioned reads below fail instead of waiting.
    const PosixFile::Fd fd = PosixFile::open(encodedPath, O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen()) {
        s.m_errno = errno;
        s.m_status = Status::Unreadable;
        return s;
    }
    s.m_opened = true;
    // A 128-byte file is read from offset 0, a 127-byte one not at all; a short read leaves
    // hasTail() false.
    if (wantTail && s.m_size >= TailSize)
        s.m_hasTail = PosixFile::readAt(fd.get(), s.m_tail, TailSize, s.m_size - TailSize) == TailSize;
    if (wantHead) {
        // A failed read counts as 0 bytes and the status stays Ok, so callers must go by
        // headSize().
        const qint64 got = PosixFile::readAt(fd.get(), s.m_head, HeadSize, 0);
        s.m_headSize = got < 0 ? 0 : got;
    }
    return s;
}

QString FileSample::problem() const
{
    switch (m_status) {
    case Status::Ok:
        return QString();
    case Status::Missing:
        return QStringLiteral("fichier introuvable");
    case Status::NotRegular:
        return QStringLiteral("ce n'est pas un fichier ordinaire");
    case Status::Unreadable:
        if (m_errno == EACCES || m_errno == EPERM)
            return QStringLiteral("lecture refusée (droits insuffisants)");
        return QStringLiteral("lecture impossible");
    }
    return QString();
}
