#pragma once
// Where the 13 printed columns of the catalogue stand on paper, from their 13 widths (the width
// entries 1..13 of Trakola.opt, in twips). Pure arithmetic, the same for the preview, the printer
// and trakola-cli print.
//
// The widths are scaled so that their shares fill the 9620-twip row (the ratio held in single
// precision, the scaled widths rounded to the nearest integer, halves to even); column 1 is 100
// twips narrower than its share, the others 50. A scaled width under 200 hides its column (its width
// becomes 200). Column 1 starts at 50, column 2 right where column 1 ends; every later column starts
// 50 after the end of the one before, with its separator line in the middle of the gap. A hidden
// column takes no room: the next column starts at its left and its separator line moves to 0, on the
// left border. With every width 0 nothing can be scaled and every column is hidden.

#include <QStringList>

#include <array>

namespace PrintLayout
{

constexpr int Columns = 13;
constexpr int RowWidth = 9620;    // from the left border to the right border
constexpr int ReportWidth = 9630; // the width of every band
constexpr int RowHeight = 225;
constexpr int MinimumWidth = 200; // a narrower column is not printed
constexpr int LineCount = 14;     // vertical lines: the left border, 12 separators, the right border

struct Column {
    int left = 0;
    int width = 0;
    bool shown = false;
};

struct Layout {
    std::array<Column, Columns> columns{};
    // Lefts of the vertical lines: [0] the left border (0), [k - 1] the separator before column k
    // (k = 2..13), [13] the right border (9620). The top rule runs from 0 to 9620.
    std::array<int, LineCount> lines{};

    bool operator==(const Layout &other) const;
};

// The layout of 13 widths in twips (negative widths count as 0).
Layout compute(const std::array<int, Columns> &widths);

// The 13 widths of the first 13 width texts (entries 1..13, further texts ignored): a text of
// digits is its number (at most 9999, the four digits of a width box); an empty or non-numeric
// text counts as 0, which hides its column.
std::array<int, Columns> widthsOf(const QStringList &texts);

} // namespace PrintLayout
