#include "CatalogueCopy.h"

#include "CatalogueStore.h"
#include "GuardedFile.h"
#include "PathCodec.h"

#include <QDir>
#include <QFileInfo>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>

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

// The code and reason for a failure to read the catalogue.
Result readFailure(const SQLite::Exception &error, const QString &source, const QString &target)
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
    case SQLITE_IOERR:
        return failure(OtherFailure,
                       QStringLiteral("erreur de lecture du disque du catalogue « %1 »").arg(source));
    default:
        return failure(OtherFailure, QStringLiteral("la copie vers « %1 » a échoué (erreur SQLite %2)")
                                         .arg(target)
                                         .arg(error.getErrorCode()));
    }
}

// The code of a refused destination.
int refusalCode(GuardedDestination::Refusal refusal)
{
    switch (refusal) {
    case GuardedDestination::Refusal::NoName:
        return InvalidName;
    case GuardedDestination::Refusal::FolderMissing:
        return FolderMissing;
    case GuardedDestination::Refusal::ProtectedFile:
        return SameFile;
    default:
        return AccessDenied;
    }
}

// How the catalogue file was copied, or why not.
enum class ByteCopy { Done, WriteAheadLog };

// Reads every byte of the catalogue file while a read transaction holds it: no other program can
// commit a change in the middle of the copy, so the bytes are one consistent catalogue, exactly as
// they stand in the file. The bytes are read through the connection's own file handle (closing
// another descriptor of the file would drop the connection's lock).
//
// That holds for a file with a rollback journal only: in write-ahead-log mode (another program
// switched it) committed rows may stand in the log beside the file, not in it yet; the copy is then
// not made here (WriteAheadLog) but by copyThroughSqlite.
Result copyBytes(const QString &source, GuardedFile &into, const QString &target, ByteCopy &how)
{
    how = ByteCopy::Done;
    try {
        SQLite::Database from(PathCodec::encode(source).toStdString(),
                              SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX, CatalogueStore::BusyTimeoutMs);
        CatalogueStore::guard(from);
        SQLite::Transaction reading(from, SQLite::TransactionBehavior::DEFERRED);
        from.execAndGet("SELECT count(*) FROM sqlite_master"); // takes the read lock
        sqlite3_file *file = nullptr;
        if (sqlite3_file_control(from.getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
            !file || !file->pMethods)
            return failure(OtherFailure, QStringLiteral("la copie vers « %1 » a échoué").arg(target));
        sqlite3_int64 size = 0;
        if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK)
            return readFailure(SQLite::Exception("size", rc), source, target);
        QByteArray block(1 << 16, Qt::Uninitialized);
        for (sqlite3_int64 at = 0; at < size; at += block.size()) {
            const int length = int(std::min<sqlite3_int64>(block.size(), size - at));
            if (const int rc = file->pMethods->xRead(file, block.data(), length, at); rc != SQLITE_OK)
                return readFailure(SQLite::Exception("read", rc), source, target);
            // The header's format bytes (18 and 19): 2 in write-ahead-log mode.
            if (at == 0 && length > 19 && (block.at(18) == 2 || block.at(19) == 2)) {
                how = ByteCopy::WriteAheadLog;
                return {};
            }
            if (into.write(block.constData(), length) != length)
                break; // into says why at its commit
        }
    } catch (const SQLite::Exception &e) {
        return readFailure(e, source, target);
    } catch (const std::exception &) {
        return failure(OtherFailure, QStringLiteral("la copie vers « %1 » a échoué").arg(target));
    }
    return {};
}

// Writes the catalogue anew into the (empty) hidden file through SQLite (VACUUM INTO), which reads
// every committed row wherever it stands, the log included, under one read transaction; the copy
// has a rollback journal, as the program's own catalogue.
Result copyThroughSqlite(const QString &source, GuardedFile &into, const QString &target)
{
    try {
        SQLite::Database from(PathCodec::encode(source).toStdString(),
                              SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX, CatalogueStore::BusyTimeoutMs);
        SQLite::Statement vacuum(from, "VACUUM INTO ?");
        const QByteArray sibling = into.siblingPath();
        vacuum.bind(1, sibling.toStdString()); // the name as the system takes it (bytes)
        vacuum.exec();
    } catch (const SQLite::Exception &e) {
        return readFailure(e, source, target);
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
    // Only a regular file is ever replaced: anything else there is refused without a question.
    return !target.isEmpty() && QFileInfo(target).isFile() && !GuardedDestination::sameFile(source, target);
}

Result copy(const QString &source, const QString &destination)
{
    if (!QFileInfo(source).isFile())
        return failure(SourceMissing, QStringLiteral("le catalogue « %1 » est introuvable").arg(source));
    const QString target = targetPath(source, destination);
    GuardedFile file(target, source);
    if (file.refusal() != GuardedDestination::Refusal::None)
        return failure(refusalCode(file.refusal()), file.failure());
    if (!file.isReady())
        return failure(systemFailure(file.error(), target).code,
                       file.failure()); // the guarded file's own reason
    ByteCopy how = ByteCopy::Done;
    Result copied = copyBytes(source, file, target, how);
    if (copied.ok() && how == ByteCopy::WriteAheadLog)
        copied = copyThroughSqlite(source, file, target);
    if (!copied.ok())
        return copied;
    if (!file.commit())
        return file.refusal() != GuardedDestination::Refusal::None
                   ? failure(refusalCode(file.refusal()), file.failure())
                   : systemFailure(file.error(), target);
    return {};
}

} // namespace CatalogueCopy
