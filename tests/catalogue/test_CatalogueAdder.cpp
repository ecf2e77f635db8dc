// Adding files to the catalogue: the records reach the file in committed batches (the command-line
// add) or go through the shared record set as the catalogue window adds them; both store the same
// record for a file. A refusal of the file, a stop request and the progress are checked on both.
#include "CatalogueAdder.h"
#include "CatalogueBatchSink.h"
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "Mp3Builder.h"
#include "PanelTexts.h"
#include "RecordSet.h"
#include "RecordSetSink.h"
#include "Sqlite3Command.h"
#include "TempCatalogue.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace
{

CatalogueStore::Values titled(const QString &title)
{
    CatalogueStore::Values values;
    values[CatalogueFields::Titre] = title;
    values[CatalogueFields::Nom_Fichier] = QStringLiteral("/m/") + title;
    return values;
}

// Longer than any add of these tests takes: only the row limit makes a batch due.
constexpr int kNoTimeLimit = 3600 * 1000;

class CatalogueAdderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = copyEmptyCatalogue(dir);
        ASSERT_FALSE(path.isEmpty());
    }

    // Opens the store that adds and a second one that sees the file as another program does.
    void openStores()
    {
        ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
        ASSERT_TRUE(reader.open(path)) << qPrintable(reader.errorText());
    }

    // From now on the file refuses every new row titled `title`, as it would refuse a row on a full
    // disk: the insert fails and the transaction that holds it is rolled back.
    void refuseTitle(const QString &title)
    {
        ASSERT_EQ(
            sql(path, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ListeMP3 WHEN NEW.Titre = '%1' "
                                     "BEGIN SELECT RAISE(ABORT, 'refusé'); END;")
                          .arg(title)),
            QByteArray());
    }

    QStringList titlesInFile() const
    {
        const QByteArray out = sql(path, QStringLiteral("SELECT Titre FROM ListeMP3 ORDER BY Compteur"));
        return out.isEmpty() ? QStringList() : QString::fromUtf8(out).split(QLatin1Char('\n'));
    }

    // count tagged MP3 files titled t0, t1, ... named 00.mp3, 01.mp3, ... in folder Musique, as
    // the search lists them (File2: the folder with its "/", File1: the names).
    void makeFiles(int count)
    {
        const QString folder = dir.filePath(QStringLiteral("Musique"));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int i = 0; i < count; ++i) {
            Id3v1Fields tag;
            tag.title = "t" + QByteArray::number(i);
            tag.genre = 17;
            const QString name = QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(Mp3Builder(4096)
                            .header(0, QByteArray("\xFF\xFB\x90\x64", 4))
                            .id3v1(tag)
                            .writeTo(folder + "/" + name));
            fileFolders.append(folder + "/");
            fileNames.append(name);
        }
    }

    QTemporaryDir dir;
    QString path;
    CatalogueStore store;
    CatalogueStore reader;
    QStringList fileFolders, fileNames;
};

} // namespace

TEST_F(CatalogueAdderTest, BatchSinkCommitsFullBatchesAndTheRestAtFinish)
{
    struct Case {
        int maxRows, rows;
    };
    const Case cases[] = {{3, 7}, {1, 2}, {CommitBatching::MaxRows, CommitBatching::MaxRows + 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxRows << " rows a batch, " << c.rows << " rows");
        QTemporaryDir caseDir;
        const QString file = copyEmptyCatalogue(caseDir);
        CatalogueStore adding, other;
        ASSERT_TRUE(adding.open(file) && other.open(file));
        CatalogueBatchSink sink(adding, CommitBatching(c.maxRows, kNoTimeLimit));
        std::vector<QStringList> batches;
        sink.setOnStored([&](const QStringList &paths) { batches.push_back(paths); });

        QStringList taken;
        for (int i = 1; i <= c.rows; ++i) {
            const QString title = QString::number(i);
            taken.append(QStringLiteral("/m/") + title);
            ASSERT_TRUE(sink.take(taken.last(), titled(title)));
            const int committed = i / c.maxRows * c.maxRows;
            ASSERT_EQ(other.rowCount(), committed) << "after row " << i;
            ASSERT_EQ(sink.storedCount(), committed);
            ASSERT_EQ(sink.pendingCount(), i - committed);
        }
        ASSERT_TRUE(sink.finish()) << qPrintable(sink.errorText());
        EXPECT_EQ(other.rowCount(), c.rows);
        EXPECT_EQ(sink.storedCount(), c.rows);
        EXPECT_EQ(sink.pendingCount(), 0);
        EXPECT_TRUE(sink.finish()); // nothing left: nothing to do

        // The stored files are named batch by batch, each batch whole and in the order taken.
        QStringList named;
        for (const QStringList &batch : batches) {
            EXPECT_TRUE(batch.size() == c.maxRows || &batch == &batches.back()) << batch.size();
            named += batch;
        }
        EXPECT_EQ(named, taken);
    }
}

TEST_F(CatalogueAdderTest, BatchSinkTimeLimitMakesABatchDue)
{
    openStores();
    CatalogueBatchSink sink(store, CommitBatching(CommitBatching::MaxRows, 0));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(sink.take(QStringLiteral("/m/x"), titled(QString::number(i))));
        EXPECT_EQ(reader.rowCount(), i); // due as soon as it is taken
    }
}

TEST_F(CatalogueAdderTest, ARefusedBatchIsRolledBackAloneAndTheSinkTakesNoMore)
{
    openStores(); // a catalogue that holds a trigger is not opened: it comes once the stores are open
    refuseTitle(QStringLiteral("refusé"));
    CatalogueBatchSink sink(store, CommitBatching(2, kNoTimeLimit));
    int commits = 0;
    sink.setOnStored([&](const QStringList &) { ++commits; });

    EXPECT_TRUE(sink.take(QStringLiteral("/m/a"), titled(QStringLiteral("a"))));
    EXPECT_TRUE(sink.take(QStringLiteral("/m/b"), titled(QStringLiteral("b"))));
    EXPECT_TRUE(sink.take(QStringLiteral("/m/c"), titled(QStringLiteral("c"))));
    EXPECT_FALSE(sink.take(QStringLiteral("/m/refusé"), titled(QStringLiteral("refusé"))));

    EXPECT_EQ(sink.storedCount(), 2);
    EXPECT_EQ(sink.refusedCount(), 2); // c went with the refused row
    EXPECT_FALSE(sink.errorText().isEmpty());
    EXPECT_EQ(titlesInFile(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));

    EXPECT_FALSE(sink.take(QStringLiteral("/m/d"), titled(QStringLiteral("d"))));
    EXPECT_FALSE(sink.finish());
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(reader.rowCount(), 2);
    EXPECT_EQ(sql(path, QStringLiteral("PRAGMA integrity_check")), "ok");
}

TEST_F(CatalogueAdderTest, RecordSetSinkKeepsTheLastRowPendingUntilFinish)
{
    makeFiles(3);
    openStores();
    RecordSet records;
    ASSERT_TRUE(records.open(&store));
    RecordSetSink sink(records);
    AddOptions options;
    options.ArchiveAjout = QStringLiteral("CD 1");
    CatalogueAdder adder(sink, options);

    // File by file, as the window drives it with the texts its panels show.
    for (int i = 0; i < 3; ++i) {
        const QString fullPath = fileFolders.at(i) + fileNames.at(i);
        ASSERT_TRUE(adder.addFile(panelTextsFor(fullPath), fullPath, fileNames.at(i)));
        EXPECT_EQ(records.RecordCount(), i + 1);
        EXPECT_EQ(records.editMode(), RecordSet::EditMode::Adding);
        EXPECT_EQ(records.Field(CatalogueFields::Nom_Fichier), fullPath);
        EXPECT_EQ(reader.rowCount(), i); // beginning this row stored the one before
    }
    ASSERT_TRUE(adder.finish()) << qPrintable(records.lastError());
    EXPECT_EQ(records.editMode(), RecordSet::EditMode::None);
    EXPECT_EQ(reader.rowCount(), 3);
    EXPECT_EQ(titlesInFile(),
              QStringList({QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2")}));
    EXPECT_EQ(sql(path, QStringLiteral("SELECT DISTINCT Nom_Archive || '|' || Genre FROM ListeMP3")),
              "CD 1|Rock");
}

TEST_F(CatalogueAdderTest, RecordSetSinkDropsARefusedRowAndGoesOn)
{
    makeFiles(3);
    openStores(); // a catalogue that holds a trigger is not opened: it comes once the stores are open
    refuseTitle(QStringLiteral("t1"));
    RecordSet records;
    ASSERT_TRUE(records.open(&store));
    RecordSetSink sink(records);
    CatalogueAdder adder(sink, AddOptions());

    EXPECT_EQ(adder.addAll(fileFolders, fileNames), CatalogueAdder::Outcome::Done);
    EXPECT_EQ(adder.taken(), 3);
    EXPECT_EQ(records.RecordCount(), 2);
    EXPECT_EQ(titlesInFile(), QStringList({QStringLiteral("t0"), QStringLiteral("t2")}));
}

TEST_F(CatalogueAdderTest, BothSinksStoreTheSameRecordForAFile)
{
    makeFiles(4);
    AddOptions options;
    options.ArchiveAjout = QStringLiteral("Été 1999");
    options.CheminComplet = false;
    options.AvecExtension = false;

    openStores();
    CatalogueBatchSink batches(store);
    EXPECT_EQ(CatalogueAdder(batches, options).addAll(fileFolders, fileNames), CatalogueAdder::Outcome::Done);

    QTemporaryDir otherDir;
    const QString otherPath = copyEmptyCatalogue(otherDir);
    CatalogueStore otherStore;
    ASSERT_TRUE(otherStore.open(otherPath));
    RecordSet records;
    ASSERT_TRUE(records.open(&otherStore));
    RecordSetSink recordSet(records);
    EXPECT_EQ(CatalogueAdder(recordSet, options).addAll(fileFolders, fileNames),
              CatalogueAdder::Outcome::Done);

    const QString everything = QStringLiteral("SELECT * FROM ListeMP3 ORDER BY Compteur");
    const QByteArray rows = sql(path, everything);
    EXPECT_EQ(rows.count('\n'), 3);
    EXPECT_EQ(rows, sql(otherPath, everything));
    EXPECT_EQ(sql(path, QStringLiteral(
                            "SELECT Nom_Fichier || '|' || Nom_Archive FROM ListeMP3 WHERE Compteur = 1")),
              "00|Été 1999");
}

TEST_F(CatalogueAdderTest, AStopRequestIsSeenBeforeEachFileAndKeepsWhatWasTaken)
{
    struct Case {
        int requestedDuring; // the file whose progress call requests the stop; -1: before the add
        int stored;
        CatalogueAdder::Outcome outcome;
    };
    const Case cases[] = {
        {-1, 0, CatalogueAdder::Outcome::Stopped},
        {0, 1, CatalogueAdder::Outcome::Stopped}, // the file begun is completed
        {2, 3, CatalogueAdder::Outcome::Stopped},
        {4, 5, CatalogueAdder::Outcome::Done}, // the last file was begun: nothing was left out
    };
    makeFiles(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "stop requested during file " << c.requestedDuring);
        QTemporaryDir caseDir;
        const QString file = copyEmptyCatalogue(caseDir);
        CatalogueStore adding, other;
        ASSERT_TRUE(adding.open(file) && other.open(file));
        CatalogueBatchSink sink(adding, CommitBatching(CommitBatching::MaxRows, kNoTimeLimit));
        CatalogueAdder adder(sink, AddOptions());
        AddStopRequest stop;
        if (c.requestedDuring < 0)
            stop.request();
        std::vector<std::pair<int, int>> progress;
        adder.setStopRequest(&stop);
        adder.setProgress([&](int taken, int total) {
            progress.emplace_back(taken, total);
            if (taken == c.requestedDuring)
                stop.request();
        });

        EXPECT_EQ(adder.addAll(fileFolders, fileNames), c.outcome);
        EXPECT_EQ(adder.taken(), c.stored);
        EXPECT_EQ(other.rowCount(), c.stored); // the pending batch was stored
        ASSERT_EQ(int(progress.size()), c.stored);
        for (int i = 0; i < c.stored; ++i)
            EXPECT_EQ(progress[size_t(i)], std::make_pair(i, 5));
    }
}

TEST_F(CatalogueAdderTest, ARefusalEndsTheAddWithoutTakingMoreFiles)
{
    makeFiles(5);
    openStores(); // a catalogue that holds a trigger is not opened: it comes once the stores are open
    refuseTitle(QStringLiteral("t2"));
    CatalogueBatchSink sink(store, CommitBatching(1, kNoTimeLimit));
    CatalogueAdder adder(sink, AddOptions());

    EXPECT_EQ(adder.addAll(fileFolders, fileNames), CatalogueAdder::Outcome::Refused);
    EXPECT_EQ(adder.taken(), 3);
    EXPECT_EQ(sink.storedCount(), 2);
    EXPECT_EQ(sink.refusedCount(), 1);
    EXPECT_EQ(titlesInFile(), QStringList({QStringLiteral("t0"), QStringLiteral("t1")}));
}
