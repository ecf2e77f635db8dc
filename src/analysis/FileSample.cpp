#include "FileSample.h"
#include "PathCodec.h"

#include "PosixFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

FileSample FileSample::read(const QString &path, bool wantHead, bool wantTail, bool skipWhenEmpty,
                            bool keepOpen)
{
    return read(PathCodec::encode(path), wantHead, wantTail, skipWhenEmpty, keepOpen);
}

namespace
{

// The length and type taken by name, as before any open: fills s, false when it is all there is to
// know (missing, not regular, nothing to read).
bool takeStatus(FileSample::Status &status, int &error, qint64 &size, mode_t &mode, const struct stat *st,
                bool wantBytes, bool skipWhenEmpty)
{
    if (st == nullptr) {
        error = errno;
        return false;
    }
    mode = st->st_mode;
    if (!S_ISREG(st->st_mode)) {
        status = FileSample::Status::NotRegular;
        return false;
    }
    size = qint64(st->st_size);
    status = FileSample::Status::Ok;
    return wantBytes && !(skipWhenEmpty && size == 0);
}

} // namespace

FileSample FileSample::read(const QByteArray &encodedPath, bool wantHead, bool wantTail, bool skipWhenEmpty,
                            bool keepOpen, bool askInMemory)
{
    FileSample s;
    const bool wantBytes = wantHead || wantTail;
    PosixFile::Fd fd;
    std::optional<struct stat> st;
    // O_NONBLOCK: a FIFO's open returns at once (and it is never read); a directory opens for
    // reading too, and its status tells what it is.
    if (wantBytes) {
        fd = PosixFile::open(encodedPath, O_RDONLY | O_NONBLOCK);
        if (fd.isOpen())
            st = PosixFile::status(fd.get());
    }
    if (!fd.isOpen()) {
        // Not asked to read, or refused: the status by name tells a missing file, one that is not
        // regular and an unreadable one apart.
        const int openError = errno;
        st = PosixFile::status(encodedPath);
        if (!takeStatus(s.m_status, s.m_errno, s.m_size, s.m_mode, st ? &*st : nullptr, wantBytes,
                        skipWhenEmpty))
            return s;
        s.m_errno = openError;
        s.m_status = Status::Unreadable;
        return s;
    }
    if (!takeStatus(s.m_status, s.m_errno, s.m_size, s.m_mode, st ? &*st : nullptr, wantBytes, skipWhenEmpty))
        return s;
    s.m_opened = true;
    // A file no longer than the head is read whole by the head's read, its tail included.
    const bool tailInHead = wantHead && s.m_size <= HeadSize;
    const bool tailWanted = wantTail && s.m_size >= TailSize;
    if (tailWanted && !tailInHead)
        s.m_hasTail = PosixFile::readAt(fd.get(), s.m_tail, TailSize, s.m_size - TailSize) == TailSize;
    if (wantHead) {
        qint64 got = 0;
        if (askInMemory) {
            got = PosixFile::readInMemory(fd.get(), s.m_head, HeadSize, 0);
            s.m_headInMemory = got >= 0;
            got = std::max<qint64>(got, 0);
        }
        // The rest (all of it when nothing was in memory), up to the length taken above.
        const qint64 rest = PosixFile::readAt(fd.get(), s.m_head + got, HeadSize - got, got, s.m_size);
        s.m_headSize = rest < 0 ? 0 : got + rest;
    }
    if (tailWanted && tailInHead) {
        if (s.m_headSize >= s.m_size) {
            std::memcpy(s.m_tail, s.m_head + s.m_size - TailSize, TailSize);
            s.m_hasTail = true;
        } else { // shorter than its length said: asked of the file as for a longer one
            s.m_hasTail = PosixFile::readAt(fd.get(), s.m_tail, TailSize, s.m_size - TailSize) == TailSize;
        }
    }
    if (keepOpen)
        s.m_fd = std::move(fd);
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
