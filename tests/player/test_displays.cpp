// The LCD-style display, the volume scale and the random order's draw rule.

#include "LcdDisplay.h"
#include "RandomOrder.h"
#include "VolumeScale.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <algorithm>
#include <numeric>

TEST(LcdDisplay, ScrollsOneCharacterPerStepAndRestartsWhenTurnedOn)
{
    LcdDisplay display;
    display.setScrollInterval(10);
    display.setText(QStringLiteral("abc"));
    EXPECT_EQ(display.shownText(), QStringLiteral("abc"));
    display.setScrolling(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.shownText().startsWith(QLatin1Char('b')); }, 10000));
    // Scrolling pads the three characters with five blanks and turns this ring of eight by one
    // place a step.
    EXPECT_EQ(display.shownText(), QStringLiteral("bc     a"));
    // Seeing a blank in front first proves that the whole word has left before the wait for its
    // return.
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.shownText().startsWith(QLatin1Char(' ')); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.shownText() == QStringLiteral("abc     "); }, 10000))
        << "the text did not come round";
    display.setScrolling(false);
    EXPECT_EQ(display.shownText(), QStringLiteral("abc"));
    display.setScrolling(true);
    // Read before the event loop runs again, so no step has been made: the padded text starts from
    // its first character.
    EXPECT_EQ(display.shownText(), QStringLiteral("abc     "));
}

// The halted indicator is a lit mark at the right edge, and the text dims, as painted.
TEST(LcdDisplay, HaltedIndicatorIsPainted)
{
    LcdDisplay display;
    display.resize(200, 24);
    display.setText(QStringLiteral("       0:00 / 0:00"));
    const auto painted = [&display] {
        QImage image(display.size(), QImage::Format_RGB32);
        display.render(&image);
        return image;
    };
    const QPoint mark(display.width() - 9, display.height() / 2);
    const QImage running = painted();
    display.setHalted(true);
    const QImage halted = painted();
    EXPECT_EQ(running.pixelColor(mark), QColor(22, 44, 28)) << "unlit while it plays";
    EXPECT_EQ(halted.pixelColor(mark), QColor(120, 255, 140)) << "lit once halted";
    // The text's lit pixels become dim ones.
    const auto count = [](const QImage &image, const QColor &colour) {
        // Leaves out the 16 rightmost columns, where the mark at x = 191 would count as lit text.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() - 16; ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(running, QColor(120, 255, 140)), 0);
    EXPECT_EQ(count(halted, QColor(120, 255, 140)), 0);
    EXPECT_GT(count(halted, QColor(40, 110, 55)), 0);
    display.setHalted(false);
    // Compares whole images, so leaving the halted state has to restore every pixel.
    EXPECT_EQ(painted(), running);
}

struct GainCase {
    int hundredths;
    double gain;
};

TEST(VolumeScale, HundredthsOfADecibelToLinearGainAndBack)
{
    // The gain is 10^(hundredths / 2000): -2000 gives 0.1 and -400 gives 10^-0.2, about 0.631.
    const GainCase cases[] = {
        {0, 1.0}, {-2000, 0.1}, {-400, 0.6309573}, {-50, 0.9440609}, {-1000, 0.3162278}};
    for (const GainCase &c : cases) {
        EXPECT_NEAR(VolumeScale::gainFor(c.hundredths), c.gain, 1e-6) << c.hundredths;
        // The listed gains are rounded and narrowed to float, so the way back has to absorb a
        // small error to give the exact whole number.
        EXPECT_EQ(VolumeScale::hundredthsOfDecibelFor(float(c.gain)), c.hundredths) << c.hundredths;
    }
}

TEST(VolumeScale, TipUsesTheDecimalSeparatorWithoutTrailingZeros)
{
    // Fixed locales keep the expected separator independent of the machine's settings.
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The percentage is linear in the hundredths, 100 + h / 20, and is not the gain: -400 shows 80
    // % while its gain is about 0.63.
    EXPECT_EQ(VolumeScale::tipFor(-400, french), QStringLiteral("80 %"));
    EXPECT_EQ(VolumeScale::tipFor(-50, french), QStringLiteral("97,5 %"));
    EXPECT_EQ(VolumeScale::tipFor(0, french), QStringLiteral("100 %"));
    EXPECT_EQ(VolumeScale::tipFor(-2000, french), QStringLiteral("0 %"));
    EXPECT_EQ(VolumeScale::tipFor(-1, french), QStringLiteral("99,95 %"));
    EXPECT_EQ(VolumeScale::tipFor(-50, english), QStringLiteral("97.5 %"));
}

struct DrawCase {
    const char *name;
    std::vector<double> draws;
    std::vector<int> order;
};

// The first case shows the pool's last element filling the gap: 0 1 2 3 gives 0 and leaves 3 1 2,
// which gives 3 and leaves 2 1. In the second, int(4 × 0.99) = 3 takes the last, so nothing has to
// move.
TEST(RandomOrder, DrawRule)
{
    // k = int(r × u); the pool's element r (after r decreased) moves into place k.
    const DrawCase cases[] = {
        {"first each time", {0, 0, 0, 0}, {0, 3, 2, 1}},
        {"last each time", {0.99, 0.99, 0.99, 0.99}, {3, 2, 1, 0}},
        // r=4: k=int(4×0.5)=2 → 2, pool 0 1 3; r=3: k=int(3×0.4)=1 → 1, pool 0 3; r=2: k=1 → 3; r=1 → 0
        {"mixed", {0.5, 0.4, 0.7, 0.2}, {2, 1, 3, 0}},
    };
    for (const DrawCase &c : cases) {
        std::size_t next = 0;
        // at() throws if a fifth number is asked for, and the count below catches fewer than four:
        // one number per place, even for the last entry, where there is no choice left.
        EXPECT_EQ(RandomOrder::draw(4, [&] { return c.draws.at(next++); }), c.order) << c.name;
        EXPECT_EQ(next, 4u) << c.name;
    }
    EXPECT_TRUE(RandomOrder::draw(0, [] { return 0.0; }).empty());
}

TEST(RandomOrder, EveryEntryOnceBeyondSixteenBits)
{
    // Above 65536, so an index held in 16 bits would wrap and repeat entries.
    const int n = 70000;
    RandomOrder generator;
    std::vector<int> order = generator.draw(n);
    ASSERT_EQ(order.size(), std::size_t(n));
    // A shuffle of this size has practically no chance of coming out sorted.
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
    std::sort(order.begin(), order.end());
    std::vector<int> every(n);
    std::iota(every.begin(), every.end(), 0);
    // Once sorted, the order must equal 0 to n - 1, which rules out both a missing and a repeated
    // entry.
    EXPECT_EQ(order, every);
}
