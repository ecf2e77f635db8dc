#pragma once
// What the fuzz targets that go through real files share: one temporary file per process (in
// memory where possible, since the writers sync their writes to the disk), and the check that
// ends the run on a broken property.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace FuzzFile
{

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A folder of this process's own.
inline QString folder()
{
    static const QString f = [] {
        char shm[] = "/dev/shm/trakola-fuzz-XXXXXX", tmp[] = "/tmp/trakola-fuzz-XXXXXX";
        char *name = ::access("/dev/shm", W_OK) == 0 ? shm : tmp;
        return QString::fromLatin1(::mkdtemp(name) ? name : "/tmp");
    }();
    return f;
}

inline QString path()
{
    return folder() + QStringLiteral("/f.mp3");
}

// Puts bytes in the file (a new one each time: the tag rewrite replaces it).
inline bool write(const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path());
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    ::close(fd);
    return written;
}

inline QByteArray read()
{
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace FuzzFile
