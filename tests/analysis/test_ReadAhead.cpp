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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

int entriesOf(const char *folder)
{
    return int(QDir(QString::fromLatin1(folder))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}
int openDescriptors()
{
    return entriesOf("/proc/self/fd");
}
int threads()
{
    return entriesOf("/proc/self/task");
}

// Puts path's bytes out of memory: written to the disk, then dropped from the page cache. The file
// is read whole first, which waits for any read of it still under way (those pages could not be
// dropped). False where the file system refuses.
bool evict(const QString &path)
{
    QFile whole(path);
    if (!whole.open(QIODevice::ReadOnly))
        return false;
    whole.readAll();
    return ::fdatasync(whole.handle()) == 0 &&
           ::posix_fadvise(whole.handle(), 0, 0, POSIX_FADV_DONTNEED) == 0;
}

QStringList shown(const PanelTexts &t)
{
    return {t.tailleFichier, QString::number(t.fileLength),
            t.taille2,       t.duree2,
            t.mpg,           t.bitFrame,
            t.hzSon,         t.crc2,
            t.copyright2,    t.original2,
            t.emphasis2,     t.titre,
            t.artiste,       t.album,
            t.annee,         t.commentaire,
            t.genreText,     t.genreNum,
            t.problem};
}

class ReadAheadTest : public ::testing::Test
{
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
            EXPECT_TRUE(
                Mp3Builder(20000).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(path));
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
    ReadAhead ahead(paths, 2, ReadAhead::Start::Now);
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
        ReadAhead ahead(paths, ReadAhead::MaxReaders, ReadAhead::Start::Now);
        EXPECT_EQ(threads(), threadsBefore);
        ahead.reached(0);
        EXPECT_EQ(threads(), threadsBefore + ReadAhead::MaxReaders);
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
        ReadAhead ahead(paths, 3, ReadAhead::Start::Now);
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
        ReadAhead ahead(c.paths, c.readers, ReadAhead::Start::Now);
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
        {"replaced by a folder",
         [](const QString &p) {
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QDir().mkdir(p));
         }},
        {"emptied", [](const QString &p) { ASSERT_TRUE(writeBytes(p, QByteArray())); }},
        {"cut short",
         [](const QString &p) { ASSERT_TRUE(writeBytes(p, QByteArray("\xFF\xFB\x90\x64", 4))); }},
        {"rewritten with another tag",
         [](const QString &p) {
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
        ReadAhead ahead(paths, 1, ReadAhead::Start::Now);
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
        ASSERT_TRUE(
            Mp3Builder(20000).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(changed));
    }
}

// Files in memory, or not files, are not cold. A file just put out of memory is: asking starts its
// reading, and the system sometimes keeps a page or reads it back before the question, so a few
// tries.
TEST_F(ReadAheadTest, AFileOutOfMemoryIsColdAndOnlyThen)
{
    const QStringList paths = makeFiles(2);
    for (const QString &path :
         {paths.first(), dir.filePath("absent"), dir.path(), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ReadAhead::isCold(path));
    }
    bool seenCold = false;
    for (int attempt = 0; attempt < 10 && !seenCold; ++attempt) {
        if (!evict(paths.at(1)))
            GTEST_SKIP() << "this file system does not let the test put a file out of memory";
        seenCold = ReadAhead::isCold(paths.at(1));
    }
    if (!seenCold)
        GTEST_SKIP() << "this file system keeps the files in memory (tmpfs)";
    panelTextsFor(paths.at(1));
    EXPECT_FALSE(ReadAhead::isCold(paths.at(1)));
}

// A walk over files in memory starts no reader at all; the first file found out of memory, at one
// of the probes, starts them.
TEST_F(ReadAheadTest, ReadersStartOnlyOnceTheWalkMeetsAFileOutOfMemory)
{
    const QStringList paths = makeFiles(3 * ReadAhead::ProbeEvery);
    const int threadsBefore = threads();
    struct Case {
        const char *name;
        int cold;         // the file out of memory, -1: none
        int startsAtFile; // the file whose turn starts the readers, -1: never
    };
    const Case cases[] = {
        {"all in memory", -1, -1},
        {"the second file out of memory", 1, 0},
        {"a file out of memory after the first probe", ReadAhead::ProbeEvery + 1, ReadAhead::ProbeEvery},
        // Between two probes a file is not asked about.
        {"a file between probes", 5, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        const auto probe = [&](const QString &path) {
            asked.append(path);
            return c.cold >= 0 && path == paths.at(c.cold);
        };
        ReadAhead ahead(paths, 3, ReadAhead::Start::WhenCold, probe);
        int startedAt = -1;
        for (int i = 0; i < paths.size() && startedAt < 0; ++i) {
            ahead.reached(i);
            if (ahead.running())
                startedAt = i;
            else
                EXPECT_EQ(threads(), threadsBefore);
        }
        EXPECT_EQ(startedAt, c.startsAtFile);
        // Only the file after each probed turn is asked about, once.
        for (int i = 0; i < asked.size(); ++i)
            EXPECT_EQ(asked.at(i), paths.at(i * ReadAhead::ProbeEvery + 1));
        if (startedAt >= 0) {
            // The readers take up the files after the one being taken.
            const int expected = std::min(ahead.window(), int(paths.size()) - 1 - startedAt);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ahead.prepared() == expected; }, 10000));
        } else {
            EXPECT_EQ(asked.size(), (paths.size() - 2) / ReadAhead::ProbeEvery + 1);
        }
        ahead.stop();
        EXPECT_EQ(threads(), threadsBefore);
    }
}

// A walk that reads its files itself answers the question with its own reads: it is asked at the
// first file and every ProbeEvery files, a file it could not read passes the question on to the
// next, and the first file found out of memory starts the readers on the files after it. No file is
// probed besides.
TEST_F(ReadAheadTest, AWalkThatTellsStartsTheReadersAtTheFirstFileItFindsOutOfMemory)
{
    const QStringList paths = makeFiles(3 * ReadAhead::ProbeEvery);
    QList<QByteArray> names;
    for (const QString &p : paths)
        names.append(QFile::encodeName(p));
    const int every = ReadAhead::ProbeEvery;
    struct Case {
        const char *name;
        int cold;         // the file out of memory, -1: none
        int unread;       // a file the walk could not read, -1: none
        int startsAtFile; // -1: never
        QList<int> asked; // the files the walk is asked about
    };
    const Case cases[] = {
        {"all in memory", -1, -1, -1, {0, every, 2 * every}},
        {"the first file out of memory", 0, -1, 0, {0}},
        {"a file between questions", 5, -1, -1, {0, every, 2 * every}},
        {"the file asked about out of memory", every, -1, every, {0, every}},
        {"an unread file passes the question on", every + 1, every, every + 1, {0, every, every + 1}},
    };
    const int threadsBefore = threads();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReadAhead ahead(
            int(names.size()), [&names](int index) { return names.at(index); }, 3,
            ReadAhead::Start::WhenTold);
        QList<int> asked;
        int startedAt = -1;
        for (int i = 0; i < names.size() && startedAt < 0; ++i) {
            ahead.reached(i);
            if (ahead.asking()) {
                asked.append(i);
                if (i != c.unread)
                    ahead.told(i != c.cold);
            }
            if (ahead.running())
                startedAt = i;
            else
                EXPECT_EQ(threads(), threadsBefore);
        }
        EXPECT_EQ(startedAt, c.startsAtFile);
        EXPECT_EQ(asked, c.asked);
        if (startedAt >= 0) {
            const int expected = std::min(ahead.window(), int(names.size()) - 1 - startedAt);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ahead.prepared() == expected; }, 10000));
        }
        ahead.stop();
        EXPECT_EQ(threads(), threadsBefore);
    }
}

} // namespace
