#pragma once
// The drive list of the search window on this platform: the mounted volumes that hold real
// storage, the user's home folder first.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Volumes {

// Root folders of the volumes: the home folder first, then the mounted file systems with real
// storage (no kernel, memory or snap file systems), in path order.
QStringList list();

// The entry of list that holds path: the home folder for a path inside it, otherwise the volume
// with the longest matching root; empty when none matches.
QString volumeOf(const QString &path, const QStringList &list);

// True for the virtual kernel file systems (proc, sysfs, devtmpfs, cgroup, ...) that the search does
// not descend into.
bool isVirtualFileSystem(const QByteArray &type);

} // namespace Volumes
