/*
 * Maps between field names, their positions in the table and the quoted text put into SQL. The
 * other functions all derive from the list in names(), directly or through each other, and its
 * order must match the Position enum, since a position is used as an index into it.
 */
#include "CatalogueFields.h"

namespace CatalogueFields
{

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

const QStringList &userNames()
{
    static const QStringList list = [] {
        QStringList fields;
        for (Position p : userFields)
            fields << name(p);
        return fields;
    }();
    return list;
}

int userPosition(const QString &name)
{
    const int index = userNames().indexOf(name);
    // Turns an index in the user's list into a table position: "Mode" is at index 12 there but at
    // position 15 in the table, as Compteur, Frames and Taux are left out.
    return index < 0 ? -1 : userFields[size_t(index)];
}

QString quoted(int position)
{
    if (position < 0 || position >= Count)
        return QString();
    return QLatin1Char('"') + names().at(position) + QLatin1Char('"');
}

QString quotedList(int from)
{
    QStringList parts;
    // Starting from 1 leaves out Compteur, as the INSERT does to let SQLite assign it; a start of
    // 20 or more gives an empty text, and a negative one would add empty entries.
    for (int i = from; i < Count; ++i)
        parts << quoted(i);
    return parts.join(QLatin1Char(','));
}

} // namespace CatalogueFields
