#include "SingleInstance.h"

#include <QDir>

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

SingleInstance::SingleInstance(const QString &lockFile) : m_lock(std::make_unique<QLockFile>(lockFile))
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
    return m_lock->tryLock(0);
}

bool SingleInstance::isHeld() const
{
    return m_lock->isLocked();
}
