/*
 * Runs FileListWalk over a list held in memory and checks the exact order of its calls. The list,
 * the hooks and the act all write into one log, so a selection, a yield and an act can be compared
 * by position. A test steers a walk from onYield, which gets the number of each yield and can
 * raise the stop flag or shorten the list at that point. watchReadAhead has to be called before
 * run, so that the walk's reader is kept and can be looked at afterwards. The stop flag and the
 * yield count outlive a walk, so tests that stop several walks reset both each time.
 */
#include "FileListAccess.h"
#include "FileListWalk.h"
#include "PanelTexts.h"
#include "ReadAhead.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// A file list that writes down every call the walk makes, with the hooks' calls, in one log.
class LoggedList : public FileListAccess
{
public:
    explicit LoggedList(int count)
    {
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("%1.mp3").arg(i));
    }
    QStringList names;
    QStringList log;
    // No entry is selected at first, and fullPathAt turns -1 into an empty path.
    int current = -1;

    int fileCount() const override { return int(names.size()); }
    QString fileNameAt(int index) const override { return names.value(index); }
    QString fullPathAt(int index) const override
    {
        // The range is checked because at() must not be given an index outside the list, and the
        // list can shrink during a walk.
        return index >= 0 && index < names.size() ? QStringLiteral("/nowhere/") + names.at(index) : QString();
    }
    void selectFile(int index) override
    {
        // Besides the log line, the index is kept so that the act can write down which entry was
        // selected when it ran.
        log.append(QStringLiteral("select %1").arg(index));
        current = index;
    }
    QString currentPath() const override { return fullPathAt(current); }
    PanelTexts currentPanelTexts() const override { return PanelTexts(); }
    void beginQuietWalk() override { log.append(QStringLiteral("begin quiet")); }
    void endQuietWalk() override { log.append(QStringLiteral("end quiet")); }
};

class WalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The yield is logged before onYield runs, and the count goes up first, so the first yield
        // is number 1. Yields are counted only while onYield is set.
        hooks.yield = [this] {
            list.log.append(QStringLiteral("yield"));
            if (onYield)
                onYield(++yields);
        };
        // The question leaves no line in the log; its place is known only from the yields around
        // it.
        hooks.keepGoing = [this] { return !stop; };
        hooks.progress = [this](int taken, int total) {
            list.log.append(QStringLiteral("progress %1/%2").arg(taken).arg(total));
        };
    }
    // Every walk of these tests reads ahead with one reader started at once, kept here to be looked at.
    void watchReadAhead(FileListWalk &walk)
    {
        // The reader's function accepts every path without opening it, so the made-up paths do no
        // harm. The fixture shares ownership of the reader, which keeps it alive for the checks
        // made after the walk.
        walk.setReadAhead([this](const QStringList &paths) {
            readAheadPaths = paths;
            ahead = std::make_shared<ReadAhead>(paths, 1, ReadAhead::Start::Now,
                                                [](const QString &) { return true; });
            return ahead;
        });
    }
    FileListWalk::Act logAct(std::function<bool(int)> then = {})
    {
        return [this, then](int index) {
            list.log.append(QStringLiteral("act %1 current %2").arg(index).arg(list.current));
            // Once true this stays true: one act that finds the reader running is enough.
            runningDuringAct = runningDuringAct || (ahead && ahead->running());
            return then ? then(index) : true;
        };
    }
    QStringList selections() const { return list.log.filter(QStringLiteral("select ")); }

    LoggedList list{3};
    FileListWalk::Hooks hooks;
    bool stop = false;
    int yields = 0;
    std::function<void(int yieldNumber)> onYield;
    QStringList readAheadPaths;
    std::shared_ptr<ReadAhead> ahead;
    bool runningDuringAct = false;
};

TEST_F(WalkTest, EachEntryYieldsAsksReportsYieldsThenIsSelectedAndActedOn)
{
    FileListWalk walk(list);
    watchReadAhead(walk);
    EXPECT_EQ(walk.run(logAct(), hooks), FileListWalk::End::Done);
    QStringList expected;
    // Each entry leaves five lines. Progress counts the entries taken before this one, so it runs
    // from 0/3 to 2/3, and the act must find its own entry selected.
    for (int i = 0; i < 3; ++i)
        expected << "yield" << QStringLiteral("progress %1/3").arg(i) << "yield"
                 << QStringLiteral("select %1").arg(i) << QStringLiteral("act %1 current %1").arg(i);
    EXPECT_EQ(list.log, expected);
    EXPECT_EQ(walk.walked(), 3);
    EXPECT_EQ(readAheadPaths, (QStringList{"/nowhere/0.mp3", "/nowhere/1.mp3", "/nowhere/2.mp3"}));
    EXPECT_TRUE(runningDuringAct);
    EXPECT_TRUE(ahead->stopped());
}

TEST_F(WalkTest, WithoutHooksOnlySelectsAndActs)
{
    FileListWalk walk(list);
    watchReadAhead(walk);
    EXPECT_EQ(walk.run(logAct()), FileListWalk::End::Done);
    EXPECT_EQ(list.log, (QStringList{"select 0", "act 0 current 0", "select 1", "act 1 current 1", "select 2",
                                     "act 2 current 2"}));
}

TEST_F(WalkTest, FirstAtEndTakesTheFirstEntryLastAndReadsAheadInThatOrder)
{
    struct Case {
        int count;
        QStringList selections;
    };
    const Case cases[] = {{3, {"select 1", "select 2", "select 0"}}, {1, {"select 0"}}, {0, {}}};
    for (const Case &c : cases) {
        list = LoggedList(c.count);
        // Dropping the previous reader makes sure that the checks below see one made for this
        // case, even for the empty list.
        ahead.reset();
        FileListWalk walk(list, FileListWalk::Order::FirstAtEnd);
        watchReadAhead(walk);
        EXPECT_EQ(walk.run(logAct()), FileListWalk::End::Done);
        EXPECT_EQ(selections(), c.selections) << c.count;
        QStringList paths;
        // Seven characters, the length of "select ", are cut off to leave the index: "select 2"
        // gives /nowhere/2.mp3. The paths must come in the order of the walk, with entry 0 last.
        for (const QString &s : c.selections)
            paths << QStringLiteral("/nowhere/%1.mp3").arg(s.mid(7));
        EXPECT_EQ(readAheadPaths, paths) << c.count;
        ASSERT_TRUE(ahead) << c.count;
        EXPECT_TRUE(ahead->stopped()) << c.count;
    }
}

TEST_F(WalkTest, AnEmptyListNeitherSelectsNorActsNorYields)
{
    list = LoggedList(0);
    FileListWalk walk(list);
    watchReadAhead(walk);
    EXPECT_EQ(walk.run(logAct(), hooks), FileListWalk::End::Done);
    // The hooks are set here, so an empty log also means that no progress was reported.
    EXPECT_TRUE(list.log.isEmpty()) << list.log.join(", ").toStdString();
    EXPECT_EQ(walk.walked(), 0);
    EXPECT_TRUE(ahead->stopped());
}

TEST_F(WalkTest, AStopIsSeenBeforeTheNextEntryAndEveryEntryTakenIsActedOn)
{
    // The yields of entry k are numbers 2k+1 (before the question) and 2k+2 (after the progress).
    struct Case {
        int stopAtYield;
        int taken;
    };
    // A stop at yield 1 comes before the question for entry 0, so nothing is taken. At yield 2
    // entry 0 is already taken and still gets its act; the stop is seen at the next question.
    // Yield 6 belongs to the last entry, no question follows it, and the walk counts as Done.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {6, 3}};
    for (const Case &c : cases) {
        list = LoggedList(3);
        stop = false;
        yields = 0;
        // The flag is only ever raised here, so later yields cannot take a stop back.
        onYield = [&](int number) { stop = stop || number == c.stopAtYield; };
        FileListWalk walk(list);
        watchReadAhead(walk);
        const FileListWalk::End end = walk.run(logAct(), hooks);
        EXPECT_EQ(end, c.taken == 3 ? FileListWalk::End::Done : FileListWalk::End::Stopped) << c.stopAtYield;
        EXPECT_EQ(walk.walked(), c.taken) << c.stopAtYield;
        EXPECT_EQ(selections().size(), c.taken) << c.stopAtYield;
        EXPECT_EQ(list.log.filter("act ").size(), c.taken) << c.stopAtYield;
        EXPECT_TRUE(ahead->stopped()) << c.stopAtYield;
        if (c.taken < 3) {
            EXPECT_FALSE(list.log.last().startsWith("select")) << "stopped after a selection without its act";
        }
    }
}

TEST_F(WalkTest, AnActThatSaysNoEndsTheWalkThere)
{
    FileListWalk walk(list);
    watchReadAhead(walk);
    EXPECT_EQ(walk.run(logAct([](int index) { return index != 1; }), hooks), FileListWalk::End::Ended);
    EXPECT_EQ(selections(), (QStringList{"select 0", "select 1"}));
    // The entry whose act said no is counted too: entries 0 and 1 make 2.
    EXPECT_EQ(walk.walked(), 2);
    EXPECT_EQ(list.log.last(), "act 1 current 1");
    EXPECT_TRUE(ahead->stopped());
}

TEST_F(WalkTest, AQuietWalkIsOneFromBeforeTheFirstEntryToAfterTheLastWhateverEndsIt)
{
    // Done, stopped before the second entry, ended by the act on the first one.
    struct Case {
        const char *name;
        int stopAtYield;
        bool actSaysNo;
        FileListWalk::End end;
    };
    // Yields count from 1, so 0 means no stop. Yield 3 comes just before the question for entry 1,
    // which leaves entry 0 as the only one acted on.
    const Case cases[] = {{"Done", 0, false, FileListWalk::End::Done},
                          {"Stopped", 3, false, FileListWalk::End::Stopped},
                          {"Ended", 0, true, FileListWalk::End::Ended}};
    for (const Case &c : cases) {
        list = LoggedList(3);
        stop = false;
        yields = 0;
        onYield = [&](int number) { stop = stop || number == c.stopAtYield; };
        FileListWalk walk(list);
        walk.setQuiet(true);
        watchReadAhead(walk);
        EXPECT_EQ(walk.run(logAct([&](int) { return !c.actSaysNo; }), hooks), c.end) << c.name;
        EXPECT_EQ(list.log.first(), "begin quiet") << c.name;
        EXPECT_EQ(list.log.last(), "end quiet") << c.name;
        // Two lines, the first and the last, mean one begin and one end, with neither repeated
        // between entries.
        EXPECT_EQ(list.log.filter("quiet").size(), 2) << c.name;
        EXPECT_EQ(list.log.filter("act ").size(), c.end == FileListWalk::End::Stopped ? 1
                                                  : c.actSaysNo                       ? 1
                                                                                      : 3)
            << c.name;
    }
    list = LoggedList(2);
    FileListWalk loud(list);
    watchReadAhead(loud);
    loud.run(logAct(), hooks);
    EXPECT_TRUE(list.log.filter("quiet").isEmpty()) << "a walk is not quiet unless asked";
}

TEST_F(WalkTest, AListThatLosesEntriesMeanwhileEndsAtItsNewEnd)
{
    list = LoggedList(5);
    // Entry 1 is still there after the cut from five names to two, so it is taken. The walk then
    // finds no entry 2 and finishes as Done, not as Stopped.
    onYield = [&](int number) {
        if (number == 3) // before entry 1: the list keeps two entries
            list.names = list.names.mid(0, 2);
    };
    FileListWalk walk(list);
    watchReadAhead(walk);
    EXPECT_EQ(walk.run(logAct(), hooks), FileListWalk::End::Done);
    EXPECT_EQ(selections(), (QStringList{"select 0", "select 1"}));
    EXPECT_TRUE(ahead->stopped());
}

} // namespace
