#include "PageCheckRecord.h"

#include "GuardedFile.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "SmallFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
constexpr int HeaderBytes = 100; // SQLite's database header
// A state fits: 200 hex digits, seven numbers of at most 20 characters and 8 separators make 348
// bytes.
constexpr qint64 MaxRecordBytes = 1024;
} // namespace

QByteArray PageCheckRecord::stateOf(const QString &path)
{
    const QByteArray name = PathCodec::encode(path);
    PosixFile::Fd fd = PosixFile::open(name, O_RDONLY);
    if (!fd.isOpen())
        return {};
    const std::optional<struct stat> st = PosixFile::status(fd.get());
    if (!st || !S_ISREG(st->st_mode))
        return {};
    QByteArray header(HeaderBytes, '\0');
    if (PosixFile::readAt(fd.get(), header.data(), HeaderBytes, 0) != HeaderBytes)
        return {};
    return QByteArray::number(quint64(st->st_dev)) + ' ' + QByteArray::number(quint64(st->st_ino)) + ' ' +
           QByteArray::number(qint64(st->st_size)) + ' ' + QByteArray::number(qint64(st->st_mtim.tv_sec)) +
           '.' + QByteArray::number(qint64(st->st_mtim.tv_nsec)) + ' ' +
           QByteArray::number(qint64(st->st_ctim.tv_sec)) + '.' +
           QByteArray::number(qint64(st->st_ctim.tv_nsec)) + ' ' + header.toHex() + '\n';
}

bool PageCheckRecord::matches(const QByteArray &state) const
{
    if (!isEnabled() || state.isEmpty())
        return false;
    // Only a record this program wrote counts: a link there could lead to any file.
    struct stat own {
    };
    if (::lstat(PathCodec::encode(m_file).constData(), &own) != 0 || !S_ISREG(own.st_mode))
        return false;
    const std::optional<QByteArray> kept = SmallFile::readStart(m_file, MaxRecordBytes);
    return kept && *kept == state;
}

void PageCheckRecord::remember(const QByteArray &state) const
{
    if (!isEnabled())
        return;
    // Through a hidden file renamed into place: a link standing at the record's name is replaced
    // itself, its target never written; a folder or a device there is left alone.
    if (!state.isEmpty()) {
        GuardedFile file(m_file, QString());
        if (file.isReady() && file.write(state) == state.size() && file.commit())
            return;
    }
    forget();
}

void PageCheckRecord::forget() const
{
    if (isEnabled())
        QFile::remove(m_file);
}
