// The record set's cursor and stores over a real catalogue file.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "RecordSet.h"
#include "TempCatalogue.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <set>

namespace {

class RecordSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = copyEmptyCatalogue(dir);
        ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
        ASSERT_TRUE(rs.open(&store));
    }

    // Appends rows with these titles (each stored).
    void addTitles(const QStringList &titles, int field = CatalogueFields::Titre)
    {
        for (const QString &t : titles) {
            ASSERT_TRUE(rs.AddNew());
            ASSERT_TRUE(rs.SetField(field, t));
            ASSERT_TRUE(rs.Update()) << qPrintable(rs.lastError());
        }
    }

    // The column as a second, independent connection reads it from the file (store order).
    QStringList fileColumn(const QString &field)
    {
        CatalogueStore other(QStringLiteral("check"));
        EXPECT_TRUE(other.open(path));
        QSqlQuery q(other.database());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM ListeMP3 ORDER BY Compteur").arg(CatalogueFields::quoted(field))));
        QStringList values;
        while (q.next())
            values << (q.value(0).isNull() ? QStringLiteral("<NULL>") : q.value(0).toString());
        return values;
    }

    QStringList memoryColumn(int position)
    {
        QStringList values;
        for (int row = 0; row < rs.RecordCount(); ++row)
            values << (rs.isNullAt(row, position) ? QStringLiteral("<NULL>") : rs.value(row, position));
        return values;
    }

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
    rs.MoveFirst();
    rs.MoveNext();
    rs.MovePrevious();
    rs.MoveLast();
    EXPECT_TRUE(rs.isBOF() && rs.isEOF());
    EXPECT_TRUE(rs.Field(CatalogueFields::Titre).isNull());
    EXPECT_FALSE(rs.SetField(CatalogueFields::Titre, QStringLiteral("x")));
    EXPECT_FALSE(rs.Delete());
    EXPECT_TRUE(rs.Update()); // nothing pending
}

TEST_F(RecordSetTest, MovingPastEitherEndLeavesNoCurrentRow)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    rs.MoveLast();
    EXPECT_EQ(rs.Field(QStringLiteral("Titre")), QStringLiteral("c"));
    rs.MoveNext();
    EXPECT_TRUE(rs.isEOF());
    EXPECT_FALSE(rs.isBOF());
    EXPECT_TRUE(rs.Field(CatalogueFields::Titre).isNull());
    rs.MoveNext(); // stays at the end
    EXPECT_TRUE(rs.isEOF());
    rs.MovePrevious();
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("c"));

    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.isBOF());
    EXPECT_FALSE(rs.isEOF());
    rs.MovePrevious();
    EXPECT_TRUE(rs.isBOF());
    rs.MoveNext();
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("a"));
}

TEST_F(RecordSetTest, ANewRowIsCountedAtOnceAndStoredByUpdateOrByMoving)
{
    ASSERT_TRUE(rs.AddNew());
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_FALSE(rs.isBOF() || rs.isEOF());
    EXPECT_EQ(rs.editMode(), RecordSet::EditMode::Adding);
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
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), (QStringList{QStringLiteral("premier"), QStringLiteral("second")}));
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
    const qint64 highest = *seen.rbegin();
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
    EXPECT_EQ(rs.currentRow(), -1);
    EXPECT_FALSE(rs.isEOF() || rs.isBOF());
    EXPECT_TRUE(rs.Update()); // the removal is already stored
    rs.MoveNext();
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("c"));

    // The "Supprimer tout" loop: delete, store, move on, until the count is 0.
    rs.MoveFirst();
    int guard = 0;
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
    rs.MovePrevious();
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("a"));
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), QStringList{QStringLiteral("a")});
}

TEST_F(RecordSetTest, NullAndEmptyTextStayDistinctInMemoryAndInTheFile)
{
    rs.AddNew();
    rs.SetField(CatalogueFields::Titre, QStringLiteral(""));
    rs.SetField(CatalogueFields::Artiste, QStringLiteral("x"));
    rs.SetField(CatalogueFields::Artiste, QString()); // back to NULL
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), QStringList{QStringLiteral("")});
    EXPECT_EQ(fileColumn(QStringLiteral("Artiste")), QStringList{QStringLiteral("<NULL>")});
    EXPECT_EQ(fileColumn(QStringLiteral("Frames")), QStringList{QStringLiteral("<NULL>")});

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
    EXPECT_EQ(fileColumn(QStringLiteral("Album")), (QStringList{QStringLiteral("<NULL>"), QStringLiteral("<NULL>")}));
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(fileColumn(QStringLiteral("Album")), (QStringList{QStringLiteral("Été 85"), QStringLiteral("<NULL>")}));

    rs.SetField(QStringLiteral("Album"), QStringLiteral("autre"));
    rs.CancelUpdate();
    EXPECT_EQ(rs.Field(QStringLiteral("Album")), QStringLiteral("Été 85"));
    rs.MoveNext();
    EXPECT_EQ(fileColumn(QStringLiteral("Album")), (QStringList{QStringLiteral("Été 85"), QStringLiteral("<NULL>")}));
    EXPECT_FALSE(rs.SetField(QStringLiteral("Inconnu"), QStringLiteral("x")));
}

TEST_F(RecordSetTest, AStoreTheFileRefusesLeavesMemoryMatchingTheFile)
{
    addTitles({QStringLiteral("a")});
    {
        CatalogueStore other(QStringLiteral("other"));
        ASSERT_TRUE(other.open(path));
        QSqlQuery q(other.database());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ListeMP3 BEGIN SELECT RAISE(ABORT, 'refus'); END")));
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM ListeMP3")));
    }
    rs.AddNew();
    rs.SetField(CatalogueFields::Titre, QStringLiteral("b"));
    EXPECT_FALSE(rs.Update());
    EXPECT_FALSE(rs.lastError().isEmpty());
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
    struct Case {
        const char *field;
        QStringList stored;
        QStringList sorted;
    };
    const QString null = QStringLiteral("<NULL>");
    const std::vector<Case> cases = {
        {"Taille", {"9,8 Mo", "10,2 Mo", "1 Mo", "12 Mo"}, {"1 Mo", "10,2 Mo", "12 Mo", "9,8 Mo"}},
        {"Durée", {"3:45", "10:05", "0:59"}, {"0:59", "10:05", "3:45"}},
        {"Titre", {"zèbre", "Élan", "eau", "Ecole", "ABBA", "abba", "Abc"}, {"ABBA", "abba", "Abc", "eau", "Ecole", "Élan", "zèbre"}},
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
            set.SetField(position, v == null ? QString() : v);
            set.SetField(CatalogueFields::Artiste, v);
            ASSERT_TRUE(set.Update());
        }
        set.MoveFirst(); // current: the first stored row
        ASSERT_TRUE(set.Sort(QString::fromUtf8(c.field)));
        QStringList got;
        for (int row = 0; row < set.RecordCount(); ++row)
            got << set.value(row, CatalogueFields::Artiste);
        EXPECT_EQ(got, c.sorted) << c.field;
        EXPECT_EQ(set.Field(CatalogueFields::Artiste), c.stored.first()) << c.field;
        EXPECT_EQ(set.sortField(), QString::fromUtf8(c.field));
    }
}

TEST_F(RecordSetTest, SortTouchesMemoryOnlyAndRefusesUnknownFields)
{
    addTitles({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")});
    ASSERT_TRUE(rs.Sort(QStringLiteral("Titre")));
    EXPECT_EQ(memoryColumn(CatalogueFields::Titre), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(fileColumn(QStringLiteral("Titre")), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    // A new row goes after the last until the next sort.
    addTitles({QStringLiteral("0")});
    EXPECT_EQ(memoryColumn(CatalogueFields::Titre).last(), QStringLiteral("0"));
    EXPECT_FALSE(rs.Sort(QStringLiteral("Titre; DROP TABLE ListeMP3")));
    EXPECT_FALSE(rs.lastError().isEmpty());
    ASSERT_TRUE(rs.Sort(QString())); // back to the store's order
    EXPECT_EQ(memoryColumn(CatalogueFields::Titre), fileColumn(QStringLiteral("Titre")));
}

TEST_F(RecordSetTest, FindSearchesForwardFromTheCurrentRow)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    const qint64 third = rs.compteurAt(2);
    rs.MoveFirst();
    EXPECT_TRUE(rs.Find(QStringLiteral("Compteur = '%1'").arg(third)));
    EXPECT_EQ(rs.Field(CatalogueFields::Titre), QStringLiteral("c"));
    EXPECT_TRUE(rs.Find(QStringLiteral("Compteur = '%1'").arg(third))); // the current row counts
    EXPECT_EQ(rs.currentRow(), 2);

    rs.MoveLast(); // past the row: not found, end of the set
    EXPECT_FALSE(rs.Find(QStringLiteral("Compteur = '%1'").arg(third)));
    EXPECT_TRUE(rs.isEOF());

    rs.MoveFirst();
    EXPECT_FALSE(rs.Find(QStringLiteral("Compteur = '0'"))); // no row 0: "Atteindre" before any click
    EXPECT_TRUE(rs.isEOF());

    rs.MoveFirst();
    EXPECT_TRUE(rs.Find(QStringLiteral("Titre = 'd'")));
    EXPECT_EQ(rs.currentRow(), 3);
    EXPECT_FALSE(rs.Find(QStringLiteral("n'importe quoi")));
    EXPECT_FALSE(rs.Find(QStringLiteral("Inconnu = '1'")));
}

TEST_F(RecordSetTest, SignalsFollowTheCurrentRow)
{
    addTitles({QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy spy(&rs, &RecordSet::currentRowChanged);
    rs.MoveFirst();
    rs.MoveNext();
    rs.MoveNext();
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(2).at(0).toInt(), -1);
}

TEST_F(RecordSetTest, ReopeningReadsTheWholeTableInStoreOrder)
{
    addTitles({QStringLiteral("x"), QStringLiteral("y")});
    RecordSet again;
    ASSERT_TRUE(again.open(&store));
    EXPECT_EQ(again.RecordCount(), 2);
    EXPECT_EQ(again.currentRow(), 0);
    EXPECT_EQ(again.Field(CatalogueFields::Titre), QStringLiteral("x"));
    EXPECT_GT(again.memoryBytes(), 0);
}
