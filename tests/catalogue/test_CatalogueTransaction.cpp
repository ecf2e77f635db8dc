// Several new rows committed together: nothing of them is in the file before the commit, all of
// them after it, and none when the transaction ends without a commit.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueTransaction.h"
#include "SqlProbe.h"
#include "TempCatalogue.h"

#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace
{

CatalogueStore::Values titled(const QString &title)
{
    CatalogueStore::Values values;
    values[CatalogueFields::Titre] = title;
    values[CatalogueFields::Artiste] = QStringLiteral(""); // empty text, not NULL
    return values;
}

class CatalogueTransactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = copyEmptyCatalogue(dir);
        ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
        ASSERT_TRUE(other.open(path)) << qPrintable(other.errorText());
    }

    QTemporaryDir dir;
    QString path;
    CatalogueStore store;
    CatalogueStore other; // another program's view of the file
};

} // namespace

TEST_F(CatalogueTransactionTest, RowsReachTheFileTogetherWhenTheTransactionCommits)
{
    CatalogueTransaction transaction(store);
    ASSERT_TRUE(transaction.isActive()) << qPrintable(store.errorText());
    const QStringList titles = {QStringLiteral("Été indien"), QStringLiteral("☃ 𝄞"), QString()};
    qint64 last = 0;
    for (const QString &title : titles) {
        const qint64 id = store.insertRecord(titled(title));
        ASSERT_GT(id, last) << qPrintable(store.errorText());
        last = id;
    }
    EXPECT_EQ(other.rowCount(), 0);
    ASSERT_TRUE(transaction.commit()) << qPrintable(store.errorText());
    EXPECT_FALSE(transaction.isActive());
    EXPECT_EQ(other.rowCount(), 3);

    // The texts as given, NULL kept apart from the empty text.
    SqlProbe probe(path);
    QStringList expectedTitles, expectedTypes;
    for (const QString &title : titles) {
        expectedTitles << (title.isNull() ? QStringLiteral("<NULL>") : title);
        expectedTypes << (title.isNull() ? QStringLiteral("null") : QStringLiteral("text"));
    }
    EXPECT_EQ(probe.column(QStringLiteral("SELECT Titre FROM ListeMP3 ORDER BY Compteur")), expectedTitles);
    EXPECT_EQ(probe.column(QStringLiteral("SELECT typeof(Titre) FROM ListeMP3 ORDER BY Compteur")),
              expectedTypes);
    EXPECT_EQ(probe.column(QStringLiteral("SELECT DISTINCT typeof(Artiste) || typeof(Frames) FROM ListeMP3")),
              QStringList{QStringLiteral("textnull")});
}

TEST_F(CatalogueTransactionTest, ATransactionEndedWithoutCommitLeavesTheFileAsItWas)
{
    ASSERT_GT(store.insertRecord(titled(QStringLiteral("avant"))), 0);
    {
        CatalogueTransaction transaction(store);
        ASSERT_TRUE(transaction.isActive());
        ASSERT_GT(store.insertRecord(titled(QStringLiteral("abandonné"))), 0);
        EXPECT_EQ(store.rowCount(), 2); // the transaction sees its own row
    }
    EXPECT_EQ(store.rowCount(), 1);
    EXPECT_EQ(other.rowCount(), 1);

    // Rolled back explicitly: a later commit has nothing to commit and says so.
    CatalogueTransaction dropped(store);
    ASSERT_TRUE(dropped.isActive());
    ASSERT_GT(store.insertRecord(titled(QStringLiteral("annulé"))), 0);
    dropped.rollback();
    EXPECT_FALSE(dropped.isActive());
    EXPECT_FALSE(dropped.commit());
    EXPECT_FALSE(store.errorText().isEmpty());
    EXPECT_EQ(other.rowCount(), 1);

    // The connection is out of any transaction: single stores and new transactions work again.
    ASSERT_GT(store.insertRecord(titled(QStringLiteral("seul"))), 0);
    EXPECT_EQ(other.rowCount(), 2);
    CatalogueTransaction next(store);
    ASSERT_TRUE(next.isActive()) << qPrintable(store.errorText());
    ASSERT_GT(store.insertRecord(titled(QStringLiteral("après"))), 0);
    ASSERT_TRUE(next.commit());
    EXPECT_EQ(other.rowCount(), 3);
}

TEST_F(CatalogueTransactionTest, NoTransactionOnAClosedStore)
{
    store.close();
    CatalogueTransaction transaction(store);
    EXPECT_FALSE(transaction.isActive());
    EXPECT_FALSE(store.errorText().isEmpty());
    EXPECT_FALSE(transaction.commit());
}
