// What only the real sound backend shows: real files play to their ends one after another, a file
// that is not audio fails and is skipped, playback goes on after seeks, the volume reaches the
// output.

#include "PlaybinComponent.h"
#include "PlayerFixture.h"

#include <QTemporaryDir>

class RealBackend : public RealPlayerFixture
{
};

TEST_F(RealBackend, TracksPlayOneAfterAnotherToTheEndOfTheList)
{
    addTracks(trackNames(12), 0.8);
    openAt(8);
    TitleLog log(player());
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("piste09.mp3 (9/12)"));

    // The three last tracks play to their ends; then playback stops with no wrap to the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().halted(); }, Deadline)) << "the list never ended";
    EXPECT_EQ(log.titles, QStringList({"piste10.mp3 (10/12)", "piste11.mp3 (11/12)", "piste12.mp3 (12/12)"}));
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(w->currentIndex(), 11);
    EXPECT_EQ(w->currentPath(), music() + "piste12.mp3");
    EXPECT_EQ(form().lblTemps->text(), Player::ZeroTime);
    EXPECT_FALSE(form().lblNomFichier->scrolling());
    EXPECT_TRUE(form().lblNomFichier->halted());
    EXPECT_TRUE(form().lblTemps->halted());
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("piste12.mp3 (12/12)"));
}

TEST_F(RealBackend, AFileThatIsNotAudioFailsAndIsSkipped)
{
    addTracks({"un.mp3"}, 30);
    addTextFile("texte.mp3");
    addTracks({"trois.mp3"}, 30);
    openAt(0);
    click(form().btnSuivant);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentIndex() == 2; }, Deadline))
        << "texte.mp3 was not skipped";
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(player().component().loadedFile(), music() + "trois.mp3");
    EXPECT_TRUE(recorder.boxes.isEmpty());
}
// A second failure in the same step leaves playback stopped, as over the fake: the failed
// file's further errors are not taken for the end of the next one.
TEST_F(RealBackend, TwoFailingFilesInARowStopPlayback)
{
    addTracks({"un.mp3"}, 30);
    addTextFile("texte.mp3");
    addTextFile("autre.mp3");
    addTracks({"quatre.mp3"}, 30);
    openAt(0);
    click(form().btnSuivant);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().halted(); }, Deadline)) << "playback went on";
    QTest::qWait(500);
    EXPECT_EQ(w->currentIndex(), 2);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(player().component().loadedFile(), QString());
}

TEST_F(RealBackend, PlaybackGoesOnAfterEverySeekAndReachesTheEnd)
{
    addTracks({"un.mp3", "deux.mp3"}, 30);
    openAt(0);
    QSlider &bar = *form().sliderTemps;
    bar.setFocus();
    // Seeks as the user makes them, each far from where playback stands: keys on the focused bar
    // and drags, forward and back. The sound backend froze after about one seek in eight: enough
    // of them here to meet it.
    struct Seek {
        int key;    // a key on the bar, or 0 for a drag to target
        int target; // seconds
    };
    const Seek seeks[] = {{0, 20}, {Qt::Key_Home, 0}, {0, 12}, {0, 3},
                          {0, 24}, {Qt::Key_Home, 0}, {0, 16}, {0, 6}};
    for (const Seek &seek : seeks) {
        if (seek.key) {
            QTest::keyClick(&bar, Qt::Key(seek.key));
        } else {
            bar.setSliderDown(true);
            for (int step = 1; step <= 4; ++step)
                bar.setSliderPosition(bar.value() + (seek.target - bar.value()) * step / 4);
            bar.setSliderDown(false);
        }
        const double target = seek.target;
        const bool goesOn = QTest::qWaitFor(
            [&] {
                const double at = player().component().position();
                return at >= target + 0.5 && at < target + 4.0;
            },
            Deadline);
        ASSERT_TRUE(goesOn) << "after the seek to " << seek.target << " s: position "
                            << player().component().position() << ", playing " << player().isPlaying();
    }
    // From near its end the track plays to its end and the next entry follows.
    bar.setSliderDown(true);
    bar.setSliderPosition(28);
    bar.setSliderDown(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentIndex() == 1; }, Deadline)) << "the track never ended";
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("deux.mp3 (2/2)"));
    EXPECT_FALSE(form().lblNomFichier->halted());
}

TEST_F(RealBackend, TheVolumeReachesTheSoundOutput)
{
    addTracks({"un.mp3"}, 30);
    openAt(0);
    form().sliderVolume->setValue(400); // as the user's move does
    // Read back from the output the backend plays through.
    EXPECT_EQ(player().component().volume(), -400);
    EXPECT_EQ(form().sliderVolume->toolTip(), QStringLiteral("80 %"));
    ASSERT_TRUE(waitPlaying());
}

// What the component queues behind a playing file: only what starts like audio, looked at past an
// ID3v2 tag (a tag followed by text would fail once queued, and stop the file before it).
TEST(PlaybinLookAhead, QueuesOnlyWhatStartsLikeAudio)
{
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("silence.mp3");
    ASSERT_TRUE(SilentMp3::writeTo(mp3, 0.5));
    QFile plain(mp3);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray audio = plain.readAll();
    // An ID3v2.3 tag of 20 bytes of padding (its size, 20, in seven-bit bytes).
    const QByteArray tag = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x14", 10) + QByteArray(20, '\0');
    const QByteArray text("Pas de musique ici.\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        bool audio;
    };
    const Case cases[] = {{"mp3", audio, true},
                          {"tag then mp3", tag + audio, true},
                          {"tag then text", tag + text.repeated(200), false},
                          {"text", text.repeated(200), false},
                          {"empty", QByteArray(), false}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".mp3");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(PlaybinComponent::looksLikeAudio(path), c.audio) << c.name;
    }
    EXPECT_FALSE(PlaybinComponent::looksLikeAudio(dir.filePath("missing.mp3")));
}
