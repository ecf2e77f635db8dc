#pragma once
// What two files must share to hold the same audio: the bytes from the first MPEG frame (after any
// ID3v2 tag) to the end of the audio (before any ID3v1 block), tags excluded, so that a copy whose
// tags were edited still counts as the same audio. The span comes from the exact analysis; the hash
// (SHA-1, in hex) is made only when asked, since it reads every audio byte.

#include <QString>
#include <QtGlobal>

#include <optional>

struct AudioSpan {
    qint64 offset = 0; // of the first frame
    qint64 bytes = 0;  // to the end of the audio
};

// The audio of the file at path; nothing when no frame header is found or the file cannot be read.
std::optional<AudioSpan> audioSpanOf(const QString &path);
// The hash of those bytes; null when they cannot all be read.
QString audioHashOf(const QString &path, const AudioSpan &span);
// Both in one: null when the file holds no audio the analysis can find.
QString audioHashOf(const QString &path);
