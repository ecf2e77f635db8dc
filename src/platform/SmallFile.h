#pragma once
// Reading the program's small settings files (RecPath.opt, Trakola.opt), which anything may have
// replaced: only a regular file is read, never a FIFO, a device or a folder (opening one of those
// could wait for a writer forever), and never more than the start of it (a damaged file of many
// megabytes costs no more than a sound one).

#include <QByteArray>
#include <QString>

#include <optional>

namespace SmallFile
{

// At most maxBytes bytes from the start of the regular file at path; nothing when the file is
// missing, is not a regular file or cannot be read.
std::optional<QByteArray> readStart(const QString &path, qint64 maxBytes);

} // namespace SmallFile
