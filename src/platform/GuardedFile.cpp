/*
 * Writes to a hidden sibling and gives it the destination's name only once the bytes are on the
 * disk. The constructor checks the destination, makes the sibling and opens it; writes gather in a
 * buffer, and commit() flushes, syncs, closes, checks again and renames, in that order. A
 * non-empty m_failure makes isReady() false, so after one failure later writes and commits are
 * turned away.
 */
#include "GuardedFile.h"

#include "PathCodec.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GuardedDestination
{

namespace
{

Check refused(Refusal refusal, const QString &reason)
{
    return {refusal, reason};
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb{};
    // An empty name or one that stat cannot reach gives false, so an empty protectedFile protects
    // nothing here.
    return !a.isEmpty() && !b.isEmpty() && ::stat(PathCodec::encode(a).constData(), &sa) == 0 &&
           ::stat(PathCodec::encode(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

Check check(const QString &destination, const QString &protectedFile)
{
    if (destination.isEmpty())
        return refused(Refusal::NoName, QStringLiteral("aucun fichier de destination n'est donné"));
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QFileInfo(folder).isDir())
        return refused(Refusal::FolderMissing,
                       QStringLiteral("le dossier « %1 » est introuvable").arg(folder));
    if (sameFile(destination, protectedFile))
        return refused(Refusal::ProtectedFile,
                       QStringLiteral("« %1 » est le catalogue lui-même").arg(destination));
    struct stat there {
    };
    if (::stat(PathCodec::encode(destination).constData(), &there) != 0)
        return {}; // nothing there yet (or a link to nothing, which the new file replaces)
    if (S_ISDIR(there.st_mode))
        return refused(Refusal::Folder, fileFailureText(EISDIR, destination));
    if (!S_ISREG(there.st_mode))
        return refused(
            Refusal::NotRegular,
            QStringLiteral("« %1 » n'est pas un fichier ordinaire (périphérique, tube ou socket) : "
                           "il n'est pas remplacé")
                .arg(destination));
    return {};
}

} // namespace GuardedDestination

namespace
{

// Bytes gathered before they go to the disk in one write.
constexpr int BufferSize = 1 << 16;

} // namespace

GuardedFile::GuardedFile(const QString &target, const QString &protectedFile)
    : m_target(target), m_protected(protectedFile)
{
    const GuardedDestination::Check checked = GuardedDestination::check(target, protectedFile);
    if (!checked.ok()) {
        m_refusal = checked.refusal;
        m_failure = checked.reason;
        return;
    }
    m_sibling = std::make_unique<SiblingFile>(target);
    if (!m_sibling->isMade()) {
        m_error = m_sibling->error();
        m_failure = m_sibling->failureText();
        return;
    }
    // No O_CREAT: the sibling already exists, and this only opens a descriptor for writing into
    // it.
    m_fd = ::open(m_sibling->path().constData(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0) {
        fail(errno);
        return;
    }
    // Reached only with a valid descriptor; after an earlier return the device stays closed and
    // QIODevice itself refuses writes.
    QIODevice::open(QIODevice::WriteOnly);
}

GuardedFile::~GuardedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // m_sibling removes the hidden file unless it took the destination's name.
}

bool GuardedFile::fail(int error)
{
    // The first failure is kept, so a later one that follows from it does not hide the cause.
    if (m_failure.isEmpty()) {
        m_error = error;
        m_failure = fileFailureText(error, m_target);
    }
    return false;
}

qint64 GuardedFile::readData(char *, qint64)
{
    return -1;
}

qint64 GuardedFile::writeData(const char *data, qint64 size)
{
    if (!isReady())
        return -1;
    m_buffer.append(data, size);
    // With 65,535 bytes gathered nothing is written yet; one more byte reaches 65,536 and sends
    // them all.
    if (m_buffer.size() >= BufferSize && !flushBuffer())
        return -1;
    return size;
}

bool GuardedFile::flushBuffer()
{
    qsizetype done = 0;
    // write may take fewer bytes than offered: if it takes 40,000 of 65,536, the next turn offers
    // the remaining 25,536 from there.
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.constData() + done, size_t(m_buffer.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        done += n;
    }
    m_buffer.clear();
    return true;
}

bool GuardedFile::commit()
{
    if (!isReady())
        return false;
    // A write the file system only refuses when the data reach the disk is seen here too.
    const bool written = flushBuffer() && (::fsync(m_fd) == 0 || fail(errno));
    // Closed even after a failed write. With m_fd at -1 the destructor does not close it again,
    // and a second commit() stops at isReady().
    const int closed = ::close(m_fd);
    m_fd = -1;
    QIODevice::close();
    if (!written)
        return false;
    if (closed != 0)
        return fail(errno);
    // What stands at the destination may have changed while the file was written.
    const GuardedDestination::Check checked = GuardedDestination::check(m_target, m_protected);
    // A refusal is no system error, so m_error stays 0 and only the refusal and its reason are
    // set.
    if (!checked.ok()) {
        m_refusal = checked.refusal;
        m_failure = checked.reason;
        return false;
    }
    // Zero means the name was taken; another value is passed on as the errno.
    if (const int error = m_sibling->renameToTarget())
        return fail(error);
    return true;
}
