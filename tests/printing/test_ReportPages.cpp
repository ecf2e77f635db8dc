// Where the bands of the report fall: rows per page, page count (the empty report footer takes no page).
#include "ReportPages.h"

#include <gtest/gtest.h>

using ReportPages::Pagination;

namespace
{
// A4 minus the 800-twip top and bottom margins: 16838 - 1600. The first page holds 62 detail bands
// under the report and page headers (750), the others 65 under the page header (165); the page
// footer takes the last 360.
constexpr int A4 = 15238;
} // namespace

TEST(ReportPages, PageCounts)
{
    struct Case {
        int rows;
        int pages;
    };
    const Case cases[] = {
        {0, 1}, // the headers and the footer alone
        {1, 1},           {61, 1},
        {62, 1}, // 62 bands fill the page: the empty report footer takes no page of its own
        {63, 2},          {62 + 64, 2},
        {62 + 65, 2}, // the second page full: still no blank page for the report footer
        {62 + 65 + 1, 3}, {62 + 2 * 65, 3},
        {10000, 154}, // 62 + 152 * 65 + 58
    };
    for (const Case &c : cases) {
        const Pagination pages(A4, c.rows);
        EXPECT_EQ(pages.pageCount(), c.pages) << c.rows << " rows";
    }
    EXPECT_EQ(Pagination(A4, 1).rowsOnFirstPage(), 62);
    EXPECT_EQ(Pagination(A4, 1).rowsPerPage(), 65);
}

TEST(ReportPages, EveryRowOnExactlyOnePageInOrder)
{
    for (const int rows : {0, 1, 62, 63, 200, 1000}) {
        const Pagination pages(A4, rows);
        int next = 0;
        for (int i = 0; i < pages.pageCount(); ++i) {
            const ReportPages::Page p = pages.page(i);
            EXPECT_EQ(p.firstRow, next) << rows << " rows, page " << i;
            EXPECT_EQ(p.reportHeader, i == 0);
            EXPECT_EQ(p.detailTop, i == 0 ? 750 : 165);
            EXPECT_LE(p.detailTop + p.rowCount * ReportPages::DetailHeight, pages.footerTop());
            next += p.rowCount;
        }
        EXPECT_EQ(next, rows);
    }
}

TEST(ReportPages, PageTooShortForABandStillMovesOn)
{
    const Pagination pages(500, 3);
    EXPECT_EQ(pages.rowsPerPage(), 1);
    EXPECT_EQ(pages.page(0).rowCount, 1);
    EXPECT_GE(pages.pageCount(), 3);
}
