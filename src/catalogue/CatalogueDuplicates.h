#pragma once
// Groups of catalogue rows that are the same piece (trakola-cli duplicates):
//  - by tags: the same title and the same artist, compared as the keyword search compares them
//    (letter case and the written form of accents ignored, UnicodeLike.h), and durations within
//    2 seconds of the group's shortest; a row without a title or without a readable duration is in
//    no group;
//  - by audio: the same audio hash in the rows' file states (rows without one are in no group).
// Each group holds two rows or more, in Compteur order; the groups come in the order of their
// first row.

#include "FileState.h"
#include "PackedRecord.h"

#include <QHash>

#include <optional>
#include <vector>

namespace CatalogueDuplicates
{

using Groups = std::vector<std::vector<const PackedRecord *>>;

// rows in Compteur order.
Groups byTags(const std::vector<PackedRecord> &rows);
Groups byAudio(const std::vector<PackedRecord> &rows, const QHash<qint64, FileState> &states);

// "3:07" (whole minutes, ":" and two digits of seconds, as the add writes Durée) in seconds.
std::optional<int> durationSeconds(const QString &text);

} // namespace CatalogueDuplicates
