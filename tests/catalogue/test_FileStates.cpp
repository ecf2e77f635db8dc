// The file states beside ListeMP3: made on demand, stored per row, and gone with their row however
// the row is deleted (one row from the window, a group by "Supprimer tout", the store itself).
#include "CatalogueStore.h"
#include "CatalogueTransaction.h"
#include "FileState.h"
#include "RecordSet.h"
#include "Sqlite3Command.h"
#include "TempCatalogue.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class FileStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = copyEmptyCatalogue(dir);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
    }

    qint64 addRow(const QString &name)
    {
        CatalogueStore::Values values;
        values[CatalogueFields::Nom_Fichier] = name;
        return store.insertRecord(values);
    }

    QTemporaryDir dir;
    QString path;
    CatalogueStore store;
};

} // namespace

TEST_F(FileStates, AreMadeOnDemandAndGoWithTheirRows)
{
    const qint64 a = addRow(QStringLiteral("/m/a.mp3")), b = addRow(QStringLiteral("/m/b.mp3")),
                 c = addRow(QStringLiteral("/m/c.mp3"));
    // Without the table: nothing to read, and a deletion works as before.
    EXPECT_FALSE(store.hasFileStates());
    QHash<qint64, FileState> states;
    EXPECT_TRUE(store.selectFileStates(states));
    EXPECT_TRUE(states.isEmpty());
    EXPECT_TRUE(store.deleteRecord(c));

    {
        CatalogueTransaction transaction(store);
        ASSERT_TRUE(store.createFileStates());
        FileState s{QStringLiteral("/m/a.mp3"), 4096, 1234567890123456789LL, QStringLiteral("ab12")};
        ASSERT_TRUE(store.storeFileState(a, s));
        s.path = QStringLiteral("/m/b.mp3");
        s.audioHash = QString();
        ASSERT_TRUE(store.storeFileState(b, s));
        ASSERT_TRUE(transaction.commit());
    }
    ASSERT_TRUE(store.selectFileStates(states));
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[a].mtimeNs, 1234567890123456789LL);
    EXPECT_EQ(states[a].audioHash, QStringLiteral("ab12"));
    EXPECT_TRUE(states[b].audioHash.isNull());
    EXPECT_EQ(sql(path, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('ListeMP3')")), "20");

    // The window's deletion goes through the record set.
    RecordSet rs;
    ASSERT_TRUE(rs.open(&store));
    rs.MoveFirst();
    ASSERT_TRUE(rs.Delete());
    EXPECT_EQ(sql(path, QStringLiteral("SELECT group_concat(Compteur) FROM ListeMP3Etat")),
              QByteArray::number(b));
    ASSERT_TRUE(rs.deleteGroup({b}));
    EXPECT_EQ(sql(path, QStringLiteral("SELECT COUNT(*) FROM ListeMP3Etat")), "0");
    EXPECT_EQ(sql(path, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")), "0");
}

TEST_F(FileStates, ARowAndItsStateGoTogetherOrNotAtAll)
{
    const qint64 a = addRow(QStringLiteral("/m/a.mp3"));
    ASSERT_TRUE(store.createFileStates());
    ASSERT_TRUE(store.storeFileState(a, FileState{QStringLiteral("/m/a.mp3"), 1, 2, QString()}));
    // The file refuses to give up the state: the row stays too.
    ASSERT_EQ(sql(path, QStringLiteral("CREATE TRIGGER garde BEFORE DELETE ON ListeMP3Etat BEGIN "
                                       "SELECT RAISE(ABORT, 'refusé'); END;")),
              QByteArray());
    EXPECT_FALSE(store.deleteRecord(a));
    EXPECT_FALSE(store.errorText().isEmpty());
    EXPECT_EQ(sql(path, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")), "1");
    EXPECT_EQ(sql(path, QStringLiteral("SELECT COUNT(*) FROM ListeMP3Etat")), "1");
}
