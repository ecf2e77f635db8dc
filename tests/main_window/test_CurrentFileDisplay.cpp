// The current file's display over the real form, without the window: what an entry shown fills,
// the quiet walk (only the pending entry reaches the controls), the reset on a new path, and the
// reading choice (its title, its file, and whether it changed).

#include "MainFormParts.h"

#include "PanelTexts.h"

#include <QLabel>
#include <QSignalSpy>

namespace
{

// Adds nothing to MainFormParts but a suite name. The tests call the display directly, so the
// list's current row does not take part.
class CurrentFileDisplayTest : public MainFormParts
{
};

TEST_F(CurrentFileDisplayTest, AnEntryShownFillsThePathAndPanelsAndAnEmptyPathEmptiesThem)
{
    list({"a.mp3"});
    QSignalSpy shown(display.get(), &CurrentFileDisplay::currentEntryShown);
    display->showEntry(0, music() + "a.mp3");
    EXPECT_EQ(display->currentPath(), music() + "a.mp3");
    EXPECT_EQ(form.lblNom->text(), music() + "a.mp3");
    // list() gives the k-th file 1000 * (k + 1) bytes, so the length tells which file was read.
    EXPECT_EQ(display->shownLength(), 1000);
    EXPECT_EQ(form.lblMpg->text(), display->shownTexts().mpg);
    EXPECT_FALSE(form.lblMpg->text().isEmpty());

    // Row -1 with an empty path is the "no current file" state. It is announced like any other
    // entry, hence two signals in all.
    display->showEntry(-1, QString());
    EXPECT_EQ(display->currentPath(), "");
    EXPECT_EQ(form.lblMpg->text(), "");
    EXPECT_EQ(display->shownLength(), 0);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).at(0).toInt(), 0);
    EXPECT_EQ(shown.at(1).at(0).toInt(), -1);
}

TEST_F(CurrentFileDisplayTest, AQuietWalkFillsTheControlsOnlyForThePendingEntry)
{
    list({"a.mp3", "b.mp3", "c.mp3"});
    // Turned on explicitly so that the end of the walk has a known state to give back.
    form.File1->setAutoScroll(true);
    QSignalSpy shown(display.get(), &CurrentFileDisplay::currentEntryShown);
    display->beginQuietWalk();
    EXPECT_FALSE(form.File1->hasAutoScroll());
    display->showEntry(0, music() + "a.mp3");
    display->showEntry(1, music() + "b.mp3");
    // The second entry replaces the first as the pending one: 2000 is the size of b.mp3, and a.mp3
    // never reaches the controls.
    EXPECT_EQ(display->shownLength(), 2000) << "each entry is read as it becomes current";
    EXPECT_EQ(form.lblNom->text(), "") << "but not shown";
    EXPECT_EQ(shown.size(), 0);

    display->showPendingEntry();
    EXPECT_EQ(form.lblNom->text(), music() + "b.mp3");
    // Showing the pending entry uses it up, so this call must not emit the signal again.
    display->showPendingEntry(); // nothing pending any more
    EXPECT_EQ(shown.size(), 1);

    // Showing the pending entry did not end the walk. This entry waits too, until endQuietWalk
    // shows it and turns auto-scroll back on.
    display->showEntry(2, music() + "c.mp3");
    display->endQuietWalk();
    EXPECT_EQ(form.lblNom->text(), music() + "c.mp3");
    EXPECT_EQ(display->shownLength(), 3000);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1).at(0).toInt(), 2);
    EXPECT_TRUE(form.File1->hasAutoScroll()) << "given back";
}

TEST_F(CurrentFileDisplayTest, OnlyANewPathResetsTheFields)
{
    list({"a.mp3"});
    display->showEntry(0, music() + "a.mp3");
    const QString mpg = form.lblMpg->text();
    ASSERT_FALSE(mpg.isEmpty());
    // Setting the path that is already current must not clear the panels, which would lose texts
    // already read.
    display->setCurrentPath(music() + "a.mp3");
    EXPECT_EQ(form.lblMpg->text(), mpg) << "the same path keeps the fields";
    // This file was never written: setCurrentPath changes the name and empties the fields without
    // needing to read anything.
    display->setCurrentPath(music() + "autre.mp3");
    EXPECT_EQ(form.lblNom->text(), music() + "autre.mp3");
    EXPECT_EQ(form.lblMpg->text(), "");
    EXPECT_EQ(form.txtTitre->text(), "");
}

TEST_F(CurrentFileDisplayTest, TheReadingChoiceIsSaidKeptAndReportedWhenItChanges)
{
    window.setWindowTitle("Trakola - Listeur de fichiers MP3");
    // Nothing has been saved in the temporary folder yet, so the choice loads as false.
    display->loadReadingChoice();
    EXPECT_FALSE(display->completeReading());

    // Returns whether the choice changed. One call also ticks the menu item, adds the suffix to
    // the title and saves the choice to its file.
    EXPECT_TRUE(display->setCompleteReading(true));
    EXPECT_TRUE(display->completeReading());
    EXPECT_TRUE(form.mnuLectureComplete->isChecked());
    EXPECT_EQ(window.windowTitle(), "Trakola - Listeur de fichiers MP3 (lecture complète)");
    EXPECT_TRUE(ReadingChoice::load(dir.filePath(ReadingChoice::FileName)));
    EXPECT_FALSE(display->setCompleteReading(true)) << "no change";

    EXPECT_TRUE(display->setCompleteReading(false));
    // The suffix is taken off again, leaving the exact base title.
    EXPECT_EQ(window.windowTitle(), "Trakola - Listeur de fichiers MP3");
    EXPECT_FALSE(ReadingChoice::load(dir.filePath(ReadingChoice::FileName)));
    EXPECT_TRUE(recorder.boxes.isEmpty());

    // At the next start the choice kept comes back.
    ASSERT_TRUE(ReadingChoice::save(dir.filePath(ReadingChoice::FileName), true));
    // A second display on the same form and file stands for the next program start; it shares no
    // memory of the choice with the first.
    CurrentFileDisplay next(&form, &window, dir.filePath(ReadingChoice::FileName));
    // The menu item and title are put back to their plain state, so what is checked below can only
    // come from loadReadingChoice.
    form.mnuLectureComplete->setChecked(false);
    window.setWindowTitle("Trakola - Listeur de fichiers MP3");
    next.loadReadingChoice();
    EXPECT_TRUE(next.completeReading());
    EXPECT_TRUE(form.mnuLectureComplete->isChecked());
    EXPECT_EQ(window.windowTitle(), "Trakola - Listeur de fichiers MP3 (lecture complète)");
}

} // namespace
