#pragma once
// The 19 columns of the search engine's result list for a chosen field: the chosen field first (150
// pixels wide, headed by the field's own name), then the 17 user fields under their display names
// with the widths of Trakola.opt divided by 10 (the chosen field's own column hidden, since its value
// already stands first), and last the record's Compteur, hidden.

#include "CatalogueFields.h"

#include <QString>

#include <array>

namespace ResultColumns
{

constexpr int Count = CatalogueFields::UserCount + 2;
constexpr int ChosenColumn = 0;
constexpr int CompteurColumn = Count - 1;
constexpr double ChosenWidth = 150;

struct Column {
    QString header;
    double width; // pixels; 0: hidden
};

// The columns for a chosen field (one of the 17 user field names), from the 17 widths of the
// options file in their stored order (twips).
std::array<Column, Count> forField(const QString &chosenField,
                                   const std::array<double, CatalogueFields::UserCount> &storedWidths);

// The catalogue field (position) whose value a column shows: the chosen one in column 0, the user
// fields in their order in columns 1 to 17, Compteur last; -1 outside the list.
int fieldOf(int column, int chosenPosition);

} // namespace ResultColumns
