/*
 * Finds the storage volumes a user can pick and tells which of them holds a given path. The
 * pickable list comes from Qt's storage information, filtered by file system type and sorted, with
 * the home folder put in front; the path lookup relies on that first position. Separately, the
 * kernel's mount table is parsed as text into mount point, type and device number.
 */
#include "Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/sysmacros.h>

#include <algorithm>

namespace Volumes
{
namespace
{
bool isInside(const QString &path, const QString &root)
{
    // The root already ends in a slash; adding another below would make "//", which ordinary
    // absolute paths don't start with.
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash keeps "/media/ab" from counting as inside "/media/a".
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// Mount points in the mount table escape space, tab, newline and backslash as \ooo.
QByteArray unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash, and the first digit stops at 3 so that the
        // value fits a byte. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}
} // namespace

QList<Mount> mounts()
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseMountInfo(f.readAll());
}

QList<Mount> parseMountInfo(const QByteArray &table)
{
    QList<Mount> out;
    // "36 35 98:0 /root /mnt rw,noatime master:1 - ext3 /dev/root rw": the third field is the device,
    // the fifth the mount point, the first after "-" the type.
    const QList<QByteArray> lines = table.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        const int dash = int(fields.indexOf("-"));
        // The number of optional fields before the dash varies, so the type is found from the dash
        // and not by a fixed position. The empty piece after the final newline has one field and
        // is skipped here.
        if (fields.size() < 5 || dash < 5 || dash + 1 >= fields.size())
            continue;
        const QList<QByteArray> majorMinor = fields[2].split(':');
        if (majorMinor.size() != 2)
            continue;
        Mount m;
        m.device = makedev(majorMinor[0].toUInt(), majorMinor[1].toUInt());
        m.point = QFile::decodeName(unescape(fields[4]));
        m.type = fields[dash + 1];
        out.append(m);
    }
    return out;
}

bool isVirtualFileSystem(const QByteArray &type)
{
    static const char *const kinds[] = {
        "proc",    "sysfs",       "devtmpfs", "devpts",    "cgroup",     "cgroup2", "securityfs",
        "debugfs", "tracefs",     "configfs", "pstore",    "bpf",        "mqueue",  "hugetlbfs",
        "fusectl", "binfmt_misc", "efivarfs", "selinuxfs", "rpc_pipefs", "nsfs",
    };
    for (const char *k : kinds)
        if (type == k)
            return true;
    return false;
}

QStringList list()
{
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || v.bytesTotal() <= 0)
            continue;
        const QByteArray type = v.fileSystemType();
        if (isVirtualFileSystem(type) || type == "tmpfs" || type == "ramfs" || type == "squashfs")
            continue;
        const QString root = v.rootPath();
        if (!QFileInfo(root).isDir() || roots.contains(root))
            continue; // single files bound into a container, duplicates
        roots.append(root);
    }
    std::sort(roots.begin(), roots.end());
    const QString home = QDir::cleanPath(QDir::homePath());
    // Home may be a mounted volume itself; removing it before the prepend keeps it from appearing
    // twice.
    roots.removeAll(home);
    roots.prepend(home);
    return roots;
}

QString volumeOf(const QString &path, const QStringList &list)
{
    if (path.isEmpty() || list.isEmpty())
        return QString();
    // Home wins even when a volume mounted inside it has a longer root that also holds the path.
    if (isInside(path, list.first()))
        return list.first(); // the home folder
    QString best;
    // For "/media/a/x" both "/" and "/media/a" match, and the longer root is kept.
    for (int i = 1; i < list.size(); ++i)
        if (isInside(path, list[i]) && list[i].size() > best.size())
            best = list[i];
    return best;
}

} // namespace Volumes
