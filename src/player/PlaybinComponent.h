#pragma once
// The playback component over GStreamer's playbin (audio only, the volume applied in the pipeline).
//
// - Seeks are flushing and accurate: the sound starts again at the second asked for.
// - The position is the pipeline's: what its sink has played. While a seek is on its way it is the
//   second asked for.
// - Near the end of a file (playbin's about-to-finish, on a streaming thread) the component asks
//   the player's next file on its own thread and queues it, so the next file follows without a
//   gap. A file that does not look like audio is not queued: the player loads it, it fails and is
//   skipped as usual. The file before ends (atEnd()) once its last part has been played, and a
//   seek until then opens it again at the target.
// - Errors, the end of a file, the state and the progress of a load come from the pipeline's bus,
//   handed over to the component's thread.

#include "PlaybackComponent.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <memory>

// GStreamer's own type names, declared as its headers declare them.
typedef struct _GstElement GstElement; // NOLINT(bugprone-reserved-identifier)
typedef struct _GstMessage GstMessage; // NOLINT(bugprone-reserved-identifier)

class PlaybinComponent : public PlaybackComponent
{
    Q_OBJECT
public:
    explicit PlaybinComponent(QObject *parent = nullptr);
    ~PlaybinComponent() override;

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

    // Whether the file starts like something GStreamer plays (audio or an audio tag): read from
    // its first bytes.
    static bool looksLikeAudio(const QString &path);

private:
    // A call into the pipeline that may wait for its streaming threads: a question of
    // about-to-finish still waiting for this thread's answer is given up first.
    class PipelineCall;

    void open(const QString &path, qint64 startNs);
    void onMessage(GstMessage *message, quint64 load);
    void onPrerolled();
    void onStreamStart();
    void onError();
    void fail();
    void seekTo(qint64 ns);
    qint64 queryDuration() const;
    qint64 tailPositionNs() const
    {
        return m_tailFromNs + (m_tailClock.isValid() ? m_tailClock.nsecsElapsed() : 0);
    }
    // The streaming thread's side of about-to-finish.
    static void aboutToFinish(GstElement *playbin, void *self);
    QString askUpcoming();

    GstElement *m_playbin = nullptr;
    int m_volume = 0; // hundredths of a decibel
    QString m_path;
    bool m_loading = false;
    bool m_failed = false;
    bool m_wantPlaying = false;
    bool m_pipelinePlaying = false; // the bus said PLAYING (and no pause asked since)
    bool m_atEnd = false;
    bool m_stoppedByError = false; // an error stopped the pipeline after the load
    bool m_streamStarted = false;  // the loaded file's own stream has started
    qint64 m_durationNs = 0;
    qint64 m_pendingSeekNs = -1;           // asked while loading: made once prerolled
    qint64 m_seekingToNs = -1;             // a seek on its way: the position until it is done
    QElapsedTimer m_seekClock;             // since that seek was asked
    mutable qint64 m_lastPositionNs = 0;   // the pipeline's last answer
    mutable QElapsedTimer m_positionClock; // since that answer
    // Once the queued file's stream has started, the sink still plays the end of the file before
    // it: the position it was at then (-1 otherwise), counted on by m_tailClock until the end.
    qint64 m_tailFromNs = -1;
    QElapsedTimer m_tailClock;      // invalid while paused
    quint64 m_asks = 0;             // loads asked: an answer to an earlier one is dropped
    std::atomic<quint64> m_load{0}; // loads so far: a message of an earlier one is dropped

    // The file queued for after this one and the one that has taken over (its stream started),
    // which the player's next load takes on. m_queued is written by the streaming thread.
    mutable QMutex m_queueMutex;
    QString m_queued;
    QString m_wentOnTo;
    QString m_failedNext; // the queued file failed before it started: its load fails at once

    // about-to-finish's question to this thread.
    QMutex m_askMutex;
    QWaitCondition m_asked;
    quint64 m_askId = 0;
    bool m_answered = false;
    QString m_answer;
    int m_callsUnderWay = 0; // PipelineCalls on this thread: no question is asked meanwhile
};
