#include "ProcessStart.h"

#include "SiblingFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ProcessStart
{

namespace
{

// The mask from /proc/self/status, which reading leaves as it is; through umask() only where the
// system does not show it there (read at start-up, before any other thread).
mode_t readMask()
{
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        std::optional<mode_t> mask;
        while (!mask && std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "Umask:", 6) != 0)
                continue;
            char *end = nullptr;
            const unsigned long value = std::strtoul(line + 6, &end, 8);
            if (end != line + 6 && value <= 0777)
                mask = mode_t(value);
        }
        std::fclose(status);
        if (mask)
            return *mask;
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

mode_t fileCreationMask()
{
    static const mode_t mask = readMask();
    return mask;
}

void prepare()
{
    fileCreationMask();
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower descriptors are open by now, so this one takes number fd.
        const int null = ::open("/dev/null", O_RDONLY | O_NOCTTY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader that goes away (`| head -1`) is an output that could not be written: the write
    // fails with EPIPE and the command says so and ends with 1, rather than being killed.
    std::signal(SIGPIPE, SIG_IGN);
    SiblingFile::removeOnTerminationSignals();
}

} // namespace ProcessStart
