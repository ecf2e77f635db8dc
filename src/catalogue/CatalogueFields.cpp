#include "CatalogueFields.h"

namespace CatalogueFields {

const QStringList &names()
{
    static const QStringList list = {
        QStringLiteral("Compteur"),    QStringLiteral("Titre"),       QStringLiteral("Artiste"),
        QStringLiteral("Album"),       QStringLiteral("Année"),       QStringLiteral("Genre"),
        QStringLiteral("Commentaire"), QStringLiteral("Nom_Fichier"), QStringLiteral("Nom_Archive"),
        QStringLiteral("Taille"),      QStringLiteral("Durée"),       QStringLiteral("Type"),
        QStringLiteral("Debit"),       QStringLiteral("Frames"),      QStringLiteral("Taux"),
        QStringLiteral("Mode"),        QStringLiteral("CRC"),         QStringLiteral("Copyright"),
        QStringLiteral("Original"),    QStringLiteral("Emphasis"),
    };
    return list;
}

QString name(int position)
{
    return position >= 0 && position < Count ? names().at(position) : QString();
}

int position(const QString &name)
{
    return names().indexOf(name);
}

QString quotedList(int from)
{
    QStringList parts;
    for (int i = from; i < Count; ++i)
        parts << QLatin1Char('"') + names().at(i) + QLatin1Char('"');
    return parts.join(QLatin1Char(','));
}

QString quoted(const QString &name)
{
    if (position(name) < 0)
        return QString();
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace CatalogueFields
