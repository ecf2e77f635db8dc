// The hidden file beside a target: its permissions come from the user's file-creation mask, read
// without ever changing the mask another thread may be making a file under.

#include "ProcessStart.h"
#include "SiblingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// The mask as the system shows it, read without setting it.
int maskShown()
{
    FILE *status = std::fopen("/proc/self/status", "re");
    if (!status)
        return -1;
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
        found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    return found ? int(mask) : -1;
}

TEST(SiblingFile, GetsTheUsersPermissionsAndLeavesTheMaskAsItIs)
{
    const int mask = maskShown();
    if (mask < 0)
        GTEST_SKIP() << "the system does not show the file-creation mask in /proc/self/status";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One thread watches the mask while this one makes hidden files: the mask must never move.
    std::atomic<bool> done{false};
    std::atomic<int> otherMaskSeen{-1};
    std::thread watcher([&] {
        while (!done.load())
            if (const int now = maskShown(); now != mask)
                otherMaskSeen.store(now);
    });
    bool allMade = true;
    for (int i = 0; i < 3000 && otherMaskSeen.load() < 0; ++i) {
        SiblingFile sibling(dir.filePath(QStringLiteral("cible.txt")));
        allMade = allMade && sibling.isMade();
        if (i == 0) {
            struct stat st {
            };
            ASSERT_EQ(::stat(sibling.path().constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~mode_t(mask));
        }
    }
    done.store(true);
    watcher.join();
    EXPECT_TRUE(allMade);
    EXPECT_EQ(otherMaskSeen.load(), -1) << "the mask was changed to " << std::oct << otherMaskSeen.load();
    EXPECT_EQ(int(ProcessStart::fileCreationMask()), mask);
}

// A scratch folder goes with the files still in it, when it goes and when a signal ends the process.
TEST(ScratchFolder, GoesWithWhatItHoldsAtItsEndAndOnATerminationSignal)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const auto fileIn = [](const QByteArray &scratch) {
        FILE *f = std::fopen((scratch + "/tmp.reste").constData(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    };
    QByteArray made;
    {
        const ScratchFolder scratch(folder);
        ASSERT_TRUE(scratch.isMade());
        made = scratch.path();
        EXPECT_TRUE(made.startsWith(folder + "/.trakola-"));
        fileIn(made);
    }
    EXPECT_NE(::access(made.constData(), F_OK), 0) << "the folder and its file are gone";

    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t child = ::fork();
        if (child == 0) {
            SiblingFile::removeOnTerminationSignals();
            const ScratchFolder scratch(folder);
            FILE *f = std::fopen((scratch.path() + "/tmp.reste").constData(), "w");
            if (f)
                std::fclose(f);
            ::raise(signal);
            ::_exit(0); // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended by the signal " << signal;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << "signal " << signal;
    }
}

} // namespace
