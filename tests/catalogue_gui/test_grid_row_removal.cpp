// A row deleted from the catalogue grid moves the rows below it up on screen and paints only what
// changed: the grid then shows, pixel for pixel, what a whole repaint of it shows (varied rows with
// accents, texts elided, empty cells, the current-row marker, the selection, the focused cell),
// in the middle of the page, at its top and bottom, after a scroll.
#include "CatalogueWindowFixture.h"
#include "GridRowRemoval.h"
#include "RecordSetModel.h"
#include "ScreenPixels.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace
{

using ScreenPixels::Paints;

struct RemovalCase {
    const char *name;
    int rows;              // in the catalogue
    int scrolledTo;        // the first row shown (-1: the page scrolled to the end)
    int deleted;           // the current row, deleted
    bool focused;          // the grid has the focus
    bool inPlace;          // the page is scrolled, not repainted whole
    bool sideways = false; // the columns scrolled half way to the right
};

class GridRowRemovalInWindow : public CatalogueWindowFixture,
                               public ::testing::WithParamInterface<RemovalCase>
{
};

TEST_P(GridRowRemovalInWindow, TheGridShowsWhatAWholeRepaintShows)
{
    using namespace CatalogueFields;
    const RemovalCase c = GetParam();
    std::vector<std::vector<std::pair<int, QString>>> rows;
    for (int i = 0; i < c.rows; ++i) {
        const QString n = QString::number(i);
        switch (i % 4) {
        case 0:
            rows.push_back(
                {{Titre, "Été indien " + n}, {Artiste, "Joë Dassin"}, {Annee, "1975"}, {Genre, "Pop"}});
            break;
        case 1:
            rows.push_back(
                {{Titre, "Une très longue chanson dont le titre ne tient jamais dans sa colonne " + n},
                 {Commentaire, "ÀÉÎÕÜ çà et là, œuvre — « guillemets »"}});
            break;
        case 2:
            rows.push_back({{Titre, ""}, {Nom_Fichier, "/musique/Ça/" + n + " - Piste.mp3"}});
            break;
        default:
            rows.push_back({{Titre, "Ñandú " + n}, {Album, "Ünïcödé ẞ ĳ ǅ"}, {Duree, "3:05"}});
        }
    }
    appendRows(rows);
    rs().MoveFirst();
    ASSERT_NE(openBase(), nullptr);
    base->resize(1100, 500);
    QCoreApplication::processEvents();
    QTableView *grid = bui->DataGrid1;
    if (c.focused) {
        base->activateWindow();
        grid->setFocus();
    }
    const int top = c.scrolledTo < 0 ? grid->verticalScrollBar()->maximum() : c.scrolledTo;
    grid->verticalScrollBar()->setValue(top);
    if (c.sideways)
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() / 2);
    base->model()->setCurrentRow(c.deleted);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->verticalScrollBar()->value(), top);
    const QImage before = ScreenPixels::repaintedWhole(grid);
    ASSERT_FALSE(before.isNull());

    Paints painted(grid->viewport());
    recorder.answerNext(Messages::Answer::Yes);
    QTest::mouseClick(bui->btnSuppr, Qt::LeftButton);
    QTest::qWait(30); // anything the view does later, painted too
    ASSERT_EQ(rs().RecordCount(), c.rows - 1);
    const QImage shown = ScreenPixels::shown(grid);
    const qint64 paintedAfterDelete = painted.pixels;

    EXPECT_FALSE(shown == before) << "the deletion changed nothing on screen";
    const QImage whole = ScreenPixels::repaintedWhole(grid);
    EXPECT_TRUE(shown == whole) << "the grid after the deletion differs from a whole repaint of it";
    const qint64 page = qint64(grid->viewport()->width()) * grid->viewport()->height();
    if (c.inPlace)
        EXPECT_LT(paintedAfterDelete, page / 4) << "the page was repainted, not scrolled";
    else
        EXPECT_GE(paintedAfterDelete, page) << "the page had to be repainted whole";
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, GridRowRemovalInWindow,
    ::testing::Values(RemovalCase{"MiddleOfThePage", 60, 0, 7, false, true},
                      RemovalCase{"MiddleOfThePageFocused", 60, 0, 7, true, true},
                      RemovalCase{"TopRow", 60, 0, 0, true, true},
                      RemovalCase{"AfterAScroll", 80, 20, 25, true, true},
                      RemovalCase{"LastRowOfAShortCatalogue", 6, 0, 5, true, true},
                      RemovalCase{"MiddleOfAShortCatalogue", 6, 0, 2, false, true},
                      RemovalCase{"TheOnlyRow", 1, 0, 0, true, true},
                      RemovalCase{"ColumnsScrolledSideways", 60, 10, 12, true, true, true},
                      // Scrolled to the end: the rows above come down, the page is repainted.
                      RemovalCase{"LastRowScrolledToTheEnd", 60, -1, 59, true, false}),
    [](const ::testing::TestParamInfo<RemovalCase> &info) { return std::string(info.param.name); });

// On a plain grid: the selection, the focused cell and changed texts move or show as they should.
struct PlainGrid {
    QStandardItemModel model{40, 4};
    QTableView view;
    QPushButton elsewhere{QStringLiteral("Ailleurs")}; // where the mouse rests
    GridRowRemoval removal{&view};
    PlainGrid()
    {
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                model.setItem(r, c, new QStandardItem(QStringLiteral("ligne %1 colonne %2 é").arg(r).arg(c)));
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        elsewhere.move(700, 0);
        elsewhere.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
        QTest::mouseMove(&elsewhere);
        view.setGeometry(0, 0, 500, 400);
        view.show();
        view.activateWindow();
        view.setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        EXPECT_FALSE(view.underMouse());
    }
};

TEST(GridRowRemoval, TheSelectionAndChangedTextsShowAsAWholeRepaintShowsThem)
{
    struct Case {
        const char *name;
        int selected, removed;
        int changed; // a row whose text changes as the row goes (-1: none)
    };
    for (const Case c :
         {Case{"selection below the row removed", 9, 4, -1},
          Case{"selection above the row removed", 2, 6, -1},
          Case{"selection right below the row removed", 5, 4, -1},
          Case{"another row's text changed", 3, 5, 8}, Case{"a row below the page removed", 3, 35, -1}}) {
        SCOPED_TRACE(c.name);
        PlainGrid grid;
        grid.view.selectionModel()->setCurrentIndex(
            grid.model.index(c.selected, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QImage before = ScreenPixels::repaintedWhole(&grid.view);
        ASSERT_FALSE(before.isNull());
        Paints painted(grid.view.viewport());
        grid.removal.run([&] {
            grid.model.removeRow(c.removed);
            if (c.changed >= 0)
                grid.model.item(c.changed, 2)->setText(QStringLiteral("changé"));
        });
        QTest::qWait(30); // anything the view does later, painted too
        const QImage shown = ScreenPixels::shown(&grid.view);
        EXPECT_LT(painted.pixels, qint64(grid.view.viewport()->width()) * grid.view.viewport()->height() / 3);
        EXPECT_TRUE(shown == ScreenPixels::repaintedWhole(&grid.view));
        EXPECT_FALSE(shown == before);
    }
}

} // namespace
