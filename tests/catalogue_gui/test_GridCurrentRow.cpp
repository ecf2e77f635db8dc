// The grid and the record set keeping one current row, on a real grid over a copy of the empty
// catalogue, without the catalogue window: both ways, undone while every row is deleted, no
// scrolling along during a batch (and during an add the row taken when the window asks), no
// first row chosen by a grid taking the focus.

#include "CatalogueFields.h"
#include "DataE1.h"
#include "GridCurrentRow.h"
#include "PackedRecord.h"
#include "RecordFilling.h"
#include "RecordSet.h"
#include "RecordSetModel.h"
#include "TempCatalogue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace
{

class GridCurrentRowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString file = copyEmptyCatalogue(dir);
        ASSERT_FALSE(file.isEmpty());
        data.setConnectionString(file);
        ASSERT_TRUE(data.openRecordSet()) << data.errorText().toStdString();
    }

    void append(int count)
    {
        for (int i = 0; i < count; ++i) {
            PackedRecord::Values v;
            v[CatalogueFields::Titre] = QStringLiteral("Titre %1").arg(i);
            fillRecord(rs(), v);
        }
        ASSERT_TRUE(rs().Update());
    }

    // The grid over the record set, bound to it (after the rows are in); shown: the record set's
    // row made the grid's at once (as the catalogue window does when it opens).
    void bind(bool shown = true)
    {
        model = new RecordSetModel(&rs(), &grid);
        grid.setModel(model);
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.setSelectionMode(QAbstractItemView::SingleSelection);
        grid.resize(400, 150);
        current =
            new GridCurrentRow(&grid, model, {[this] { return adding; }, [this] { return deleting; }}, &grid);
        if (shown)
            current->showCurrentRow();
    }

    RecordSet &rs() { return data.rsListeMP3(); }
    int gridRow() const { return grid.selectionModel()->currentIndex().row(); }
    QModelIndex cell(int row) const { return model->index(row, CatalogueFields::Titre); }

    QTemporaryDir dir;
    DataE1 data;
    QTableView grid;
    RecordSetModel *model = nullptr;
    GridCurrentRow *current = nullptr;
    bool adding = false;
    bool deleting = false;
};

TEST_F(GridCurrentRowTest, TheGridsRowAndTheRecordSetsRowFollowEachOther)
{
    append(3);
    rs().MoveFirst();
    bind();
    EXPECT_EQ(gridRow(), 0);

    grid.selectionModel()->setCurrentIndex(cell(2), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(rs().currentRow(), 2);
    EXPECT_EQ(rs().Field("Titre"), "Titre 2");

    rs().MovePrevious();
    EXPECT_EQ(gridRow(), 1);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(1));
}

TEST_F(GridCurrentRowTest, WhileEveryRowIsDeletedARowChosenInTheGridIsUndone)
{
    append(3);
    rs().MoveFirst();
    bind();
    deleting = true;
    grid.selectionModel()->setCurrentIndex(cell(2), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(rs().currentRow(), 0) << "the record set keeps its row";
    QCoreApplication::processEvents();
    EXPECT_EQ(gridRow(), 0) << "the grid shows it again";
}

TEST_F(GridCurrentRowTest, DuringABatchTheBindingDoesNotScrollTheGrid)
{
    append(100);
    rs().MoveFirst();
    bind();
    grid.setAutoScroll(false); // the view's own following of its current row is not the binding's
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QScrollBar *bar = grid.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    adding = true;
    rs().MoveLast();
    EXPECT_EQ(gridRow(), 0) << "adding: the grid takes the row when the window asks";
    current->showDueRow();
    EXPECT_EQ(gridRow(), 99);
    EXPECT_EQ(bar->value(), 0) << "adding";
    rs().MovePrevious();
    current->showCurrentRow(); // still adding: held back
    EXPECT_EQ(gridRow(), 99);
    adding = false;
    current->showCurrentRow();
    EXPECT_EQ(gridRow(), 98) << "the batch's end";
    rs().MoveLast();

    adding = false;
    rs().MovePrevious();
    EXPECT_EQ(gridRow(), 98);
    EXPECT_GT(bar->value(), 0) << "no batch: the grid shows the row";
}

TEST_F(GridCurrentRowTest, AGridTakingTheFocusWithoutACurrentRowChoosesNone)
{
    append(3);
    rs().MoveFirst();
    rs().MovePrevious(); // before the first row: none current
    ASSERT_EQ(rs().currentRow(), -1);
    bind(false); // the grid has never had a current row: a view then chooses its first row itself
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    grid.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(rs().currentRow(), -1);
    EXPECT_FALSE(grid.selectionModel()->currentIndex().isValid());
}

} // namespace
