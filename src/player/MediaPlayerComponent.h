#pragma once
// The playback component over Qt Multimedia: a QMediaPlayer with its QAudioOutput. Where the machine
// has no sound device, the GStreamer backend plays into a sink that discards the sound at the same
// pace, so positions, durations and the end of a file behave as with sound.
//
// Two faults of Qt 6.4's GStreamer backend are mended here, each by loading the file again into a
// new player at the position reached: a file it ends at once as its audio sink is set up, and a
// seek after which it keeps reporting "playing" while the position stands still and no sound comes.

#include "PlaybackComponent.h"

#include <QElapsedTimer>
#include <QTimer>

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
    static constexpr int ProgressCheckInterval = 100; // ms
    static constexpr qint64 StandstillLimit = 800;    // ms of a standing position while playing
    static constexpr qint64 ReloadStartLimit = 5000;  // ms a reload may take to get playing again
    static constexpr int MaxStandstillResumes = 6;    // running, without progress between them
    static constexpr qint64 StandstillSkip = 250;     // ms further on at each new try
    static constexpr qint64 StandstillEndMargin = 1000; // ms: a standstill this close to the end ends the file
    qint64 positionMs() const;
    bool endsEarly() const;
    void createMedia();
    void replaceMedia();
    // Loads the file again into a new player and plays it from ms on.
    void reloadAt(qint64 ms);
    void onStatus();
    void checkProgress();
    // Playback stands still for good, or so close to the end that nothing is left to play: the
    // file has ended there.
    void endAtStandstill();
    void fail();

    QMediaPlayer *m_media = nullptr;
    QAudioOutput *m_audio = nullptr;
    int m_volume = 0; // hundredths of a decibel
    QString m_path;
    bool m_loading = false;
    bool m_failed = false;
    quint64 m_loadCount = 0; // loads asked so far
    int m_earlyEndRestarts = 0; // times played again after an early end, this load

    QTimer m_progressCheck;
    QElapsedTimer m_standing;     // since the position last moved (or counting restarted)
    qint64 m_standingAt = -1;     // the position it stands at, ms
    bool m_watchingProgress = false; // the position has moved or a seek was asked, this player
    int m_standstillResumes = 0;  // resumes at the same position without progress since
    qint64 m_resumeAt = -1;       // ms: the position a reload is on its way to, -1 when none
    bool m_resumeSeekPending = false; // the reload does not play yet: its seek is still to come
    bool m_endedAtStandstill = false; // ended by endAtStandstill(), until the next load, seek or play
};
