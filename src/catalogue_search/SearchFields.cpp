#include "SearchFields.h"

namespace SearchFields {

const QStringList &names()
{
    static const QStringList list = {
        QStringLiteral("Titre"),       QStringLiteral("Artiste"),     QStringLiteral("Album"),
        QStringLiteral("Année"),       QStringLiteral("Genre"),       QStringLiteral("Commentaire"),
        QStringLiteral("Nom_Fichier"), QStringLiteral("Nom_Archive"), QStringLiteral("Taille"),
        QStringLiteral("Durée"),       QStringLiteral("Type"),        QStringLiteral("Debit"),
        QStringLiteral("Mode"),        QStringLiteral("CRC"),         QStringLiteral("Copyright"),
        QStringLiteral("Original"),    QStringLiteral("Emphasis"),
    };
    return list;
}

bool isSearchField(const QString &name)
{
    return names().contains(name);
}

} // namespace SearchFields
