// The print layout: scaled widths, hidden columns, lefts and separator lines.
#include "ColumnTable.h"
#include "PrintLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

using PrintLayout::Columns;
using Widths = std::array<int, Columns>;

namespace
{

// The default widths of the 13 printed entries.
Widths defaults()
{
    Widths w{};
    // The first 13 rows of the table are the printed entries in print order, so the index here is
    // the entry number less one.
    for (int k = 0; k < Columns; ++k)
        w[size_t(k)] = ColumnTable::columns[size_t(k)].defaultWidth;
    return w;
}

// One row of the expected layout, in the same units as PrintLayout's results. A hidden column
// still has a width, 200, and a left, which the tests check as well.
struct Expected {
    int width, left, lineBefore; // lineBefore: the vertical line that precedes the column
    bool shown;
};

void expectLayout(const PrintLayout::Layout &layout, const std::vector<Expected> &expected)
{
    // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    ASSERT_EQ(expected.size(), size_t(Columns));
    for (int k = 0; k < Columns; ++k) {
        SCOPED_TRACE("column " + std::to_string(k + 1));
        const auto &c = layout.columns[size_t(k)];
        const Expected &e = expected[size_t(k)];
        EXPECT_EQ(c.width, e.width);
        EXPECT_EQ(c.left, e.left);
        EXPECT_EQ(c.shown, e.shown);
        EXPECT_EQ(layout.lines[size_t(k)], e.lineBefore);
    }
    // There is one line more than there are columns: lines[k] stands before column k, and the last
    // is the border, which stays at 9620 even when columns are hidden.
    EXPECT_EQ(layout.lines[13], 9620) << "right border";
}

} // namespace

// The 13 widths add up to 17580 and share 9620. Column 1 gets 1500 * 9620 / 17580 = 820.8, less
// 100, so 721; column 2 loses only 50 and gets 771. The next left is the last left plus width plus
// 50, but column 2 starts from 0 + 721 + 50 = 771, without column 1's own left of 50. Each
// separator stands 25 before its column.
TEST(PrintLayout, DefaultWidthsGiveTheWorkedExample)
{
    expectLayout(PrintLayout::compute(defaults()), {
                                                       {721, 50, 0, true},
                                                       {771, 771, 746, true},
                                                       {497, 1592, 1567, true},
                                                       {333, 2139, 2114, true},
                                                       {388, 2522, 2497, true},
                                                       {771, 2960, 2935, true},
                                                       {1592, 3781, 3756, true},
                                                       {689, 5423, 5398, true},
                                                       {388, 6162, 6137, true},
                                                       {322, 6600, 6575, true},
                                                       {771, 6972, 6947, true},
                                                       {853, 7793, 7768, true},
                                                       {826, 8696, 8671, true},
                                                   });
    const auto last = PrintLayout::compute(defaults()).columns[12];
    EXPECT_EQ(last.left + last.width, 9522) << "the last column ends short of the right border";
}

TEST(PrintLayout, AllWidthsZeroHideEveryColumnAtTheLeftBorder)
{
    // Hidden columns take the width 200 and add nothing to the next left, so all stay at 0 except
    // column 1, whose left is fixed at 50.
    std::vector<Expected> expected(Columns, {200, 0, 0, false});
    expected[0].left = 50;
    expectLayout(PrintLayout::compute(Widths{}), expected);
}

TEST(PrintLayout, SmallScaledWidthsAreHidden)
{
    // The width tested is part of the sum: 447 makes it 17227, and 447 * 9620 / 17227 - 50 =
    // 199.62, which rounds to 200 and is shown. In column 1, 500 gives 290.1 - 100 = 190, so it is
    // hidden.
    struct Case {
        const char *name;
        int column; // 0-based
        int width;
        bool shown;
    };
    // Column 5 with the other defaults: 446 scales to 199.07, 447 to 199.62 (rounded to 200).
    const Case cases[] = {
        {"zero gives a negative width", 4, 0, false},
        {"tiny width", 4, 100, false},
        {"199 once scaled", 4, 446, false},
        {"200 once scaled is shown", 4, 447, true},
        {"500 in column 5", 4, 500, true},
        {"500 in column 1, which loses 100 rather than 50", 0, 500, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Widths w = defaults();
        w[size_t(c.column)] = c.width;
        const auto layout = PrintLayout::compute(w);
        const auto &col = layout.columns[size_t(c.column)];
        EXPECT_EQ(col.shown, c.shown);
        // A width of 200 has two sources: the value given to any hidden column, and the 447 case,
        // which really scales to it. The flag shown, not the width, tells them apart.
        EXPECT_EQ(col.width == 200, c.width == 447 || !c.shown);
    }
}

TEST(PrintLayout, HalvesRoundToEven)
{
    // S = 19240 makes the ratio exactly 2: odd widths scale to halves.
    Widths w{};
    // Ten columns of 1567 plus 1566, 1001 and 1003 give 19240, twice 9620. Rounding halves up
    // would turn 450.5 into 451, and rounding them down would turn 451.5 into 451; only rounding
    // to even gives 450 and 452.
    w.fill(1567); // 783.5 - 50 = 733.5
    w[0] = 1566;  // 783 - 100
    w[1] = 1001;  // 500.5 - 50 = 450.5
    w[2] = 1003;  // 501.5 - 50 = 451.5
    const auto layout = PrintLayout::compute(w);
    EXPECT_EQ(layout.columns[0].width, 683);
    EXPECT_EQ(layout.columns[1].width, 450);
    EXPECT_EQ(layout.columns[2].width, 452);
    EXPECT_EQ(layout.columns[3].width, 734);
}

TEST(PrintLayout, OnlyTheProportionsMatter)
{
    Widths doubled = defaults();
    for (int &w : doubled)
        w *= 2;
    // The printed default widths are all even, so integer halving loses nothing: 1350 gives 675
    // and 680 gives 340.
    Widths halved = defaults();
    for (int &w : halved)
        w /= 2;
    const auto reference = PrintLayout::compute(defaults());
    for (const Widths &w : {doubled, halved}) {
        const auto layout = PrintLayout::compute(w);
        for (int k = 0; k < Columns; ++k) {
            // The tolerances leave room for rounding; lefts get more because each one sums the
            // rounded widths before it.
            EXPECT_NEAR(layout.columns[size_t(k)].width, reference.columns[size_t(k)].width, 1);
            EXPECT_NEAR(layout.columns[size_t(k)].left, reference.columns[size_t(k)].left, 6);
            EXPECT_EQ(layout.columns[size_t(k)].shown, reference.columns[size_t(k)].shown);
        }
    }
}

TEST(PrintLayout, HiddenColumnOneMakesColumnTwoStartAtZero)
{
    Widths w = defaults();
    w[0] = 0;
    const auto layout = PrintLayout::compute(w);
    EXPECT_FALSE(layout.columns[0].shown);
    EXPECT_EQ(layout.columns[0].left, 50);
    // Column 2 doesn't take over column 1's left of 50, and its separator goes to 0 instead of 25
    // before the column, which would fall outside the border.
    EXPECT_EQ(layout.columns[1].left, 0);
    EXPECT_EQ(layout.lines[1], 0) << "Line2 on the left border";
    EXPECT_TRUE(layout.columns[1].shown);
    EXPECT_EQ(layout.columns[2].left, layout.columns[1].width + 50);
}

TEST(PrintLayout, HiddenColumnBetweenShownOnesLeavesNoRoom)
{
    Widths w = defaults();
    w[6] = 300; // Nom_Fichier, column 7: a share of 171, 121 once narrowed
    const auto layout = PrintLayout::compute(w);
    EXPECT_FALSE(layout.columns[6].shown);
    // A hidden column adds neither its width of 200 nor the gap of 50 to the running left.
    EXPECT_EQ(layout.columns[7].left, layout.columns[6].left) << "column 8 starts at column 7's left";
    EXPECT_EQ(layout.lines[7], 0) << "the separator after column 7 is on the left border";
    EXPECT_EQ(layout.lines[6], layout.columns[6].left - 25) << "the separator before it stays";
    const auto &last = layout.columns[12];
    // The hidden width still counts in the sum that sets the scale, so the shown columns don't
    // grow and the table ends further from the right border than the usual 9522.
    EXPECT_LT(last.left + last.width, 9522 - 100) << "the hidden share is not given to the others";
    for (int k = 0; k < Columns; ++k) {
        if (k != 6) {
            EXPECT_TRUE(layout.columns[size_t(k)].shown) << k + 1;
        }
    }
}

// Only texts made wholly of digits count, and all others give 0, which hides the column. This is
// stricter than OptionsFile::widthOf, which accepts " 900 " and gives a default for an empty text.
// Numbers too long for an integer must still end at 9999, not wrap round.
TEST(PrintLayout, WidthTexts)
{
    struct Case {
        const char *text;
        int width;
    };
    const Case cases[] = {
        {"1500", 1500}, {"0", 0},   {"0007", 7}, {"", 0},         {"abc", 0},
        {"12a", 0},     {" 12", 0}, {"-5", 0},   {"99999", 9999}, {"123456789012345678901", 9999},
    };
    for (const Case &c : cases) {
        QStringList texts = ColumnTable::defaultTexts();
        texts[2] = QString::fromLatin1(c.text);
        const auto widths = PrintLayout::widthsOf(texts);
        EXPECT_EQ(widths[2], c.width) << c.text;
        // One bad text must not disturb the other widths.
        EXPECT_EQ(widths[0], 1500);
    }
}

TEST(PrintLayout, EmptyOrNonNumericTextHidesItsColumn)
{
    for (const char *text : {"", "x"}) {
        QStringList texts = ColumnTable::defaultTexts();
        texts[9] = QString::fromLatin1(text);
        const auto layout = PrintLayout::compute(PrintLayout::widthsOf(texts));
        EXPECT_FALSE(layout.columns[9].shown) << text;
        EXPECT_TRUE(layout.columns[8].shown);
        EXPECT_TRUE(layout.columns[10].shown);
    }
    // Every text empty: nothing printed, no crash.
    const auto none = PrintLayout::compute(PrintLayout::widthsOf(QStringList(17, QString())));
    for (const auto &c : none.columns)
        EXPECT_FALSE(c.shown);
}

TEST(PrintLayout, WidthsOfTheUnprintedColumnsAreNotRead)
{
    QStringList texts = ColumnTable::defaultTexts();
    const auto reference = PrintLayout::compute(PrintLayout::widthsOf(texts));
    // Indexes 13 to 16 are entries 14 to 17. If they entered the sum, 9999 in each would shrink
    // every printed column.
    for (int i = 13; i < 17; ++i)
        texts[i] = QStringLiteral("9999");
    EXPECT_TRUE(PrintLayout::compute(PrintLayout::widthsOf(texts)) == reference);
}
