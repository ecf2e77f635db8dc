#pragma once
// Permission tests run as the superuser, who may read and write anything: this runs a check in a
// child process switched to the unprivileged user "nobody".

#include <QString>

#include <functional>

// The child's exit code (the check's result), or -1 when the child cannot switch to that user.
int runAsOrdinaryUser(const std::function<int()> &check);

// Runs check without the superuser's rights: in this process when it has none, else as above.
int runWithoutPrivileges(const std::function<int()> &check);

// Runs check while folder is read-only (mode 0555, its parent open to all), as an ordinary user when
// running as the superuser (who writes anywhere), then gives the folder its write bits back. The
// check's result, or -1 when no ordinary user could run it.
int runWithReadOnlyFolder(const QString &folder, const std::function<int()> &check);

// A copy of program in folder (made if needed) that any user may reach and run, for a check that
// runs it as an ordinary user: the build tree may sit where only its owner can go (a clone in
// /root, mode 700). Its helpers beside it (PROGRAM-*: trakola-cli-catalogue, trakola-cli-print) are
// copied with it. Empty when the copy cannot be made.
QString reachableCopy(const QString &program, const QString &folder);
