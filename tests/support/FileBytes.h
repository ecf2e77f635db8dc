#pragma once
// Writing and reading a test file's bytes in one call.

#include <QByteArray>
#include <QFile>
#include <QString>

// Replaces path's content with bytes (creating the file); false when it cannot.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// path's content, empty when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
