// The POSIX file helper: descriptors that close themselves and never reach child processes, paths
// that the system would shorten, and reads and writes that go on after partial or interrupted calls.
#include "PosixFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Gives each test a fresh temporary folder holding one file of 20 known bytes, so that offsets and
// lengths can be checked by counting characters.
class PosixFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may rely on the
        // file being there and complete.
        ASSERT_TRUE(dir.isValid());
        path = QFile::encodeName(dir.filePath(QStringLiteral("f.bin")));
        QFile f(QFile::decodeName(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }
    // Reads the file again by its path, independently of the descriptor under test. A file that
    // cannot be opened gives an empty array.
    QByteArray fileContent() const
    {
        QFile f(QFile::decodeName(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QByteArray path;
    const QByteArray content = QByteArray("0123456789abcdefghij");
};

// F_GETFD fails on a closed number. The answer holds just until the number is reused, so the tests
// ask before anything else is opened.
bool isOpenDescriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST_F(PosixFileTest, DescriptorClosesItselfAndStaysOutOfChildProcesses)
{
    int raw = -1;
    {
        // The inner block ends the life of fd; raw keeps the bare number so that it can be
        // examined after the destructor has run.
        const PosixFile::Fd fd = PosixFile::open(path, O_RDONLY);
        ASSERT_TRUE(fd.isOpen());
        raw = fd.get();
        EXPECT_TRUE(::fcntl(raw, F_GETFD) & FD_CLOEXEC);
    }
    EXPECT_FALSE(isOpenDescriptor(raw));

    // Moving hands the descriptor over: only the last owner closes it.
    PosixFile::Fd first = PosixFile::open(path, O_RDONLY);
    raw = first.get();
    PosixFile::Fd second = std::move(first);
    // A moved-from Fd must own nothing, otherwise its destructor would close the number that
    // second now holds.
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(second.get(), raw);
    PosixFile::Fd third = PosixFile::open(path, O_RDONLY);
    const int thirdRaw = third.get();
    third = std::move(second); // third's own descriptor is closed, raw is kept
    EXPECT_FALSE(isOpenDescriptor(thirdRaw));
    EXPECT_TRUE(isOpenDescriptor(raw));
    third.reset();
    EXPECT_FALSE(isOpenDescriptor(raw));
}

TEST_F(PosixFileTest, PathsTheSystemWouldShortenAreRefused)
{
    // The second path has a zero byte after the name of the existing file. Passed on as a C string
    // it would end there and open f.bin, a file the caller did not name.
    const QByteArray cases[] = {QByteArray(), path + QByteArray(1, '\0') + ".txt"};
    for (const QByteArray &p : cases) {
        // Cleared first, so that ENOENT can come from the refused open alone and not from an
        // earlier call.
        errno = 0;
        EXPECT_FALSE(PosixFile::open(p, O_RDONLY).isOpen());
        EXPECT_EQ(errno, ENOENT);
        EXPECT_FALSE(PosixFile::status(p).has_value());
    }
    EXPECT_FALSE(PosixFile::open(path + ".missing", O_RDONLY).isOpen());
    const std::optional<struct stat> st = PosixFile::status(path);
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->st_size, content.size());
}

TEST_F(PosixFileTest, ACreatedFileGetsTheOrdinaryModeLessTheUmask)
{
    // Expected modes: 0666 less 022 is 0644, less 077 is 0600, and less 0 stays 0666.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
        const mode_t saved = ::umask(mask);
        // The mask, written in octal, makes the name differ in each round (nouveau-22, nouveau-77,
        // nouveau-0). O_EXCL would refuse a name already created.
        const QByteArray created =
            QFile::encodeName(dir.filePath(QStringLiteral("nouveau-%1").arg(mask, 0, 8)));
        const PosixFile::Fd fd = PosixFile::open(created, O_WRONLY | O_CREAT | O_EXCL);
        ::umask(saved);
        // Checked after the umask is put back: a failed ASSERT leaves the test at once and would
        // otherwise leave the changed mask to the tests that follow.
        ASSERT_TRUE(fd.isOpen()) << mask;
        struct stat st {
        };
        ASSERT_EQ(::fstat(fd.get(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << "umask " << mask;
    }
}

TEST_F(PosixFileTest, ReadAtStopsAtTheEndOfTheFile)
{
    const PosixFile::Fd fd = PosixFile::open(path, O_RDONLY);
    ASSERT_TRUE(fd.isOpen());
    struct Case {
        qint64 offset, wanted, got;
    };
    // The file has 20 bytes: 10 wanted from offset 15 give 5, and a start at or past the end gives
    // 0, which is not an error.
    const Case cases[] = {{0, 20, 20}, {5, 10, 10}, {15, 10, 5}, {20, 4, 0}, {100, 4, 0}};
    for (const Case &c : cases) {
        char buffer[32] = {};
        EXPECT_EQ(PosixFile::readAt(fd.get(), buffer, c.wanted, c.offset), c.got) << c.offset;
        EXPECT_EQ(QByteArray(buffer, int(c.got)), content.mid(int(c.offset), int(c.got))) << c.offset;
    }
    // An invalid descriptor gives -1, which keeps an error distinct from the 0 of the end of the
    // file.
    EXPECT_EQ(PosixFile::readAt(-1, nullptr, 4, 0), -1);
}

TEST_F(PosixFileTest, WriteAllAtGoesOnAfterPartialAndInterruptedWrites)
{
    const PosixFile::Fd fd = PosixFile::open(path, O_RDWR);
    ASSERT_TRUE(fd.isOpen());
    // A write function that writes one byte per call and is interrupted every third call.
    int calls = 0;
    // Calls 1 and 2 write W and X at 18 and 19, call 3 is interrupted, calls 4 and 5 write Y and Z
    // at 20 and 21. The caller must advance both the data and the offset by what was written, and
    // by nothing after EINTR.
    auto trickle = [&](int f, const char *data, qint64, qint64 offset) -> qint64 {
        if (++calls % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        return qint64(::pwrite(f, data, 1, off_t(offset)));
    };
    ASSERT_TRUE(PosixFile::writeAllAt(fd.get(), "WXYZ", 4, 18, trickle));
    // Writing 4 bytes from offset 18 replaces the last two and lengthens the file to 22.
    EXPECT_EQ(fileContent(), content.left(18) + "WXYZ");
    EXPECT_EQ(calls, 5); // four bytes, one interruption

    // No progress or an error ends the write with false.
    auto stuck = [](int, const char *, qint64, qint64) -> qint64 { return 0; };
    // A write that returns 0 must end the loop; trying again for as long as bytes remain would
    // never finish.
    EXPECT_FALSE(PosixFile::writeAllAt(fd.get(), "ab", 2, 0, stuck));
    auto full = [](int, const char *, qint64, qint64) -> qint64 {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_FALSE(PosixFile::writeAllAt(fd.get(), "ab", 2, 0, full));
    // Without a write function: pwrite itself.
    ASSERT_TRUE(PosixFile::writeAllAt(fd.get(), "ab", 2, 0));
    // Bytes 2 to 17 are the original ones, which also shows that the two failed writes above left
    // the file alone.
    EXPECT_EQ(fileContent(), "ab" + content.mid(2, 16) + "WXYZ");

    ASSERT_TRUE(PosixFile::truncate(fd.get(), 3));
    EXPECT_EQ(fileContent(), "ab2");
    EXPECT_EQ(PosixFile::status(fd.get())->st_size, 3);
}

} // namespace
