// Where the bands of the report fall: rows per page, the report footer, page count.
#include "ReportPages.h"

#include <gtest/gtest.h>

using ReportPages::Pagination;

namespace {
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
        {0, 1},         // the headers and the footer alone
        {1, 1},
        {61, 1},        // 750 + 61 * 225 + 180 = 14655 <= 14878: the report footer fits
        {62, 2},        // 62 bands fill the page; the report footer goes to a page of its own
        {63, 2},
        {62 + 64, 2},
        {62 + 65, 3},   // the second page full: the report footer moves on
        {10000, 154},   // 62 + 152 * 65 + 58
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
