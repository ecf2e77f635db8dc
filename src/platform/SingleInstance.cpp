#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace
{
std::unique_ptr<QLockFile> lockAt(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A running instance keeps its lock however long it runs: only the lock of a process that no
    // longer exists counts as stale (QLockFile checks the process id recorded in the file).
    lock->setStaleLockTime(0);
    return lock;
}

// Takes the lock, also over a lock file that names no process: one left empty or cut short by a
// copy that ended (killed, or the machine stopped) between creating it and writing it, which would
// otherwise refuse every later start, a dead holder never being known. Such a file is removed only
// when no live process holds it (QLockFile::removeStaleLockFile takes the file's own lock first, as
// a running holder keeps it), so a copy starting at that very moment keeps its lock.
bool takeLock(QLockFile &lock)
{
    if (lock.tryLock(0))
        return true;
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.error() != QLockFile::LockFailedError || lock.getLockInfo(&pid, &host, &application))
        return false;
    return lock.removeStaleLockFile() && lock.tryLock(0);
}
} // namespace

QString SingleInstance::lockFilePath()
{
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
    return QDir(QDir::tempPath()).filePath(QStringLiteral("trakola-%1.lock").arg(user));
}

QString SingleInstance::catalogueLockPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Trakola.mdb.lock"));
}

SingleInstance::SingleInstance(const QString &lockFile, const QString &catalogueLock)
    : m_fileName(QFileInfo(lockFile).fileName()), m_lock(lockAt(lockFile)),
      m_catalogueLock(catalogueLock.isEmpty() ? nullptr : lockAt(catalogueLock))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    const bool catalogueWasHeld = holdsCatalogue();
    if (!acquireCatalogueLock())
        return false;
    if (acquireUserLock())
        return true;
    if (m_catalogueLock && !catalogueWasHeld)
        m_catalogueLock->unlock(); // this copy ends: it holds nothing
    return false;
}

bool SingleInstance::acquireUserLock()
{
    if (m_lock->isLocked())
        return true;
    // The lock file of a process that no longer runs on this machine is taken over.
    if (takeLock(*m_lock))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError || m_inCacheFolder)
        return false;
    // The folder refused the lock file itself: nothing says another copy runs.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return false;
    m_inCacheFolder = true;
    m_lock = lockAt(QDir(cache).filePath(m_fileName));
    return takeLock(*m_lock);
}

bool SingleInstance::acquireCatalogueLock()
{
    if (!m_catalogueLock || m_catalogueLock->isLocked())
        return true;
    if (takeLock(*m_catalogueLock))
        return true;
    // Refused only by a live holder; a folder where no lock file can be made leaves the catalogue
    // unwritable for this copy too, so it may run.
    return m_catalogueLock->error() != QLockFile::LockFailedError;
}

bool SingleInstance::isHeld() const
{
    return m_lock->isLocked();
}

bool SingleInstance::holdsCatalogue() const
{
    return m_catalogueLock && m_catalogueLock->isLocked();
}
