/* A disk that fails, for trakola-cli run under LD_PRELOAD in the tests (the program itself is not
 * changed): positioned writes and cuts of a file fail with EIO as the environment says.
 *   TRAKOLA_TEST_PWRITE_BUDGET=N   the process's positioned writes pass N bytes in all, then fail
 *   TRAKOLA_TEST_FTRUNCATE_FAILS=1 every ftruncate fails
 *   TRAKOLA_TEST_DIR_FSYNC_FAILS=1 fsync of a folder fails (that of a file works)
 *   TRAKOLA_TEST_FCHMOD_FAILS=1    every fchmod fails (EPERM)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static int set(const char *name)
{
    const char *value = getenv(name);
    return value && *value == '1';
}

static long long left_bytes = -2;

static ssize_t failing_pwrite(int fd, const void *data, size_t size, off_t offset, const char *name)
{
    ssize_t (*real)(int, const void *, size_t, off_t) =
        (ssize_t(*)(int, const void *, size_t, off_t))dlsym(RTLD_NEXT, name);
    if (left_bytes == -2) {
        const char *text = getenv("TRAKOLA_TEST_PWRITE_BUDGET");
        left_bytes = text ? atoll(text) : -1;
    }
    if (left_bytes == 0) {
        errno = EIO;
        return -1;
    }
    if (left_bytes > 0 && (long long)size > left_bytes)
        size = (size_t)left_bytes;
    const ssize_t written = real(fd, data, size, offset);
    if (left_bytes > 0 && written > 0)
        left_bytes -= written;
    return written;
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    return failing_pwrite(fd, data, size, offset, "pwrite");
}

ssize_t pwrite64(int fd, const void *data, size_t size, off_t offset)
{
    return failing_pwrite(fd, data, size, offset, "pwrite64");
}

int ftruncate(int fd, off_t length)
{
    if (set("TRAKOLA_TEST_FTRUNCATE_FAILS")) {
        errno = EIO;
        return -1;
    }
    int (*real)(int, off_t) = (int (*)(int, off_t))dlsym(RTLD_NEXT, "ftruncate");
    return real(fd, length);
}

int ftruncate64(int fd, off_t length)
{
    return ftruncate(fd, length);
}

int fsync(int fd)
{
    struct stat st;
    if (set("TRAKOLA_TEST_DIR_FSYNC_FAILS") && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return real(fd);
}

int fchmod(int fd, mode_t mode)
{
    if (set("TRAKOLA_TEST_FCHMOD_FAILS")) {
        errno = EPERM;
        return -1;
    }
    int (*real)(int, mode_t) = (int (*)(int, mode_t))dlsym(RTLD_NEXT, "fchmod");
    return real(fd, mode);
}
