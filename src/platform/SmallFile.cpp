#include "SmallFile.h"

#include "PathCodec.h"
#include "PosixFile.h"

#include <algorithm>
#include <fcntl.h>

namespace SmallFile
{

std::optional<QByteArray> readStart(const QString &path, qint64 maxBytes)
{
    const QByteArray name = PathCodec::encode(path);
    // Looked at before opening (a device is not even opened), and again once open: the name may
    // have been given to another file in between.
    const std::optional<struct stat> named = PosixFile::status(name);
    if (!named || !S_ISREG(named->st_mode))
        return std::nullopt;
    const PosixFile::Fd fd = PosixFile::open(name, O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen())
        return std::nullopt;
    const std::optional<struct stat> opened = PosixFile::status(fd.get());
    if (!opened || !S_ISREG(opened->st_mode))
        return std::nullopt;
    // The size may change while reading: one byte more than it says, to see the end either way.
    QByteArray bytes(qsizetype(std::clamp<qint64>(opened->st_size + 1, 0, std::max<qint64>(maxBytes, 0))),
                     Qt::Uninitialized);
    const qint64 read = PosixFile::readAt(fd.get(), bytes.data(), bytes.size(), 0);
    if (read < 0)
        return std::nullopt;
    bytes.truncate(qsizetype(read));
    return bytes;
}

} // namespace SmallFile
