#pragma once
// The analysis of a whole MP3 file as current players make it: the first frame after any ID3v2
// tag, whatever its size (a frame counts only when the next one follows it); the duration and
// frame count from the Xing/Info or VBRI header when the file has one, else from the audio bytes
// (tags excluded) and the bit rate; the ID3v2 text frames, read by TagLib. The frame walk is done
// here on a few positioned reads (TagLib's own MPEG reader costs over ten times the windows'
// reading of a long list). The windows keep their own reading of the first 4096 bytes (Mp3Header);
// this one serves trakola-cli info --exact.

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

// Analyses the file at path (a file that is not regular or cannot be read gives an empty analysis).
// hasId3v1: whether it ends with an ID3v1 block, when the caller has looked at its last bytes already.
ExactAnalysis analyseExactly(const QString &path, std::optional<bool> hasId3v1 = std::nullopt);
