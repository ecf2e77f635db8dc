#include "Player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <cmath>

Player::Player(QObject *parent)
    : QObject(parent), m_media(new QMediaPlayer(this)), m_audio(new QAudioOutput(this))
{
    m_media->setAudioOutput(m_audio);
    connect(m_media, &QMediaPlayer::mediaStatusChanged, this, &Player::onStatus);
    connect(m_media, &QMediaPlayer::playbackStateChanged, this, &Player::onStatus);
    connect(m_media, &QMediaPlayer::durationChanged, this,
            [this](qint64 ms) { m_seekMaximum = int(std::lround(double(ms) / 1000.0)); });
    connect(m_media, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            fail();
    });
}

Player::~Player() = default;

QString Player::titleFor(const QString &name, int index, int count)
{
    return name + QStringLiteral(" (") + QString::number(index + 1) + QLatin1Char('/')
        + QString::number(count) + QLatin1Char(')');
}

void Player::play(const QString &path)
{
    m_path = path;
    m_seekMaximum = 0;
    m_loading = true;
    m_media->stop();
    if (!QFileInfo(path).isFile()) {
        m_media->setSource(QUrl());
        fail();
        return;
    }
    m_media->setSource(QUrl::fromLocalFile(path));
    m_media->play();
    onStatus(); // a backend may have answered already
}

void Player::stop()
{
    m_loading = false;
    m_media->stop();
}

bool Player::isPlaying() const
{
    return m_media->playbackState() == QMediaPlayer::PlayingState;
}

void Player::onStatus()
{
    if (!m_loading)
        return;
    switch (m_media->mediaStatus()) {
    case QMediaPlayer::InvalidMedia:
        fail();
        break;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        if (!m_media->error() && isPlaying()) {
            m_loading = false;
            m_seekMaximum = int(std::lround(double(m_media->duration()) / 1000.0));
            emit started();
        }
        break;
    default:
        break;
    }
}

void Player::fail()
{
    // One failure per play(): an error after the status already failed is not reported twice.
    if (!m_loading)
        return;
    m_loading = false;
    m_media->stop();
    emit failed(m_path);
}
