#pragma once
// The drive list of the search window on this platform: the mounted volumes that hold real
// storage, the user's home folder first.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace Volumes
{

// Root folders of the volumes: the home folder first, then the mounted file systems with real
// storage (no kernel, memory or snap file systems), in path order.
QStringList list();

// The entry of list that holds path: the home folder for a path inside it, otherwise the volume
// with the longest matching root; empty when none matches.
QString volumeOf(const QString &path, const QStringList &list);

// True for the virtual kernel file systems (proc, sysfs, devtmpfs, cgroup, ...) that the search does
// not descend into.
bool isVirtualFileSystem(const QByteArray &type);

struct Mount {
    QString point;   // mount point
    QByteArray type; // file system type ("ext4", "proc", ...)
    dev_t device = 0;
};
// The mount table of this process (/proc/self/mountinfo), read without touching any of the mounted
// file systems (a dead network mount cannot block it). Empty when the table cannot be read.
QList<Mount> mounts();
// The lines of a mountinfo table.
QList<Mount> parseMountInfo(const QByteArray &table);

} // namespace Volumes
