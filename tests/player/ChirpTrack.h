#pragma once
// MP3 tracks whose sound tells where they are: the left channel a sine rising at a steady
// ChirpTrack::Rise Hz a second from Base Hz (its pitch gives the time into the track to a few
// hundredths of a second), the right channel a steady tone that names the track (number n at
// Tone + n × ToneStep Hz). Made with sox and encoded with lame, constant or variable bit rate.

#include <QString>

namespace ChirpTrack
{

constexpr double Base = 400;     // Hz at 0 s
constexpr double Rise = 100;     // Hz a second
constexpr double Tone = 300;     // Hz of track 0 (right channel)
constexpr double ToneStep = 150; // Hz between two tracks' tones
constexpr int MaxSeconds = 20;

// Empty when both tools are there, otherwise what is missing.
QString missingTools();
// Writes the track; false (with why) when it cannot.
bool make(const QString &path, double seconds, int number, bool variableBitRate, QString *why);

inline double timeForPitch(double hertz)
{
    return (hertz - Base) / Rise;
}
inline int numberForTone(double hertz)
{
    return int((hertz - Tone) / ToneStep + 0.5);
}

} // namespace ChirpTrack
