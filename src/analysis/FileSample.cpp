#include "FileSample.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// pread until n bytes, end of file or an error; returns the count read or -1.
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

} // namespace

FileSample FileSample::read(const QString &path, bool wantHead, bool wantTail, bool skipWhenEmpty)
{
    return read(QFile::encodeName(path), wantHead, wantTail, skipWhenEmpty);
}

FileSample FileSample::read(const QByteArray &encodedPath, bool wantHead, bool wantTail, bool skipWhenEmpty)
{
    FileSample s;
    struct stat st;
    // A NUL inside the name would make the system see a shorter, other path.
    if (encodedPath.isEmpty() || encodedPath.contains('\0')) {
        s.m_errno = ENOENT;
        return s;
    }
    if (::stat(encodedPath.constData(), &st) != 0) {
        s.m_errno = errno;
        return s;
    }
    if (!S_ISREG(st.st_mode)) {
        s.m_status = Status::NotRegular;
        return s;
    }
    s.m_size = qint64(st.st_size);
    s.m_status = Status::Ok;
    if ((!wantHead && !wantTail) || (skipWhenEmpty && s.m_size == 0))
        return s;

    // O_NONBLOCK: should the path have been replaced by a FIFO since the stat, the open still
    // returns at once and the positioned reads below fail instead of waiting.
    const int fd = ::open(encodedPath.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        s.m_errno = errno;
        s.m_status = Status::Unreadable;
        return s;
    }
    s.m_opened = true;
    if (wantTail && s.m_size >= TailSize)
        s.m_hasTail = readAt(fd, s.m_tail, TailSize, s.m_size - TailSize) == TailSize;
    if (wantHead) {
        const qint64 got = readAt(fd, s.m_head, HeadSize, 0);
        s.m_headSize = got < 0 ? 0 : got;
    }
    ::close(fd);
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
