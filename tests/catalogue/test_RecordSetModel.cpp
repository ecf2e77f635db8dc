// The grid model follows the record set: appends, removals, edits, sorts and the current row.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "RecordSet.h"
#include "RecordSetModel.h"
#include "TempCatalogue.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A model over the record set of an empty catalogue of its own.
class RecordSetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store has to be open before the record set opens on it. A failed ASSERT here ends
        // SetUp, and GoogleTest then skips the test body.
        ASSERT_TRUE(store.open(copyEmptyCatalogue(dir)));
        ASSERT_TRUE(rs.open(&store));
    }

    QTemporaryDir dir;
    CatalogueStore store;
    RecordSet rs;
    // Built on rs before SetUp opens it, so the model has to take in the rows by itself later.
    // Members are destroyed in reverse order: the model goes before the record set it points to,
    // and the temporary folder goes last.
    RecordSetModel model{&rs};
};

} // namespace

TEST_F(RecordSetModelTest, FollowsEveryChangeOfTheRecordSet)
{
    // In Warning mode the tester only logs a broken model rule; it does not fail the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy current(&model, &RecordSetModel::currentRowChanged);

    EXPECT_EQ(model.columnCount(), 20);
    EXPECT_EQ(model.headerData(10, Qt::Horizontal).toString(), QStringLiteral("Durée"));
    EXPECT_EQ(model.rowCount(), 0);

    // Update comes only after the loop, so from the second pass on AddNew is called while the
    // previous row is still pending. The three rows counted afterwards show that it was kept.
    for (const QString &t : {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}) {
        rs.AddNew();
        EXPECT_EQ(model.rowCount(), rs.RecordCount());
        rs.SetField(CatalogueFields::Titre, t);
        EXPECT_EQ(model.index(model.rowCount() - 1, CatalogueFields::Titre).data().toString(), t);
    }
    rs.Update();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.currentRow(), 2);
    // After Update the last row has a positive Compteur, while Frames, which was never set, reads
    // as NULL.
    EXPECT_GT(model.index(2, 0).data(RecordSetModel::CompteurRole).toLongLong(), 0);
    EXPECT_TRUE(model.index(2, CatalogueFields::Frames).data(RecordSetModel::IsNullRole).toBool());

    rs.Sort(QStringLiteral("Titre"));
    EXPECT_EQ(model.index(0, CatalogueFields::Titre).data().toString(), QStringLiteral("a"));
    EXPECT_EQ(model.currentRow(), 0); // "a" stays current after the sort

    model.setCurrentRow(1);
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("b"));
    // Deleting "b" from a, b, c leaves a, c with no current row, but the place is remembered:
    // MoveNext lands on row 1, where "c" has moved up, and does not skip it.
    rs.Delete();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.currentRow(), -1);
    // This must be an ASSERT, because last() on an empty spy is invalid.
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last().at(0).toInt(), -1);
    rs.MoveNext();
    EXPECT_EQ(model.currentRow(), 1);
    EXPECT_EQ(current.last().at(0).toInt(), 1);
}

// The row-selector margin: the marker stands on the current row, and only there, across sorts,
// deletions, additions and edits.
TEST_F(RecordSetModelTest, TheMarginMarksTheCurrentRowOnly)
{
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    // Draws the margin as one string, a dot for each unmarked row: three rows with the last one
    // current give two dots and then the marker.
    auto marks = [&] {
        QString m;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString text = model.headerData(row, Qt::Vertical).toString();
            m += text.isEmpty() ? QStringLiteral(".") : text;
        }
        return m;
    };
    const QString cur(RecordSetModel::CurrentMarker), edit(RecordSetModel::EditingMarker);

    for (const QString &t : {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}) {
        rs.AddNew();
        EXPECT_EQ(marks().right(1), edit) << "the new row is being added";
        rs.SetField(CatalogueFields::Titre, t);
    }
    rs.Update();
    EXPECT_EQ(marks(), QStringLiteral("..") + cur);

    // Drops the signals of the additions so that only those caused by MoveFirst are examined.
    headers.clear();
    rs.MoveFirst();
    EXPECT_EQ(marks(), cur + QStringLiteral(".."));
    // The old and the new row were both told to repaint their margin.
    QSet<int> repainted;
    // Each signal carries an orientation and a first and last section. Expanding the ranges
    // accepts one signal for 0 to 2 as well as one for each row.
    for (const QList<QVariant> &h : headers)
        if (h.at(0).value<Qt::Orientation>() == Qt::Vertical)
            for (int row = h.at(1).toInt(); row <= h.at(2).toInt(); ++row)
                repainted << row;
    EXPECT_TRUE(repainted.contains(0) && repainted.contains(2));

    rs.SetField(CatalogueFields::Album, QStringLiteral("x"));
    EXPECT_EQ(marks(), edit + QStringLiteral(".."));
    rs.Update();

    rs.Sort(QStringLiteral("Titre")); // "c" was current: it moves to the end
    EXPECT_EQ(marks(), QStringLiteral("..") + cur);
    rs.MovePrevious(); // "b"
    rs.Delete();
    EXPECT_EQ(marks(), QStringLiteral("..")); // no current row after a deletion
    rs.MoveNext();
    EXPECT_EQ(marks(), QStringLiteral(".") + cur);
    // An empty field name brings back the unsorted order, in which "c" comes before "a", so the
    // marker follows "c" from row 1 to row 0.
    rs.Sort(QString());
    EXPECT_EQ(marks(), cur + QStringLiteral("."));
}

TEST_F(RecordSetModelTest, HeldAppendsReachTheViewsTogetherWhenAnnounced)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    rs.AddNew();
    rs.SetField(CatalogueFields::Titre, QStringLiteral("avant"));
    ASSERT_TRUE(rs.Update());
    // The spies start after the first row is in, so they count only what happens from the hold on.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.holdAppendedRows(true);
    for (int i = 0; i < 3; ++i) {
        rs.AddNew();
        rs.SetField(CatalogueFields::Titre, QStringLiteral("t%1").arg(i));
    }
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(model.rowCount(), 1) << "held";
    EXPECT_EQ(inserted.size(), 0);
    EXPECT_EQ(changed.size(), 0) << "nothing said of rows the views do not know";

    model.announceHeldRows();
    EXPECT_EQ(model.rowCount(), 4);
    ASSERT_EQ(inserted.size(), 1) << "one announce for every row held";
    // The arguments are parent, first and last: rows 1 to 3 follow the one row already known.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
    EXPECT_EQ(model.index(3, CatalogueFields::Titre).data().toString(), QStringLiteral("t2"));
    model.announceHeldRows(); // nothing held
    EXPECT_EQ(inserted.size(), 1);

    // A removal announces the rows held first; so does the end of the hold.
    rs.AddNew();
    // Announcing did not end the hold: the record being added is not shown yet, and the model
    // stays at 4.
    EXPECT_EQ(model.rowCount(), 4);
    rs.CancelUpdate();
    EXPECT_EQ(model.rowCount(), rs.RecordCount());
    rs.AddNew();
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(model.rowCount(), 4);
    // Ending the hold announces the fifth row without a call to announceHeldRows.
    model.holdAppendedRows(false);
    EXPECT_EQ(model.rowCount(), 5);
    rs.AddNew();
    EXPECT_EQ(model.rowCount(), 6) << "no hold: at once";
    rs.CancelUpdate();

    // A reset (a sort) shows every row, held or not.
    model.holdAppendedRows(true);
    rs.AddNew();
    ASSERT_TRUE(rs.Update());
    rs.Sort(QStringLiteral("Titre"));
    EXPECT_EQ(model.rowCount(), rs.RecordCount());
    // The sort has already shown the held row, so ending the hold must not insert it a second
    // time.
    model.holdAppendedRows(false);
    EXPECT_EQ(model.rowCount(), rs.RecordCount());
}
