#pragma once
// Refuses a second running copy of the program: a lock file in the temporary folder, held for the
// whole run. A lock left behind by a process that died is taken over.

#include <QLockFile>
#include <QString>

#include <memory>

class SingleInstance {
public:
    // The lock file path for the current user: <temp folder>/trakola-<user id>.lock
    static QString lockFilePath();

    explicit SingleInstance(const QString &lockFile = lockFilePath());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process now holds the lock (no other instance runs); false when another live
    // process holds it. Where the lock file's folder refuses it (a temporary folder this user may
    // not write), the same name in the user's cache folder holds it instead.
    bool tryAcquire();
    bool isHeld() const;

private:
    QString m_fileName;
    bool m_inCacheFolder = false;
    std::unique_ptr<QLockFile> m_lock;
};
