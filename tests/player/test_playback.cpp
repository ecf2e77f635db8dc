// The player's rules over a playback component the test drives: the time display, the end of the
// list both ways, the random order, "Pause" / "Lecture", "Arrêt", seeking and tracks that cannot
// be played.

#include "PlayerFixture.h"

#include <set>

// An empty fixture of its own: it lists no tracks, so each test adds the files and lengths that
// its numbers rest on.
class Playback : public PlayerFixture
{
};

TEST_F(Playback, EachTrackShowsItsTimeAndTheMainWindowsDuration)
{
    addTracks({"long.mp3"}, 3.2);
    openAt(0);
    // The 3.2 s are rounded to the nearest second, like the position: the bar ends at 3 and the
    // label reads 0:03.
    EXPECT_EQ(form().sliderTemps->maximum(), 3);
    fake().playOnTo(1.4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().sliderTemps->value() == 1; }, Deadline));
    EXPECT_EQ(form().lblTemps->text(), QStringLiteral("       0:01 / ") + ui->lblDuree2->text());
    fake().playOnTo(1.6); // rounded to the nearest second
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().sliderTemps->value() == 2; }, Deadline));
    EXPECT_EQ(form().lblTemps->text(), QStringLiteral("       0:02 / ") + ui->lblDuree2->text());
    EXPECT_EQ(ui->lblDuree2->text(), QStringLiteral("0:03"));
    EXPECT_FALSE(form().lblNomFichier->halted());
}

struct EndCase {
    const char *name;
    int start;               // entry playing
    void (Player::*press)(); // "Suivant" or "Précédent"
};

class EndOfList : public PlayerFixture, public ::testing::WithParamInterface<EndCase>
{
};

// The refused step still stops the playback: the index and the title stay, the time goes back to
// zero and the title no longer scrolls. The press calls the player directly, not through a button.
TEST_P(EndOfList, StopsWithoutWrapping)
{
    addTracks(trackNames(3), 30);
    openAt(GetParam().start);
    const QString title = player().title();
    (player().*GetParam().press)();
    ASSERT_TRUE(waitStopped());
    EXPECT_EQ(w->currentIndex(), GetParam().start);
    EXPECT_EQ(player().title(), title);
    EXPECT_EQ(form().lblTemps->text(), Player::ZeroTime);
    EXPECT_FALSE(form().lblNomFichier->scrolling());
    EXPECT_FALSE(form().lblNomFichier->halted()); // only the automatic advance lights it
}

INSTANTIATE_TEST_SUITE_P(Player, EndOfList,
                         ::testing::Values(EndCase{"NextOnTheLast", 2, &Player::next},
                                           EndCase{"PreviousOnTheFirst", 0, &Player::previous}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Playback, TheComponentIsToldTheFileTheAdvanceGoesOnTo)
{
    addTracks(trackNames(4), 30);
    openAt(1);
    EXPECT_EQ(fake().askUpcoming(), music() + "piste03.mp3");
    // In random order: the first of the order, then each next one; the file the advance loads is
    // the one told.
    click(form().chkAleatoire);
    // The random position starts before the order's first place, so step 0 is told order[0]. The
    // order holds all four entries, the one playing included, so four advances use it up.
    for (int step = 0; step < 4; ++step) {
        const QString told = fake().askUpcoming();
        EXPECT_EQ(told, music() + trackNames(4)[player().randomOrder()[std::size_t(step)]]);
        ASSERT_TRUE(playToTheEndAndGoOn());
        EXPECT_EQ(player().path(), told);
    }
    EXPECT_EQ(fake().askUpcoming(), QString()) << "the end of the random order";
    click(form().chkAleatoire); // back to list order, from the entry reached
    const int at = w->currentIndex();
    // What follows depends on the entry on which the random order ended: from index 1 it is
    // piste03, from index 3 nothing, and the loop below then does not run.
    EXPECT_EQ(fake().askUpcoming(), at + 1 < 4 ? music() + trackNames(4)[at + 1] : QString());
    for (int next = at + 1; next < 4; ++next)
        ASSERT_TRUE(playToTheEndAndGoOn());
    EXPECT_EQ(w->currentIndex(), 3);
    EXPECT_EQ(fake().askUpcoming(), QString()) << "the end of the list";
}

TEST_F(Playback, NextAndPreviousInListOrder)
{
    addTracks(trackNames(4), 30);
    openAt(1);
    click(form().btnSuivant);
    EXPECT_EQ(w->currentIndex(), 2);
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("piste03.mp3 (3/4)"));
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(player().path(), music() + "piste03.mp3");
    // Two clicks with no wait between them go from 2 to 0 by way of 1; the file loaded in the end
    // must be that of the last click.
    click(form().btnPrecedent);
    click(form().btnPrecedent);
    EXPECT_EQ(w->currentIndex(), 0);
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("piste01.mp3 (1/4)"));
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(player().component().loadedFile(), music() + "piste01.mp3");
}

TEST_F(Playback, RandomOrderPlaysEveryEntryOnceThenStops)
{
    addTracks(trackNames(6), 0.6);
    openAt(2);
    click(form().chkAleatoire);
    const std::vector<int> order = player().randomOrder();
    ASSERT_EQ(order.size(), 6u);
    // Six values that fill a set of the six indices: each entry is there once, with no duplicate.
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(player().randomPosition(), -1);

    // "Suivant" plays the first track of the random order, whatever its place in the list; the
    // automatic advance then follows the random order to its end.
    TitleLog log(player());
    click(form().btnSuivant);
    EXPECT_EQ(w->currentIndex(), order[0]);
    ASSERT_TRUE(waitPlaying());
    // Five of these ends go on to another track; the sixth finds the order used up and must halt
    // the player.
    for (int played = 0; played < 6; ++played)
        ASSERT_TRUE(playToTheEndAndGoOn()) << "after track " << played;
    ASSERT_TRUE(player().halted()) << "the list never ended";
    // The spacing of the count tells how a track was reached: by "Suivant" entry 2 reads
    // "piste03.mp3 (3/6)", by the automatic advance it reads "piste03.mp3 ( 3 / 6 )". The exact
    // list also shows that no title came twice.
    QStringList expected = {trackNames(6)[order[0]] + QStringLiteral(" (%1/6)").arg(order[0] + 1)};
    for (int k = 1; k < 6; ++k)
        expected << trackNames(6)[order[k]] + QStringLiteral(" ( %1 / 6 )").arg(order[k] + 1);
    EXPECT_EQ(log.titles, expected);
    EXPECT_EQ(w->currentIndex(), order[5]);
    EXPECT_EQ(player().randomPosition(), 5);
    EXPECT_FALSE(player().isPlaying());
}

TEST_F(Playback, RandomOrderIsDrawnOnceAndBackIsSpaced)
{
    addTracks(trackNames(5), 30);
    openAt(0);
    click(form().chkAleatoire);
    const std::vector<int> order = player().randomOrder();
    click(form().btnSuivant);
    click(form().btnSuivant);
    EXPECT_EQ(w->currentIndex(), order[1]);
    click(form().btnPrecedent);
    EXPECT_EQ(w->currentIndex(), order[0]);
    // A step back in random order has a third spacing, "( 3/5 )" for entry 2.
    EXPECT_EQ(form().lblNomFichier->text(),
              trackNames(5)[order[0]] + QStringLiteral(" ( %1/5 )").arg(order[0] + 1));

    // Unticked: list order from the current entry; ticked again: the same order where it was.
    click(form().chkAleatoire);
    EXPECT_FALSE(player().randomOrderChosen());
    click(form().btnSuivant);
    // In list order the step goes to the neighbour, so 2 leads to 3; when order[0] is 4, the last
    // entry, the index stays.
    EXPECT_EQ(w->currentIndex(), order[0] + 1 < 5 ? order[0] + 1 : order[0]);
    click(form().chkAleatoire);
    EXPECT_EQ(player().randomOrder(), order);
    click(form().btnSuivant);
    EXPECT_EQ(w->currentIndex(), order[1]);
    // The position went 0, 1 and back to 0; the step made in list order did not move it, so
    // "Suivant" now takes place 1.
    EXPECT_EQ(player().randomPosition(), 1);
    ASSERT_TRUE(waitPlaying());
}

TEST_F(Playback, PauseThenPlayResumesWhereItWas)
{
    addTracks({"un.mp3", "deux.mp3"}, 30);
    openAt(1);
    fake().playOnTo(1.2);
    click(form().btnPause);
    ASSERT_TRUE(waitStopped());
    EXPECT_TRUE(player().isPaused());
    EXPECT_TRUE(form().lblNomFichier->halted());
    EXPECT_TRUE(form().lblTemps->halted());
    const double paused = player().component().position();
    EXPECT_GE(paused, 1.0);

    click(form().btnLecture);
    ASSERT_TRUE(waitPlaying());
    EXPECT_GE(player().component().position(), paused - 0.05);
    EXPECT_FALSE(form().lblNomFichier->halted());
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("deux.mp3 (2/2)"));
    EXPECT_EQ(player().component().loadedFile(), music() + "deux.mp3");

    // The Pause flag stays set: "Lecture" during playback only resumes, the file does not restart.
    fake().playOnTo(paused + 0.3);
    click(form().btnLecture);
    // isPaused() tells that "Pause" was pressed since the window was loaded, not that the sound is
    // halted now; it can be true during playback.
    EXPECT_TRUE(player().isPaused());
    EXPECT_FALSE(player().component().isLoading());
    EXPECT_GE(player().component().position(), paused + 0.3);
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("deux.mp3 (2/2)"));
}

TEST_F(Playback, PlayWithoutPauseReloadsTheEntryFromItsStart)
{
    addTracks({"un.mp3", "deux.mp3"}, 30);
    openAt(0);
    fake().playOnTo(3.0);
    click(form().btnLecture);
    // The reload also shows in the title, which is the bare name without its count "(1/2)".
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("un.mp3"));
    EXPECT_TRUE(form().lblNomFichier->scrolling());
    // Checked before any wait, as the load can end once events are processed.
    EXPECT_TRUE(player().component().isLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player().component().isLoading(); }, Deadline));
    EXPECT_LT(player().component().position(), 3.0);
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(player().component().loadedFile(), music() + "un.mp3");
}

TEST_F(Playback, PauseStaysSetUntilTheWindowLoadsAgain)
{
    addTracks({"un.mp3", "deux.mp3"}, 30);
    openAt(0);
    fake().playOnTo(2.0);
    click(form().btnPause);
    // "Arrêt" after "Pause" rewinds without clearing the flag, so the next "Lecture" resumes; a
    // position under 2.0 then shows that it did so from the rewound place.
    click(form().btnStop);
    click(form().btnLecture); // resumes from where "Arrêt" rewound to, without loading
    EXPECT_FALSE(player().component().isLoading());
    ASSERT_TRUE(waitPlaying());
    EXPECT_LT(player().component().position(), 2.0);
    click(form().btnSuivant); // track changes keep the flag too
    ASSERT_TRUE(waitPlaying());
    EXPECT_TRUE(player().isPaused());
    click(form().btnLecture);
    EXPECT_FALSE(player().component().isLoading());
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("deux.mp3 (2/2)"));

    // A new load of the window starts without it: "Lecture" reloads the entry.
    click(form().btnFermer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lecteur() == nullptr; }, Deadline));
    openAt(1);
    EXPECT_FALSE(player().isPaused());
    click(form().btnLecture);
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("deux.mp3"));
    EXPECT_TRUE(player().component().isLoading());
}

TEST_F(Playback, StopHaltsAndRewinds)
{
    addTracks({"un.mp3"}, 30);
    openAt(0);
    fake().playOnTo(1.2);
    // The bar must have left 0 first, or finding it at 0 after "Arrêt" would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().sliderTemps->value() >= 1; }, Deadline));
    click(form().btnStop);
    ASSERT_TRUE(waitStopped());
    EXPECT_EQ(form().sliderTemps->value(), 0);
    EXPECT_LT(player().component().position(), 0.5);
    EXPECT_EQ(form().lblTemps->text(), Player::ZeroTime);
    EXPECT_TRUE(form().lblTemps->halted());
    EXPECT_TRUE(form().lblNomFichier->halted());
}

TEST_F(Playback, DraggingTheSeekBarSeeks)
{
    addTracks({"un.mp3"}, 30);
    openAt(0);
    ASSERT_EQ(form().sliderTemps->maximum(), 30);
    // Qt reports a position set while the slider is down as a move by the user, sliderMoved, which
    // it does not do otherwise; hence the press before and the release after.
    form().sliderTemps->setSliderDown(true);
    form().sliderTemps->setSliderPosition(20);
    EXPECT_EQ(form().lblTemps->text(), QStringLiteral("       0:20 / ") + ui->lblDuree2->text());
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().component().position() >= 20.0; }, Deadline));
    form().sliderTemps->setSliderDown(false);
    // The upper bound shows that the playback stands near the target and that the release did not
    // send it elsewhere.
    EXPECT_LT(player().component().position(), 25.0);
    EXPECT_EQ(ui->lblDuree2->text(), QStringLiteral("0:30"));
}

TEST_F(Playback, ASecondFailureInTheSameStepStops)
{
    addTracks({"un.mp3"}, 30);
    addTextFile("deux.mp3");
    addTextFile("trois.mp3");
    addTracks({"quatre.mp3"}, 30);
    openAt(0);
    click(form().btnSuivant);
    // One press tries two files: entry 1 fails and is skipped, entry 2 fails and ends the step.
    // The index stays at 2, and quatre.mp3, which could play, is not reached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentIndex() == 2 && player().halted(); }, Deadline));
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("trois.mp3 (3/4)"));
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST_F(Playback, AFailingTrackAtTheEndOfAPlayedTrackIsSkipped)
{
    addTracks({"un.mp3"}, 0.6);
    addTextFile("texte.mp3");
    addTracks({"trois.mp3"}, 30);
    openAt(0);
    // Here the step comes from the end of a track and not from a button, and one failure is
    // skipped in the same way: from 0 past 1 to 2.
    fake().playToTheEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentIndex() == 2 && player().isPlaying(); }, Deadline));
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("trois.mp3 (3/3)"));
}

TEST_F(Playback, AFailingTrackIsSkippedOnce)
{
    addTracks({"un.mp3"}, 30);
    addTextFile("texte.mp3");
    addTracks({"trois.mp3"}, 30);
    openAt(0);
    click(form().btnSuivant);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentIndex() == 2; }, Deadline))
        << "texte.mp3 was not skipped";
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("trois.mp3 (3/3)"));
    EXPECT_EQ(player().component().loadedFile(), music() + "trois.mp3");

    // The skip keeps the direction of the step: "Précédent" from 2 fails on 1 and goes on to 0,
    // not back to 2.
    click(form().btnPrecedent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentIndex() == 0; }, Deadline));
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("un.mp3 (1/3)"));
    EXPECT_TRUE(recorder.boxes.isEmpty());
}
