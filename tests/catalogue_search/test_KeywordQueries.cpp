// The search engine's queries on their own thread: only the latest request reaches the caller.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "KeywordQueries.h"
#include "RecordSet.h"
#include "TempCatalogue.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

class KeywordQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = copyEmptyCatalogue(dir);
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(rs.open(&store));
        for (const char *t : {"abba", "abc", "axe", "bob"}) {
            rs.AddNew();
            rs.SetField(CatalogueFields::Titre, QString::fromUtf8(t));
            ASSERT_TRUE(rs.Update());
        }
    }

    static QStringList titles(const KeywordQueries::Rows &rows)
    {
        QStringList out;
        for (const PackedRecord &r : *rows)
            out << r.field(CatalogueFields::Titre);
        return out;
    }

    QTemporaryDir dir;
    QString path;
    CatalogueStore store;
    RecordSet rs;
};

TEST_F(KeywordQueriesTest, OnlyTheLatestRequestIsAnswered)
{
    KeywordQueries queries;
    ASSERT_TRUE(queries.open(path));
    QSignalSpy answers(&queries, &KeywordQueries::rowsReady);

    queries.request(QStringLiteral("Titre"), QStringLiteral("a"));
    const quint64 latest = queries.request(QStringLiteral("Titre"), QStringLiteral("ab"));
    ASSERT_TRUE(answers.wait(10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.at(0).at(0).toULongLong(), latest);
    EXPECT_EQ(titles(answers.at(0).at(1).value<KeywordQueries::Rows>()), (QStringList{"abba", "abc"}));

    // A cancelled request is never answered; the one after it is.
    answers.clear();
    queries.request(QStringLiteral("Titre"), QStringLiteral("b"));
    queries.cancel();
    const quint64 after = queries.request(QStringLiteral("Titre"), QStringLiteral("ax"));
    ASSERT_TRUE(answers.wait(10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.at(0).at(0).toULongLong(), after);
    EXPECT_EQ(titles(answers.at(0).at(1).value<KeywordQueries::Rows>()), QStringList{"axe"});
}

TEST_F(KeywordQueriesTest, AnInterruptWithNoQueryRunningSparesTheNextOne)
{
    KeywordQueries queries;
    ASSERT_TRUE(queries.open(path));
    QSignalSpy answers(&queries, &KeywordQueries::rowsReady);
    for (int i = 0; i < 3; ++i)
        queries.cancel(); // nothing runs: each interrupt falls on no query
    queries.request(QStringLiteral("Titre"), QStringLiteral("bo"));
    ASSERT_TRUE(answers.wait(10000));
    EXPECT_EQ(titles(answers.at(0).at(1).value<KeywordQueries::Rows>()), QStringList{"bob"});
}
