// The file list as other windows walk it, over the real form's File1 view and the real display:
// counts and paths, the current entry and the selection, the entry a deletion removes, and the
// removal of the selected entries, the selection of named paths and of duplicate groups.

#include "MainFormParts.h"

#include "PanelTexts.h"

#include <QSignalSpy>

namespace
{

// Adds shortcuts to the view's own selection model and to model rows, so a test can change the
// selection behind the adapter's back, as a click in the list would.
class FileListAdapterTest : public MainFormParts
{
protected:
    QItemSelectionModel *selection() const { return form.File1->selectionModel(); }
    QModelIndex row(int i) { return lists.fileList()->index(i); }
};

TEST_F(FileListAdapterTest, CountsAndPathsAreTheListsEntries)
{
    list({"a.mp3", "b.mp3"});
    EXPECT_EQ(files->fileCount(), 2);
    EXPECT_EQ(files->fileNameAt(1), "b.mp3");
    EXPECT_EQ(files->folderOfFile(1), music());
    EXPECT_EQ(files->fullPathAt(0), music() + "a.mp3");
    // Both ends of the range are checked: 2 is one past the last entry, and -1 is what
    // currentIndex returns when there is none.
    EXPECT_EQ(files->fullPathAt(2), "") << "out of range";
    EXPECT_EQ(files->fullPathAt(-1), "");
    EXPECT_EQ(files->fullPaths(), (QStringList{music() + "a.mp3", music() + "b.mp3"}));
    // Adding files makes none of them current.
    EXPECT_EQ(files->currentIndex(), -1);
}

TEST_F(FileListAdapterTest, SelectingAnEntryShowsItAndSelectingItAgainShowsItAgain)
{
    list({"a.mp3", "b.mp3", "c.mp3"});
    QSignalSpy shown(display.get(), &CurrentFileDisplay::currentEntryShown);
    // selectFile moves the view's current row, and the fixture's currentChanged connection then
    // has the display show the entry.
    files->selectFile(1);
    EXPECT_EQ(files->currentIndex(), 1);
    EXPECT_EQ(files->selectedIndexes(), QList<int>{1});
    EXPECT_EQ(files->currentPath(), music() + "b.mp3");
    EXPECT_EQ(files->currentPanelTexts().tailleFichier, form.lblTailleFichier->text());
    EXPECT_FALSE(files->currentPanelTexts().tailleFichier.isEmpty());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).at(0).toInt(), 1);

    // Qt emits currentChanged only when the row really changes, so the adapter has to show the
    // entry itself here.
    files->selectFile(1);
    EXPECT_EQ(shown.size(), 2) << "the current entry is shown again";

    // The nearest invalid indexes on each side of 0 to 2. They must leave the current entry alone,
    // not clear it.
    for (const int outside : {-1, 3}) {
        files->selectFile(outside);
        EXPECT_EQ(files->currentIndex(), 1) << outside;
    }
    EXPECT_EQ(shown.size(), 2) << "an index out of the list shows nothing";
}

TEST_F(FileListAdapterTest, SelectedIndexesAreAscendingWithoutRepeats)
{
    list({"0.mp3", "1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"});
    // Ranges given out of order, one inside another.
    selection()->select(QItemSelection(row(4), row(5)), QItemSelectionModel::Select);
    selection()->select(QItemSelection(row(0), row(0)), QItemSelectionModel::Select);
    selection()->select(QItemSelection(row(2), row(2)), QItemSelectionModel::Select);
    // The ranges 4 to 5, 0 and 2 are flattened to single rows and sorted, whatever order the
    // selection model keeps them in.
    EXPECT_EQ(files->selectedIndexes(), (QList<int>{0, 2, 4, 5}));
}

TEST_F(FileListAdapterTest, TheEntryOfAPathIsTheCurrentOneWhenItHoldsIt)
{
    list({"a.mp3", "b.mp3"});
    lists.addFiles({"a.mp3"}, music()); // the same file listed twice, at 0 and 2
    // Rows 0 and 2 now hold the same path. A plain search from the top would answer 0 and lose
    // track of the entry the user is on.
    files->selectFile(2);
    EXPECT_EQ(files->indexOfPath(music() + "a.mp3"), 2) << "the current entry, not the first";
    EXPECT_EQ(files->indexOfPath(music() + "b.mp3"), 1) << "another path: its entry";
    files->selectFile(1);
    EXPECT_EQ(files->indexOfPath(music() + "a.mp3"), 0) << "not current: the first entry";
    EXPECT_EQ(files->indexOfPath(music() + "absent.mp3"), -1);
    // Without a current row the lookup must go directly to the search through the list.
    selection()->clearCurrentIndex();
    EXPECT_EQ(files->indexOfPath(music() + "b.mp3"), 1) << "no current entry";
}

TEST_F(FileListAdapterTest, RemovingTheSelectedEntriesEmptiesTheCurrentFileOnce)
{
    list({"0.mp3", "1.mp3", "2.mp3", "3.mp3"});
    files->selectFile(3);
    // Adds row 1 to the selection without moving the current entry, which stays at row 3.
    selection()->select(QItemSelection(row(1), row(1)), QItemSelectionModel::Select);
    // Created after the selection steps, so only the signals of the removal are counted.
    QSignalSpy shown(display.get(), &CurrentFileDisplay::currentEntryShown);
    files->removeSelectedEntries();
    EXPECT_EQ(files->fullPaths(), (QStringList{music() + "0.mp3", music() + "2.mp3"}));
    // Left to itself, a QItemSelectionModel moves to a neighbouring row when the current one is
    // removed, which would show another file. The adapter must end with no current entry,
    // announced once for both rows.
    EXPECT_EQ(files->currentIndex(), -1);
    EXPECT_EQ(files->currentPath(), "");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).at(0).toInt(), -1);
}

TEST_F(FileListAdapterTest, NamedPathsAreSelectedTheFirstNamedCurrent)
{
    list({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
    QSignalSpy shown(display.get(), &CurrentFileDisplay::currentEntryShown);
    // Named in another order than the list's, with a path the list does not hold.
    const int current = files->selectPaths({music() + "absent.mp3", music() + "c.mp3", music() + "a.mp3"});
    // The absent path is skipped, so c.mp3 is the first named path the list holds, at row 2,
    // although a.mp3 stands higher in the list.
    EXPECT_EQ(current, 2);
    EXPECT_EQ(files->currentIndex(), 2);
    EXPECT_EQ(files->currentPath(), music() + "c.mp3") << "shown as a click shows it";
    EXPECT_EQ(shown.size(), 1);
    // The selection is reported in list order, not in the order of naming.
    EXPECT_EQ(files->selectedIndexes(), (QList<int>{0, 2}));

    // With nothing found, -1 is returned and the earlier selection survives, so the caller can
    // tell this case from a success.
    EXPECT_EQ(files->selectPaths({music() + "absent.mp3"}), -1);
    EXPECT_EQ(files->currentIndex(), 2) << "none listed: nothing changes";
    EXPECT_EQ(files->selectedIndexes(), (QList<int>{0, 2}));
}

TEST_F(FileListAdapterTest, DuplicateGroupsAreTheSelectionTheFirstOfThemCurrent)
{
    list({"0.mp3", "1.mp3", "2.mp3", "3.mp3", "4.mp3"});
    files->selectFile(1); // selected before: not among the groups
    // Row 2 becomes current because it opens the first group, although row 0 of the second group
    // is higher in the list. The groups replace the earlier selection, so row 1 drops out.
    files->selectGroups({{2, 4}, {0, 3}});
    EXPECT_EQ(files->currentIndex(), 2);
    EXPECT_EQ(files->currentPath(), music() + "2.mp3");
    EXPECT_EQ(files->selectedIndexes(), (QList<int>{0, 2, 3, 4}));

    files->selectGroups({});
    EXPECT_EQ(files->selectedIndexes(), (QList<int>{0, 2, 3, 4})) << "no groups: nothing changes";
}

TEST_F(FileListAdapterTest, AQuietWalkMakesTheEntryCurrentInTheListOnlyWhenItIsShown)
{
    QDir().mkpath(music());
    // The files differ in their title tags, so the title tells which entry a text comes from.
    for (const char *name : {"a", "b", "c"})
        ASSERT_TRUE(Mp3Builder(5000)
                        .id3v1({QByteArray("Titre ") + name, "", "", "", "", 1})
                        .writeTo(music() + name + ".mp3"));
    lists.addFiles({"a.mp3", "b.mp3", "c.mp3"}, music());
    // Shown before the walk begins, so the controls hold a known entry while the walk moves on.
    files->selectFile(0);
    QSignalSpy shown(display.get(), &CurrentFileDisplay::currentEntryShown);
    files->beginQuietWalk();
    files->selectFile(1);
    files->selectFile(2);
    EXPECT_EQ(selection()->currentIndex().row(), 0) << "the list follows only when shown";
    // During the walk there are two current entries: the adapter answers with the pending one, row
    // 2, while the view and the controls stay on row 0.
    EXPECT_EQ(files->currentIndex(), 2);
    EXPECT_EQ(files->currentPath(), music() + "c.mp3");
    EXPECT_EQ(form.lblNom->text(), music() + "a.mp3");
    // These texts come from the pending entry, not from the controls, which still show the first
    // file.
    EXPECT_EQ(files->currentPanelTexts().titre, "Titre c") << "the texts the panels will show";
    EXPECT_EQ(form.txtTitre->text(), "Titre a");
    EXPECT_EQ(shown.size(), 0);

    // Showing the entry also moves the list's current row, which fires the currentChanged
    // connection. That must not show the entry a second time, hence the single signal below.
    display->showPendingEntry(); // as the window does when it is about to paint
    EXPECT_EQ(selection()->currentIndex().row(), 2);
    EXPECT_EQ(files->selectedIndexes(), QList<int>{2});
    EXPECT_EQ(form.txtTitre->text(), "Titre c");
    ASSERT_EQ(shown.size(), 1) << "shown once, from the texts computed";

    files->selectFile(1);
    // The walk was still on, so row 1 was only pending. Ending the walk moves the list to it and
    // fills the controls.
    files->endQuietWalk();
    EXPECT_EQ(selection()->currentIndex().row(), 1);
    EXPECT_EQ(form.lblNom->text(), music() + "b.mp3");
    EXPECT_EQ(form.txtTitre->text(), "Titre b");
    EXPECT_EQ(shown.size(), 2);
    // Outside a walk the texts are read from the controls, so what the user has typed is included.
    form.txtTitre->setText("Tapé");
    EXPECT_EQ(files->currentPanelTexts().titre, "Tapé") << "the controls again";
}

TEST_F(FileListAdapterTest, TheTextsOfAPendingEntryAreThoseItsBoxesWillHold)
{
    list({"a.mp3"});
    // The reading choice decides how much of a title the box takes: 30 characters, or 32767 with
    // complete reading. The year is cut to four either way.
    for (const bool complete : {false, true}) {
        display->setCompleteReading(complete);
        PanelTexts t;
        t.hasId3v2 = true;
        // Longer than both limits, so the title is cut in each round.
        t.titre = QString(40000, 'T');
        t.annee = QStringLiteral("123456");
        t.genreIndex = 500;
        // shownForm works out what the boxes would hold without touching them.
        const PanelTexts shownForm = display->shownForm(t);
        EXPECT_EQ(shownForm.titre.size(), complete ? 32767 : 30) << complete;
        EXPECT_EQ(shownForm.annee, "1234") << complete;
        EXPECT_EQ(shownForm.genreText, form.genre->itemText(shownForm.genreIndex)) << complete;

        // Now the same texts really go into the controls. Reading them back must give the
        // predicted values, otherwise a pending entry's texts would change at the moment it is
        // shown.
        display->display(0, music() + "a.mp3", t);
        const PanelTexts fromControls = files->currentPanelTexts();
        EXPECT_EQ(fromControls.titre, shownForm.titre) << complete;
        EXPECT_EQ(fromControls.annee, shownForm.annee) << complete;
        EXPECT_EQ(fromControls.genreIndex, shownForm.genreIndex) << complete;
        EXPECT_EQ(fromControls.genreText, shownForm.genreText) << complete;
    }
}

} // namespace
