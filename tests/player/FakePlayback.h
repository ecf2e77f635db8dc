#pragma once
// A playback component the test drives. A load answers on the next turn of the event loop: loaded()
// with the duration given for that path, or failed() for a path with none (a file that cannot be
// played). The position moves only when the test plays the track on, and a track ends only when the
// test plays it to its end; otherwise it behaves as the real component: play() before the answer
// starts the file once it is loaded, stop() halts keeping the position, a seek clears the end.

#include "PlaybackComponent.h"

#include <QHash>

#include <algorithm>

class FakePlayback : public PlaybackComponent
{
public:
    // durations: seconds by path, the files that play (held by the test, which may add more).
    explicit FakePlayback(const QHash<QString, double> &durations) : m_durations(durations) {}

    // --- The test's hand on playback
    void playOnTo(double seconds) { m_position = std::min(seconds, m_duration); }
    // What a component looking ahead is told the player goes on to.
    QString askUpcoming() const { return upcomingFile(); }
    void playToTheEnd()
    {
        m_position = m_duration;
        m_playing = false;
        m_atEnd = true;
    }

    // --- PlaybackComponent
    void load(const QString &path) override
    {
        const quint64 load = ++m_loadCount;
        m_path = path;
        m_loading = true;
        m_failed = false;
        m_playing = m_startWhenLoaded = m_atEnd = false;
        m_position = m_duration = 0;
        QMetaObject::invokeMethod(
            this,
            [this, load] {
                if (load == m_loadCount)
                    answer();
            },
            Qt::QueuedConnection);
    }
    QString loadedFile() const override { return (m_loading || m_failed) ? QString() : m_path; }
    bool isLoading() const override { return m_loading; }

    void play() override
    {
        if (m_failed || m_path.isEmpty())
            return;
        if (m_loading) {
            m_startWhenLoaded = true;
            return;
        }
        m_playing = true;
        m_atEnd = false;
    }
    void pause() override { m_playing = m_startWhenLoaded = false; }
    void stop() override { m_playing = m_startWhenLoaded = false; }
    bool isPlaying() const override { return m_playing; }

    double position() const override { return m_position; }
    void setPosition(double seconds) override
    {
        m_position = std::clamp(seconds, 0.0, m_duration);
        m_atEnd = false;
    }
    double duration() const override { return m_duration; }
    bool atEnd() const override { return m_atEnd; }

    void setVolume(int hundredthsOfDecibel) override { m_volume = hundredthsOfDecibel; }
    int volume() const override { return m_volume; }

private:
    void answer()
    {
        m_loading = false;
        const auto found = m_durations.constFind(m_path);
        if (found == m_durations.constEnd()) {
            m_failed = true;
            m_startWhenLoaded = false;
            emit failed();
            return;
        }
        m_duration = *found;
        emit durationChanged(m_duration);
        m_playing = m_startWhenLoaded;
        emit loaded();
    }

    const QHash<QString, double> &m_durations;
    QString m_path;
    quint64 m_loadCount = 0;
    bool m_loading = false;
    bool m_failed = false;
    bool m_playing = false;
    bool m_startWhenLoaded = false;
    bool m_atEnd = false;
    double m_position = 0;
    double m_duration = 0;
    int m_volume = 0;
};
