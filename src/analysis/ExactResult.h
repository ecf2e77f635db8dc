#pragma once
// What the exact analysis of a whole MP3 file finds (ExactAnalysis.h makes it, through TagLib): kept
// apart so that trakola-cli shows it without linking TagLib.

#include <QString>
#include <QtGlobal>

#include <optional>

// The text frames of an ID3v2 tag, as TagLib reads them (empty text: no such frame).
struct Id3v2Texts {
    QString version; // "2.3", "2.4"...
    QString title, artist, album, comment, genre;
    int year = 0;  // 0: none
    int track = 0; // 0: none ("3/12" gives 3)
};

struct ExactStream {
    QString version;       // "MPEG-1", "MPEG-2", "MPEG-2.5"
    int versionCode = 0;   // the header's two bits: 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
    QString layer;         // "Layer I", "Layer II", "Layer III"
    int layerCode = 0;     // the header's two bits: 1 Layer III, 2 Layer II, 3 Layer I
    int bitrate = 0;       // bit/s, the average over the file for a variable bit rate
    bool averaged = false; // the bit rate is an average over frames of different rates
    int sampleRate = 0;    // Hz
    QString channelMode;   // "Stereo", "Joint Stereo", "Dual Channel", "Single Channel"
    bool crc = false, copyright = false, original = false, padding = false, privateBit = false;
    QString emphasis;  // "None", "50/15 ms", "reserved", "CIT J.17"
    int frameSize = 0; // length of the first frame in bytes
    qint64 frames = 0;
    qint64 durationMs = 0;
    QString vbrHeader; // "Xing", "Info", "VBRI", or empty when the file has none
    qint64 firstFrameOffset = 0;
    qint64 audioBytes = 0; // from the first frame to the end of the audio (tags excluded)
};

struct ExactAnalysis {
    std::optional<ExactStream> stream; // nothing: no frame header found
    std::optional<Id3v2Texts> id3v2;   // nothing: no ID3v2 tag
};
