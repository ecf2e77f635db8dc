#pragma once
// Refuses a second running copy of the program. Two lock files, held for the whole run:
//   - one per user in the temporary folder (the same user's second copy is refused);
//   - one beside the catalogue, in its program folder, so that two copies never hold one catalogue
//     whatever their environment (another TMPDIR, another user, another machine on a shared folder).
// A lock left behind by a process that died is taken over, also one it left empty or cut short
// (killed while writing it). The catalogue's lock is taken first and the user's last, so that a
// user's lock naming a process says that this process holds both.

#include <QLockFile>
#include <QString>

#include <memory>

class SingleInstance
{
public:
    // The lock file path for the current user: <temp folder>/trakola-<user id>.lock
    static QString lockFilePath();
    // The lock file beside the catalogue: <program folder>/Trakola.mdb.lock
    static QString catalogueLockPath(const QString &programFolder);

    // catalogueLock empty: the per-user lock only.
    explicit SingleInstance(const QString &lockFile = lockFilePath(),
                            const QString &catalogueLock = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process now holds its locks (no other instance runs); false when another live
    // process holds either. Where the per-user lock file's folder refuses it (a temporary folder
    // this user may not write), the same name in the user's cache folder holds it instead. A
    // program folder that refuses the catalogue's lock file (read-only) is no sign of another copy:
    // only a lock file there held by a live process refuses this one.
    bool tryAcquire();
    bool isHeld() const;
    // Whether the lock beside the catalogue is held (false when none was asked for or its folder
    // refused it).
    bool holdsCatalogue() const;

private:
    bool acquireUserLock();
    bool acquireCatalogueLock();

    QString m_fileName;
    bool m_inCacheFolder = false;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLockFile> m_catalogueLock; // null without a catalogue lock
};
