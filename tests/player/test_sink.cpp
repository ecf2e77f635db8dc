// What the user hears: the real window and the real playback component play chirp tracks into the
// private sound server's null sink, whose monitor is recorded; the pitch tells which track plays
// and where. Seeks are heard at their targets at once, "Arrêt" then "Lecture" starts the track
// again, "Pause" then "Lecture" goes on where it stopped, the volume slider attenuates by 2 dB per
// 200 units, tracks follow one another without a gap and without a part heard twice or lost (also
// around files that fail), and the first sound comes right after "Lecture". Each test prints its
// figures.

#include "ChirpTrack.h"
#include "PlayerFixture.h"
#include "SinkRecorder.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
struct Chirp {
    QString name;
    double seconds;
    bool variableBitRate;
};

// A stretch of readings of one track, with sound.
struct Stretch {
    int track = -1;
    std::size_t from = 0, to = 0; // readings [from, to)
};

std::vector<Stretch> stretchesOf(const std::vector<SinkRecorder::Reading> &all)
{
    std::vector<Stretch> runs;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].track < 0)
            continue;
        if (runs.empty() || runs.back().track != all[i].track || runs.back().to != i)
            runs.push_back({all[i].track, i, i});
        runs.back().to = i + 1;
    }
    // Mixed readings where one sound gives way to another read as a stray track for a reading
    // or two: only runs of 20 ms and more count.
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const Stretch &r) { return r.to - r.from < 4; }),
               runs.end());
    return runs;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string figures(const std::vector<double> &values)
{
    if (values.empty())
        return "none";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1–%2 s (median %3 s, %4 cases)")
        .arg(*low, 0, 'f', 3)
        .arg(*high, 0, 'f', 3)
        .arg(median(values), 0, 'f', 3)
        .arg(values.size())
        .toStdString();
}
} // namespace

class AtTheSink : public RealPlayerFixture
{
protected:
    void SetUp() override
    {
        RealPlayerFixture::SetUp();
        if (IsSkipped())
            return;
        if (const QString missing = ChirpTrack::missingTools(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        QString why;
        if (!recorder.start(&why))
            GTEST_SKIP() << why.toStdString();
    }
    void TearDown() override
    {
        recorder.stop();
        RealPlayerFixture::TearDown();
    }

    // The tracks, numbered in this order, listed in the main window.
    void addChirps(const std::vector<Chirp> &chirps)
    {
        QDir().mkpath(music());
        QStringList names;
        for (std::size_t i = 0; i < chirps.size(); ++i) {
            QString why;
            ASSERT_TRUE(ChirpTrack::make(music() + chirps[i].name, chirps[i].seconds, int(i),
                                         chirps[i].variableBitRate, &why))
                << why.toStdString();
            names << chirps[i].name;
        }
        w->addFiles(names, music());
    }
    // Lets the recording of what has been played so far come in.
    std::vector<SinkRecorder::Reading> heard()
    {
        QTest::qWait(300);
        return recorder.readings();
    }
    static bool near(const SinkRecorder::Reading &r, int track, double seconds, double within)
    {
        return r.track == track && std::abs(r.trackTime - seconds) <= within;
    }
    // Checks that the run of track shows it whole (from its start to its end) and in order; none of
    // it heard twice or lost: the time into the track keeps step with the clock.
    void expectWholeAndInOrder(const std::vector<SinkRecorder::Reading> &all, const Stretch &run,
                               double seconds)
    {
        const double offset = all[run.from + 2].trackTime - all[run.from + 2].at;
        int jumps = 0;
        for (std::size_t i = run.from + 2; i + 2 < run.to; ++i)
            if (std::abs(all[i].trackTime - all[i].at - offset) > 0.06)
                ++jumps;
        EXPECT_EQ(jumps, 0) << "track " << run.track
                            << ": readings out of step with the clock (a part heard twice or lost)";
        // Where it starts and ends, from the steady readings next to its first and last ones (these
        // mix it with the sound or the silence before or after it).
        std::size_t first = run.from, last = run.to - 3;
        while (first < last && !SinkRecorder::steady(all, all[first]))
            ++first;
        while (last > first && !SinkRecorder::steady(all, all[last]))
            --last;
        last += 2;
        EXPECT_LE(all[first].trackTime - (all[first].at - all[run.from].at), 0.08)
            << "track " << run.track << " not heard from its start";
        EXPECT_GE(all[last].trackTime + (all[run.to - 1].at - all[last].at), seconds - 0.08)
            << "track " << run.track << " not heard to its end";
        EXPECT_NEAR(all[run.to - 1].at - all[run.from].at, seconds, 0.1)
            << "track " << run.track << " heard too long or too short";
    }

    SinkRecorder recorder;
};

TEST_F(AtTheSink, EverySeekIsHeardAtItsTargetAtOnce)
{
    addChirps({{"cbr.mp3", 20, false}, {"vbr.mp3", 20, true}});
    openAt(0);
    QSlider &bar = *form().sliderTemps;
    // Keys on the focused bar and drags, forward and back, each far enough from the sound before
    // it to be told apart; none close to the end.
    struct Action {
        int key;    // or 0 for a drag
        int target; // a drag's, seconds
    };
    const Action actions[] = {{0, 12},
                              {Qt::Key_Left, 0},
                              {0, 3},
                              {Qt::Key_PageUp, 0},
                              {Qt::Key_Left, 0},
                              {Qt::Key_Home, 0},
                              {Qt::Key_Right, 0},
                              {Qt::Key_Right, 0},
                              {0, 16},
                              {Qt::Key_PageDown, 0},
                              {0, 9},
                              {Qt::Key_Left, 0},
                              {Qt::Key_Home, 0},
                              {Qt::Key_PageUp, 0},
                              {0, 2},
                              {Qt::Key_Right, 0},
                              {0, 14},
                              {Qt::Key_PageDown, 0},
                              {Qt::Key_Left, 0},
                              {0, 17},
                              {Qt::Key_Home, 0},
                              {0, 7}};
    struct Seek {
        int track;
        double at;     // the command, s on the recorder's clock
        double target; // s into the track
    };
    std::vector<Seek> seeks;
    // ms between two commands: the bar then stands a second past the last target, so that a step
    // of the keys lands well away from the sound before it.
    constexpr int SeekSpacing = 600;
    for (int track = 0; track < 2; ++track) {
        if (track == 1) {
            click(form().btnSuivant);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return playingNow() && player().component().loadedFile() == music() + "vbr.mp3"; },
                Deadline));
            QTest::qWait(700);
        }
        bar.setFocus();
        for (const Action &action : actions) {
            const double at = recorder.now();
            if (action.key) {
                QTest::keyClick(&bar, Qt::Key(action.key));
            } else {
                bar.setSliderDown(true);
                for (int step = 1; step <= 4; ++step)
                    bar.setSliderPosition(bar.value() + (action.target - bar.value()) * step / 4);
                bar.setSliderDown(false);
            }
            seeks.push_back({track, at, double(bar.value())});
            QTest::qWait(SeekSpacing);
        }
    }
    const std::vector<SinkRecorder::Reading> all = heard();
    std::vector<double> delays;
    int silent = 0, late = 0;
    for (std::size_t i = 0; i < seeks.size(); ++i) {
        const Seek &seek = seeks[i];
        const SinkRecorder::Reading *arrival = SinkRecorder::first(
            all, seek.at, seek.at + SeekSpacing / 1000.0 - 0.01,
            [&](const SinkRecorder::Reading &r) { return near(r, seek.track, seek.target, 0.3); });
        if (!arrival) {
            ++silent;
            ADD_FAILURE() << "seek " << i << " to " << seek.target << " s never heard there";
            continue;
        }
        delays.push_back(arrival->at - seek.at);
        if (arrival->at - seek.at > 0.2) {
            ++late;
            ADD_FAILURE() << "seek " << i << " to " << seek.target << " s heard after "
                          << arrival->at - seek.at << " s";
        }
        // From there on the track plays on from the target, with no silence, until the next command.
        int gaps = 0;
        for (const SinkRecorder::Reading &r : all)
            if (r.at >= arrival->at && r.at < seek.at + SeekSpacing / 1000.0 - 0.02 &&
                !near(r, seek.track, seek.target + (r.at - arrival->at), 0.3))
                ++gaps;
        if (gaps > 2) {
            ++silent;
            ADD_FAILURE() << "seek " << i << " to " << seek.target << " s: " << gaps * SinkRecorder::Step
                          << " s silent or elsewhere after it was heard";
        }
    }
    std::cout << "[ figures  ] " << seeks.size() << " seeks: " << silent << " silent, " << late
              << " late; command to the sound at the target: " << figures(delays) << std::endl;
}

TEST_F(AtTheSink, StopThenPlayIsHeardFromTheStart)
{
    addChirps({{"un.mp3", 8, false}});
    openAt(0);
    QTest::qWait(1500);
    const double stoppedAt = recorder.now();
    click(form().btnStop);
    QTest::qWait(700);
    const double playAt = recorder.now();
    click(form().btnLecture);
    QTest::qWait(1000);
    const std::vector<SinkRecorder::Reading> all = heard();
    EXPECT_FALSE(SinkRecorder::first(all, stoppedAt + 0.2, playAt - 0.01, [](const SinkRecorder::Reading &r) {
        return r.sound;
    })) << "sound after \"Arrêt\"";
    const SinkRecorder::Reading *first =
        SinkRecorder::first(all, playAt, playAt + 1, [](const SinkRecorder::Reading &r) { return r.sound; });
    ASSERT_TRUE(first) << "nothing heard after \"Lecture\"";
    const SinkRecorder::Reading *start = SinkRecorder::first(
        all, playAt, playAt + 1, [](const SinkRecorder::Reading &r) { return near(r, 0, 0.05, 0.1); });
    ASSERT_TRUE(start) << "the start of the track never heard: first " << first->trackTime << " s into it";
    EXPECT_LE(start->at - playAt, 0.2);
    EXPECT_LE(start->at - first->at, 0.02) << "something else heard before the start";
    std::cout << "[ figures  ] \"Arrêt\" then \"Lecture\": the start heard after " << start->at - playAt
              << " s" << std::endl;
}

TEST_F(AtTheSink, PauseThenPlayGoesOnWhereItStopped)
{
    addChirps({{"un.mp3", 8, false}});
    openAt(0);
    QTest::qWait(1500);
    const double pausedAt = recorder.now();
    click(form().btnPause);
    QTest::qWait(700);
    const double playAt = recorder.now();
    click(form().btnLecture);
    QTest::qWait(800);
    const std::vector<SinkRecorder::Reading> all = heard();
    const SinkRecorder::Reading *last = nullptr;
    for (const SinkRecorder::Reading &r : all)
        if (r.at <= pausedAt + 0.1 && SinkRecorder::steady(all, r))
            last = &r;
    ASSERT_TRUE(last) << "nothing heard before \"Pause\"";
    const SinkRecorder::Reading *after = SinkRecorder::first(
        all, pausedAt + 0.2, playAt - 0.01, [](const SinkRecorder::Reading &r) { return r.sound; });
    EXPECT_FALSE(after) << "sound after \"Pause\": " << (after ? after->at - pausedAt : 0) << " s later, "
                        << (after ? after->trackTime : 0) << " s into the track";
    const SinkRecorder::Reading *first =
        SinkRecorder::first(all, playAt, playAt + 0.8,
                            [&](const SinkRecorder::Reading &r) { return SinkRecorder::steady(all, r); });
    ASSERT_TRUE(first) << "nothing heard after \"Lecture\"";
    EXPECT_LE(first->at - playAt, 0.2);
    // Where it stopped: what was heard last before, give or take the pause's own delay.
    EXPECT_NEAR(first->trackTime, last->trackTime + (pausedAt + 0.1 - last->at), 0.15);
    std::cout << "[ figures  ] \"Pause\" then \"Lecture\": heard again after " << first->at - playAt << " s, "
              << first->trackTime - last->trackTime << " s past the last sound before the pause" << std::endl;
}

// The volume slider's 200 units a step are 2 dB at the sink: -2, -10 and -20 dB.
TEST_F(AtTheSink, TheVolumeSliderAttenuatesTheSoundByTwoDecibelsPerStep)
{
    addChirps({{"un.mp3", 8, false}});
    openAt(0);
    const int values[] = {0, 200, 1000, 2000};
    std::vector<std::pair<double, double>> spans; // when each value was set, and until when
    for (int value : values) {
        form().sliderVolume->setValue(value);
        const double at = recorder.now();
        QTest::qWait(500);
        spans.push_back({at + 0.15, at + 0.45});
    }
    const std::vector<SinkRecorder::Reading> all = heard();
    std::vector<double> levels;
    for (const auto &[from, to] : spans) {
        double sum = 0;
        int count = 0;
        for (const SinkRecorder::Reading &r : all)
            if (r.at >= from && r.at <= to) {
                sum += r.level * r.level;
                ++count;
            }
        ASSERT_GT(count, 0);
        levels.push_back(std::sqrt(sum / count));
    }
    std::string measured;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const double decibels = 20 * std::log10(levels[i] / levels[0]);
        EXPECT_NEAR(decibels, -values[i] / 100.0, 0.1) << "slider at " << values[i];
        measured += QStringLiteral(" %1: %2 dB;").arg(values[i]).arg(decibels, 0, 'f', 2).toStdString();
    }
    std::cout << "[ figures  ] the volume at the sink:" << measured << std::endl;
}

TEST_F(AtTheSink, TheFirstSoundFollowsLectureAtOnce)
{
    addChirps({{"un.mp3", 5, false}});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->selectFile(0);
    const double playAt = recorder.now();
    QTest::mouseClick(ui->btnLecture, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return lecteur() && lecteur()->isVisible(); }, Deadline));
    QTest::qWait(1000);
    const std::vector<SinkRecorder::Reading> all = heard();
    const SinkRecorder::Reading *first =
        SinkRecorder::first(all, playAt, playAt + 2, [](const SinkRecorder::Reading &r) { return r.sound; });
    ASSERT_TRUE(first) << "nothing heard after \"Lecture\"";
    EXPECT_LE(first->at - playAt, 0.1);
    const SinkRecorder::Reading *settled =
        SinkRecorder::first(all, playAt, playAt + 2,
                            [&](const SinkRecorder::Reading &r) { return SinkRecorder::steady(all, r); });
    ASSERT_TRUE(settled);
    EXPECT_LE(settled->trackTime - (settled->at - first->at), 0.05)
        << "the track did not start from its start";
    std::cout << "[ figures  ] \"Lecture\" to the first sound: " << first->at - playAt << " s" << std::endl;
}

TEST_F(AtTheSink, TracksFollowEachOtherWholeWithoutAGapAlsoAroundFailingFiles)
{
    // After b, a file that starts like audio (an ID3 tag) but holds text: it is queued behind b
    // and fails there. After e, a text file and an empty one (the second failure of the same step
    // ends playback, as at the end of the list).
    addChirps({{"a.mp3", 5, false}, {"b.mp3", 5, true}});
    {
        QFile tagged(music() + "c.mp3");
        ASSERT_TRUE(tagged.open(QIODevice::WriteOnly));
        tagged.write(QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10));
        tagged.write(QByteArray(4000, 'x'));
    }
    w->addFiles({"c.mp3"}, music());
    {
        QString why;
        ASSERT_TRUE(ChirpTrack::make(music() + "e.mp3", 5, 2, false, &why)) << why.toStdString();
        w->addFiles({"e.mp3"}, music());
    }
    addTextFile("f.mp3");
    {
        QFile empty(music() + "g.mp3");
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    w->addFiles({"g.mp3"}, music());
    openAt(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().halted(); }, Deadline)) << "the list never ended";
    const std::vector<SinkRecorder::Reading> all = heard();
    const std::vector<Stretch> runs = stretchesOf(all);
    std::string pieces;
    for (const Stretch &run : runs)
        pieces += QStringLiteral(" track %1 from %2 s (%3 s into it) to %4 s (%5 s);")
                      .arg(run.track)
                      .arg(all[run.from].at, 0, 'f', 3)
                      .arg(all[run.from].trackTime, 0, 'f', 3)
                      .arg(all[run.to - 1].at, 0, 'f', 3)
                      .arg(all[run.to - 1].trackTime, 0, 'f', 3)
                      .toStdString();
    ASSERT_EQ(runs.size(), 3u) << "each track heard once, in one piece; heard:" << pieces;
    for (int track = 0; track < 3; ++track) {
        EXPECT_EQ(runs[std::size_t(track)].track, track);
        expectWholeAndInOrder(all, runs[std::size_t(track)], 5);
    }
    // Between the first two (played in order) at most 50 ms of silence.
    const double gap = all[runs[1].from].at - all[runs[0].to - 1].at - SinkRecorder::Step;
    EXPECT_LE(gap, 0.05);
    std::cout << "[ figures  ] silence between two tracks: " << std::max(0.0, gap)
              << " s; after the failing files: "
              << all[runs[2].from].at - all[runs[1].to - 1].at - SinkRecorder::Step << " s" << std::endl;
}

// A seek made once the next track is queued behind this one (in the last moments of the track)
// stays in this track: it is heard at its target and the next track follows at its end.
TEST_F(AtTheSink, ASeekBackAtTheVeryEndStaysInTheTrack)
{
    addChirps({{"a.mp3", 5, false}, {"b.mp3", 5, false}});
    openAt(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().component().position() >= 4.9; }, Deadline));
    const double seekAt = recorder.now();
    const double from = player().component().position();
    QSlider &bar = *form().sliderTemps;
    bar.setSliderDown(true);
    bar.setSliderPosition(1);
    bar.setSliderDown(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentIndex() == 1; }, Deadline)) << "the track never ended";
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().halted(); }, Deadline)) << "the list never ended";
    const std::vector<SinkRecorder::Reading> all = heard();
    const SinkRecorder::Reading *arrival = SinkRecorder::first(
        all, seekAt, seekAt + 1, [&](const SinkRecorder::Reading &r) { return near(r, 0, 1, 0.3); });
    ASSERT_TRUE(arrival) << "the seek back never heard";
    EXPECT_LE(arrival->at - seekAt, 0.2);
    const std::vector<Stretch> runs = stretchesOf(all);
    ASSERT_GE(runs.size(), 3u);
    const Stretch &again = runs[runs.size() - 2];
    EXPECT_EQ(again.track, 0);
    EXPECT_EQ(runs.back().track, 1);
    expectWholeAndInOrder(all, runs.back(), 5);
    EXPECT_NEAR(all[again.to - 1].at - arrival->at, 4, 0.1) << "the rest of the track after the seek";
    std::cout << "[ figures  ] a seek back at " << from << " s of 5: heard after " << arrival->at - seekAt
              << " s; silence before the next track: "
              << all[runs.back().from].at - all[again.to - 1].at - SinkRecorder::Step << " s" << std::endl;
}
