#pragma once
// Permission tests run as the superuser, who may read and write anything: this runs a check in a
// child process switched to the unprivileged user "nobody".

#include <functional>

// The child's exit code (the check's result), or -1 when the child cannot switch to that user.
int runAsOrdinaryUser(const std::function<int()> &check);
