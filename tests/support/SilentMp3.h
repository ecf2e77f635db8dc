#pragma once
// Playable MP3 files for tests: MPEG-1 Layer III frames at 128 kbit/s, 44.1 kHz, stereo, with
// all-zero side information and main data, which decoders play as silence (1152 samples, about
// 26 ms, per frame). No binary fixtures, no encoder needed.

#include <QByteArray>
#include <QString>

namespace SilentMp3
{

constexpr int FrameBytes = 417; // 144 × 128000 / 44100, no padding
constexpr double FrameSeconds = 1152.0 / 44100.0;

// The frames of about the given length (at least one frame).
QByteArray bytes(double seconds);
bool writeTo(const QString &path, double seconds);

} // namespace SilentMp3
