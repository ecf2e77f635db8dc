/*
 * Maps between the result list's columns and the catalogue's fields: forField() builds headers and
 * widths, and fieldOf() says which field fills a column. Both rely on the same shift, user field i
 * standing in column i + 1.
 */
#include "ResultColumns.h"

namespace ResultColumns
{

namespace
{
// Headers of the user fields, in their list order.
const char *const Headers[CatalogueFields::UserCount] = {
    "Titre",    "Artiste", "Album", "Année", "Genre", "Commentaire", "Nom du fichier", "Nom de l'archive",
    "Taille",   "Durée",   "Type",  "Débit", "Mode",  "CRC",         "Copyright",      "Original",
    "Emphasis",
};
} // namespace

std::array<Column, Count> forField(const QString &chosenField,
                                   const std::array<double, CatalogueFields::UserCount> &storedWidths)
{
    std::array<Column, Count> columns;
    columns[ChosenColumn] = {chosenField, ChosenWidth};
    const int chosen = CatalogueFields::userPosition(chosenField);
    for (int i = 0; i < CatalogueFields::UserCount; ++i) {
        // The loop index is a place in the user list, whereas chosen is a catalogue position, so
        // userFields translates before comparing.
        const bool isChosen = CatalogueFields::userFields[size_t(i)] == chosen;
        // A stored width of 2400 becomes 240 pixels.
        columns[size_t(i) + 1] = {QString::fromUtf8(Headers[i]),
                                  isChosen ? 0.0 : storedWidths[size_t(i)] / 10.0};
    }
    columns[CompteurColumn] = {QStringLiteral("Compteur"), 0.0};
    return columns;
}

int fieldOf(int column, int chosenPosition)
{
    if (column == ChosenColumn)
        return chosenPosition;
    if (column == CompteurColumn)
        return CatalogueFields::Compteur;
    // Column 5 reads userFields[4]; column 19 falls through to -1.
    if (column > 0 && column < CompteurColumn)
        return CatalogueFields::userFields[size_t(column - 1)];
    return -1;
}

} // namespace ResultColumns
