// What of a text the report draws in a one-line box: control characters as spaces, and no more of
// a long text than reaches past the box.
#include "PrintedText.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace
{

QFontMetricsF reportMetrics()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(165); // the report's 8.25 pt in twips
    return QFontMetricsF(font);
}

} // namespace

TEST(PrintedText, ControlCharactersPrintAsSpaces)
{
    const QFontMetricsF metrics = reportMetrics();
    const struct {
        const char *what;
        QString text;
        QString printed;
    } cases[] = {
        {"tab", QStringLiteral("a\tb"), QStringLiteral("a b")},
        {"line ends", QStringLiteral("a\r\nb\n"), QStringLiteral("a  b ")},
        {"C0 controls",
         QStringLiteral("\x01"
                        "a\x1b"
                        "b\x7f"),
         QStringLiteral(" a b ")},
        {"C1 control", QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"), QStringLiteral("a b")},
        {"line and paragraph separators", QStringLiteral("a") + QChar(0x2028) + QChar(0x2029),
         QStringLiteral("a  ")},
        {"a NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a b")},
        {"plain text untouched", QStringLiteral("Été — 日本 🎵"), QStringLiteral("Été — 日本 🎵")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PrintedText::inBox(c.text, metrics, 100000), c.printed);
    }
}

TEST(PrintedText, ALongTextIsCutJustPastTheBox)
{
    const QFontMetricsF metrics = reportMetrics();
    for (const double width : {0.0, 200.0, 721.0, 9620.0}) {
        SCOPED_TRACE(width);
        const QString huge(10'000'000, QLatin1Char('x'));
        const QString printed = PrintedText::inBox(huge, metrics, width);
        EXPECT_TRUE(huge.startsWith(printed));
        EXPECT_GT(metrics.horizontalAdvance(printed), width) << "the box is still filled";
        EXPECT_LT(printed.size(), 4 * int(width / metrics.averageCharWidth()) + 64);
    }
    // A text that fits is drawn whole, and a cut never splits a character outside the basic plane.
    EXPECT_EQ(PrintedText::inBox(QStringLiteral("court"), metrics, 721), QStringLiteral("court"));
    QString notes;
    for (int i = 0; i < 5000; ++i)
        notes += QStringLiteral("🎵");
    const QString cut = PrintedText::inBox(notes, metrics, 721);
    EXPECT_LT(cut.size(), notes.size());
    EXPECT_FALSE(cut.back().isHighSurrogate());
}
