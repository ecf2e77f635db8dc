/*
 * Loads a shared library on first demand and looks up its functions by name. symbol() goes through
 * open(), so a lookup never runs without a handle.
 */
#include "LateLibrary.h"

#include <dlfcn.h>

LateLibrary::LateLibrary(const char *soname) : m_soname(soname)
{
}

bool LateLibrary::open(QString *reason)
{
    std::call_once(m_once, [this] {
        // RTLD_LOCAL: its symbols serve the calls found through it and no other library.
        m_handle = dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            // dlerror() forgets its message once read, so the text is kept in m_error for later
            // callers, who do not try the load again.
            const char *error = dlerror();
            m_error = QStringLiteral("Impossible de charger la bibliothèque %1 : %2")
                          .arg(QString::fromUtf8(m_soname), QString::fromLocal8Bit(error ? error : ""));
        }
    });
    if (!m_handle && reason)
        *reason = m_error;
    return m_handle != nullptr;
}

void *LateLibrary::symbol(const char *name, QString *reason)
{
    if (!open(reason))
        return nullptr;
    void *address = dlsym(m_handle, name);
    if (!address && reason)
        *reason = QStringLiteral("La fonction %1 manque à la bibliothèque %2")
                      .arg(QString::fromLatin1(name), QString::fromUtf8(m_soname));
    return address;
}
