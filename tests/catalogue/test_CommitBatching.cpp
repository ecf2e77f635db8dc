/*
 * Checks when a group of added rows falls due for a commit: at a row limit, or once a time limit
 * has run since the group's first row. add() counts a row and tells whether the group is due, and
 * clear() ends the group. Three tests pass in a hand-moved clock and so never wait; the last runs
 * on the default clock.
 */
#include "CommitBatching.h"

#include <gtest/gtest.h>

namespace
{

// A clock the test moves by hand.
struct HandClock {
    qint64 now = 5000;
    // The lambda keeps a pointer to this object, so the HandClock must outlive the batching and
    // must not be moved; the tests declare it first for that.
    CommitBatching::Clock clock()
    {
        return [this] { return now; };
    }
};

TEST(CommitBatching, DueAtTheRowLimit)
{
    struct Case {
        int maxRows, dueAt;
    };
    // Limits below 1 behave as 1: 0 and -4 are due at the first row.
    const Case cases[] = {{3, 3}, {1, 1}, {0, 1}, {-4, 1}, {CommitBatching::MaxRows, 1000}};
    for (const Case &c : cases) {
        HandClock hand;
        CommitBatching batching(c.maxRows, 60 * 1000, hand.clock());
        for (int row = 1; row < c.dueAt; ++row)
            EXPECT_FALSE(batching.add()) << c.maxRows << " row " << row;
        EXPECT_TRUE(batching.add()) << c.maxRows;
        EXPECT_EQ(batching.waiting(), c.dueAt);
        batching.clear();
        EXPECT_EQ(batching.waiting(), 0);
        if (c.dueAt > 1) {
            EXPECT_FALSE(batching.add()) << "a cleared group counts from its own first row";
        }
    }
}

TEST(CommitBatching, DueOnceTheTimeLimitHasPassedSinceTheFirstRow)
{
    HandClock hand;
    CommitBatching batching(100, CommitBatching::MaxMs, hand.clock());
    EXPECT_FALSE(batching.add());
    hand.now += 249;
    EXPECT_FALSE(batching.add());
    hand.now += 1; // 250 ms after the first row, whatever came between
    EXPECT_TRUE(batching.add());

    batching.clear();
    hand.now += 10 * 1000; // a pause between two groups does not count for the next one
    EXPECT_FALSE(batching.add());
    hand.now += 100;
    EXPECT_FALSE(batching.add());
    // 100 + 150 = 250 ms since this group's own first row.
    hand.now += 150;
    EXPECT_TRUE(batching.add());
}

TEST(CommitBatching, ANoughtOrNegativeTimeLimitCommitsEveryRow)
{
    for (int maxMs : {0, -1}) {
        HandClock hand;
        CommitBatching batching(100, maxMs, hand.clock());
        EXPECT_TRUE(batching.add()) << maxMs;
        batching.clear();
        EXPECT_TRUE(batching.add()) << maxMs;
    }
}

TEST(CommitBatching, TheDefaultIsAThousandRowsOrAQuarterOfASecond)
{
    EXPECT_EQ(CommitBatching::MaxRows, 1000);
    EXPECT_EQ(CommitBatching::MaxMs, 250);
    CommitBatching batching; // the steady clock: well under a quarter of a second for 999 rows
    bool due = false;
    int rows = 0;
    while (!due && rows < 2000) {
        due = batching.add();
        ++rows;
    }
    EXPECT_TRUE(due);
    // Not EXPECT_EQ: a slow machine may reach the time limit before the thousandth row.
    EXPECT_LE(rows, 1000);
}

} // namespace
