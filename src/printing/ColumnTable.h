#pragma once
// The one table of the 17 user-set catalogue columns: entry of Trakola.opt, width box of the column
// dialog, label, catalogue field, grid column of the catalogue window, default width in twips and
// printed column (0: not printed). Every reader and writer of the widths uses it.

#include <QString>
#include <QStringList>

#include <array>

namespace ColumnTable {

struct Column {
    int entry;          // 1..17, the order of Trakola.opt
    const char *widthBox;
    const char *label;  // UTF-8
    const char *field;  // UTF-8, the ListeMP3 field name
    int gridColumn;     // zero-based column of the catalogue grid
    int defaultWidth;   // twips
    int printedColumn;  // 1..13, 0 when the column is not printed
};

constexpr int Count = 17;

inline constexpr std::array<Column, Count> columns = {{
    {1, "Text1", "Titre :", "Titre", 1, 1500, 1},
    {2, "Text2", "Artiste :", "Artiste", 2, 1500, 2},
    {3, "Text3", "Album :", "Album", 3, 1000, 3},
    {4, "Text4", "Ann\xc3\xa9" "e :", "Ann\xc3\xa9" "e", 4, 700, 4},
    {5, "Text5", "Genre :", "Genre", 5, 800, 5},
    {6, "Text6", "Commentaire :", "Commentaire", 6, 1500, 6},
    {7, "Text7", "Nom fichier :", "Nom_Fichier", 7, 3000, 7},
    {8, "TextArchive", "Nom archive :", "Nom_Archive", 8, 1350, 8},
    {9, "Text8", "Taille :", "Taille", 9, 800, 9},
    {10, "Text9", "Dur\xc3\xa9" "e :", "Dur\xc3\xa9" "e", 10, 680, 10},
    {11, "Text10", "Type :", "Type", 11, 1500, 11},
    {12, "Text11", "D\xc3\xa9" "bit :", "Debit", 12, 1650, 12},
    {13, "Text12", "Mode :", "Mode", 15, 1600, 13},
    {14, "Text13", "CRC :", "CRC", 16, 550, 0},
    {15, "Text14", "Copyright :", "Copyright", 17, 800, 0},
    {16, "Text15", "Original :", "Original", 18, 700, 0},
    {17, "Text16", "Emphasis :", "Emphasis", 19, 800, 0},
}};

// The column of an entry number (1..17); entries outside that range are a programming error.
const Column &column(int entry);
QString widthBox(int entry);
QString label(int entry);
QString field(int entry);
// The entry whose grid column this is, or 0 (Compteur, Frames and Taux have none).
int entryForGridColumn(int gridColumn);
// The 17 default widths as texts, in entry order.
QStringList defaultTexts();

} // namespace ColumnTable
