// The record set's cursor and stores over a real catalogue file.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "RecordSet.h"
#include "SqlProbe.h"
#include "TempCatalogue.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace
{

// Each test starts from its own copy of an empty catalogue, with a store opened on it and a record
// set over that store. The tests set two views side by side: memoryColumn reads the rows the
// record set holds, and fileColumn reads the file through another connection. A row that is
// pending or not yet committed therefore shows in the first and is absent from the second.
class RecordSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = copyEmptyCatalogue(dir);
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // store or record set that did not open.
        ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
        ASSERT_TRUE(rs.open(&store));
    }

    // Appends rows with these titles (each stored).
    void addTitles(const QStringList &titles, int field = CatalogueFields::Titre)
    {
        // The assertions return from this helper only, not from the test that called it, so after
        // a failure the test goes on with the rows stored so far.
        for (const QString &t : titles) {
            ASSERT_TRUE(rs.AddNew());
            ASSERT_TRUE(rs.SetField(field, t));
            ASSERT_TRUE(rs.Update()) << qPrintable(rs.lastError());
        }
    }

    // The column as a second, independent connection reads it from the file (store order).
    QStringList fileColumn(const QString &field)
    {
        // The probe is a temporary, so each call opens a new connection and sees only what is
        // committed at that moment. The name goes through its position to reach the quoted column
        // name, which accented names such as "Durée" share with plain ones.
        return SqlProbe(path).column(QStringLiteral("SELECT %1 FROM ListeMP3 ORDER BY Compteur")
                                         .arg(CatalogueFields::quoted(CatalogueFields::position(field))));
    }

    QStringList memoryColumn(int position)
    {
        QStringList values;
        // NULL is written with the same mark the probe gives for it, so the result can be compared
        // directly with fileColumn. Rows come in the record set's present order, which a sort
        // changes.
        for (int row = 0; row < rs.RecordCount(); ++row)
            values << (rs.isNullAt(row, position) ? QStringLiteral("<NULL>") : rs.value(row, position));
        return values;
    }

    // Members are destroyed in reverse order: the record set goes before the store it points to,
    // and the directory goes last, once nothing holds the file open.
    QTemporaryDir dir;
    QString path;
    CatalogueStore store;
    RecordSet rs;
};

} // namespace

TEST_F(RecordSetTest, EmptyTableHasBothEndsAndNoCurrentRow)
{
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.isBOF());
    EXPECT_TRUE(rs.isEOF());
    EXPECT_EQ(rs.currentRow(), -1);
    // With no rows, each move has to leave the cursor where it is, with both flags still set.
    rs.MoveFirst();
    rs.MoveNext();
    rs.MovePrevious();
    rs.MoveLast();
    EXPECT_TRUE(rs.isBOF() && rs.isEOF());
    EXPECT_TRUE(rs.Field(CatalogueFields::Titre).isNull());
    // Writing and deleting need a current row and report false without one. Update differs: having
    // nothing to store counts as success.
    EXPECT_FALSE(rs.SetField(CatalogueFields::Titre, QStringLiteral("x")));
    EXPECT_FALSE(rs.Delete());
    EXPECT_TRUE(rs.Update()); // nothing pending
}

TEST_F(RecordSetTest, MovingPastEitherEndLeavesNoCurrentRow)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    rs.MoveLast();
    EXPECT_EQ(rs.Field(QStringLiteral("Titre")), QStringLiteral("c"));
    // One step past the last row sets EOF alone. Further steps do not add up, so after two
    // MoveNext calls a single MovePrevious is enough to be back on "c".
    rs.MoveNext();
    EXPECT_TRUE(rs.isEOF());
    EXPECT_FALSE(rs.isBOF());
    EXPECT_TRUE(rs.Field(CatalogueFields::Titre).isNull());
    rs.MoveNext(); // stays at the end
    EXPECT_TRUE(rs.isEOF());
    rs.MovePrevious();
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("c"));

    // The same rule at the other end: two steps before the first row are undone by one MoveNext.
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.isBOF());
    EXPECT_FALSE(rs.isEOF());
    rs.MovePrevious();
    EXPECT_TRUE(rs.isBOF());
    rs.MoveNext();
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("a"));
}

TEST_F(RecordSetTest, SeveralFieldsAreWrittenAsOneByOneAndTheRowIsReportedChangedOnce)
{
    QSignalSpy changed(&rs, &RecordSet::rowChanged);
    EXPECT_EQ(rs.SetFields({{CatalogueFields::Titre, QStringLiteral("x")}}), 0) << "no current row";
    EXPECT_EQ(changed.size(), 0);
    ASSERT_TRUE(rs.AddNew());
    // Drops whatever AddNew reported, so the count below covers SetFields alone.
    changed.clear();
    // Of the five pairs, Compteur and Count (one past the last field) are refused. Titre, Artiste
    // and the second Titre are written, which gives 3. A refused pair does not stop those after
    // it, and the later value for the same field wins.
    const int written = rs.SetFields({{CatalogueFields::Titre, QStringLiteral("titre")},
                                      {CatalogueFields::Compteur, QStringLiteral("7")},
                                      {CatalogueFields::Count, QStringLiteral("hors")},
                                      {CatalogueFields::Artiste, QString()},
                                      {CatalogueFields::Titre, QStringLiteral("titre 2")}});
    EXPECT_EQ(written, 3) << "Compteur and an unknown field are refused, the others written in turn";
    ASSERT_EQ(changed.size(), 1);
    // The signal's first argument is the row index, here that of the pending new row.
    EXPECT_EQ(changed.at(0).at(0).toInt(), rs.currentRow());
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("titre 2"));
    EXPECT_TRUE(rs.Field(CatalogueFields::Compteur).isNull());
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), QStringList{QStringLiteral("titre 2")});
    EXPECT_EQ(rs.SetFields({}), 0);
}

TEST_F(RecordSetTest, ANewRowIsCountedAtOnceAndStoredByUpdateOrByMoving)
{
    ASSERT_TRUE(rs.AddNew());
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_FALSE(rs.isBOF() || rs.isEOF());
    EXPECT_EQ(rs.editMode(), RecordSet::EditMode::Adding);
    // A new row has no number while it is pending. The number read at the end of this test exists
    // only because the row was stored in between.
    EXPECT_TRUE(rs.Field(CatalogueFields::Compteur).isNull());
    EXPECT_FALSE(rs.SetField(CatalogueFields::Compteur, QStringLiteral("7"))); // assigned by the store
    rs.SetField(CatalogueFields::Titre, QStringLiteral("premier"));
    EXPECT_TRUE(fileColumn(QStringLiteral("Titre")).isEmpty()); // still pending

    // A new AddNew stores the pending row first.
    ASSERT_TRUE(rs.AddNew());
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), QStringList{QStringLiteral("premier")});
    rs.SetField(CatalogueFields::Titre, QStringLiteral("second"));
    EXPECT_EQ(rs.RecordCount(), 2);

    // So does moving.
    rs.MoveFirst();
    // No Update was called for "second": MoveFirst alone put it in the file and ended the adding
    // mode.
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")),
              (QStringList{QStringLiteral("premier"), QStringLiteral("second")}));
    EXPECT_EQ(rs.editMode(), RecordSet::EditMode::None);
    EXPECT_GT(rs.Field(CatalogueFields::Compteur).toLongLong(), 0);
}

TEST_F(RecordSetTest, CompteurIsPositiveUniqueAndNeverGivenTwice)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    std::set<qint64> seen;
    for (int row = 0; row < rs.RecordCount(); ++row) {
        EXPECT_GT(rs.compteurAt(row), 0);
        seen.insert(rs.compteurAt(row));
    }
    EXPECT_EQ(seen.size(), 3u);
    // The set is ordered, so its last element is the highest number given so far.
    const qint64 highest = *seen.rbegin();
    // The last row holds the highest number, the one case where taking the present maximum plus
    // one would give a number out again. If the rows had 1, 2 and 3, deleting 3 must not let "d"
    // become 3.
    rs.MoveLast();
    ASSERT_TRUE(rs.Delete());
    addTitles({QStringLiteral("d")});
    rs.MoveLast();
    EXPECT_GT(rs.Field(CatalogueFields::Compteur).toLongLong(), highest);
}

TEST_F(RecordSetTest, DeleteRemovesTheRowAtOnceAndMoveNextGoesToTheFollowingRow)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    rs.MoveFirst();
    rs.MoveNext();
    ASSERT_TRUE(rs.Delete());
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    // The cursor stands in the gap between "a" and "c": there is no current row, yet neither end
    // has been reached. MoveNext from the gap goes to "c" and does not skip it.
    EXPECT_EQ(rs.currentRow(), -1);
    EXPECT_FALSE(rs.isEOF() || rs.isBOF());
    EXPECT_TRUE(rs.Update()); // the removal is already stored
    rs.MoveNext();
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("c"));

    // The "Supprimer tout" loop: delete, store, move on, until the count is 0.
    rs.MoveFirst();
    int guard = 0;
    // The guard stops the loop after ten passes, so a deletion that leaves the count unchanged
    // fails the checks below instead of hanging the test.
    while (rs.RecordCount() != 0 && guard++ < 10) {
        rs.Delete();
        rs.Update();
        rs.MoveNext();
    }
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.isBOF() && rs.isEOF());
    EXPECT_TRUE(fileColumn(QStringLiteral("Titre")).isEmpty());
}

TEST_F(RecordSetTest, DeletingAPendingNewRowStoresNothing)
{
    addTitles({QStringLiteral("a")});
    rs.AddNew();
    rs.SetField(CatalogueFields::Titre, QStringLiteral("jamais"));
    ASSERT_TRUE(rs.Delete());
    EXPECT_EQ(rs.RecordCount(), 1);
    // The cursor was left in the place of the dropped row, after "a", so one step back lands on
    // "a".
    rs.MovePrevious();
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("a"));
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), QStringList{QStringLiteral("a")});
}

TEST_F(RecordSetTest, NullAndEmptyTextStayDistinctInMemoryAndInTheFile)
{
    rs.AddNew();
    // Titre is given a text of length zero, while Artiste ends with a null QString. The first has
    // to be stored as text and the second as NULL, even though Artiste held "x" in between.
    rs.SetField(CatalogueFields::Titre, QStringLiteral(""));
    rs.SetField(CatalogueFields::Artiste, QStringLiteral("x"));
    rs.SetField(CatalogueFields::Artiste, QString()); // back to NULL
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), QStringList{QStringLiteral("")});
    EXPECT_EQ(fileColumn(QStringLiteral("Artiste")), QStringList{QStringLiteral("<NULL>")});
    // Frames was never set, and a field left alone is stored as NULL too.
    EXPECT_EQ(fileColumn(QStringLiteral("Frames")), QStringList{QStringLiteral("<NULL>")});

    // A second record set reads the rows back from the store, so the difference is checked after a
    // round trip and not just in the memory that wrote it.
    RecordSet again;
    ASSERT_TRUE(again.open(&store));
    again.MoveFirst();
    EXPECT_FALSE(again.Field(QStringLiteral("Titre")).isNull());
    EXPECT_TRUE(again.Field(QStringLiteral("Titre")).isEmpty());
    EXPECT_TRUE(again.Field(QStringLiteral("Artiste")).isNull());
    EXPECT_TRUE(again.Field(QStringLiteral("Taux")).isNull());
}

TEST_F(RecordSetTest, ARowWithEmptyTextInEveryFieldIsAccepted)
{
    rs.AddNew();
    // Position 0 is left out; SetField has to accept text at each of the other positions.
    for (int i = 1; i < CatalogueFields::Count; ++i)
        EXPECT_TRUE(rs.SetField(i, QStringLiteral("")));
    EXPECT_TRUE(rs.Update()) << qPrintable(rs.lastError());
    EXPECT_EQ(fileColumn(QStringLiteral("Durée")), QStringList{QStringLiteral("")});
}

TEST_F(RecordSetTest, AnEditIsStoredOnUpdateAndDroppedOnCancel)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b")});
    rs.MoveFirst();
    ASSERT_TRUE(rs.SetField(QStringLiteral("Album"), QStringLiteral("Été 85")));
    EXPECT_EQ(rs.editMode(), RecordSet::EditMode::Editing);
    EXPECT_EQ(rs.Field(QStringLiteral("Album")), QStringLiteral("Été 85"));
    // The edit is visible through rs but still pending, so the file has NULL in both rows until
    // Update.
    EXPECT_EQ(fileColumn(QStringLiteral("Album")),
              (QStringList{QStringLiteral("<NULL>"), QStringLiteral("<NULL>")}));
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(fileColumn(QStringLiteral("Album")),
              (QStringList{QStringLiteral("Été 85"), QStringLiteral("<NULL>")}));

    rs.SetField(QStringLiteral("Album"), QStringLiteral("autre"));
    rs.CancelUpdate();
    EXPECT_EQ(rs.Field(QStringLiteral("Album")), QStringLiteral("Été 85"));
    // Moving stores whatever is pending. Doing it after CancelUpdate shows that the edit is really
    // gone and not merely hidden: the file still holds the earlier text.
    rs.MoveNext();
    EXPECT_EQ(fileColumn(QStringLiteral("Album")),
              (QStringList{QStringLiteral("Été 85"), QStringLiteral("<NULL>")}));
    EXPECT_FALSE(rs.SetField(QStringLiteral("Inconnu"), QStringLiteral("x")));
}

TEST_F(RecordSetTest, AStoreTheFileRefusesLeavesMemoryMatchingTheFile)
{
    addTitles({QStringLiteral("a")});
    {
        SqlProbe other(path);
        // The trigger makes each later insert fail with an error, and ABORT undoes only the
        // statement that ran into it.
        ASSERT_TRUE(other.exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON ListeMP3 BEGIN SELECT RAISE(ABORT, 'refus'); END")));
        // Empties the table without the record set knowing: it still holds "a" in memory, while
        // the file has no such row.
        ASSERT_TRUE(other.exec(QStringLiteral("DELETE FROM ListeMP3")));
    }
    rs.AddNew();
    rs.SetField(CatalogueFields::Titre, QStringLiteral("b"));
    EXPECT_FALSE(rs.Update());
    EXPECT_FALSE(rs.lastError().isEmpty());
    // The refused new row has left memory, so the one row counted is "a", and the set is no longer
    // in adding mode.
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.editMode(), RecordSet::EditMode::None);

    // An edit of a row another connection deleted: refused, the row keeps its text.
    rs.MoveFirst();
    rs.SetField(CatalogueFields::Titre, QStringLiteral("changé"));
    EXPECT_FALSE(rs.Update());
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("a"));
}

TEST_F(RecordSetTest, SortOrdersByTextWithoutCaseNullFirstAndKeepsTheCurrentRow)
{
    // One sort field, the values in the order they are stored, and the order expected afterwards.
    struct Case {
        const char *field;
        QStringList stored;
        QStringList sorted;
    };
    const QString null = QStringLiteral("<NULL>");
    // Values are compared as text, not as numbers: "10,2 Mo" comes before "9,8 Mo" because "1"
    // sorts before "9", and "10:05" comes before "3:45" in the same way. "Élan" stands before
    // "zèbre", where plain code point order would put it after. "ABBA" and "abba" are equal
    // without case and keep the order in which they were stored.
    const std::vector<Case> cases = {
        {"Taille", {"9,8 Mo", "10,2 Mo", "1 Mo", "12 Mo"}, {"1 Mo", "10,2 Mo", "12 Mo", "9,8 Mo"}},
        {"Durée", {"3:45", "10:05", "0:59"}, {"0:59", "10:05", "3:45"}},
        {"Titre",
         {"zèbre", "Élan", "eau", "Ecole", "ABBA", "abba", "Abc"},
         {"ABBA", "abba", "Abc", "eau", "Ecole", "Élan", "zèbre"}},
        {"Album", {"b", "<NULL>", "", "a"}, {"<NULL>", "", "a", "b"}},
    };
    for (const Case &c : cases) {
        QTemporaryDir caseDir;
        const QString casePath = copyEmptyCatalogue(caseDir);
        CatalogueStore caseStore;
        ASSERT_TRUE(caseStore.open(casePath));
        RecordSet set;
        ASSERT_TRUE(set.open(&caseStore));
        const int position = CatalogueFields::position(QString::fromUtf8(c.field));
        for (const QString &v : c.stored) {
            set.AddNew();
            // The mark from the table becomes a real NULL in the sorted field.
            set.SetField(position, v == null ? QString() : v);
            // Artiste keeps the raw value, mark included, so a row can still be told apart after
            // the sort even when its sorted field is NULL.
            set.SetField(CatalogueFields::Artiste, v);
            ASSERT_TRUE(set.Update());
        }
        set.MoveFirst(); // current: the first stored row
        ASSERT_TRUE(set.Sort(QString::fromUtf8(c.field)));
        QStringList got;
        for (int row = 0; row < set.RecordCount(); ++row)
            got << set.value(row, CatalogueFields::Artiste);
        EXPECT_EQ(got, c.sorted) << c.field;
        // The cursor follows its row, not its index. For Taille, "9,8 Mo" moves from row 0 to row
        // 3 and must still be the current one.
        EXPECT_EQ(set.Field(CatalogueFields::Artiste), c.stored.first()) << c.field;
        EXPECT_EQ(set.sortField(), QString::fromUtf8(c.field));
    }
}

TEST_F(RecordSetTest, SortTouchesMemoryOnlyAndRefusesUnknownFields)
{
    addTitles({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")});
    ASSERT_TRUE(rs.Sort(QStringLiteral("Titre")));
    EXPECT_EQ(memoryColumn(CatalogueFields::Titre),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // The file is read in Compteur order, which is the order of insertion, so it still gives b, a,
    // c.
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")),
              (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    // A new row goes after the last until the next sort.
    addTitles({QStringLiteral("0")});
    EXPECT_EQ(memoryColumn(CatalogueFields::Titre).last(), QStringLiteral("0"));
    // The argument has to be exactly a known field name. Text that merely begins with one is
    // refused and leaves a reason in lastError.
    EXPECT_FALSE(rs.Sort(QStringLiteral("Titre; DROP TABLE ListeMP3")));
    EXPECT_FALSE(rs.lastError().isEmpty());
    // A null name undoes the sort: "0", added last, is again compared in the place the file gives
    // it.
    ASSERT_TRUE(rs.Sort(QString())); // back to the store's order
    EXPECT_EQ(memoryColumn(CatalogueFields::Titre), fileColumn(QStringLiteral("Titre")));
}

TEST_F(RecordSetTest, FindSearchesForwardFromTheCurrentRow)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // Row index 2 is "c"; its number is read here because the store chooses it.
    const qint64 third = rs.compteurAt(2);
    rs.MoveFirst();
    EXPECT_TRUE(rs.Find(QStringLiteral("Compteur = '%1'").arg(third)));
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("c"));
    EXPECT_TRUE(rs.Find(QStringLiteral("Compteur = '%1'").arg(third))); // the current row counts
    EXPECT_EQ(rs.currentRow(), 2);

    // The search starts at row 3 and does not wrap round, so the match at row 2 is missed. A
    // failed search leaves the cursor past the end, which is why MoveFirst comes before the next
    // ones.
    rs.MoveLast(); // past the row: not found, end of the set
    EXPECT_FALSE(rs.Find(QStringLiteral("Compteur = '%1'").arg(third)));
    EXPECT_TRUE(rs.isEOF());

    rs.MoveFirst();
    EXPECT_FALSE(rs.Find(QStringLiteral("Compteur = '0'"))); // no row 0: "Atteindre" before any click
    EXPECT_TRUE(rs.isEOF());

    rs.MoveFirst();
    EXPECT_TRUE(rs.Find(QStringLiteral("Titre = 'd'")));
    EXPECT_EQ(rs.currentRow(), 3);
    // Text that is no criterion and a criterion on an unknown field both count as not found.
    EXPECT_FALSE(rs.Find(QStringLiteral("n'importe quoi")));
    EXPECT_FALSE(rs.Find(QStringLiteral("Inconnu = '1'")));
}

TEST_F(RecordSetTest, SignalsFollowTheCurrentRow)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b")});
    // The spy is attached after the rows are added, so it records just the three moves below.
    QSignalSpy spy(&rs, &RecordSet::currentRowChanged);
    rs.MoveFirst();
    rs.MoveNext();
    rs.MoveNext();
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1);
    // Moving past the last of the two rows is reported as well, with -1 for no current row.
    EXPECT_EQ(spy.at(2).at(0).toInt(), -1);
}

TEST_F(RecordSetTest, ReopeningReadsTheWholeTableInStoreOrder)
{
    addTitles({QStringLiteral("x"), QStringLiteral("y")});
    RecordSet again;
    ASSERT_TRUE(again.open(&store));
    EXPECT_EQ(again.RecordCount(), 2);
    // Opening a set that has rows puts the cursor on the first one, without a call to MoveFirst.
    EXPECT_EQ(again.currentRow(), 0);
    EXPECT_EQ(again.Field(CatalogueFields::Titre), QStringLiteral("x"));
    EXPECT_GT(again.memoryBytes(), 0);
}

namespace
{

// Where the cursor stands after an operation: the current row's title ("<aucune>" without one), the
// two flags and the count.
struct Place {
    QString current;
    bool bof;
    bool eof;
    int count;
    bool operator==(const Place &o) const
    {
        return current == o.current && bof == o.bof && eof == o.eof && count == o.count;
    }
};

// The test framework finds this function through the namespace of its argument, so it has to stay
// in the same namespace as Place. Without it a failed comparison would print the bytes of the
// struct.
void PrintTo(const Place &p, std::ostream *os)
{
    *os << "{" << p.current.toStdString() << ", BOF " << p.bof << ", EOF " << p.eof << ", " << p.count
        << " lignes}";
}

const QString none = QStringLiteral("<aucune>");

} // namespace

// Each case starts from the rows a, b, c, d, brings the cursor to a starting position, runs one
// operation and compares the resulting Place. The expected counts follow from the four rows: 3
// after one deletion, 5 with a new row.
TEST_F(RecordSetTest, CursorAfterEachOperationFromEachStartingPosition)
{
    using Step = std::function<void(RecordSet &)>;
    // Find only searches forward, so the cursor goes to the first row beforehand. The returned
    // step keeps the bare pointer, which is fine for the string literals passed here.
    auto goTo = [](const char *title) {
        return [title](RecordSet &r) {
            r.MoveFirst();
            ASSERT_TRUE(r.Find(QStringLiteral("Titre = '%1'").arg(QString::fromUtf8(title))));
        };
    };
    auto deleteRow = [](RecordSet &r) {
        EXPECT_TRUE(r.Delete()) << qPrintable(r.lastError());
        r.Update();
    };
    // The row is left pending on purpose, so that the operation under test has to deal with it.
    auto newRow = [](const char *title) {
        return [title](RecordSet &r) {
            ASSERT_TRUE(r.AddNew());
            r.SetField(CatalogueFields::Titre, QString::fromUtf8(title));
        };
    };
    auto then = [](std::initializer_list<Step> steps) {
        // The steps are copied into a vector that the returned function owns, since the array
        // behind an initializer list does not outlive the call, while the step runs much later.
        std::vector<Step> all(steps);
        return [all](RecordSet &r) {
            for (const Step &s : all)
                s(r);
        };
    };
    auto sortByTitle = [](RecordSet &r) { EXPECT_TRUE(r.Sort(QStringLiteral("Titre"))); };
    // Deletes a, b and c in turn, which leaves the cursor on "d" as the only row. The other
    // helpers are captured by reference and live as long as the test.
    auto onlyRowLeft = [&](RecordSet &r) {
        for (const char *t : {"a", "b", "c"})
            then({goTo(t), deleteRow})(r);
        r.MoveFirst();
    };
    // A deletion the file refuses (row "c").
    auto refuseDeletingC = [this](RecordSet &) {
        // The path is read when the step runs, not when it is built, so the trigger goes into the
        // file of the current case. Only "c" is protected.
        SqlProbe(path).exec(
            QStringLiteral("CREATE TRIGGER garde BEFORE DELETE ON ListeMP3 WHEN old.Titre = 'c' "
                           "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    };
    // "Supprimer tout": from the first row, delete, store and move on until no row is left or the
    // end is reached.
    auto deleteAll = [](RecordSet &r) {
        r.MoveFirst();
        // The end test matters when a row cannot be deleted, as the count then never reaches 0.
        // With "c" refused, a and b go, MoveNext passes over "c" to "d", "d" goes, and the next
        // MoveNext reaches the end with one row left.
        for (int guard = 0; r.RecordCount() != 0 && !r.isEOF() && guard < 100; ++guard) {
            r.Delete();
            r.Update();
            r.MoveNext();
        }
    };

    struct Case {
        const char *what;
        Step start;
        Step operation;
        Place expected;
    };
    // Sorting after a deletion has no row to follow and no gap to keep, so the cursor goes before
    // the first row: BOF is set and MoveNext gives "a". CancelUpdate after AddNew returns to where
    // the cursor stood before, be it a row, the beginning or the gap of a deleted row.
    const std::vector<Case> cases = {
        {"MoveNext after Delete",
         then({goTo("b"), deleteRow}),
         [](RecordSet &r) { r.MoveNext(); },
         {"c", false, false, 3}},
        {"MovePrevious after Delete",
         then({goTo("b"), deleteRow}),
         [](RecordSet &r) { r.MovePrevious(); },
         {"a", false, false, 3}},
        {"Sort after Delete", then({goTo("c"), deleteRow}), sortByTitle, {none, true, false, 3}},
        {"a second Delete after Sort after Delete",
         then({goTo("c"), deleteRow, sortByTitle}),
         [](RecordSet &r) { EXPECT_FALSE(r.Delete()); },
         {none, true, false, 3}},
        {"MoveNext after Sort after Delete",
         then({goTo("c"), deleteRow, sortByTitle}),
         [](RecordSet &r) { r.MoveNext(); },
         {"a", false, false, 3}},
        {"MoveNext after deleting the last row",
         then({goTo("d"), deleteRow}),
         [](RecordSet &r) { r.MoveNext(); },
         {none, false, true, 3}},
        {"MovePrevious after deleting the last row",
         then({goTo("d"), deleteRow}),
         [](RecordSet &r) { r.MovePrevious(); },
         {"c", false, false, 3}},
        {"Delete of the only row", onlyRowLeft, deleteRow, {none, true, true, 0}},
        {"MoveNext after deleting the only row",
         then({onlyRowLeft, deleteRow}),
         [](RecordSet &r) { r.MoveNext(); },
         {none, true, true, 0}},
        {"Sort with a pending new row",
         then({goTo("a"), newRow("bb")}),
         sortByTitle,
         {"bb", false, false, 5}},
        {"Find with a pending new row",
         newRow("e"),
         [](RecordSet &r) {
             // This move stores the pending "e", so Find then meets it as an ordinary row.
             r.MoveFirst();
             r.Find(QStringLiteral("Titre = 'e'"));
         },
         {"e", false, false, 5}},
        {"setCurrentRow with a pending new row",
         newRow("e"),
         [](RecordSet &r) { r.setCurrentRow(0); },
         {"a", false, false, 5}},
        {"CancelUpdate after AddNew",
         then({goTo("b"), newRow("e")}),
         [](RecordSet &r) { r.CancelUpdate(); },
         {"b", false, false, 4}},
        {"CancelUpdate after AddNew from the beginning",
         then({[](RecordSet &r) {
                   r.MoveFirst();
                   // Steps before the first row, the position that cancelling the new row has to
                   // restore.
                   r.MovePrevious();
               },
               newRow("e")}),
         [](RecordSet &r) { r.CancelUpdate(); },
         {none, true, false, 4}},
        {"CancelUpdate after AddNew on a deleted place",
         then({goTo("b"), deleteRow, newRow("e")}),
         [](RecordSet &r) {
             // Cancelling returns to the gap left by "b", with no current row; the step after it
             // shows that the place was kept, as it reaches "c" and not "a".
             r.CancelUpdate();
             r.MoveNext();
         },
         {"c", false, false, 3}},
        {"a refused Delete",
         then({refuseDeletingC, goTo("c")}),
         [](RecordSet &r) {
             // A deletion the file refuses leaves the row in memory and the cursor on it, so the
             // count stays at 4.
             EXPECT_FALSE(r.Delete());
             r.Update();
         },
         {"c", false, false, 4}},
        {"Supprimer tout over a row the file keeps", refuseDeletingC, deleteAll, {none, false, true, 1}},
        {"Supprimer tout", [](RecordSet &) {}, deleteAll, {none, true, true, 0}},
        {"Find ignores letter case",
         [](RecordSet &r) { r.MoveFirst(); },
         [](RecordSet &r) { r.Find(QStringLiteral("Titre = 'C'")); },
         {"c", false, false, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseDir;
        // The fixture's own path is replaced because fileColumn and the trigger step read it. On
        // the first pass the store and record set are still open from SetUp and have to change
        // over to this file.
        path = copyEmptyCatalogue(caseDir);
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(rs.open(&store));
        addTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        c.start(rs);
        c.operation(rs);
        const Place now{rs.currentRow() < 0 ? none : rs.Field(CatalogueFields::Titre), rs.isBOF(), rs.isEOF(),
                        rs.RecordCount()};
        EXPECT_EQ(now, c.expected);
        // Memory and file agree whatever happened.
        QStringList inMemory = memoryColumn(CatalogueFields::Titre);
        // Sort changes the order in memory only, so both lists are put in the same order before
        // they are compared.
        inMemory.sort();
        QStringList inFile = fileColumn(QStringLiteral("Titre"));
        inFile.sort();
        // While a row is pending, memory holds text the file has yet to receive, so the two are
        // compared only outside an edit.
        if (rs.editMode() == RecordSet::EditMode::None) {
            EXPECT_EQ(inMemory, inFile);
        }
        // Both are closed before the temporary directory of this case is removed at the end of the
        // pass.
        rs.close();
        store.close();
    }
}

TEST_F(RecordSetTest, FindComparesTextAsTheStoreDoesAndTellsNullFromEmpty)
{
    // With the rows added below, the indexes are: 0 "Été", 1 "ÉTÉ 85", 2 NULL, 3 empty text, 4
    // "Ω".
    addTitles({QStringLiteral("Été"), QStringLiteral("ÉTÉ 85")});
    rs.AddNew(); // Titre NULL
    rs.SetField(CatalogueFields::Artiste, QStringLiteral("sans titre"));
    rs.Update();
    addTitles({QString(QLatin1String("")), QStringLiteral("Ω")});
    struct Case {
        const char *criterion;
        int row; // -1: not found
    };
    // Letter case is ignored for accented and Greek letters too, but the whole text must match:
    // 'Ét' does not find "Été". The search for empty text has to pass over the NULL in row 2 and
    // stop at row 3.
    const Case cases[] = {
        {"Titre = 'été'", 0}, {"Titre = 'ÉTÉ'", 0}, {"Titre = 'été 85'", 1}, {"Titre = ''", 3},
        {"Titre = 'ω'", 4},   {"Titre = 'Ét'", -1}, {"Titre = 'x'", -1},     {"Artiste = 'SANS TITRE'", 2},
    };
    for (const Case &c : cases) {
        // A failed search leaves the cursor past the end, so each criterion starts again from the
        // first row.
        rs.MoveFirst();
        EXPECT_EQ(rs.Find(QString::fromUtf8(c.criterion)), c.row >= 0) << c.criterion;
        EXPECT_EQ(rs.currentRow(), c.row) << c.criterion;
        EXPECT_EQ(rs.isEOF(), c.row < 0) << c.criterion;
    }
}

TEST_F(RecordSetTest, TheReasonOfAFailureStaysUntilTheNextOperationThatCanFail)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b")});
    SqlProbe(path).exec(QStringLiteral(
        "CREATE TRIGGER garde BEFORE DELETE ON ListeMP3 BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    rs.MoveFirst();
    EXPECT_FALSE(rs.Delete());
    // The text given in the trigger is passed on in the message, so the user can be shown why the
    // file refused.
    const QString reason = rs.lastError();
    EXPECT_TRUE(reason.contains(QStringLiteral("refus"))) << qPrintable(reason);
    EXPECT_TRUE(rs.Update()); // nothing pending: nothing can fail, the reason stays
    EXPECT_EQ(rs.lastError(), reason);
    rs.MoveNext();
    EXPECT_EQ(rs.lastError(), reason);
    EXPECT_TRUE(rs.SetField(CatalogueFields::Titre, QStringLiteral("B")));
    EXPECT_TRUE(rs.Update()); // a store that succeeds clears it
    EXPECT_TRUE(rs.lastError().isEmpty());
}

// A store group commits its new rows together; whatever the file refuses leaves memory too.
TEST_F(RecordSetTest, AStoreGroupCommitsItsRowsTogetherAndAtItsEnd)
{
    addTitles({QStringLiteral("avant")});
    // The first argument is the number of waiting rows that makes a commit due.
    rs.beginStoreGroup(CommitBatching(3, 1000 * 1000));
    addTitles({QStringLiteral("a"), QStringLiteral("b")});
    // Both rows passed Update and are in memory, yet the other connection cannot see them before
    // the commit.
    EXPECT_EQ(rs.waitingRowCount(), 2);
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), QStringList{QStringLiteral("avant")}); // not committed yet
    addTitles({QStringLiteral("c")}); // the third row makes the group due
    EXPECT_EQ(rs.waitingRowCount(), 0);
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")).size(), 4);
    // "d" waits alone, short of the three rows, so it is the end of the group that commits it.
    addTitles({QStringLiteral("d")});
    EXPECT_TRUE(rs.endStoreGroup()) << qPrintable(rs.lastError());
    EXPECT_FALSE(rs.inStoreGroup());
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), memoryColumn(CatalogueFields::Titre));
    EXPECT_EQ(rs.RecordCount(), 5);
}

TEST_F(RecordSetTest, EditingOrDeletingInAStoreGroupCommitsTheWaitingRowsFirst)
{
    rs.beginStoreGroup(CommitBatching(100, 1000 * 1000));
    addTitles({QStringLiteral("a"), QStringLiteral("b")});
    // "a" is still waiting, as 2 rows are far from the 100 that would make the group due. The
    // deletion commits both rows and then removes "a", which is why the file shows "b" straight
    // away.
    rs.MoveFirst();
    ASSERT_TRUE(rs.Delete()) << qPrintable(rs.lastError());
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), QStringList{QStringLiteral("b")});
    rs.MoveLast();
    ASSERT_TRUE(rs.SetField(CatalogueFields::Titre, QStringLiteral("b2")));
    ASSERT_TRUE(rs.Update());
    addTitles({QStringLiteral("c")});
    rs.close(); // closing commits what waits
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), (QStringList{QStringLiteral("b2"), QStringLiteral("c")}));
}

TEST_F(RecordSetTest, AStoreThatEndsTheGroupsTransactionTakesItsWaitingRowsOutOfMemory)
{
    addTitles({QStringLiteral("avant")});
    {
        SqlProbe other(path);
        // ROLLBACK ends the whole transaction, not just the failing insert as ABORT does, so the
        // rows already inserted in the group are lost from the file as well.
        ASSERT_TRUE(other.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ListeMP3 WHEN NEW.Titre = 'boum' "
                           "BEGIN SELECT RAISE(ROLLBACK, 'refus'); END")));
    }
    rs.beginStoreGroup(CommitBatching(100, 1000 * 1000));
    addTitles({QStringLiteral("a"), QStringLiteral("b")});
    rs.AddNew();
    rs.SetField(CatalogueFields::Titre, QStringLiteral("boum"));
    EXPECT_FALSE(rs.Update());
    EXPECT_FALSE(rs.lastError().isEmpty());
    EXPECT_EQ(rs.waitingRowCount(), 0);
    // Three rows leave memory: the waiting "a" and "b", and the refused "boum". Only "avant" was
    // committed before the group began, and the cursor comes back to it.
    EXPECT_EQ(memoryColumn(CatalogueFields::Titre), QStringList{QStringLiteral("avant")});
    EXPECT_EQ(rs.currentRow(), 0);

    // The group goes on in a new transaction.
    addTitles({QStringLiteral("c")});
    // The failure did not close the group: "c" was added under it and is committed here.
    EXPECT_TRUE(rs.endStoreGroup());
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")),
              (QStringList{QStringLiteral("avant"), QStringLiteral("c")}));
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), memoryColumn(CatalogueFields::Titre));
}

// Another program reading the file past the busy timeout: the commit is refused (after the wait).
TEST_F(RecordSetTest, ACommitTheFileRefusesTakesTheWaitingRowsOutOfMemory)
{
    addTitles({QStringLiteral("avant")});
    rs.beginStoreGroup(CommitBatching(100, 1000 * 1000));
    addTitles({QStringLiteral("a"), QStringLiteral("b")});
    // Attached once the rows are in, to count the removals caused by the refused commit.
    QSignalSpy removed(&rs, &RecordSet::rowRemoved);
    {
        SqlProbe reader(path);
        // BEGIN alone takes no lock. It is the SELECT that follows which takes the read lock, and
        // the open transaction holds it while the group tries to commit.
        ASSERT_TRUE(reader.exec(QStringLiteral("BEGIN")));
        ASSERT_EQ(reader.column(QStringLiteral("SELECT Titre FROM ListeMP3")),
                  QStringList{QStringLiteral("avant")});
        EXPECT_FALSE(rs.endStoreGroup());
        EXPECT_FALSE(rs.lastError().isEmpty());
    }
    // Each waiting row is reported on its own when it is taken out, so a view that follows the
    // signal stays in step.
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(memoryColumn(CatalogueFields::Titre), QStringList{QStringLiteral("avant")});
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), QStringList{QStringLiteral("avant")});
    EXPECT_EQ(rs.currentRow(), 0);
}

// A group of deletions goes in one transaction: the rows the file gives up leave memory too, a row
// it keeps stays in both, and a transaction or commit it refuses leaves every row where it was.
TEST_F(RecordSetTest, ADeletionGroupLeavesMemoryAsTheFileHoldsIt)
{
    struct Case {
        const char *what;
        std::function<void(SqlProbe &)> before; // on another connection to the file
        QStringList deleted;                    // titles listed for deletion
        bool committed;
        QStringList left; // titles left, in order
        // Titles that were listed for deletion but that the file kept.
        QStringList kept;
    };
    const Case cases[] = {
        {"every row", [](SqlProbe &) {}, {"a", "b", "c", "d"}, true, {}, {}},
        {"rows here and there", [](SqlProbe &) {}, {"b", "d"}, true, {"a", "c"}, {}},
        {"a row the file keeps",
         [](SqlProbe &p) {
             // ABORT undoes the one deletion and leaves the transaction open, so the other rows
             // still go and the group commits with "c" reported as kept.
             p.exec(QStringLiteral("CREATE TRIGGER garde BEFORE DELETE ON ListeMP3 WHEN old.Titre = 'c' "
                                   "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
         },
         {"a", "b", "c", "d"},
         true,
         {"c"},
         {"c"}},
        {"another program writing",
         [](SqlProbe &p) { p.exec(QStringLiteral("BEGIN IMMEDIATE")); },
         {"a", "b", "c"},
         false,
         {"a", "b", "c", "d"},
         {}},
        {"another program reading through the commit",
         [](SqlProbe &p) {
             // The read lock lets the group begin and delete but not commit. BEGIN IMMEDIATE in
             // the case above takes the write lock at once, so there the group cannot even start.
             p.exec(QStringLiteral("BEGIN"));
             p.column(QStringLiteral("SELECT Titre FROM ListeMP3"));
         },
         {"a", "c"},
         false,
         {"a", "b", "c", "d"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseDir;
        path = copyEmptyCatalogue(caseDir);
        // Set before open on each pass, so that the connection opened next works with the short
        // wait.
        store.setBusyTimeout(20); // the other program's lock is not waited out
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(rs.open(&store));
        addTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        // Rows are listed by Compteur because an index would shift as soon as an earlier row is
        // removed.
        std::vector<qint64> listed;
        for (int row = 0; row < rs.RecordCount(); ++row)
            if (c.deleted.contains(rs.value(row, CatalogueFields::Titre)))
                listed.push_back(rs.compteurAt(row));
        rs.setCurrentRow(1); // "b"
        SqlProbe other(path);
        c.before(other);
        std::vector<qint64> kept;
        EXPECT_EQ(rs.deleteGroup(listed, &kept), c.committed);
        // A commit that had to keep a row returns true and still leaves a reason, so the message
        // is empty only when each listed row went.
        EXPECT_EQ(rs.lastError().isEmpty(), c.committed && c.kept.isEmpty()) << qPrintable(rs.lastError());
        // Ends the other connection's transaction, so its lock does not affect the reads and the
        // closing below. Cases that began no transaction have nothing to roll back, and the result
        // is not checked.
        other.exec(QStringLiteral("ROLLBACK"), true);
        EXPECT_EQ(memoryColumn(CatalogueFields::Titre), c.left);
        EXPECT_EQ(fileColumn(QStringLiteral("Titre")), c.left);
        QStringList keptTitles;
        // Turns the reported numbers back into titles through the rows still in memory, so a kept
        // row must be there to be found.
        for (int row = 0; row < rs.RecordCount(); ++row)
            if (std::find(kept.begin(), kept.end(), rs.compteurAt(row)) != kept.end())
                keptTitles << rs.value(row, CatalogueFields::Titre);
        EXPECT_EQ(keptTitles, c.kept);
        // "b" stays current when it stays; gone, its place has no current row and MoveNext goes on
        // to the row that followed it.
        if (c.left.contains(QStringLiteral("b"))) {
            EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("b"));
        } else {
            // With b and d deleted, a and c are left and the gap is at index 1, now taken by "c",
            // so MoveNext gives row 1. If only "c" is left it is row 0, and with no row left the
            // result stays -1.
            EXPECT_EQ(rs.currentRow(), -1);
            rs.MoveNext();
            const int cPlace = int(c.left.indexOf(QStringLiteral("c")));
            EXPECT_EQ(rs.currentRow(), cPlace >= 0 ? cPlace : -1);
        }
        rs.close();
        store.close();
    }
    store.setBusyTimeout(CatalogueStore::BusyTimeoutMs);
}
