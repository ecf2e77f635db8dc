#pragma once
// Runs a check in a child process (fork), for checks whose failure is a hang or the end of the
// process: reading a FIFO that never gets a writer, allocating far more than a limit allows.

#include <QtGlobal>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

// The check's result (its exit code, 0 to 255), or -1 when the child ended by a signal: among
// them the alarm that ends a child still running after alarmSeconds, and the abort of an
// allocation refused by the memory limit (extraMemory bytes more than the child holds at its
// start; 0: no limit).
inline int runInChild(const std::function<int()> &check, unsigned alarmSeconds = 120, qint64 extraMemory = 0)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -2;
    if (pid == 0) {
        std::signal(SIGALRM, SIG_DFL);
        ::alarm(alarmSeconds);
        if (extraMemory > 0) {
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(extraMemory);
            const struct rlimit r = {limit, limit};
            ::setrlimit(RLIMIT_AS, &r);
        }
        ::_exit(check() & 0xff);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
