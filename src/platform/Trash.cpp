// GIO first: its headers name a member "signals", which Qt's headers may define as a macro.
#include <gio/gio.h>

#include "Trash.h"

#include "PathCodec.h"

namespace Trash
{

bool moveToTrash(const QString &path)
{
    const QByteArray name = PathCodec::encode(path);
    if (name.isEmpty() || name.contains('\0'))
        return false;
    GFile *file = g_file_new_for_path(name.constData());
    GError *error = nullptr;
    const bool moved = g_file_trash(file, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(file);
    return moved;
}

} // namespace Trash
