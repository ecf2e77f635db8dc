#pragma once
// What each of the program's executables does first in main(), before anything opens a descriptor.

namespace ProcessStart {

// Standard input, output and error that the caller left closed are occupied by /dev/null opened for
// reading only: the descriptors the program opens itself (the event loop's, a database file) can
// never take their numbers, and a write to such a standard output fails (EBADF) where it would
// have gone into one of those files. A file-size limit (ulimit -f) no longer ends the process:
// SIGXFSZ is ignored, so the write that crosses the limit fails with EFBIG and the caller's own
// error path (rollback, removal of its temporary file, a French message) runs. SIGPIPE is ignored
// the same way: a write to a pipe whose reader went away fails with EPIPE.
void prepare();

} // namespace ProcessStart
