#include "SiblingFile.h"

#include "PathCodec.h"
#include "ProcessStart.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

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
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    // mkostemp makes the file for its owner only; without the user's usual permissions it is not
    // kept (a file nobody else may read where the user expects a shared one).
    if (::fchmod(fd, newFileMode()) != 0) {
        m_error = errno;
        m_modeRefused = true;
        ::close(fd);
        ::unlink(name.constData());
        return;
    }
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
    ::unlink(m_path.constData());
}

int SiblingFile::renameToTarget()
{
    const QByteArray to = PathCodec::encode(m_target);
    if (::rename(m_path.constData(), to.constData()) != 0)
        return errno;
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
