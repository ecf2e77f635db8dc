#include "Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace Volumes {
namespace {
bool isInside(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}
} // namespace

bool isVirtualFileSystem(const QByteArray &type)
{
    static const char *const kinds[] = {
        "proc",     "sysfs",     "devtmpfs", "devpts",      "cgroup",   "cgroup2",
        "securityfs", "debugfs", "tracefs",  "configfs",    "pstore",   "bpf",
        "mqueue",   "hugetlbfs", "fusectl",  "binfmt_misc", "efivarfs", "selinuxfs",
        "rpc_pipefs", "nsfs",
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
    roots.removeAll(home);
    roots.prepend(home);
    return roots;
}

QString volumeOf(const QString &path, const QStringList &list)
{
    if (path.isEmpty() || list.isEmpty())
        return QString();
    if (isInside(path, list.first()))
        return list.first(); // the home folder
    QString best;
    for (int i = 1; i < list.size(); ++i)
        if (isInside(path, list[i]) && list[i].size() > best.size())
            best = list[i];
    return best;
}

} // namespace Volumes
