#pragma once
// What each of the program's executables does first in main(), before anything opens a descriptor.

#include <sys/types.h>

namespace ProcessStart
{

// Standard input, output and error that the caller left closed are occupied by /dev/null opened for
// reading only: the descriptors the program opens itself (the event loop's, a database file) can
// never take their numbers, and a write to such a standard output fails (EBADF) where it would
// have gone into one of those files. A file-size limit (ulimit -f) no longer ends the process:
// SIGXFSZ is ignored, so the write that crosses the limit fails with EFBIG and the caller's own
// error path (rollback, removal of its temporary file, a French message) runs. SIGPIPE is ignored
// the same way: a write to a pipe whose reader went away fails with EPIPE. Ctrl-C, SIGTERM and
// SIGHUP remove the hidden files of writes under way before they end the process (SiblingFile).
void prepare();

// The file-creation mask (umask) the process started with, read once (prepare() reads it, before
// any thread runs) and never changed: reading the mask through umask() sets it for a moment, and a
// file another thread makes in that moment would get the wrong permissions.
mode_t fileCreationMask();

} // namespace ProcessStart
