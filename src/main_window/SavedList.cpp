/*
 * Turns a list of names into bytes, replaces a file with them and reports the outcome to the user.
 * saveAs() checks the list, asks for the path, then calls write(), which builds the bytes with
 * contents(). The failure text comes back through errorText, so message boxes are opened in
 * saveAs() alone.
 */
#include "SavedList.h"

#include "FileDialogs.h"
#include "Messages.h"
#include "PathCodec.h"
#include "WholeFileWriter.h"

#include <QDir>

namespace SavedList {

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

bool write(const QString &path, const QStringList &names, QString *errorText)
{
    // Through a temporary file and a rename: an existing file is never left half written.
    QString reason;
    if (WholeFileWriter::replace(path, contents(names), &reason))
        return true;
    // errorText may be null; the caller then learns of the failure from the result alone.
    if (errorText) {
        *errorText = QStringLiteral("Impossible d'enregistrer la liste dans le fichier « %1 ».\r\n"
                                    "Vérifiez que le dossier existe, qu'il est accessible en écriture "
                                    "et que le disque n'est pas plein.\r\n(%2)")
                         .arg(QDir::toNativeSeparators(path), reason);
    }
    return false;
}

void saveAs(QWidget *parent, const QStringList &names)
{
    // A list whose first name is empty counts as empty too; later names are not checked.
    if (names.isEmpty() || names.first().isEmpty())
        return;
    const QString path = FileDialogs::getSaveFileName(
        parent, QStringLiteral("Enregistrer la liste sous..."), QString(),
        FileDialogs::toQtFilter(QStringLiteral("Fichier Texte (*.TXT)|*.TXT|")));
    if (path.isEmpty())
        return;
    QString error;
    if (!write(path, names, &error)) {
        Messages::show(parent, error, Messages::Icon::Critical);
        return;
    }
    Messages::show(parent, QStringLiteral("Fichier ") + path + QStringLiteral(" enregistré"),
                   Messages::Icon::Information, Messages::Buttons::Ok,
                   QStringLiteral("Trakola - Enregistrement OK"));
}

} // namespace SavedList
