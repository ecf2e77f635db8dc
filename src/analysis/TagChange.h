#pragma once
// A change to a file's ID3v1 tag as "Mettre à jour" makes it and trakola-cli tag asks for it: some
// fields given, the others kept from the file's current tag (or empty, genre "Other", for a file
// without one). The rules of the tag editor apply: texts of at most 30 characters, a year of at
// most 4 digits and nothing else, a genre by number 0..147 or by its name. The ID3v1.1 track number
// is kept unless a new one is given (it is written as long as the comment fits in 28 bytes).

#include "Id3v1.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TagChange {
    std::optional<QString> title, artist, album, year, comment;
    std::optional<int> genre; // 0..Genres::Last
    std::optional<int> track; // 0..255, 0 removes the number; not given: the file's own is kept

    // The tag to write over current (nothing: the file has no tag).
    Id3v1Tag appliedTo(const std::optional<Id3v1Tag> &current) const;
};

namespace TagRules
{

constexpr int TextLength = 30;
constexpr int YearLength = 4;

// What the year box keeps of a typed year: its digits, at most 4 ("2a0b1" gives "201").
QString yearDigits(const QString &typed);

// Whether text is a year the year box takes: at most 4 digits 0-9 and nothing else (empty too).
bool isYear(const QString &text);

// A track number given as text: a whole number 0..255 (0: no number); nothing for anything else.
std::optional<int> trackFromText(const QString &text);

// A genre given as a number 0..147 or as a name of the list, letter case, accents, blanks and
// punctuation ignored ("hip-hop", "HIP HOP" and "Hip -Hop" are all 7); nothing for anything else.
std::optional<int> genreFromText(const QString &text);
// The names closest to an unknown genre text, best first (at most count).
QStringList closestGenres(const QString &text, int count = 3);

// The given texts that Windows-1252 cannot hold (they become "?" in the ID3v1 block).
QStringList outsideWindows1252(const TagChange &change);

// The texts of the message for a read-only file (the window's and the command's).
QString readOnlyMessage();
QString readOnlyTitle();

// What a failed write whose rollback failed too left (TagWriteResult::Damaged), and how to mend it:
// hadBlock when the file had a tag block before (written over in place), else the file's length
// before the block was appended.
QString damagedMessage(const QString &path, bool hadBlock, qint64 lengthBefore);
QString damagedTitle();

} // namespace TagRules
