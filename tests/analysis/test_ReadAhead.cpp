// Reading ahead of a walk over many files: how far the readers go, that they stop at once and keep
// no file open, and that a file changed between its hint and its turn reads as it would without
// them.
#include "Mp3Builder.h"
#include "PanelTexts.h"
#include "ReadAhead.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int entriesOf(const char *folder)
{
    return int(QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}
int openDescriptors() { return entriesOf("/proc/self/fd"); }
int threads() { return entriesOf("/proc/self/task"); }

QStringList shown(const PanelTexts &t)
{
    return {t.tailleFichier, QString::number(t.fileLength), t.taille2, t.duree2, t.mpg, t.bitFrame, t.hzSon,
            t.crc2, t.copyright2, t.original2, t.emphasis2, t.titre, t.artiste, t.album, t.annee,
            t.commentaire, t.genreText, t.genreNum, t.problem};
}

class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // count MP3 files of 20 kB, each with its own tag, a frame header at 0.
    QStringList makeFiles(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QStringLiteral("%1.mp3").arg(i, 4, 10, QLatin1Char('0')));
            Id3v1Fields tag;
            tag.title = "Titre " + QByteArray::number(i);
            EXPECT_TRUE(Mp3Builder(20000).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(path));
            paths.append(path);
        }
        return paths;
    }

    QTemporaryDir dir;
};

TEST_F(ReadAheadTest, ReadersStayWithinTheirWindowAheadOfTheLoopAndFollowIt)
{
    const QStringList paths = makeFiles(200);
    const int descriptorsBefore = openDescriptors();
    ReadAhead ahead(paths, 2);
    ASSERT_EQ(ahead.readers(), 2);
    const int window = ahead.window();
    ASSERT_GT(window, 0);
    ASSERT_LT(2 * window, paths.size());

    // File 0 is the loop's own: the readers prepare the window after it, and no more.
    ahead.reached(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ahead.prepared() == window; }, 10000));
    // Waiting for room, they hold no file open.
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    EXPECT_EQ(ahead.prepared(), window);

    // The loop jumps to the end of the window: the readers take up the files after it.
    ahead.reached(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ahead.prepared() == 2 * window; }, 10000));
    // Near the end of the list, they go up to its last file and end.
    ahead.reached(int(paths.size()) - 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ahead.prepared() == 2 * window + 1; }, 10000));
    ahead.stop();
    EXPECT_EQ(ahead.prepared(), 2 * window + 1);
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

TEST_F(ReadAheadTest, StopEndsEveryReaderAtOnceAndLeavesNoFileOpen)
{
    // A long list (one folder's files many times over) so that the readers are still at work when
    // the stop comes.
    const QStringList files = makeFiles(50);
    QStringList paths;
    for (int round = 0; round < 200; ++round)
        paths += files;
    const int descriptorsBefore = openDescriptors();
    const int threadsBefore = threads();

    struct Case {
        const char *when;
        bool waitForFullWindow;
    };
    for (const Case &c : {Case{"at work", false}, Case{"waiting for room", true}}) {
        SCOPED_TRACE(c.when);
        ReadAhead ahead(paths, ReadAhead::MaxReaders);
        EXPECT_EQ(threads(), threadsBefore + ReadAhead::MaxReaders);
        ahead.reached(0);
        if (c.waitForFullWindow) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return ahead.prepared() == ahead.window(); }, 10000));
        }
        ahead.stop();
        const int prepared = ahead.prepared();
        EXPECT_LE(prepared, ahead.window());
        EXPECT_EQ(threads(), threadsBefore);
        EXPECT_EQ(openDescriptors(), descriptorsBefore);
        // The loop going on after the stop starts nothing again.
        ahead.reached(1000);
        EXPECT_EQ(threads(), threadsBefore);
        EXPECT_EQ(ahead.prepared(), prepared);
    }
    {
        // Leaving the scope stops the readers as well.
        ReadAhead ahead(paths, 3);
        ahead.reached(0);
    }
    EXPECT_EQ(threads(), threadsBefore);
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

TEST_F(ReadAheadTest, NoReaderForAListOfOneOrAskedForNone)
{
    const QStringList paths = makeFiles(3);
    const int threadsBefore = threads();
    struct Case {
        QStringList paths;
        int readers;
        int expected;
    };
    for (const Case &c : {Case{paths.mid(0, 1), 4, 0}, Case{{}, 4, 0}, Case{paths, 0, 0}, Case{paths, -3, 0},
                          Case{paths, 1000, ReadAhead::MaxReaders}}) {
        SCOPED_TRACE(c.readers);
        ReadAhead ahead(c.paths, c.readers);
        EXPECT_EQ(ahead.readers(), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(threads(), threadsBefore);
        }
    }
    // Chosen from the device: at least one reader, never beyond the cap, for any file system.
    for (const QString &path : {paths.first(), QStringLiteral("/proc/self/status"), dir.filePath("absent")}) {
        SCOPED_TRACE(path.toStdString());
        const int readers = ReadAhead::readersFor(path);
        EXPECT_GE(readers, 1);
        EXPECT_LE(readers, ReadAhead::MaxReaders);
    }
}

// A file changed after the readers went through it: the loop's own read sees it as it now is,
// exactly as without reading ahead.
TEST_F(ReadAheadTest, AFileChangedBetweenItsHintAndItsTurnReadsAsWithoutReadingAhead)
{
    struct Case {
        const char *change;
        std::function<void(const QString &)> apply;
    };
    const Case cases[] = {
        {"removed", [](const QString &p) { ASSERT_TRUE(QFile::remove(p)); }},
        {"replaced by a folder", [](const QString &p) { ASSERT_TRUE(QFile::remove(p)); ASSERT_TRUE(QDir().mkdir(p)); }},
        {"emptied", [](const QString &p) { ASSERT_TRUE(writeBytes(p, QByteArray())); }},
        {"cut short", [](const QString &p) { ASSERT_TRUE(writeBytes(p, QByteArray("\xFF\xFB\x90\x64", 4))); }},
        {"rewritten with another tag", [](const QString &p) {
             Id3v1Fields tag;
             tag.title = "Autre titre";
             ASSERT_TRUE(Mp3Builder(9000).id3v1(tag).writeTo(p));
         }},
    };
    const QStringList paths = makeFiles(4);
    const QString &changed = paths.at(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        const QStringList before = shown(panelTextsFor(changed));
        ReadAhead ahead(paths, 1);
        ahead.reached(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ahead.prepared() == 3; }, 10000));
        c.apply(changed);
        const QStringList duringWalk = shown(panelTextsFor(changed));
        ahead.stop();
        EXPECT_EQ(duringWalk, shown(panelTextsFor(changed)));
        EXPECT_NE(duringWalk, before);
        // Back to the file as made, for the next case.
        QDir(changed).removeRecursively();
        QFile::remove(changed);
        Id3v1Fields tag;
        tag.title = "Titre 2";
        ASSERT_TRUE(Mp3Builder(20000).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(changed));
    }
}

} // namespace
