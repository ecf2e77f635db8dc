#pragma once
// The 20 fields of a catalogue record (table ListeMP3), in their stored order, and the 17 of them
// that the user sees in every list, sizes and searches (all but Compteur, Frames and Taux). This is
// the one place that knows their number, names and order: the store, the grid, the width table, the
// search engine and the command-line tool all take them from here.

#include <QString>
#include <QStringList>

#include <array>

namespace CatalogueFields
{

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

// The user's columns in their list order: the width entries 1..17 of Trakola.opt, the search
// engine's field list, the printed and exported columns.
constexpr int UserCount = 17;
inline constexpr std::array<Position, UserCount> userFields = {
    Titre, Artiste, Album, Annee, Genre, Commentaire, Nom_Fichier, Nom_Archive, Taille,
    Duree, Type,    Debit, Mode,  CRC,   Copyright,   Original,    Emphasis,
};

// "Compteur", "Titre", ..., "Année", ..., "Durée", ..., "Emphasis".
const QStringList &names();
QString name(int position); // empty for a position outside 0..19
// Position of an exact field name (accents and case as stored), -1 when it is not one.
int position(const QString &name);

// The names of the 17 user fields, in their list order.
const QStringList &userNames();
// Position of one of the 17 user field names (exact), -1 for any other text.
int userPosition(const QString &name);

// The field list for a SELECT or INSERT: every name from position `from` on, in double quotes,
// comma-separated. Only names of the list above ever stand in SQL text.
QString quotedList(int from = 0);
// One field name ready to stand in SQL text; empty for a position outside 0..19.
QString quoted(int position);

} // namespace CatalogueFields
