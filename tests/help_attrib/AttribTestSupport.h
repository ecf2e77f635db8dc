#pragma once
// Small helpers shared by the attribute tests: real files in a temporary folder, their mode and
// whether the folder keeps user extended attributes (where hidden/archive/system live off FAT).

#include "FileBytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/xattr.h>

inline bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

inline bool keepsUserXattrs(const QString &dir)
{
    const QString probe = dir + QStringLiteral("/.xattr-probe");
    if (!writeBytes(probe, "x"))
        return false;
    const bool ok = ::setxattr(QFile::encodeName(probe).constData(), "user.trakola-probe", "1", 1, 0) == 0;
    QFile::remove(probe);
    return ok;
}
