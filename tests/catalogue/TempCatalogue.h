#pragma once
// A copy of the empty catalogue installed beside the test executables, in a temporary folder.

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in assertion messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QString installedEmptyCatalogue()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Trakola.mdb");
}

// Copies the empty catalogue to dir/name and returns its path (empty on failure, with a test failure).
inline QString copyEmptyCatalogue(const QTemporaryDir &dir,
                                  const QString &name = QStringLiteral("Trakola.mdb"))
{
    const QString path = dir.filePath(name);
    if (!QFile::copy(installedEmptyCatalogue(), path)) {
        ADD_FAILURE() << "no empty catalogue beside the test executable: "
                      << qPrintable(installedEmptyCatalogue());
        return QString();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}
