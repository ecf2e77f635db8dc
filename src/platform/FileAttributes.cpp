#include "FileAttributes.h"
#include "PathCodec.h"

#include "PosixFile.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FileAttributes
{

namespace
{

constexpr const char *DosAttribName = "user.DOSATTRIB";
constexpr int DosBits = Hidden | System | Archive;
constexpr mode_t AllWrite = S_IWUSR | S_IWGRP | S_IWOTH;

QByteArray nativePath(const QString &path)
{
    return PathCodec::encode(path);
}

// A file to ask: by its path, or by a descriptor already open on it (fd >= 0).
struct File {
    const QByteArray &path;
    int fd = -1;
};

bool onFatMount(const File &file)
{
    struct statfs fs {
    };
    const int done = file.fd >= 0 ? ::fstatfs(file.fd, &fs) : ::statfs(file.path.constData(), &fs);
    return done == 0 && fs.f_type == MSDOS_SUPER_MAGIC;
}

bool onFatMount(const QByteArray &path)
{
    return onFatMount(File{path});
}

// A read-only descriptor is enough for the FAT attribute ioctls.
PosixFile::Fd openForIoctl(const QByteArray &path)
{
    return PosixFile::open(path, O_RDONLY | O_NONBLOCK);
}

std::optional<quint32> fatAttributes(const File &file)
{
    PosixFile::Fd own;
    if (file.fd < 0) {
        own = openForIoctl(file.path);
        if (!own.isOpen())
            return std::nullopt;
    }
    quint32 attrs = 0;
    if (::ioctl(file.fd >= 0 ? file.fd : own.get(), FAT_IOCTL_GET_ATTRIBUTES, &attrs) != 0)
        return std::nullopt;
    return attrs;
}

bool setFatAttributes(const QByteArray &path, int value)
{
    const PosixFile::Fd fd = openForIoctl(path);
    if (!fd.isOpen())
        return false;
    quint32 attrs = 0;
    if (::ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &attrs) != 0)
        return false;
    // The kernel keeps the volume and directory bits itself and maps the read-only bit to the mode.
    quint32 wanted = quint32(value & Mask);
    return ::ioctl(fd.get(), FAT_IOCTL_SET_ATTRIBUTES, &wanted) == 0;
}

// The raw value of user.DOSATTRIB, or nothing when the file has none or it cannot be read; error
// (if given) then receives the reason: ENODATA when the file system keeps extended attributes but
// the file has none.
std::optional<QByteArray> rawDosAttrib(const File &file, int *error = nullptr)
{
    auto fail = [error](int reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    auto get = [&file](void *into, size_t size) {
        return file.fd >= 0 ? ::fgetxattr(file.fd, DosAttribName, into, size)
                            : ::getxattr(file.path.constData(), DosAttribName, into, size);
    };
    // Samba's values are short: one call into a small buffer nearly always does.
    char small[256];
    const ssize_t got = get(small, sizeof small);
    if (got >= 0)
        return QByteArray(small, int(got));
    if (errno != ERANGE)
        return fail(errno);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return fail(errno);
        QByteArray value(int(size), '\0');
        const ssize_t n = get(value.data(), size_t(value.size()));
        if (n >= 0) {
            value.truncate(int(n));
            return value;
        }
        if (errno != ERANGE) // ERANGE: the value grew in between, ask again
            return fail(errno);
    }
    return fail(ERANGE);
}

// Samba's forms all start with the text "0xNN" (the newer binary form follows it after a NUL).
std::optional<int> parseDosAttrib(const QByteArray &raw)
{
    QByteArray text = raw;
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    text = text.trimmed();
    if (!text.startsWith("0x") && !text.startsWith("0X"))
        return std::nullopt;
    bool ok = false;
    const uint bits = text.mid(2).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return int(bits);
}

QByteArray formatDosAttrib(int bits)
{
    return "0x" + QByteArray::number(bits & DosBits, 16).rightJustified(2, '0');
}

mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A file is read-only when no write bit is set at all (the tag writer's rule too).
bool isReadOnly(mode_t mode)
{
    return (mode & AllWrite) == 0;
}

// Read-only clears every write bit; leaving read-only gives the owner write access back and group and
// others what the umask allows. A file that is not read-only keeps its mode.
mode_t modeFor(mode_t current, bool readOnly)
{
    const mode_t perms = current & 07777;
    if (readOnly)
        return perms & ~AllWrite;
    if (!isReadOnly(perms))
        return perms;
    return perms | S_IWUSR | ((S_IWGRP | S_IWOTH) & ~currentUmask());
}

// Keeps errno as it is at its making through the calls that undo a failed change.
class ErrnoKept
{
public:
    ErrnoKept() : m_errno(errno) {}
    ~ErrnoKept() { errno = m_errno; }
    ErrnoKept(const ErrnoKept &) = delete;
    ErrnoKept &operator=(const ErrnoKept &) = delete;

private:
    int m_errno;
};

// Why a change failed, from the errno of the call that refused it, in French.
QString failureReason(int error, const struct stat &st)
{
    const bool plainFileOrFolder = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
    switch (error) {
    case EPERM:
    case EACCES:
        // User extended attributes live on files and folders only (the kernel refuses them on a
        // FIFO, a socket or a device), and only their owner may change a file's mode.
        if (!plainFileOrFolder)
            return QStringLiteral(
                "ce n'est pas un fichier ordinaire : il ne peut pas garder les attributs caché, "
                "système et archive");
        if (st.st_uid != ::geteuid())
            return QStringLiteral("le fichier appartient à un autre utilisateur");
        return QStringLiteral("permission refusée");
    case EROFS:
        return QStringLiteral("support en lecture seule");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("plus de place sur le support pour les attributs");
    case ENOTSUP:
        return QStringLiteral("ce système de fichiers ne garde pas les attributs caché, système et archive");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("fichier introuvable");
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie");
    default:
        return QStringLiteral("refusé par le système (erreur %1)").arg(error);
    }
}

bool restoreDosAttrib(const QByteArray &path, const std::optional<QByteArray> &old)
{
    if (old)
        return ::setxattr(path.constData(), DosAttribName, old->constData(), size_t(old->size()), 0) == 0;
    return ::removexattr(path.constData(), DosAttribName) == 0 || errno == ENODATA;
}

bool writeWithPermissionsAndXattr(const QByteArray &path, const struct stat &st, int value)
{
    const mode_t oldMode = st.st_mode & 07777;
    const mode_t newMode = modeFor(st.st_mode, value & ReadOnly);
    const int wantedDos = value & DosBits;

    const std::optional<QByteArray> oldRaw = rawDosAttrib(File{path});
    const int storedDos = oldRaw ? parseDosAttrib(*oldRaw).value_or(0) & DosBits : 0;
    // Nothing to store when the bits already read as wanted (a file without the attribute reads as
    // all cleared), so a file system without extended attributes still takes the read-only change.
    const bool xattrChange = oldRaw ? (!parseDosAttrib(*oldRaw) || storedDos != wantedDos) : wantedDos != 0;

    bool lent = false;
    if (xattrChange) {
        // User extended attributes need write access: lend the owner the write bit for the change.
        const bool lend = !(oldMode & S_IWUSR);
        if (lend && ::chmod(path.constData(), oldMode | S_IWUSR) != 0)
            return false;
        const QByteArray text = formatDosAttrib(wantedDos);
        if (::setxattr(path.constData(), DosAttribName, text.constData(), size_t(text.size()), 0) != 0) {
            const ErrnoKept kept;
            if (lend)
                ::chmod(path.constData(), oldMode);
            return false;
        }
        lent = lend;
    }
    if ((newMode != oldMode || lent) && ::chmod(path.constData(), newMode) != 0) {
        const ErrnoKept kept;
        if (xattrChange) {
            // Back to the old attribute (with write access lent if needed), then the old mode.
            if (!(oldMode & S_IWUSR))
                ::chmod(path.constData(), oldMode | S_IWUSR);
            restoreDosAttrib(path, oldRaw);
            ::chmod(path.constData(), oldMode);
        }
        return false;
    }
    return true;
}

// The attributes of a file that exists, with the mode of its stat. The file system is asked for
// the extended attribute first: a FAT file system keeps none, so an answer (a value, or "none for
// this file") rules FAT out without a statfs; that spares a system call on every other file system.
int readWithMode(const File &file, mode_t mode)
{
    int error = 0;
    const std::optional<QByteArray> raw = rawDosAttrib(file, &error);
    if (!raw && error != ENODATA && onFatMount(file)) {
        if (const std::optional<quint32> attrs = fatAttributes(file))
            return int(*attrs) & Mask;
    }
    int value = isReadOnly(mode) ? ReadOnly : 0;
    if (raw)
        value |= parseDosAttrib(*raw).value_or(0) & DosBits;
    return value;
}

} // namespace

std::optional<int> read(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray native = nativePath(path);
    const std::optional<struct stat> st = PosixFile::status(native);
    if (!st)
        return std::nullopt;
    return readWithMode(File{native}, st->st_mode);
}

int read(int fd, mode_t mode)
{
    const QByteArray noPath;
    return readWithMode(File{noPath, fd}, mode);
}

bool write(const QString &path, int value, QString *reason)
{
    if (path.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("fichier introuvable");
        return false;
    }
    const QByteArray native = nativePath(path);
    const std::optional<struct stat> st = PosixFile::status(native);
    if (!st) {
        if (reason)
            *reason = QStringLiteral("fichier introuvable");
        return false;
    }
    const bool written = onFatMount(native) ? setFatAttributes(native, value)
                                            : writeWithPermissionsAndXattr(native, *st, value);
    if (!written && reason)
        *reason = failureReason(errno, *st);
    return written;
}

} // namespace FileAttributes
