// The search engine's queries on their own thread: only the latest request reaches the caller.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "KeywordQueries.h"
#include "RecordSet.h"
#include "TempCatalogue.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

class KeywordQueriesTest : public ::testing::Test
{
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

// The connection is opened, used and closed on the query thread, never on the caller's; a closed
// object opens again, and a file that cannot serve leaves no connection and no thread behind.
TEST_F(KeywordQueriesTest, TheConnectionBelongsToTheQueryThread)
{
    KeywordQueries queries;
    EXPECT_EQ(queries.connectionThread(), nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first opening" : "opened again");
        ASSERT_TRUE(queries.open(path));
        EXPECT_TRUE(queries.isOpen());
        EXPECT_EQ(queries.connectionThread(), queries.queryThread());
        EXPECT_NE(queries.connectionThread(), QThread::currentThread());
        QSignalSpy answers(&queries, &KeywordQueries::rowsReady);
        queries.request(QStringLiteral("Titre"), QStringLiteral("ab"));
        ASSERT_TRUE(answers.wait(10000));
        EXPECT_EQ(titles(answers.at(0).at(1).value<KeywordQueries::Rows>()), (QStringList{"abba", "abc"}));
        // Closed while a query may still run: it is interrupted and the connection goes with the thread.
        queries.request(QStringLiteral("Titre"), QStringLiteral("*"));
        queries.close();
        EXPECT_FALSE(queries.isOpen());
        EXPECT_EQ(queries.connectionThread(), nullptr);
        EXPECT_FALSE(queries.queryThread()->isRunning());
    }

    EXPECT_FALSE(queries.open(dir.filePath(QStringLiteral("absent.mdb"))));
    EXPECT_FALSE(queries.isOpen());
    EXPECT_EQ(queries.connectionThread(), nullptr);
    queries.close();
    EXPECT_FALSE(queries.queryThread()->isRunning());
}
