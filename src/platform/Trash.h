#pragma once
// Moving a file to the desktop's trash (the freedesktop.org trash of the user, or the trash at the
// top of the file's volume).

#include <QString>

namespace Trash {

// Moves the file at path to the trash; false when it could not (no trash can be made, no right
// to move the file).
bool moveToTrash(const QString &path);

} // namespace Trash
