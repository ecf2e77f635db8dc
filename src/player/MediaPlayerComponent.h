#pragma once
// The playback component over Qt Multimedia: a QMediaPlayer with its QAudioOutput. Where the machine
// has no sound device, the GStreamer backend plays into a sink that discards the sound at the same
// pace, so positions, durations and the end of a file behave as with sound.

#include "PlaybackComponent.h"

class QAudioOutput;
class QMediaPlayer;

class MediaPlayerComponent : public PlaybackComponent {
    Q_OBJECT
public:
    explicit MediaPlayerComponent(QObject *parent = nullptr);
    ~MediaPlayerComponent() override;

    void load(const QString &path) override;
    QString loadedFile() const override;
    bool isLoading() const override { return m_loading; }

    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;

    double position() const override;
    void setPosition(double seconds) override;
    double duration() const override;
    bool atEnd() const override;

    void setVolume(int hundredthsOfDecibel) override;
    int volume() const override;

private:
    static constexpr qint64 EarlyEndMargin = 1000; // ms
    static constexpr int MaxEarlyEndRestarts = 3;  // per load
    bool endsEarly() const;
    void createMedia();
    void replaceMedia();
    void onStatus();
    void fail();

    QMediaPlayer *m_media = nullptr;
    QAudioOutput *m_audio = nullptr;
    int m_volume = 0; // hundredths of a decibel
    QString m_path;
    bool m_loading = false;
    bool m_failed = false;
    quint64 m_loadCount = 0; // loads asked so far
    int m_earlyEndRestarts = 0; // times played again after an early end, this load
};
