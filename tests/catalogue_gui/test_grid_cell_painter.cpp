// The catalogue grid's cell painter: a page of varied rows looks, pixel for pixel, as Qt's own item
// painter draws it (accents, texts long enough to be elided, empty cells, the selected current
// row with its marker, the focused cell).
#include "CatalogueWindowFixture.h"
#include "GridCellPainter.h"
#include "RecordSetModel.h"

#include <QImage>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>

#include <gtest/gtest.h>

namespace
{

class GridCellPainterTest : public CatalogueWindowFixture
{
protected:
    // The grid as it shows now, painted by painter (the grid's own when nullptr).
    QImage gridWith(QAbstractItemDelegate *painter)
    {
        QTableView *grid = bui->DataGrid1;
        QAbstractItemDelegate *own = grid->itemDelegate();
        if (painter)
            grid->setItemDelegate(painter);
        const QImage image = grid->grab().toImage();
        grid->setItemDelegate(own);
        return image;
    }
    // Both painters over the page as it shows now: the same pixels.
    void expectSamePixels(const char *what)
    {
        SCOPED_TRACE(what);
        QStyledItemDelegate qtPainter;
        const QImage ours = gridWith(nullptr);
        const QImage qts = gridWith(&qtPainter);
        ASSERT_FALSE(ours.isNull());
        EXPECT_EQ(ours.size(), qts.size());
        EXPECT_TRUE(ours == qts) << "the grid painted by GridCellPainter differs from Qt's painting";
    }
};

TEST_F(GridCellPainterTest, PageOfVariedRowsLooksAsQtPaintsIt)
{
    using namespace CatalogueFields;
    const QString longTitle =
        QStringLiteral("Une très longue chanson dont le titre ne tient jamais dans sa colonne");
    appendRows({
        {{Titre, "Été indien"}, {Artiste, "Joë Dassin"}, {Album, "L'Album"}, {Annee, "1975"}, {Genre, "Pop"}},
        {{Titre, longTitle},
         {Artiste, "Artiste au nom vraiment beaucoup trop long pour la colonne"},
         {Commentaire, "ÀÉÎÕÜ çà et là, œuvre — « guillemets »"}},
        {{Titre, ""}, {Artiste, ""}, {Nom_Fichier, "/musique/Ça/01 - Piste.mp3"}},
        {{Titre, "Ñandú"},
         {Taille, "3,4 Mo"},
         {Duree, "3:05"},
         {Type, "MPEG 1.0 layer 3"},
         {Debit, "128kbit"}},
        {{Titre, "x"}, {Annee, "1"}, {Mode, "44100Hz Joint Stereo"}, {CRC, "Faux"}, {Copyright, "Vrai"}},
        {{Titre, "WWWWWWWWWWWWWWWWWWWWWWWWWWWW"}, {Artiste, "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"}},
        {{Titre, "Chanson"}, {Album, "Ünïcödé ẞ ĳ ǅ"}, {Emphasis, "None"}},
    });
    rs().MoveFirst();
    ASSERT_NE(openBase(), nullptr);
    QTableView *grid = bui->DataGrid1;
    ASSERT_NE(dynamic_cast<GridCellPainter *>(grid->itemDelegate()), nullptr);
    // The program's style, the one the painter draws as.
    ASSERT_EQ(grid->style()->name().toLower(), QStringLiteral("fusion"));
    // Wide enough that fitting and elided texts both show.
    base->resize(1100, 500);
    QCoreApplication::processEvents();

    // The current row (its marker in the margin, its row selected) on the long texts.
    base->model()->setCurrentRow(1);
    QCoreApplication::processEvents();
    expectSamePixels("current row 1, grid without the focus");

    // The focused grid draws the current cell's focus frame and the active selection colours.
    base->activateWindow();
    grid->setFocus();
    QCoreApplication::processEvents();
    base->model()->setCurrentRow(3);
    QCoreApplication::processEvents();
    expectSamePixels("current row 3, grid with the focus");

    // Narrow columns: most texts elided now.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, 37);
    QCoreApplication::processEvents();
    expectSamePixels("narrow columns");

    // The comparison sees a change: the page without its current row differs.
    const QImage before = gridWith(nullptr);
    base->model()->setCurrentRow(-1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(gridWith(nullptr) == before);
    expectSamePixels("no current row");

    // The lines kept for the next paintings follow the grid's font and the cells' texts.
    QFont larger = grid->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    grid->setFont(larger);
    QCoreApplication::processEvents();
    expectSamePixels("larger font");
    rs().MoveFirst();
    ASSERT_TRUE(rs().SetField(Titre, QStringLiteral("Autre titre, changé")));
    ASSERT_TRUE(rs().Update());
    QCoreApplication::processEvents();
    ASSERT_TRUE(gridColumn(Titre).contains(QStringLiteral("Autre titre, changé")));
    expectSamePixels("a title changed");
}

// Fusion under a proxy (as the program's style is): counts the cells the style is asked to draw
// whole, which Qt's painter does for each cell and the grid's painter for none of its plain cells
// (only the focused one).
class CountingFusion : public QProxyStyle
{
public:
    CountingFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_ItemViewItem)
            ++wholeCells;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable int wholeCells = 0;
};

TEST_F(GridCellPainterTest, FusionUnderAProxyIsStillDrawnAsFusion)
{
    using namespace CatalogueFields;
    appendRows({{{Titre, "Été indien"}, {Artiste, "Joë Dassin"}, {Annee, "1975"}},
                {{Titre, "Ñandú"}, {Album, "Ünïcödé"}, {Duree, "3:05"}}});
    rs().MoveFirst();
    ASSERT_NE(openBase(), nullptr);
    QTableView *grid = bui->DataGrid1;
    CountingFusion style;
    grid->setStyle(&style);
    base->model()->setCurrentRow(1);
    QCoreApplication::processEvents();

    QStyledItemDelegate qtPainter;
    gridWith(&qtPainter);
    const int everyCell = style.wholeCells;
    EXPECT_GT(everyCell, 2) << "Qt's painter draws every cell through the style";
    style.wholeCells = 0;
    gridWith(nullptr);
    // At most the focused cell goes to Qt's painter.
    EXPECT_LE(style.wholeCells, 1) << "the grid's plain cells go to Qt's painter under a proxy (of "
                                   << everyCell << " cells)";
    expectSamePixels("Fusion under a proxy");
    grid->setStyle(nullptr);
}

} // namespace
