#pragma once
// Which files of a folder the system saw opened or read while a piece of code ran (inotify): what
// a "not read" means to the user's disk, not to a counter of the program.

#include <QFile>
#include <QMap>
#include <QString>

#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

// The files of folder opened or read while run() goes, by name (inotify: what the system saw).
inline QMap<QString, int> readsDuring(const QString &folder, const std::function<void()> &run)
{
    QMap<QString, int> reads;
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS) < 0) {
        reads.insert(QStringLiteral("<inotify indisponible>"), 1);
        if (fd >= 0)
            ::close(fd);
        return reads;
    }
    run();
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        for (char *p = buffer; p < buffer + n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            if (e->len > 0 && !(e->mask & IN_ISDIR))
                ++reads[QString::fromUtf8(e->name)];
            p += sizeof(inotify_event) + e->len;
        }
    }
    ::close(fd);
    return reads;
}
