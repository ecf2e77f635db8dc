#pragma once
// What the player uses of a playback component: one file at a time, loaded by its path, play,
// pause, stop, the position and the duration in seconds, the end of the file, and a volume in
// hundredths of a decibel (0 full volume, -2000 for -20 dB). PlaybinComponent is the real one;
// the Player takes any other (tests hand it one whose position, end and failures they drive).
//
// A component may go on into the next file without a gap: it asks upcomingFile() (on the object's
// thread) which file the player will load when this one ends. Having gone on, it reports the end
// of the file that has ended (atEnd()); the player's load of that very file then only takes on the
// file already playing. A component that does not look ahead simply never asks.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class PlaybackComponent : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PlaybackComponent() override = default;

    // Starts loading the file at path. The answer comes later: loaded() once the file can play and
    // its duration is known, or
    // failed() (once per load) when it cannot be read or played.
    virtual void load(const QString &path) = 0;
    // The path of the loaded file, empty when none is loaded (nothing asked, or the load failed).
    virtual QString loadedFile() const = 0;
    virtual bool isLoading() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    // Halts playback; the position stays where it was.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

    // Seconds from the start of the file (never beyond the duration); writing it seeks.
    virtual double position() const = 0;
    virtual void setPosition(double seconds) = 0;
    // Seconds; 0 until the component knows it.
    virtual double duration() const = 0;
    // True once playback has stopped at the end of the file (until the next load, seek or play).
    virtual bool atEnd() const = 0;

    // Hundredths of a decibel, 0 (full volume) down to -2000.
    virtual void setVolume(int hundredthsOfDecibel) = 0;
    virtual int volume() const = 0;

    // Who tells the file the player goes on to at the end of this one (empty: none, the end of the
    // list, or not known). Set by the Player.
    using Upcoming = std::function<QString()>;
    void setUpcoming(Upcoming upcoming) { m_upcoming = std::move(upcoming); }

    // The component a Player gets when it is given none: GStreamer's playbin, unless another maker
    // is installed (tests); an empty maker restores playbin.
    using Maker = std::function<std::unique_ptr<PlaybackComponent>()>;
    static std::unique_ptr<PlaybackComponent> makeDefault();
    static void installMaker(Maker maker);

signals:
    void loaded();
    void failed();
    void durationChanged(double seconds);

protected:
    QString upcomingFile() const { return m_upcoming ? m_upcoming() : QString(); }

private:
    Upcoming m_upcoming;
};
