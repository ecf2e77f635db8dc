#include "CatalogueCopy.h"

#include "CatalogueStore.h"
#include "PathCodec.h"
#include "SiblingFile.h"

#include <QDir>
#include <QFileInfo>

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace CatalogueCopy
{

namespace
{

Result failure(int code, const QString &reason)
{
    return {code, reason};
}

// The code and reason for a system call's errno about `path`.
Result systemFailure(int error, const QString &path)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return failure(FolderMissing, fileFailureText(error, path));
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return failure(AccessDenied, fileFailureText(error, path));
    case ENOSPC:
    case EDQUOT:
        return failure(DiskFull, fileFailureText(error, path));
    default:
        return failure(OtherFailure, fileFailureText(error, path));
    }
}

// The code and reason for a failure of the backup itself.
Result backupFailure(const SQLite::Exception &error, const QString &source, const QString &target)
{
    switch (error.getErrorCode() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return failure(
            SourceBusy,
            QStringLiteral("le catalogue « %1 » est occupé par un autre programme ; réessayez dans un "
                           "instant")
                .arg(source));
    case SQLITE_FULL:
        return failure(DiskFull, QStringLiteral("le disque de « %1 » est plein").arg(target));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return failure(AccessDenied, QStringLiteral("accès refusé à « %1 » ou à « %2 »").arg(source, target));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return failure(OtherFailure,
                       QStringLiteral("le catalogue « %1 » est illisible ou endommagé").arg(source));
    default:
        return failure(OtherFailure, QStringLiteral("la copie vers « %1 » a échoué (%2)")
                                         .arg(target, QString::fromUtf8(error.getErrorStr())));
    }
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb{};
    return ::stat(PathCodec::encode(a).constData(), &sa) == 0 &&
           ::stat(PathCodec::encode(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Copies every page of source into the empty file at target, under one read lock of the source.
Result backUp(const QString &source, const QByteArray &into, const QString &target)
{
    try {
        SQLite::Database from(PathCodec::encode(source).toStdString(),
                              SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX, CatalogueStore::BusyTimeoutMs);
        SQLite::Database to(into.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX,
                            CatalogueStore::BusyTimeoutMs);
        SQLite::Backup backup(to, from);
        const int step = backup.executeStep(-1); // every page in one step: one consistent state
        if (step != SQLITE_DONE)
            return backupFailure(SQLite::Exception("backup", step), source, target);
    } catch (const SQLite::Exception &e) {
        return backupFailure(e, source, target);
    } catch (const std::exception &) {
        return failure(OtherFailure, QStringLiteral("la copie vers « %1 » a échoué").arg(target));
    }
    return {};
}

} // namespace

QString resultText(const Result &result)
{
    return result.ok() ? QStringLiteral("Fichier exporté avec succès")
                       : QStringLiteral("ERREUR N° %1").arg(result.code);
}

QString targetPath(const QString &source, const QString &destination)
{
    const QFileInfo destinationInfo(destination);
    if (!destination.isEmpty() && destinationInfo.isDir())
        return QDir(destination).filePath(QFileInfo(source).fileName());
    return destination;
}

bool replacesFile(const QString &source, const QString &destination)
{
    const QString target = targetPath(source, destination);
    const QFileInfo info(target);
    return !target.isEmpty() && info.exists() && !info.isDir() && !sameFile(source, target);
}

Result copy(const QString &source, const QString &destination)
{
    if (!QFileInfo(source).isFile())
        return failure(SourceMissing, QStringLiteral("le catalogue « %1 » est introuvable").arg(source));
    if (destination.isEmpty())
        return failure(InvalidName, QStringLiteral("aucun fichier de destination n'est donné"));
    const QString target = targetPath(source, destination);
    const QFileInfo targetInfo(target);
    if (!QFileInfo(targetInfo.absolutePath()).isDir())
        return failure(FolderMissing,
                       QStringLiteral("le dossier « %1 » est introuvable").arg(targetInfo.absolutePath()));
    if (sameFile(source, target))
        return failure(SameFile, QStringLiteral("« %1 » est le catalogue lui-même").arg(target));
    if (targetInfo.isDir())
        return systemFailure(EISDIR, target);

    SiblingFile file(target);
    if (!file.isMade())
        return systemFailure(file.error(), target);
    const Result copied = backUp(source, file.path(), target);
    if (!copied.ok())
        return copied;
    if (const int error = file.renameToTarget())
        return systemFailure(error, target);
    return {};
}

} // namespace CatalogueCopy
