/*
 * Keeps one entry for each library path asked for, holding the library and its four functions. The
 * mutex guards only the map; the functions are looked up outside it, once per entry, and later
 * calls get the same result, a failure included.
 */
#include "TagLibCalls.h"

#include "LateLibrary.h"

#include <QCoreApplication>
#include <QDir>

#include <map>
#include <memory>
#include <mutex>

namespace TagLibLibrary
{

QByteArray installedPath()
{
    return QFile::encodeName(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TRAKOLA_TAGLIB_FROM_BINDIR)));
}

const TagLibCalls *openAt(const QByteArray &path, QString *reason)
{
    struct Opened {
        explicit Opened(const QByteArray &p) : name(p), library(name.constData()) {}
        // Must stay declared before library, which is constructed from its bytes.
        QByteArray name;
        LateLibrary library;
        std::once_flag once;
        TagLibCalls calls;
        bool found = false;
        QString reason;
    };
    static std::mutex mutex;
    static std::map<QByteArray, std::unique_ptr<Opened>> libraries;
    Opened *opened = nullptr;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        std::unique_ptr<Opened> &slot = libraries[path];
        if (!slot)
            slot = std::make_unique<Opened>(path);
        // Stays valid after the unlock: entries live on the heap and are not erased from the map.
        opened = slot.get();
    }
    std::call_once(opened->once, [opened] {
        LateLibrary &l = opened->library;
        TagLibCalls &c = opened->calls;
        QString *why = &opened->reason;
        // Stops at the first missing function; earlier pointers may then be set, so found decides,
        // not the pointers.
        opened->found = l.find("trakola_taglib_read_texts", c.readTexts, why) &&
                        l.find("trakola_taglib_free_texts", c.freeTexts, why) &&
                        l.find("trakola_taglib_save", c.save, why) &&
                        l.find("trakola_taglib_free", c.free, why);
    });
    if (!opened->found && reason)
        *reason = opened->reason;
    return opened->found ? &opened->calls : nullptr;
}

} // namespace TagLibLibrary
