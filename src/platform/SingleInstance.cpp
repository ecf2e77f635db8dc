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
    if (!acquireUserLock())
        return false;
    if (acquireCatalogueLock())
        return true;
    m_lock->unlock(); // this copy ends: it holds nothing
    return false;
}

bool SingleInstance::acquireUserLock()
{
    if (m_lock->isLocked())
        return true;
    // tryLock takes over the lock file of a process that no longer runs on this machine.
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError || m_inCacheFolder)
        return false;
    // The folder refused the lock file itself: nothing says another copy runs.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return false;
    m_inCacheFolder = true;
    m_lock = lockAt(QDir(cache).filePath(m_fileName));
    return m_lock->tryLock(0);
}

bool SingleInstance::acquireCatalogueLock()
{
    if (!m_catalogueLock || m_catalogueLock->isLocked())
        return true;
    if (m_catalogueLock->tryLock(0))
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
