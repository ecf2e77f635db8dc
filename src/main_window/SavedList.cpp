#include "SavedList.h"

#include "FileDialogs.h"
#include "GuardedFile.h"
#include "Messages.h"
#include "PathCodec.h"

#include <QDir>

namespace SavedList
{

// Names "a" and "b" give six bytes: a, CR, LF, b, CR, LF. An empty list gives no bytes.
QByteArray contents(const QStringList &names)
{
    QByteArray bytes;
    for (const QString &name : names) {
        bytes += PathCodec::encode(name); // the name's own bytes, UTF-8 or not
        bytes += "\r\n";
    }
    return bytes;
}

bool write(const QString &path, const QStringList &names, const QString &catalogueFile, QString *errorText)
{
    // Through the guarded path: a hidden file beside the destination, then a rename; the catalogue,
    // a folder or a device is never replaced and an existing file is never left half written.
    GuardedFile file(path, catalogueFile);
    const QByteArray bytes = contents(names);
    if (file.isReady() && file.write(bytes) == bytes.size() && file.commit())
        return true;
    const QString reason = file.failure();
    if (errorText) {
        *errorText = QStringLiteral("Impossible d'enregistrer la liste dans le fichier « %1 ».\r\n"
                                    "Vérifiez que le dossier existe, qu'il est accessible en écriture "
                                    "et que le disque n'est pas plein.\r\n(%2)")
                         .arg(QDir::toNativeSeparators(path), reason);
    }
    return false;
}

void saveAs(QWidget *parent, const QStringList &names, const QString &catalogueFile)
{
    if (names.isEmpty() || names.first().isEmpty())
        return;
    const QString path =
        FileDialogs::getSaveFileName(parent, QStringLiteral("Enregistrer la liste sous..."), QString(),
                                     FileDialogs::toQtFilter(QStringLiteral("Fichier Texte (*.TXT)|*.TXT|")));
    if (path.isEmpty())
        return;
    QString error;
    if (!write(path, names, catalogueFile, &error)) {
        Messages::show(parent, error, Messages::Icon::Critical);
        return;
    }
    Messages::show(parent, QStringLiteral("Fichier ") + path + QStringLiteral(" enregistré"),
                   Messages::Icon::Information, Messages::Buttons::Ok,
                   QStringLiteral("Trakola - Enregistrement OK"));
}

} // namespace SavedList
