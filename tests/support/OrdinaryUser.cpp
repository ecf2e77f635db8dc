#include "OrdinaryUser.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int CannotSwitch = 77;
constexpr unsigned Nobody = 65534;
} // namespace

int runAsOrdinaryUser(const std::function<int()> &check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(CannotSwitch);
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == CannotSwitch)
        return -1;
    return WEXITSTATUS(status);
}
