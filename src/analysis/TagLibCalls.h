#pragma once
// The way to TagLib's functions (TagLibTags.h). A program links one of two libraries that give it:
// trakola_taglib_linked, TagLib linked in (trakola-cli's helper, most tests, the fuzz targets), or
// trakola_taglib_late (trakola and the window's tests, whose targets set TRAKOLA_TAGLIB_LATE),
// which opens libtrakola-taglib.so at the first tag read or written: from libexec/trakola beside
// the executable's bin/ folder, as installed and in the build.

#include "TagLibTags.h"

#include <QString>

struct TagLibCalls {
    decltype(&::trakola_taglib_read_texts) readTexts = nullptr;
    decltype(&::trakola_taglib_free_texts) freeTexts = nullptr;
    decltype(&::trakola_taglib_save) save = nullptr;
    decltype(&::trakola_taglib_free) free = nullptr;
};

// The functions; null with the French reason when they cannot be had (the library is missing).
const TagLibCalls *tagLibCalls(QString *reason = nullptr);

namespace TagLibLibrary
{
// Where the program's library is: libexec/trakola/libtrakola-taglib.so from the executable's bin/.
QByteArray installedPath();
// The functions of the library at path, opened at the first call for that path and kept open
// (the late way, whichever way the program links); null with the French reason when the library
// or one of its functions is missing.
const TagLibCalls *openAt(const QByteArray &path, QString *reason = nullptr);
} // namespace TagLibLibrary
