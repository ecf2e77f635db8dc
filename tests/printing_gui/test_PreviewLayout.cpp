// Where the preview's pages fall: pages of 100 x 141 pixels (one pixel per twip), a gap of 16
// around them, so page i covers the heights [16 + 157 i, 157 + 157 i).
#include "PreviewLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

const PreviewLayout pages(QSizeF(100, 141), 10, 1.0);

TEST(PreviewLayout, PagesInABandOfTheView)
{
    struct Case {
        int top, height, first, last;
    };
    const std::vector<Case> cases = {
        {0, 16, 0, -1},    // the gap above the first page only
        {0, 17, 0, 0},     // its first line of pixels
        {156, 1, 0, 0},    // the last line of page 0
        {157, 16, 0, -1},  // the gap between pages 0 and 1
        {157, 17, 1, 1},   // down to the first line of page 1
        {100, 200, 0, 1},  // the foot of page 0 and the top of page 1
        {0, 1000, 0, 6},   // page 6 starts at 958
        {1400, 400, 8, 9}, // past the last page: clamped to it
        {1580, 100, 10, 9}, {0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        const PreviewLayout::Range range = pages.pagesIn(c.top, c.height);
        const int count = c.last >= c.first ? c.last - c.first + 1 : 0;
        EXPECT_EQ(range.count(), count) << c.top << "+" << c.height;
        if (count > 0) {
            EXPECT_EQ(range.first, c.first) << c.top << "+" << c.height;
            EXPECT_EQ(range.last, c.last) << c.top << "+" << c.height;
        }
    }
}

TEST(PreviewLayout, PlacesAndFinds)
{
    EXPECT_EQ(pages.contentSize(), QSize(132, 10 * 157 + 16));
    EXPECT_EQ(pages.pageRect(2, 50), QRect(16, 330, 100, 141)) << "a narrow view: at the left gap";
    EXPECT_EQ(pages.pageRect(2, 300), QRect(100, 330, 100, 141)) << "a wide view: centred";
    EXPECT_EQ(pages.pageAt(0), 0);
    EXPECT_EQ(pages.pageAt(164), 0);
    EXPECT_EQ(pages.pageAt(165), 1);
    EXPECT_EQ(pages.pageAt(99999), 9);
    EXPECT_EQ(pages.pageTop(3), 471);

    const QSizeF a4(11906, 16838);
    EXPECT_DOUBLE_EQ(PreviewLayout::fitWidth(a4, QSize(1222, 500)), 1190.0 / 11906);
    EXPECT_DOUBLE_EQ(PreviewLayout::fitPage(a4, QSize(1222, 500)), 468.0 / 16838) << "the height decides";
    EXPECT_DOUBLE_EQ(PreviewLayout::fitPage(a4, QSize(300, 5000)), 268.0 / 11906) << "the width decides";
}

} // namespace
