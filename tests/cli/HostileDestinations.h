#pragma once
// Destinations no export or print may write over, made in a test's folder: the catalogue under its
// own name and under other names that lead to it, and files that are not regular files. Each comes
// with a snapshot of what stands there, to show that nothing changed.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

struct HostileDestination {
    const char *what;
    QString path;
};

// What stands at a path: its kind, device number and inode, and a regular file's bytes.
inline QByteArray destinationSnapshot(const QString &path)
{
    struct stat st {
    };
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return "<absent>";
    QByteArray snapshot = QByteArray::number(st.st_mode) + ' ' + QByteArray::number(qulonglong(st.st_ino)) +
                          ' ' + QByteArray::number(qulonglong(st.st_rdev));
    if (S_ISREG(st.st_mode)) {
        QFile f(path);
        snapshot += ' ' + (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>"));
    }
    return snapshot;
}

// Made in folder (which holds the catalogue file `catalogue`); a kind the system does not let this
// user make (a device node without the superuser) is left out.
inline QList<HostileDestination> hostileDestinations(const QString &folder, const QString &catalogue)
{
    QList<HostileDestination> made{{"the catalogue itself", catalogue}};
    const auto bytes = [](const QString &p) { return QFile::encodeName(p); };
    const QString symlink = folder + QStringLiteral("/lien.xlsx");
    if (::symlink(bytes(catalogue).constData(), bytes(symlink).constData()) == 0)
        made.append({"a symbolic link to the catalogue", symlink});
    const QString hardLink = folder + QStringLiteral("/autre nom.mdb");
    if (::link(bytes(catalogue).constData(), bytes(hardLink).constData()) == 0)
        made.append({"a hard link to the catalogue", hardLink});
    const QString linkedFolder = folder + QStringLiteral("/raccourci");
    const QFileInfo catalogueInfo(catalogue);
    if (::symlink(bytes(catalogueInfo.absolutePath()).constData(), bytes(linkedFolder).constData()) == 0)
        made.append({"the catalogue through a linked folder",
                     linkedFolder + QLatin1Char('/') + catalogueInfo.fileName()});
    const QString fifo = folder + QStringLiteral("/tube");
    if (::mkfifo(bytes(fifo).constData(), 0644) == 0)
        made.append({"a named pipe", fifo});
    const QString device = folder + QStringLiteral("/nul");
    if (::mknod(bytes(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        made.append({"a character device", device});
    return made;
}
