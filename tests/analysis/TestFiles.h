#pragma once
// Small file helpers shared by the analysis tests (all files live in a QTemporaryDir).

#include <QByteArray>
#include <QFile>
#include <QString>

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A block of n bytes (default 4096) of zeros with the given bytes at the given offset.
inline QByteArray blockWith(qint64 offset, const QByteArray &bytes, qint64 n = 4096)
{
    QByteArray b(int(n), '\0');
    b.replace(int(offset), bytes.size(), bytes);
    return b.left(int(n));
}
