#pragma once
// The first MPEG audio frame header of a file, found and decoded from the file's first 4096 bytes,
// with the frame size, frame count and playing time estimated from the file size.
//
// This is the decoding core of clsMP3, kept free of files and of QObject so that it can be run on
// any byte block (tests, fuzzing) and cheaply for long lists.

#include <QString>
#include <QtGlobal>

struct Mp3Header {
    // Size of the block the scan works on; a shorter block cannot be analysed.
    static constexpr qint64 BlockSize = 4096;

    qint64 FileSize = 0; // 64-bit: files over 2 GiB keep their true size
    quint8 Version = 0;
    quint8 Layer = 0;
    bool CRCProtected = false;
    qint32 Bitrate = 0;
    qint32 Frequency = 0;
    bool Padding = false;
    bool PrivateBit = false;
    quint8 ChannelMode = 0;
    quint8 ChannelModeExtention = 0;
    bool Copyright = false;
    bool original = false;
    quint8 Emphasis = 0;
    QString VersionText;
    QString LayerText;
    QString ChannelModeText;
    QString EmphasisText;
    qint32 FrameSize = 0;
    qint64 frames = 0;
    qint64 seconds = 0;

    // Every decoded value back to 0, false or empty text.
    void reset();

    // reset(), then the scan and decoding of the header over the first 4096 bytes of block, with
    // fileSize as the file length. A block shorter than 4096 bytes ends the analysis with every value
    // reset (FileSize 0 included). Returns success().
    bool decode(const char *block, qint64 blockSize, qint64 fileSize);

    // True when the values describe an analysed file: a valid rate and bit rate, a non-zero file size,
    // frame size and duration.
    bool success() const;

    // Bit rate in kbit/s from the table, 0 for a free-format, bad or reserved combination.
    static int bitrateTable(int bitrateIndex, int column);
    // Sampling rate in Hz (99999: reserved rate index; 0: reserved version code).
    static qint32 samplingRateTable(int rateIndex, int version);
    // Frames per second by rate index: 38.5, 32.5, 27.8, 0.
    static double frameRateTable(int rateIndex);

private:
    void decodeAccepted(quint8 h2, quint8 h3, int rateIndex);
};

// Rounds to the nearest integer, halves to the even neighbour.
qint64 roundHalfEven(double value);
