#pragma once
// Moving a file to the desktop's trash, in the freedesktop.org trash format (the
// user's trash, or the trash at the top of the file's volume), through GIO: the record of where the
// file came from (its .trashinfo "Path=") is URL-escaped, so the desktop restores any name to its
// own place, a name holding "%", "#", a newline or bytes that are not UTF-8 included.

#include <QString>

namespace Trash
{

// Moves the file at path (a name as PathCodec decodes it) to the trash; false when it could not
// (no trash can be made on its volume, no right to move the file).
bool moveToTrash(const QString &path);

} // namespace Trash
