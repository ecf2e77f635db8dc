#pragma once
// The analysis of a whole MP3 file as current players make it: the first frame after any ID3v2
// tag, whatever its size (a frame counts only when the next one follows it); the duration and
// frame count from the Xing/Info or VBRI header when the file has one, else from the audio bytes
// (tags excluded) and the bit rate; the ID3v2 text frames, read by TagLib. The frame walk is done
// here on a few positioned reads (TagLib's own MPEG reader costs over ten times the windows'
// reading of a long list). The windows keep their own reading of the first 4096 bytes (Mp3Header);
// this one serves trakola-cli info --exact.

#include "ExactResult.h"

#include <QString>

#include <optional>

// Analyses the file at path (a file that is not regular or cannot be read gives an empty analysis).
// hasId3v1: whether it ends with an ID3v1 block, when the caller has looked at its last bytes already.
ExactAnalysis analyseExactly(const QString &path, std::optional<bool> hasId3v1 = std::nullopt);
