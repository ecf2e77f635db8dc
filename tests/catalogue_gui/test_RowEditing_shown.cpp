// What a row editor's box shows of a stored text longer than it can show, and the notice that says
// so: rules without the window.
#include "RowEditing.h"

#include <gtest/gtest.h>

TEST(RowEditingShown, ALongTextIsCutAfterItsLimitAndMarginNeverInsideASurrogatePair)
{
    const int limit = 30;
    const int most = limit + RowEditing::ShownMargin;
    const QString fits(most, QLatin1Char('a'));
    EXPECT_EQ(RowEditing::shownInBox(fits, limit), fits);
    EXPECT_EQ(RowEditing::shownInBox(fits + QLatin1Char('b'), limit), fits);
    // A pair of UTF-16 units (an emoji) crossing the end is left out whole.
    const QString note = QString::fromUtf8("🎵");
    const QString crossing = QString(most - 1, QLatin1Char('a')) + note + QLatin1Char('c');
    EXPECT_EQ(RowEditing::shownInBox(crossing, limit), QString(most - 1, QLatin1Char('a')));
    EXPECT_EQ(RowEditing::shownInBox(QString(), limit), QString());
}

TEST(RowEditingShown, TheNoticeNamesEveryLongerField)
{
    EXPECT_EQ(
        RowEditing::longerTextNotice({QStringLiteral("Titre"), QStringLiteral("Genre")}),
        QString::fromUtf8("Le texte enregistré de « Titre », « Genre » est plus long que ce que la case "
                          "montre : il est gardé tel quel tant que vous ne modifiez pas cette case."));
}
