#pragma once
// The 20 fields of a catalogue record (table ListeMP3), in their stored order. The position (0..19)
// is what the add command writes by; every other piece of code uses the names.

#include <QString>
#include <QStringList>

namespace CatalogueFields {

constexpr int Count = 20;

enum Position {
    Compteur = 0,
    Titre,
    Artiste,
    Album,
    Annee,
    Genre,
    Commentaire,
    Nom_Fichier,
    Nom_Archive,
    Taille,
    Duree,
    Type,
    Debit,
    Frames,
    Taux,
    Mode,
    CRC,
    Copyright,
    Original,
    Emphasis
};

// "Compteur", "Titre", ..., "Année", ..., "Durée", ..., "Emphasis".
const QStringList &names();
QString name(int position); // empty for a position outside 0..19
// Position of an exact field name (accents and case as stored), -1 when it is not one.
int position(const QString &name);

// The field list for a SELECT or INSERT: every name in double quotes, comma-separated.
QString quotedList(int from = 0);
// A field name ready to stand in SQL text. Only names of the list above are ever quoted; any other
// text gives an empty result, so outside input never reaches a statement.
QString quoted(const QString &name);

} // namespace CatalogueFields
