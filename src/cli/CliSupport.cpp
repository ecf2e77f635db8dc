#include "CliSupport.h"

#include "CatalogueStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace CliSupport {

QString existingFolder(const QString &dir)
{
    const QFileInfo info(dir);
    if (!info.isDir()) {
        QTextStream(stderr) << "Dossier introuvable : " << dir << "\n";
        return QString();
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

bool openCatalogue(CatalogueStore &store, const QString &path)
{
    if (store.open(path))
        return true;
    QTextStream(stderr) << store.errorText() << "\n";
    return false;
}

void refuseField(const QString &field, const QString &what, const QStringList &possible)
{
    QTextStream(stderr) << "« " << field << " » n'est pas un " << what << ". Champs possibles : "
                        << possible.join(QStringLiteral(", ")) << ".\n";
}

} // namespace CliSupport
