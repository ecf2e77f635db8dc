#pragma once
// Small file helpers shared by the analysis tests (all files live in a QTemporaryDir).

#include "FileBytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A block of n bytes (default 4096) of zeros with the given bytes at the given offset.
inline QByteArray blockWith(qint64 offset, const QByteArray &bytes, qint64 n = 4096)
{
    QByteArray b(int(n), '\0');
    b.replace(int(offset), bytes.size(), bytes);
    return b.left(int(n));
}
