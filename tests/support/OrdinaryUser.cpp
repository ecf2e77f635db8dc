/*
 * Runs checks without superuser rights: under root, a forked child drops its ids and returns the
 * result as its exit code; otherwise the check runs directly in the caller. Memory changed by a
 * forked check never reaches the caller. The program copy is prepared beforehand, so that such a
 * child can execute it.
 */
#include "OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Reserved exit code: a check returning 77 in the child is reported as -1.
constexpr int CannotSwitch = 77;
constexpr unsigned Nobody = 65534;
} // namespace

int runAsOrdinaryUser(const std::function<int()> &check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Group first: once the user id is dropped, the process may no longer change its group.
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(CannotSwitch);
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == CannotSwitch)
        return -1;
    // Only the low eight bits survive, so a check returning 256 reads as 0.
    return WEXITSTATUS(status);
}

int runWithReadOnlyFolder(const QString &folder, const std::function<int()> &check)
{
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray parent = QFile::encodeName(QFileInfo(folder).absolutePath());
    if (::chmod(path.constData(), 0555) != 0 || ::chmod(parent.constData(), 0755) != 0)
        return -1;
    const int result = runWithoutPrivileges(check);
    ::chmod(path.constData(), 0755);
    return result;
}

int runWithoutPrivileges(const std::function<int()> &check)
{
    return ::geteuid() != 0 ? check() : runAsOrdinaryUser(check);
}

QString reachableCopy(const QString &program, const QString &folder)
{
    const QFileInfo original(program);
    const QString copy = QDir(folder).filePath(original.fileName());
    const QByteArray encoded = QFile::encodeName(folder);
    if (!QDir().mkpath(folder) || ::chmod(encoded.constData(), 0755) != 0)
        return QString();
    const QStringList helpers = original.dir().entryList({original.fileName() + QStringLiteral("-*")},
                                                         QDir::Files | QDir::Executable);
    for (const QString &name : QStringList{original.fileName()} + helpers) {
        const QString target = QDir(folder).filePath(name);
        // QFile::copy refuses to overwrite an existing file.
        QFile::remove(target);
        if (!QFile::copy(original.dir().filePath(name), target) ||
            ::chmod(QFile::encodeName(target).constData(), 0755) != 0)
            return QString();
    }
    // Every folder above it must let others through.
    for (QDir up(folder); up.cdUp() && !up.isRoot();) {
        // For /tmp/a/b this tests /tmp/a and /tmp; b already has mode 0755.
        const QFileInfo info(up.path());
        if (!info.permissions().testFlag(QFileDevice::ExeOther))
            return QString();
    }
    return copy;
}
