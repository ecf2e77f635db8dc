#pragma once
// The main window over a list of generated silent MP3 files, with the player opened on one of them
// the way the user opens it ("Lecture"). Waits are on conditions, with generous deadlines.
// PlayerFixture plays through a FakePlayback that the test drives (the player's rules, in
// milliseconds); RealPlayerFixture through GStreamer and a private PulseAudio null sink (what
// only the real backend shows).

#include "../main_window/MainWindowFixture.h"

#include "FakePlayback.h"

#include "LcdDisplay.h"
#include "Player.h"
#include "SilentMp3.h"
#include "SoundServer.h"
#include "frmLecteur.h"
#include "frmLecteurForm.h"

#include <QSignalSpy>
#include <QTest>

constexpr int Deadline = 30000; // ms

// "piste01.mp3", "piste02.mp3", …
inline QStringList trackNames(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("piste%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
    return list;
}

// Whether this machine's backend plays an MP3 at all (asked once per run).
inline bool backendPlaysMp3(const QString &folder, QString *why)
{
    static int answer = -1; // -1 unknown, 0 no, 1 yes
    static QString reason;
    if (answer < 0 && !SoundServer::problem().isEmpty()) {
        answer = 0;
        reason = SoundServer::problem();
    }
    if (answer < 0) {
        const QString path = folder + QStringLiteral("/probe.mp3");
        SilentMp3::writeTo(path, 0.3);
        const std::unique_ptr<PlaybackComponent> probe = PlaybackComponent::makeDefault();
        bool failed = false;
        QObject::connect(probe.get(), &PlaybackComponent::failed, [&] { failed = true; });
        probe->load(path);
        const bool answered = QTest::qWaitFor([&] { return failed || !probe->isLoading(); }, Deadline);
        answer = answered && !failed ? 1 : 0;
        reason = !answered ? QStringLiteral("GStreamer never answered a load")
                           : QStringLiteral("GStreamer cannot decode MP3 here (its mpg123 and "
                                            "mpegaudioparse come with gstreamer1.0-plugins-good)");
        QFile::remove(path);
    }
    if (why)
        *why = reason;
    return answer == 1;
}

// The titles a player shows, one per track change: read each time the title starts scrolling
// (a step turns the scrolling off, sets the title, and turns it on again).
class TitleLog
{
public:
    explicit TitleLog(Player &player)
    {
        QObject::connect(&player, &Player::titleScrollingChanged, &m_context, [this, &player](bool on) {
            if (on)
                titles << player.title();
        });
    }
    QStringList titles;

private:
    QObject m_context;
};

class PlayerFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        PlaybackComponent::installMaker([this] {
            auto component = std::make_unique<FakePlayback>(m_durations);
            m_fake = component.get();
            return component;
        });
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        PlaybackComponent::installMaker({});
    }

    // Silent tracks of the given length, listed in the main window in this order.
    void addTracks(const QStringList &names, double seconds)
    {
        QDir().mkpath(music());
        for (const QString &name : names) {
            ASSERT_TRUE(SilentMp3::writeTo(music() + name, seconds));
            m_durations.insert(music() + name, seconds);
        }
        w->addFiles(names, music());
    }
    // A listed file that is not audio.
    void addTextFile(const QString &name)
    {
        QDir().mkpath(music());
        QFile f(music() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Pas de musique ici.\n");
        f.close();
        w->addFiles({name}, music());
    }

    // Makes entry index current and presses the main window's "Lecture"; the player window shows
    // once the file plays.
    void openAt(int index)
    {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->selectFile(index);
        QTest::mouseClick(ui->btnLecture, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return lecteur() && lecteur()->isVisible(); }, Deadline))
            << "the player window never showed";
        ASSERT_TRUE(waitPlaying());
    }

    Player &player() { return w->player(); }
    frmLecteur *lecteur() { return w->playerWindow(); }
    Ui::frmLecteur &form() { return *lecteur()->form(); }
    // A click near the left edge: on a check box that is its box, whatever the caption's length.
    void click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }

    bool playingNow() { return player().isPlaying() && !player().component().isLoading(); }
    bool waitPlaying()
    {
        return QTest::qWaitFor([this] { return playingNow(); }, Deadline);
    }
    ::testing::AssertionResult waitPosition(double atLeast)
    {
        if (QTest::qWaitFor([&] { return player().component().position() >= atLeast; }, Deadline))
            return ::testing::AssertionSuccess();
        PlaybackComponent &c = player().component();
        return ::testing::AssertionFailure() << "position " << c.position() << " of " << c.duration()
                                             << ", playing " << c.isPlaying() << ", at end " << c.atEnd();
    }
    bool waitStopped()
    {
        return QTest::qWaitFor([this] { return !player().isPlaying() && !player().component().isLoading(); },
                               Deadline);
    }

    // The component standing in for the sound backend (PlayerFixture only).
    FakePlayback &fake() { return *m_fake; }
    // Plays the current track to its end and waits for the player to move on (the next track
    // playing, or the end of the list).
    bool playToTheEndAndGoOn()
    {
        fake().playToTheEnd();
        return QTest::qWaitFor([this] { return playingNow() || player().halted(); }, Deadline);
    }

private:
    QHash<QString, double> m_durations;
    FakePlayback *m_fake = nullptr;
};

class RealPlayerFixture : public PlayerFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QString why;
        if (!backendPlaysMp3(dir.path(), &why))
            GTEST_SKIP() << why.toStdString();
    }
    void TearDown() override { MainWindowFixture::TearDown(); }
};
