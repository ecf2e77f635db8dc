// The keyword search's result list holds what a cell can show of each text: a stored text of
// megabytes is not decoded whole for every painting of the list.
#include "CatalogueFields.h"
#include "KeywordResultModel.h"
#include "PackedRecord.h"
#include "ResultColumns.h"

#include <gtest/gtest.h>

TEST(KeywordResultModel, ACellHoldsAtMostWhatItCanShowOfALongText)
{
    PackedRecord::Values values;
    values[CatalogueFields::Titre] = QString(2 * 1024 * 1024, QChar(0x00E9)) + QStringLiteral("fin");
    values[CatalogueFields::Artiste] = QStringLiteral("court");
    std::vector<PackedRecord> rows{PackedRecord(7, values)};
    KeywordResultModel model;
    std::array<double, CatalogueFields::UserCount> widths;
    widths.fill(1000);
    model.setColumns(ResultColumns::forField(QStringLiteral("Titre"), widths), CatalogueFields::Titre);
    model.append(rows.begin(), rows.end());
    const QString shown = model.index(0, ResultColumns::ChosenColumn).data().toString();
    EXPECT_EQ(shown.size(), PackedRecord::ShownCharacters);
    EXPECT_TRUE(values[CatalogueFields::Titre].startsWith(shown));
    const int artist = 1 + 1; // the user fields from column 1 on: Titre, Artiste...
    EXPECT_EQ(model.index(0, artist).data().toString(), QStringLiteral("court"));
    // Characters outside the basic plane (two UTF-16 units each) are not cut in two at the end.
    values[CatalogueFields::Titre] =
        QStringLiteral("a") + QString::fromUcs4(U"\U0001D11E").repeated(PackedRecord::ShownCharacters);
    const QString pairs = PackedRecord(8, values).shownField(CatalogueFields::Titre);
    EXPECT_EQ(pairs.size(), PackedRecord::ShownCharacters - 1);
    EXPECT_TRUE(pairs.back().isLowSurrogate());
}
