#pragma once
// A copy of the catalogue file, byte for byte, that is always a whole, consistent catalogue: the
// bytes are read under one read transaction of the source (another program adding rows at the same
// time waits for the copy, or the copy for it), into a new file beside the destination, which then
// takes the destination's name in one step (see GuardedFile: never over the catalogue itself, a
// folder or a device). A failed copy leaves nothing behind and an existing destination as it was;
// the source is only read.
//
// A file that another program put in write-ahead-log mode may hold committed rows in its log, not
// in the file yet: such a file is copied through SQLite instead (VACUUM INTO the new file), which
// reads every committed row; that copy has the same rows, in a file of its own layout with a
// rollback journal.
//
// Failures carry the code a user of the desktop's file copy knows ("ERREUR N° 3"), and a French
// reason for the command-line tool.

#include <QString>

namespace CatalogueCopy
{

enum Code : int {
    Done = 0,
    SourceMissing = 2, // the catalogue file is not there
    FolderMissing = 3, // the destination's folder does not exist
    AccessDenied = 5,  // the folder is read-only, or a folder stands in the destination's place
    SourceBusy = 32,   // another program kept the catalogue locked longer than the wait
    DiskFull = 112,
    SameFile = 113,    // the destination is the catalogue file itself
    InvalidName = 124, // no destination given
    OtherFailure = 1026,
};

struct Result {
    int code = Done;
    QString reason; // French; empty after a success
    bool ok() const { return code == Done; }
};

// The file a copy to `destination` makes: destination itself, or the source's file name inside
// it when destination names an existing folder (as the desktop's copy does).
QString targetPath(const QString &source, const QString &destination);

// True when the copy would replace a regular file that is there (not the source itself).
bool replacesFile(const QString &source, const QString &destination);

// The result as the user reads it: "Fichier exporté avec succès", or "ERREUR N° " and the code.
QString resultText(const Result &result);

// Copies the catalogue file `source` to `destination` (see targetPath), replacing a file there.
Result copy(const QString &source, const QString &destination);

} // namespace CatalogueCopy
