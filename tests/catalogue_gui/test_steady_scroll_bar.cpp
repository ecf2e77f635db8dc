// The grid's vertical scroll bar repaints when its range changes only if it looks different, and
// then shows, pixel for pixel, what a whole repaint of it shows.
#include "ScreenPixels.h"
#include "SteadyScrollBar.h"

#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using ScreenPixels::Paints;

// Each case shows a fresh bar, changes nothing but its maximum, then checks the paint count and
// the pixels, so a skipped repaint that left stale pixels would fail too.
TEST(SteadyScrollBar, ARangeThatLeavesEveryPartInPlaceIsNotRepaintedAndTheBarShowsAsRepaintedWhole)
{
    struct Case {
        const char *name;
        int maximum, value; // before
        int newMaximum;
        bool repainted;
    };
    // In the third case QAbstractSlider pulls the value from 100000 down to 99999 with the
    // maximum, and a repaint is expected although a single row went.
    for (const Case c :
         {Case{"one row less of 100,000, at the top", 100000, 0, 99999, false},
          Case{"one row more of 100,000, in the middle", 100000, 50000, 100001, false},
          Case{"one row less of 100,000, at the end", 100000, 100000, 99999, true},
          Case{"half the rows gone, at the top", 100000, 0, 50000, false},
          Case{"half the rows gone, in the middle", 100000, 40000, 50000, true},
          Case{"one row less of 30, at the top", 30, 0, 29, true}, Case{"every row gone", 30, 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        SteadyScrollBar bar(Qt::Vertical);
        bar.setRange(0, c.maximum);
        bar.setPageStep(30);
        bar.setValue(c.value);
        bar.resize(16, 500);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        const QImage before = ScreenPixels::repaintedWhole(&bar);
        ASSERT_FALSE(before.isNull());

        // Counting starts after the first picture, which leaves out the paints from showing the
        // bar.
        Paints paints(&bar);
        bar.setMaximum(c.newMaximum);
        // An update asked for by setMaximum is painted from the event loop, which must run before
        // the count is read.
        QTest::qWait(10);
        EXPECT_EQ(paints.count > 0, c.repainted);
        const QImage shown = ScreenPixels::shown(&bar);
        EXPECT_TRUE(shown == ScreenPixels::repaintedWhole(&bar));
        if (!c.repainted) {
            EXPECT_TRUE(shown == before);
        }
    }
}

} // namespace
