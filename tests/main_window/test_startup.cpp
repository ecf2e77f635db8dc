// Start-up state of the main window: window settings, genre list, lists, panels, the catalogue path
// and the recent-folder menu.

#include "MainWindowFixture.h"

#include "Genres.h"

#include <QAction>
#include <QFileInfo>
#include <QMenuBar>

namespace
{
// Compares a newly built main window with fixed expected values, reading its widgets through ui,
// its own state through w and the message boxes it raised through recorder. googletest makes a new
// fixture object for each test, so clicks in one test do not reach the next. The recent-folder
// tests enter at two points: RecentMenu supplies the RecPath.opt content that start-up reads,
// while the others push entries into recent() and call refreshRecentMenu() before they look at the
// menu.
const QString DefaultHover =
    QStringLiteral("Trakola - Pointer sur une commande pour obtenir une description");
}

using StartUp = MainWindowFixture;

TEST_F(StartUp, WindowIsFixedWithoutMaximiseButton)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trakola - Listeur de fichiers MP3"));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Sizes are read only after the window is shown and its pending events are handled, because
    // the layout of a hidden window may not be final.
    w->show();
    QCoreApplication::processEvents();
    // This is the area inside the window, so the height of the menu bar is not part of the 497.
    EXPECT_EQ(ui->centralwidget->size(), QSize(659, 497));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the window cannot be resized";
    // Design places (twips / 15): a few controls of each column.
    EXPECT_EQ(ui->File1->parentWidget()->geometry(), QRect(168, 104, 337, 177));
    EXPECT_EQ(ui->lblNom->geometry(), QRect(168, 288, 337, 30));
    EXPECT_EQ(ui->btnQuitter->geometry(), QRect(16, 408, 113, 57));
    // The body starts 24 pixels below its header, which InitialState expects at y 344: 344 + 24 =
    // 368.
    EXPECT_EQ(ui->Fond_Attributs2->geometry(), QRect(8, 368, 145, 113));
}

TEST_F(StartUp, InitialState)
{
    EXPECT_EQ(w->Matrix().size(), Genres::Count);
    ASSERT_EQ(ui->genre->count(), Genres::Count);
    EXPECT_EQ(ui->genre->itemText(0), QStringLiteral("Blues"));
    // The entries follow the ID3v1 genre numbers, where 0 is Blues and 12 is Other; a list sorted
    // by name would fail here.
    EXPECT_EQ(ui->genre->currentIndex(), 12);
    EXPECT_EQ(ui->genre->currentText(), QStringLiteral("Other"));

    EXPECT_EQ(w->folderCount(), 0);
    EXPECT_EQ(w->fileCount(), 0);
    EXPECT_EQ(ui->Compteur->title(), QStringLiteral("Liste des dossiers"));
    EXPECT_EQ(ui->Compteur2->title(), QStringLiteral("Liste des fichiers"));
    // Qt treats a null and an empty QString as equal, so this accepts either.
    EXPECT_EQ(ui->lblNom->text(), QString());
    EXPECT_EQ(ui->lblTailleFichier->text(), QStringLiteral("0 Mo"));
    EXPECT_EQ(ui->lblInfo->text(), DefaultHover);
    for (QLabel *l : {ui->lblMpg, ui->lblBitFrame, ui->lblHzSon, ui->lblTaille2, ui->lblDuree2, ui->lblCrc2,
                      ui->lblCopyright2, ui->lblOriginal2, ui->lblEmphasis2})
        EXPECT_EQ(l->text(), QString()) << l->objectName().toStdString();
    for (QLineEdit *e : {ui->txtTitre, ui->txtArtiste, ui->txtAlbum, ui->txtAnnee, ui->txtCommentaire})
        EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();

    for (auto p : {SidePanels::Info, SidePanels::Detail, SidePanels::Attributs})
        EXPECT_TRUE(w->sidePanels()->isOpen(p));
    // These tops hold only until a panel moves: collapsing and reopening Informations puts the
    // next two headers at 131 and 343 instead of 128 and 344.
    EXPECT_EQ(ui->Bouton_Menu_Info->y(), 16);
    EXPECT_EQ(ui->Bouton_Menu_Detail->y(), 128);
    EXPECT_EQ(ui->Bouton_Menu_Attributs->y(), 344);

    // isHidden() tells whether the widget itself is hidden; isVisible() would also be false for a
    // widget whose window is not shown yet.
    EXPECT_TRUE(ui->chckSys->isHidden());
    EXPECT_FALSE(ui->chckSys->isEnabled());
    EXPECT_TRUE(ui->lblGenreNum->isHidden());
    EXPECT_EQ(ui->File1->selectionMode(), QAbstractItemView::ExtendedSelection);

    // The context menu never shows in the menu bar; its "Rechercher les doublons" item is shown.
    EXPECT_FALSE(ui->mnucMenu->menuAction()->isVisible());
    // For an action, isVisible() is a property of its own, so the menu need not be open.
    EXPECT_TRUE(ui->mnucDoubles->isVisible());
    EXPECT_TRUE(ui->mnucLire->isVisible());
    EXPECT_TRUE(recorder.boxes.isEmpty()) << "start-up shows no message";
}

TEST_F(StartUp, CatalogueFileIsOnlyNamed)
{
    EXPECT_EQ(w->catalogueFile(), QDir(dir.path()).filePath("Trakola.mdb"));
    EXPECT_EQ(context->dataE1().connectionString(), w->catalogueFile());
    // Having a connection string and being open are separate states: the path is already set while
    // the connection is still closed.
    EXPECT_FALSE(context->dataE1().isOpen());
    EXPECT_FALSE(QFileInfo::exists(w->catalogueFile())) << "start-up opens and creates nothing";
}

// ---- recent folders in the "Fichier" menu

struct RecentCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    const char *file; // RecPath.opt content, nullptr: no file
    // Compared for hidden items too, so an unused place must have an empty caption.
    std::array<const char *, 5> captions;
    std::array<bool, 5> visible;
    bool clearVisible;
};

class RecentMenu : public MainWindowFixture, public ::testing::WithParamInterface<RecentCase>
{
protected:
    // The base class reaches this override only by a virtual call made after its own constructor
    // has ended.
    const char *recentFile() const override { return GetParam().file; }
};

TEST_P(RecentMenu, VisibilityFollowsTheFolders)
{
    const RecentCase &c = GetParam();
    QAction *items[] = {ui->mnuRecent1, ui->mnuRecent2, ui->mnuRecent3, ui->mnuRecent4, ui->mnuRecent5};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(items[k]->isVisible(), c.visible[k]) << "mnuRecent" << k + 1;
        EXPECT_EQ(items[k]->text(), QString::fromUtf8(c.captions[k])) << "mnuRecent" << k + 1;
    }
    EXPECT_EQ(ui->mnuEffaceRecents->isVisible(), c.clearVisible);
}

// A full line holds five pairs of path and number, ten fields in all. In TwoFolders four fields
// are filled and six are empty, giving two visible items. The number does not affect visibility:
// "/media/cd" shows with 0.
INSTANTIATE_TEST_SUITE_P(
    StartUp, RecentMenu,
    ::testing::Values(
        RecentCase{"NoFile", nullptr, {"", "", "", "", ""}, {false, false, false, false, false}, false},
        RecentCase{"EmptyFile", "", {"", "", "", "", ""}, {false, false, false, false, false}, false},
        RecentCase{"TwoFolders",
                   "\"/home/u/Musique\",1,\"/media/cd\",0,,,,,,\r\n",
                   {"/home/u/Musique", "/media/cd", "", "", ""},
                   {true, true, false, false, false},
                   true},
        RecentCase{"FiveFolders",
                   "\"/a\",1,\"/b\",0,\"/c\",1,\"/d\",1,\"/e\",0\r\n",
                   {"/a", "/b", "/c", "/d", "/e"},
                   {true, true, true, true, true},
                   true},
        // A folder name with "&" shows it as typed (not as an access key).
        RecentCase{"Ampersand",
                   "\"/m/Rock & Roll\",1,,,,,,,,\r\n",
                   {"/m/Rock && Roll", "", "", "", ""},
                   {true, false, false, false, false},
                   true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartUp, ClearingTheRecentFoldersEmptiesTheFileAndHidesTheItems)
{
    recent().pushFront(QStringLiteral("/x"), true);
    w->refreshRecentMenu(false);
    // Proves the item was shown first; otherwise the hidden checks after the click would pass on a
    // menu that never changed.
    ASSERT_TRUE(ui->mnuRecent1->isVisible());
    ui->mnuEffaceRecents->trigger();
    QFile f(dir.filePath("RecPath.opt"));
    // A missing file also has size 0 for QFile, so existence is checked before the size.
    ASSERT_TRUE(f.exists());
    // The file stays but is empty, the same state as the EmptyFile case, which shows no items at
    // the next start.
    EXPECT_EQ(f.size(), 0);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_FALSE(ui->mnuRecent1->isVisible());
    EXPECT_FALSE(ui->mnuEffaceRecents->isVisible());
    EXPECT_TRUE(recent().entries()[0].path.isEmpty());
}

TEST_F(StartUp, ClearingTheRecentFoldersReportsAFileThatCannotBeWritten)
{
    recent().pushFront(QStringLiteral("/x"), true);
    w->refreshRecentMenu(false);
    // A folder blocks the write even for root, which file permissions would not. mkdir() fails if
    // the name exists, so this also shows that nothing has written the file yet.
    ASSERT_TRUE(QDir(dir.path()).mkdir("RecPath.opt")); // a folder where the file should be
    ui->mnuEffaceRecents->trigger();
    ASSERT_EQ(recorder.boxes.size(), 1);
    const Messages::Box &box = recorder.boxes[0];
    EXPECT_EQ(box.title, QStringLiteral("Trakola"));
    EXPECT_EQ(box.icon, Messages::Icon::Critical);
    // Only the beginning is compared, so the text after the colon may vary.
    EXPECT_TRUE(
        box.text.startsWith(QStringLiteral("Impossible d'enregistrer la liste des dossiers récents « ") +
                            dir.filePath("RecPath.opt") + QStringLiteral(" » : ")))
        << box.text.toStdString();
    // The list and the menu are emptied all the same.
    EXPECT_FALSE(ui->mnuRecent1->isVisible());
    EXPECT_FALSE(ui->mnuEffaceRecents->isVisible());
    EXPECT_TRUE(recent().entries()[0].path.isEmpty());
}

TEST_F(StartUp, AfterASearchRecentItemsAreOnlyShown)
{
    // After a search of a new folder the menu shows the new order; nothing is hidden then.
    recent().pushFront(QStringLiteral("/one"), true);
    // The newest entry goes to the front, so "/two", pushed last, becomes item 1 and "/one" moves
    // to item 2.
    recent().pushFront(QStringLiteral("/two"), false);
    w->refreshRecentMenu(false);
    EXPECT_EQ(ui->mnuRecent1->text(), QStringLiteral("/two"));
    EXPECT_EQ(ui->mnuRecent2->text(), QStringLiteral("/one"));
    EXPECT_TRUE(ui->mnuRecent1->isVisible());
    EXPECT_TRUE(ui->mnuRecent2->isVisible());
    EXPECT_FALSE(ui->mnuRecent3->isVisible());
    EXPECT_TRUE(ui->mnuEffaceRecents->isVisible());
}
