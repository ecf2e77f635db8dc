// GIO first: its headers name a member "signals", which Qt's headers may define as a macro.
#include <gio/gio.h>

#include "Trash.h"

#include "LateLibrary.h"
#include "PathCodec.h"

namespace Trash
{

namespace
{

// GIO's functions, found at the first move to the trash: a run that trashes nothing does not load
// GIO and the libraries behind it (GObject, libmount, libselinux...). GLib itself is Qt's.
struct Gio {
    decltype(&::g_file_new_for_path) g_file_new_for_path = nullptr;
    decltype(&::g_file_trash) g_file_trash = nullptr;
    decltype(&::g_object_unref) g_object_unref = nullptr;
};

const Gio *gio()
{
    static LateLibrary library(TRAKOLA_GIO_SONAME);
    static Gio functions;
    static const bool found = library.find("g_file_new_for_path", functions.g_file_new_for_path) &&
                              library.find("g_file_trash", functions.g_file_trash) &&
                              library.find("g_object_unref", functions.g_object_unref);
    return found ? &functions : nullptr;
}

} // namespace

bool moveToTrash(const QString &path)
{
    const QByteArray name = PathCodec::encode(path);
    if (name.isEmpty() || name.contains('\0'))
        return false;
    const Gio *g = gio();
    if (!g)
        return false;
    GFile *file = g->g_file_new_for_path(name.constData());
    GError *error = nullptr;
    const bool moved = g->g_file_trash(file, nullptr, &error);
    if (error)
        g_error_free(error);
    g->g_object_unref(file);
    return moved;
}

} // namespace Trash
