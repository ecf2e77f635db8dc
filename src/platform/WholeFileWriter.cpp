/*
 * Writes the bytes through a QSaveFile and gives them the target's name only at commit, after a
 * complete write. When opening fails, openFailure looks at the path afterwards to word the reason.
 */
#include "WholeFileWriter.h"

#include <QFileInfo>
#include <QSaveFile>

namespace WholeFileWriter
{

namespace
{

// Why a file could not be made in place of path: what stands in the way, seen from outside.
QString openFailure(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // Tested in this order because a missing folder is also not writable: the first match is the
    // most precise reason. The last return covers whatever these checks cannot see.
    if (file.isDir())
        return QStringLiteral("un dossier porte ce nom");
    if (!folder.exists())
        return QStringLiteral("le dossier « %1 » n'existe pas").arg(folder.filePath());
    if (!folder.isWritable())
        return QStringLiteral("le dossier « %1 » est en lecture seule ou son accès est refusé")
            .arg(folder.filePath());
    if (file.exists() && !file.isWritable())
        return QStringLiteral("le fichier est en lecture seule");
    return QStringLiteral("le fichier ne peut pas être créé");
}

} // namespace

bool replace(const QString &path, const QByteArray &bytes, QString *reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = openFailure(path);
        return false;
    }
    // A short write skips the commit, so the target keeps its old content.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        if (reason)
            *reason = QStringLiteral("l'écriture a échoué (disque plein ?)");
        return false;
    }
    return true;
}

} // namespace WholeFileWriter
