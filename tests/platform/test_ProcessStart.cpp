// What every executable does first: closed standard streams occupied, SIGXFSZ ignored. Checked in a
// child process, whose descriptors and signals the test may spoil.
#include "ChildProcess.h"
#include "ProcessStart.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

// Bit i set when the check of standard stream i failed.
int closedStreamsTakeNoNewFile(const std::vector<int> &closed)
{
    for (int fd : closed)
        ::close(fd);
    ProcessStart::prepare();
    // What the program opens next never takes a standard number.
    const int next = ::open("/dev/null", O_RDONLY);
    int failures = next <= STDERR_FILENO ? 0x10 : 0;
    for (int fd : closed) {
        errno = 0;
        const bool refused = ::write(fd, "x", 1) < 0 && errno == EBADF;
        if (::fcntl(fd, F_GETFD) == -1 || !refused)
            failures |= 1 << fd;
    }
    return failures;
}

} // namespace

TEST(ProcessStart, ClosedStandardStreamsAreOccupiedAndRefuseWrites)
{
    const std::vector<std::vector<int>> cases = {{STDOUT_FILENO},
                                                 {STDIN_FILENO, STDOUT_FILENO},
                                                 {STDERR_FILENO},
                                                 {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}};
    for (const std::vector<int> &closed : cases) {
        const int result = runInChild([&] { return closedStreamsTakeNoNewFile(closed); }, 60);
        EXPECT_EQ(result, 0) << "closed: " << ::testing::PrintToString(closed);
    }
}

TEST(ProcessStart, AWriteBeyondTheFileSizeLimitFailsInsteadOfEndingTheProcess)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("limite.bin")));
    const int result = runInChild(
        [&] {
            ::signal(SIGXFSZ, SIG_DFL);
            ProcessStart::prepare();
            const struct rlimit limit = {4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const QByteArray bytes(8192, 'x');
            const ssize_t first = ::write(fd, bytes.constData(), 8192); // stops at the limit
            errno = 0;
            const ssize_t second = ::write(fd, bytes.constData(), 1);
            return first == 4096 && second < 0 && errno == EFBIG ? 0 : 1;
        },
        60);
    EXPECT_EQ(result, 0) << "-1: ended by SIGXFSZ";
}
