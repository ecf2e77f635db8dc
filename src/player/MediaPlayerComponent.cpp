#include "MediaPlayerComponent.h"

#include "VolumeScale.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>
#include <cmath>

MediaPlayerComponent::MediaPlayerComponent(QObject *parent)
    : PlaybackComponent(parent)
{
    createMedia();
    m_progressCheck.setInterval(ProgressCheckInterval);
    connect(&m_progressCheck, &QTimer::timeout, this, &MediaPlayerComponent::checkProgress);
    m_progressCheck.start();
    m_standing.start();
}

void MediaPlayerComponent::createMedia()
{
    m_media = new QMediaPlayer(this);
    m_audio = new QAudioOutput(m_media); // an output per player: the backend moves none between two
    m_audio->setVolume(float(VolumeScale::gainFor(m_volume)));
    m_media->setAudioOutput(m_audio);
    connect(m_media, &QMediaPlayer::mediaStatusChanged, this, &MediaPlayerComponent::onStatus);
    connect(m_media, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            fail();
    });
    connect(m_media, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        emit durationChanged(double(ms) / 1000.0);
        onStatus();
    });
}

MediaPlayerComponent::~MediaPlayerComponent() = default;

void MediaPlayerComponent::load(const QString &path)
{
    // Every file gets a player of its own. Qt 6.4's GStreamer backend, given a new source while
    // its pipeline still links the previous one (a track that has just ended, a quick "Suivant"),
    // may deadlock or report the previous file's late errors and end as this one's.
    replaceMedia();
    ++m_loadCount;
    m_earlyEndRestarts = 0;
    m_standstillResumes = 0;
    m_resumeAt = -1;
    m_resumeSeekPending = false;
    m_endedAtStandstill = false;
    m_path = path;
    m_loading = true;
    m_failed = false;
    if (!QFileInfo(path).isFile()) {
        fail();
        return;
    }
    m_media->setSource(QUrl::fromLocalFile(path));
    onStatus(); // a backend may have answered already
}

void MediaPlayerComponent::replaceMedia()
{
    QMediaPlayer *old = m_media;
    old->disconnect(this);
    old->stop();
    old->deleteLater();
    createMedia();
    m_watchingProgress = false;
}

QString MediaPlayerComponent::loadedFile() const
{
    return (m_loading || m_failed) ? QString() : m_path;
}

void MediaPlayerComponent::play()
{
    // Nothing to play: a load that failed, or a missing file whose failure is on its way.
    if (m_failed || m_media->source().isEmpty())
        return;
    m_endedAtStandstill = false;
    m_media->play();
}

void MediaPlayerComponent::pause()
{
    m_media->pause();
}

void MediaPlayerComponent::stop()
{
    // QMediaPlayer::stop() rewinds; halting keeps the position. A file that has played to its end
    // is stopped already and stays at its end.
    if (m_media->playbackState() == QMediaPlayer::PlayingState)
        m_media->pause();
}

bool MediaPlayerComponent::isPlaying() const
{
    return m_media->playbackState() == QMediaPlayer::PlayingState;
}

double MediaPlayerComponent::position() const
{
    return double(positionMs()) / 1000.0;
}

qint64 MediaPlayerComponent::positionMs() const
{
    // At the end of a file the backend's position may pass the duration by a few milliseconds.
    // While a reload is on its way to where playback stood, that is the position.
    const qint64 ms = std::max(m_media->position(), m_resumeAt);
    const qint64 length = m_media->duration();
    if (m_endedAtStandstill && length > 0)
        return length;
    return length > 0 ? std::min(ms, length) : ms;
}

void MediaPlayerComponent::setPosition(double seconds)
{
    const qint64 ms = std::llround(seconds * 1000.0);
    m_endedAtStandstill = false;
    if (m_resumeSeekPending) {
        m_resumeAt = ms; // a reload on its way goes there instead
        return;
    }
    m_resumeAt = -1;
    m_watchingProgress = true;
    m_media->setPosition(ms);
}

double MediaPlayerComponent::duration() const
{
    return double(m_media->duration()) / 1000.0;
}

bool MediaPlayerComponent::atEnd() const
{
    // The backend's end-of-media status: its position at the end is not exactly the duration.
    if (m_endedAtStandstill)
        return !m_loading;
    return !m_loading && m_media->mediaStatus() == QMediaPlayer::EndOfMedia && !(endsEarly() && m_earlyEndRestarts < MaxEarlyEndRestarts);
}

void MediaPlayerComponent::setVolume(int hundredthsOfDecibel)
{
    m_volume = hundredthsOfDecibel;
    m_audio->setVolume(float(VolumeScale::gainFor(hundredthsOfDecibel)));
}

int MediaPlayerComponent::volume() const
{
    return VolumeScale::hundredthsOfDecibelFor(double(m_audio->volume()));
}

bool MediaPlayerComponent::endsEarly() const
{
    // An end reported well before the duration.
    const qint64 length = m_media->duration();
    return m_media->mediaStatus() == QMediaPlayer::EndOfMedia && length > 0
        && m_media->position() < length - EarlyEndMargin;
}

void MediaPlayerComponent::onStatus()
{
    if (endsEarly() && m_earlyEndRestarts < MaxEarlyEndRestarts) {
        // Qt 6.4's GStreamer backend sometimes ends a file at once, as its audio sink is being
        // set up (more often on a busy machine, and then sometimes twice running): the file is
        // loaded again into a new player and goes on, a few times at most per load, so that a file
        // that really ends early still ends.
        ++m_earlyEndRestarts;
        reloadAt(positionMs());
        return;
    }
    if (m_resumeSeekPending && m_media->mediaStatus() == QMediaPlayer::BufferedMedia) {
        m_resumeSeekPending = false;
        m_watchingProgress = true;
        m_media->setPosition(m_resumeAt);
    }
    if (!m_loading)
        return;
    switch (m_media->mediaStatus()) {
    case QMediaPlayer::InvalidMedia:
        fail();
        break;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
        // Loaded once its duration is known (GStreamer tells it a little after the status).
        if (m_media->error() == QMediaPlayer::NoError
            && (m_media->duration() > 0 || m_media->mediaStatus() == QMediaPlayer::EndOfMedia)) {
            m_loading = false;
            emit loaded();
        }
        break;
    default:
        break;
    }
}

void MediaPlayerComponent::reloadAt(qint64 ms)
{
    replaceMedia();
    m_media->setSource(QUrl::fromLocalFile(m_path));
    // Sought once the new player plays (onStatus): a seek asked before its pipeline runs
    // freezes it the same way. Until it gets there, that is the position.
    m_resumeAt = ms > 0 ? ms : -1;
    m_resumeSeekPending = ms > 0;
    m_media->play();
}

void MediaPlayerComponent::checkProgress()
{
    if (!m_resumeSeekPending && m_resumeAt >= 0 && m_media->position() >= m_resumeAt)
        m_resumeAt = -1; // the reload has got there
    // Counted only while the file plays: not while it loads, is paused or has ended.
    const qint64 at = positionMs();
    const bool counting = !m_loading && !m_failed && m_media->playbackState() == QMediaPlayer::PlayingState
        && m_media->mediaStatus() != QMediaPlayer::LoadingMedia;
    if (!counting || at != m_standingAt) {
        if (counting && at > m_standingAt)
            m_standstillResumes = 0;
        if (counting)
            m_watchingProgress = true;
        m_standingAt = at;
        m_standing.restart();
        return;
    }
    // A reload on its way stands still until its pipeline plays and its seek is made: on a busy
    // machine that takes longer than a standstill, and cutting it short would only start another.
    const qint64 limit = m_resumeSeekPending ? ReloadStartLimit : StandstillLimit;
    if (!m_watchingProgress || m_standing.elapsed() < limit)
        return;
    const qint64 length = m_media->duration();
    if (m_standstillResumes >= MaxStandstillResumes || (length > 0 && at >= length - StandstillEndMargin)) {
        endAtStandstill();
        return;
    }
    // Qt 6.4's GStreamer backend sometimes freezes after a seek: it goes on reporting playing, the
    // position stands still, no sound comes and neither pause and play nor another seek brings
    // it back. A new player goes on from there. Watched once the position has moved or a seek
    // was asked since the player was made (a busy machine may take a while to start a file). The
    // backend may freeze again at the very same place: each new try starts a little further on,
    // and a file that stands still after a few tries running, or stands within a second of its
    // end, has ended there (the player then goes on to the next file as at any end).
    reloadAt(at + m_standstillResumes * StandstillSkip);
    ++m_standstillResumes;
    m_standing.restart();
}

void MediaPlayerComponent::endAtStandstill()
{
    m_endedAtStandstill = true;
    m_resumeAt = -1;
    m_resumeSeekPending = false;
    m_media->pause();
}

void MediaPlayerComponent::fail()
{
    // The backend may report several errors for one file: one failure per load.
    if (!m_loading)
        return;
    m_loading = false;
    m_failed = true;
    m_media->stop();
    // Told from the event loop: the backend finishes reporting on this file before the answer
    // can start loading another one (a load started from inside its report got the old file's
    // late status). The answer is dropped when another load has started meanwhile.
    const quint64 load = m_loadCount;
    QMetaObject::invokeMethod(
        this, [this, load] { if (load == m_loadCount) emit failed(); }, Qt::QueuedConnection);
}
