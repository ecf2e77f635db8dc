// The column widths dialog opened from the catalogue window: "Imprimer" and "Largeur des colonnes"
// open it, its "Appliquer" sizes the grid's columns.
#include "CatalogueWindowFixture.h"
#include "ColumnTable.h"
#include "frmColonnes.h"

#include <QLineEdit>

using ColumnDialogFromCatalogue = CatalogueWindowFixture;

TEST_F(ColumnDialogFromCatalogue, ApplySizesTheGridColumnsOfTheTable)
{
    appendRows({{{CatalogueFields::Titre, QStringLiteral("Un")}}});
    ASSERT_NE(openBase(), nullptr);
    QTableView *grid = bui->DataGrid1;
    // These three widths are noted before the dialog opens, because "Appliquer" must leave their
    // columns exactly as they were.
    const int compteur = grid->columnWidth(CatalogueFields::Compteur);
    const int frames = grid->columnWidth(CatalogueFields::Frames);
    const int taux = grid->columnWidth(CatalogueFields::Taux);

    bool opened = false;
    // The handler is registered before the click, as it has to fill in and close the dialog while
    // the click is still being processed.
    onNextDialog([&](QDialog *d) {
        opened = qobject_cast<frmColonnes *>(d) != nullptr;
        d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("3000"));
        d->findChild<QLineEdit *>(QStringLiteral("TextArchive"))->setText(QStringLiteral("0"));
        d->findChild<QLineEdit *>(QStringLiteral("Text8"))->setText(QStringLiteral("450"));
        click(d, "btnOK");
    });
    QTest::mouseClick(bui->btnImprim, Qt::LeftButton);
    ASSERT_TRUE(opened);
    // The dialog takes twips and the grid uses pixels, at 15 twips each: 3000 / 15 = 200 and 450 /
    // 15 = 30. A width of 0 is accepted and closes the column up.
    EXPECT_EQ(grid->columnWidth(CatalogueFields::Titre), 200);
    EXPECT_EQ(grid->columnWidth(CatalogueFields::Nom_Archive), 0);
    EXPECT_EQ(grid->columnWidth(CatalogueFields::Taille), 30);
    EXPECT_EQ(grid->columnWidth(CatalogueFields::Compteur), compteur);
    EXPECT_EQ(grid->columnWidth(CatalogueFields::Frames), frames);
    EXPECT_EQ(grid->columnWidth(CatalogueFields::Taux), taux);
}

TEST_F(ColumnDialogFromCatalogue, MenuOpensTheSameDialogAndCloseLeavesTheGrid)
{
    ASSERT_NE(openBase(), nullptr);
    QTableView *grid = bui->DataGrid1;
    const int titre = grid->columnWidth(CatalogueFields::Titre);
    bool opened = false;
    onNextDialog([&](QDialog *d) {
        opened = qobject_cast<frmColonnes *>(d) != nullptr;
        // Applied, this value would give 9000 / 15 = 600 pixels, so an unwanted change could not
        // go unnoticed.
        d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("9000"));
        click(d, "btnAnnule");
    });
    bui->mnuLargCol->trigger();
    ASSERT_TRUE(opened);
    EXPECT_EQ(grid->columnWidth(CatalogueFields::Titre), titre);
    // Leaving by this button must not write the widths file either, or the abandoned width could
    // come back at the next opening.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Trakola.opt"))));
}
