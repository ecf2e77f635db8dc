#pragma once
// The MPEG audio header analyser: set filename, call refresh(), read the values. One instance is
// reused for many files; its values describe the last analysis until the next one.

#include "Mp3Header.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class FileSample;

class clsMP3 : public QObject
{
    Q_OBJECT
public:
    explicit clsMP3(QObject *parent = nullptr);

    // Analyses the file named by filename(): its length and first 4096 bytes (one read). Emits
    // ReadComplete with the result, which is true when a header was found and a duration computed.
    bool refresh();

    QString EmphasisText() const { return m_h.EmphasisText; }
    quint8 Emphasis() const { return m_h.Emphasis; }
    bool original() const { return m_h.original; }
    bool CRCProtected() const { return m_h.CRCProtected; }
    bool Copyright() const { return m_h.Copyright; }
    quint8 ChannelModeExtention() const { return m_h.ChannelModeExtention; }
    QString ChannelModeText() const { return m_h.ChannelModeText; }
    quint8 ChannelMode() const { return m_h.ChannelMode; }
    bool PrivateBit() const { return m_h.PrivateBit; }
    bool Padding() const { return m_h.Padding; }
    QString LayerText() const { return m_h.LayerText; }
    quint8 Layer() const { return m_h.Layer; }
    QString VersionText() const { return m_h.VersionText; }
    quint8 Version() const { return m_h.Version; }
    qint32 Frequency() const { return m_h.Frequency; }
    qint32 Bitrate() const { return m_h.Bitrate; }
    qint64 frames() const { return m_h.frames; }
    qint32 FrameSize() const { return m_h.FrameSize; }

    // A number of seconds as a date-time where one day is 1 (from 30 Dec 1899, UTC): its time of
    // day is the duration for anything under 24 hours (3725 gives 01:02:05).
    static QDateTime ConvertSeconds(qint64 seconds);
    QDateTime Time() const { return ConvertSeconds(m_h.seconds); }

    qint64 seconds() const { return m_h.seconds; }
    qint64 FileSize() const { return m_h.FileSize; }

    QString filename() const { return m_filename; }
    // Clears every decoded value, then keeps the path.
    void setFilename(const QString &vData);

    // All decoded values at once.
    const Mp3Header &header() const { return m_h; }

    // refresh() on bytes already read from filename() (the display reads the tag and the header
    // in one go). Emits ReadComplete like refresh().
    bool refreshFrom(const FileSample &sample);

signals:
    void ReadComplete(bool success);

private:
    Mp3Header m_h;
    QString m_filename;
};
