#pragma once
// A tag change written to both tags of a file that starts with an ID3v2 tag, so that players,
// which read the ID3v2 tag first, show the new texts: the given fields go into the ID3v2 tag
// (through TagLib, whole, in the tag's own version; TagLib writes no 2.2 tag, which becomes 2.3)
// and the ID3v1 block is the one given.
//
// A link is followed once: the file it leads to is rewritten, the link stays. The new file is
// the new tag, then the audio streamed from the old file a block at a time (the memory taken is
// the tag's, whatever the audio's length; the holes of a sparse file stay holes), then the ID3v1
// block, written to a hidden file beside the old one (".NAME.trakola-XXXXXX"), with the old one's
// owner, group, permissions and extended attributes, which then takes its name: a failure or a
// crash at any point leaves the old file whole. Right before that, the file must still be the one
// that was read (Changed otherwise). Such hidden files left by a process that ended midway (one
// that no process holds locked, older than a few minutes) are removed by the next rewrite of the
// same file.
//
// The ID3v2 tag is left as it is, and the ID3v1 block written alone in place, when the tag cannot
// be rewritten safely: its size does not fit the file (past its end, or no audio frame where it
// says the audio starts), it is too large or holds too many frames, a frame is encrypted, or the
// new file could not keep the old one's owner, group or extended attributes.

#include "Id3v1.h"
#include "TagChange.h"

#include <QString>

// True when the file's first bytes are an ID3v2 tag header.
bool startsWithId3v2(const QString &path);

struct BothTagsOutcome {
    TagWriteResult result = TagWriteResult::Failed;
    // Not empty: why the ID3v2 tag was left as it was (French), the ID3v1 block then written alone
    // (result says how that went).
    QString id3v2Refusal;
    // Not empty: something the user should know of a written tag (French).
    QString note;
    // Failed: the errno of the write that failed (EFBIG past a file-size limit, ENOSPC...), or 0.
    int error = 0;
};

BothTagsOutcome writeBothTags(const QString &path, const TagChange &change, const Id3v1Tag &id3v1,
                              const FileIdentity &expected);

namespace Id3v2Writing
{
constexpr qint64 LargestTag = qint64(64) * 1024 * 1024;
constexpr qint64 MostFrames = 20000;
// Hidden files of an ended rewrite older than this are removed.
constexpr int StaleSeconds = 5 * 60;
} // namespace Id3v2Writing
