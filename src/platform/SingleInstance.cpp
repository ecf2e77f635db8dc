#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QString SingleInstance::lockFilePath()
{
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
    return QDir(QDir::tempPath()).filePath(QStringLiteral("trakola-%1.lock").arg(user));
}

SingleInstance::SingleInstance(const QString &lockFile)
    : m_fileName(QFileInfo(lockFile).fileName()), m_lock(std::make_unique<QLockFile>(lockFile))
{
    // A running instance keeps its lock however long it runs: only the lock of a process that no
    // longer exists counts as stale (QLockFile checks the process id recorded in the file).
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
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
    m_lock = std::make_unique<QLockFile>(QDir(cache).filePath(m_fileName));
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

bool SingleInstance::isHeld() const
{
    return m_lock->isLocked();
}
