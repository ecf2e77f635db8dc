#pragma once
// The one table of the 17 user-set catalogue columns: entry of Trakola.opt, width box of the column
// dialog, label, catalogue field, default width in twips and printed column (0: not printed). Every
// reader and writer of the widths uses it. The grid shows the 20 fields in their order, so a
// field's grid column is its position.

#include "CatalogueFields.h"

#include <QString>
#include <QStringList>

#include <array>

namespace ColumnTable
{

struct Column {
    const char *widthBox;
    const char *label;               // UTF-8
    CatalogueFields::Position field; // also the grid column of the catalogue window
    int defaultWidth;                // twips
    int printedColumn;               // 1..13, 0 when the column is not printed
};

constexpr int Count = CatalogueFields::UserCount;

// In entry order (entry = index + 1), which is the order of CatalogueFields::userFields.
inline constexpr std::array<Column, Count> columns = {{
    {"Text1", "Titre :", CatalogueFields::Titre, 1500, 1},
    {"Text2", "Artiste :", CatalogueFields::Artiste, 1500, 2},
    {"Text3", "Album :", CatalogueFields::Album, 1000, 3},
    {"Text4",
     "Ann\xc3\xa9"
     "e :",
     CatalogueFields::Annee, 700, 4},
    {"Text5", "Genre :", CatalogueFields::Genre, 800, 5},
    {"Text6", "Commentaire :", CatalogueFields::Commentaire, 1500, 6},
    {"Text7", "Nom fichier :", CatalogueFields::Nom_Fichier, 3000, 7},
    {"TextArchive", "Nom archive :", CatalogueFields::Nom_Archive, 1350, 8},
    {"Text8", "Taille :", CatalogueFields::Taille, 800, 9},
    {"Text9",
     "Dur\xc3\xa9"
     "e :",
     CatalogueFields::Duree, 680, 10},
    {"Text10", "Type :", CatalogueFields::Type, 1500, 11},
    {"Text11",
     "D\xc3\xa9"
     "bit :",
     CatalogueFields::Debit, 1650, 12},
    {"Text12", "Mode :", CatalogueFields::Mode, 1600, 13},
    {"Text13", "CRC :", CatalogueFields::CRC, 550, 0},
    {"Text14", "Copyright :", CatalogueFields::Copyright, 800, 0},
    {"Text15", "Original :", CatalogueFields::Original, 700, 0},
    {"Text16", "Emphasis :", CatalogueFields::Emphasis, 800, 0},
}};

// The same 17 fields in the same order as the catalogue's own list of user fields.
constexpr bool followsUserFields()
{
    for (int i = 0; i < Count; ++i)
        if (columns[size_t(i)].field != CatalogueFields::userFields[size_t(i)])
            return false;
    return true;
}
static_assert(followsUserFields(), "the width entries follow the catalogue's user fields");

// The column of an entry number (1..17); entries outside that range are a programming error.
const Column &column(int entry);
QString widthBox(int entry);
QString label(int entry);
QString field(int entry); // the field's name
// The entry of a catalogue field (= grid column), or 0 (Compteur, Frames and Taux have none).
int entryForField(int position);
// The 17 default widths as texts, in entry order.
QStringList defaultTexts();

} // namespace ColumnTable
