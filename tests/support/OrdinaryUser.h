#pragma once
// Permission tests run as the superuser, who may read and write anything: this runs a check in a
// child process switched to the unprivileged user "nobody".

#include <QString>

#include <functional>

// The child's exit code (the check's result), or -1 when the child cannot switch to that user.
int runAsOrdinaryUser(const std::function<int()> &check);

// Runs check while folder is read-only (mode 0555, its parent open to all), as an ordinary user when
// running as the superuser (who writes anywhere), then gives the folder its write bits back. The
// check's result, or -1 when no ordinary user could run it.
int runWithReadOnlyFolder(const QString &folder, const std::function<int()> &check);
