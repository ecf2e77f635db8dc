#pragma once
// A tag change written to both tags of a file that starts with an ID3v2 tag, so that players,
// which read the ID3v2 tag first, show the new texts: the given fields go into the ID3v2 tag
// (through TagLib, whole, in the tag's own version; a 2.2 tag becomes 2.4) and the ID3v1 block is
// the one given.
//
// The new file is made in memory and written to a temporary file beside the old one, which then
// takes its name (with the old one's permissions and attributes): a failure or a crash at any
// point leaves the old file whole. Right before that, the file must still be the one that was
// read (Changed otherwise).

#include "Id3v1.h"
#include "TagChange.h"

#include <QString>

// True when the file's first bytes are an ID3v2 tag header.
bool startsWithId3v2(const QString &path);

TagWriteResult writeBothTags(const QString &path, const TagChange &change, const Id3v1Tag &id3v1,
                             const FileIdentity &expected);
