#include "SiblingFile.h"

#include "PathCodec.h"
#include "ProcessStart.h"

#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// The hidden files that exist at this moment, for the signal handler that removes them when the
// process is ended by Ctrl-C, SIGTERM or SIGHUP. The handler may only read plain memory and call
// unlink: each slot holds its name in place, and its state says whether the name is complete.
constexpr int SlotCount = 16;
constexpr size_t NameRoom = 4096; // PATH_MAX: the system refuses longer names anyway
enum SlotState : int { Free, Taken, Live };
struct Slot {
    std::atomic<int> state{Free};
    bool folder = false; // a scratch folder: its files go first
    char name[NameRoom];
};
Slot hiddenFiles[SlotCount];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots' states");

constexpr int CleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds back the signals that remove the hidden files while one is made, renamed or removed, so
// that none is ever on the disk without being known to the handler.
class SignalsHeldBack
{
public:
    SignalsHeldBack()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : CleanedSignals)
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeldBack(const SignalsHeldBack &) = delete;
    SignalsHeldBack &operator=(const SignalsHeldBack &) = delete;

private:
    sigset_t m_previous;
};

// The slot now holding name, -1 when none is free (the file is then not removed on a signal).
int remember(const QByteArray &name, bool folder = false)
{
    if (size_t(name.size()) >= NameRoom)
        return -1;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (hiddenFiles[i].state.compare_exchange_strong(expected, Taken)) {
            hiddenFiles[i].folder = folder;
            std::memcpy(hiddenFiles[i].name, name.constData(), size_t(name.size()) + 1);
            hiddenFiles[i].state.store(Live);
            return i;
        }
    }
    return -1;
}

void forget(int slot)
{
    if (slot >= 0)
        hiddenFiles[slot].state.store(Free);
}

// Removes a folder and the files in it with system calls only (safe in a signal handler): the
// entries are read by getdents64 rather than through readdir, which allocates.
void removeFolder(const char *name)
{
    struct Entry {
        ino64_t ino;
        off64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
    };
    const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (long at = 0; at < n;) {
                const auto *e = reinterpret_cast<const Entry *>(buffer + at);
                at += e->reclen;
                if (std::strcmp(e->name, ".") != 0 && std::strcmp(e->name, "..") != 0)
                    ::unlinkat(fd, e->name, 0);
            }
        }
        ::close(fd);
    }
    ::rmdir(name);
}

extern "C" void removeHiddenFilesAndEnd(int signal)
{
    const int saved = errno;
    for (Slot &slot : hiddenFiles) {
        if (slot.state.load() != Live)
            continue;
        if (slot.folder)
            removeFolder(slot.name);
        else
            ::unlink(slot.name);
    }
    // Then the signal's own ending, as without this handler (the shell sees the same status).
    struct sigaction ending {
    };
    ending.sa_handler = SIG_DFL;
    sigemptyset(&ending.sa_mask);
    ::sigaction(signal, &ending, nullptr);
    ::raise(signal);
    errno = saved;
}

// The permissions a new file gets from the user's file-creation mask.
mode_t newFileMode()
{
    return 0666 & ~ProcessStart::fileCreationMask();
}

} // namespace

SiblingFile::SiblingFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    QByteArray name = PathCodec::encode(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                        QStringLiteral(".XXXXXX"));
    const mode_t mode = newFileMode();
    const SignalsHeldBack held;
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    // mkostemp makes the file for its owner only; without the user's usual permissions it is not
    // kept (a file nobody else may read where the user expects a shared one).
    if (::fchmod(fd, mode) != 0) {
        m_error = errno;
        m_modeRefused = true;
        ::close(fd);
        ::unlink(name.constData());
        return;
    }
    m_slot = remember(name);
    ::close(fd);
    m_path = name;
}

QString SiblingFile::failureText() const
{
    if (m_modeRefused)
        return QStringLiteral("le système refuse de donner au nouveau fichier de « %1 » les droits habituels "
                              "(erreur système %2)")
            .arg(m_target)
            .arg(m_error);
    return fileFailureText(m_error, m_target);
}

SiblingFile::~SiblingFile()
{
    if (m_path.isEmpty() || m_kept)
        return;
    const SignalsHeldBack held;
    ::unlink(m_path.constData());
    forget(m_slot);
}

int SiblingFile::renameToTarget()
{
    const QByteArray to = PathCodec::encode(m_target);
    {
        const SignalsHeldBack held;
        if (::rename(m_path.constData(), to.constData()) != 0)
            return errno;
        forget(m_slot);
        m_slot = -1;
    }
    m_kept = true;
    // The new name itself survives a crash once the folder is on the disk.
    const QByteArray folder = PathCodec::encode(QFileInfo(m_target).absolutePath());
    // A folder that cannot be opened or synced at all (EINVAL: a file system without it) is
    // taken as it is; a disk that fails the sync is reported: the new name may not survive a crash.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    const int synced = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS ? 0 : errno;
    ::close(dir);
    return synced;
}

bool SiblingFile::writingHiddenFile()
{
    for (const Slot &slot : hiddenFiles) {
        if (slot.state.load() == Live)
            return true;
    }
    return false;
}

void SiblingFile::removeHiddenFilesAndEndBy(int signal)
{
    removeHiddenFilesAndEnd(signal);
}

void SiblingFile::removeOnTerminationSignals()
{
    for (const int signal : CleanedSignals) {
        struct sigaction current {
        };
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue; // ignored by whoever started the process (nohup), or handled already
        struct sigaction cleanup {
        };
        cleanup.sa_handler = removeHiddenFilesAndEnd;
        cleanup.sa_flags = SA_RESTART;
        sigemptyset(&cleanup.sa_mask);
        for (const int other : CleanedSignals)
            sigaddset(&cleanup.sa_mask, other);
        ::sigaction(signal, &cleanup, nullptr);
    }
}

ScratchFolder::ScratchFolder(const QByteArray &folder)
{
    QByteArray name = folder + "/.trakola-XXXXXX";
    const SignalsHeldBack held;
    if (!::mkdtemp(name.data()))
        return;
    m_slot = remember(name, true);
    m_path = name;
}

ScratchFolder::~ScratchFolder()
{
    if (m_path.isEmpty())
        return;
    const SignalsHeldBack held;
    removeFolder(m_path.constData());
    forget(m_slot);
}

QString fileFailureText(int error, const QString &target)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("le dossier de « %1 » est introuvable").arg(target);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("accès refusé : le dossier de « %1 » est en lecture seule").arg(target);
    case EISDIR:
        return QStringLiteral("un dossier porte le nom « %1 »").arg(target);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("le disque de « %1 » est plein").arg(target);
    case EFBIG:
        return QStringLiteral("« %1 » dépasse la taille de fichier permise").arg(target);
    case EIO:
        return QStringLiteral("erreur de lecture ou d'écriture du disque de « %1 »").arg(target);
    case ENAMETOOLONG:
        return QStringLiteral("le nom « %1 » est trop long").arg(target);
    case ELOOP:
        return QStringLiteral("« %1 » passe par une boucle de liens symboliques").arg(target);
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("« %1 » est occupé par le système").arg(target);
    default:
        return QStringLiteral("l'écriture de « %1 » a échoué (erreur système %2)").arg(target).arg(error);
    }
}
