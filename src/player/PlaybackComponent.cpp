#include "PlaybackComponent.h"

#include "LateLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace
{
PlaybackComponent::Maker &installedMaker()
{
    static PlaybackComponent::Maker maker;
    return maker;
}

// What a Player gets when the playback library cannot be opened (an incomplete installation): every
// load fails, as a file that cannot be played fails, so the player says so and goes on.
class NoPlayback : public PlaybackComponent
{
public:
    void load(const QString &) override
    {
        QTimer::singleShot(0, this, [this] { emit failed(); });
    }
    QString loadedFile() const override { return QString(); }
    bool isLoading() const override { return false; }
    void play() override {}
    void pause() override {}
    void stop() override {}
    bool isPlaying() const override { return false; }
    double position() const override { return 0; }
    void setPosition(double) override {}
    double duration() const override { return 0; }
    bool atEnd() const override { return false; }
    void setVolume(int hundredthsOfDecibel) override { m_volume = hundredthsOfDecibel; }
    int volume() const override { return m_volume; }

private:
    int m_volume = 0;
};

// The playback library (libtrakola-playbin.so, GStreamer's playbin), opened at the first play; its
// place is fixed from the executable's folder, as installed and in the build.
LateLibrary &playbinLibrary()
{
    static const QByteArray path = QDir(QCoreApplication::applicationDirPath())
                                       .filePath(QStringLiteral(TRAKOLA_PLAYBIN_FROM_BINDIR))
                                       .toLocal8Bit();
    static LateLibrary library(path.constData());
    return library;
}
} // namespace

std::unique_ptr<PlaybackComponent> PlaybackComponent::makeDefault()
{
    if (const Maker &maker = installedMaker())
        return maker();
    PlaybackComponent *(*make)() = nullptr;
    QString reason;
    if (playbinLibrary().find("trakola_make_playbin_component", make, &reason))
        return std::unique_ptr<PlaybackComponent>(make());
    qWarning("%s", qPrintable(reason));
    return std::make_unique<NoPlayback>();
}

void PlaybackComponent::installMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}
