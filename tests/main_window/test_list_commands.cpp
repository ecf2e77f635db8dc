// The list commands of the main window, driven through their buttons and menu items: removing the
// selection, clearing the lists, the context menu, deleting to the trash, opening the folder, saving
// the list of names and the totals.

#include "MainWindowFixture.h"

#include "ListCommands.h"

#include "Desktop.h"
#include "OrdinaryUser.h"
#include "PanelTexts.h"
#include "SavedList.h"
#include "TestTrash.h"
#include "frmAssist.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
// A file that can't be opened gives an empty array, the same result as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Mp3Builder titled(const QByteArray &title)
{
    Id3v1Fields t;
    t.title = title;
    return Mp3Builder(4000).id3v1(t);
}

// MPEG 1 layer III, 128 kbit/s, 44100 Hz: 417-byte frames, 38.5 frames a second for the analyser.
const QByteArray Mpeg1Layer3 = QByteArray::fromHex("FFFB9064");
} // namespace

// Drives the window for the tests below. listEntries adds rows that have no file on disk, enough
// where only names and folders count; listFiles writes real files first, for tests that read,
// delete or measure them.
class ListCommandsTest : public MainWindowFixture
{
protected:
    // Entries "f0.mp3" ... with a folder of their own each ("/d0/", "/d1/", ...), so a name that
    // lost its folder shows.
    void listEntries(int count)
    {
        // One call per entry, because addFiles takes a single folder for all the names it is
        // given.
        for (int i = 0; i < count; ++i)
            w->addFiles({QStringLiteral("f%1.mp3").arg(i)}, QStringLiteral("/d%1/").arg(i));
    }
    QStringList fullPaths() const
    {
        QStringList paths;
        for (int i = 0; i < w->fileCount(); ++i)
            paths << w->fullPathAt(i);
        return paths;
    }
    // Adds rows to the selection without clearing it or changing the current index, so what was
    // selected before stays selected.
    void select(const QList<int> &rows)
    {
        QItemSelectionModel *s = ui->File1->selectionModel();
        for (int row : rows)
            s->select(ui->File1->model()->index(row, 0), QItemSelectionModel::Select);
    }
    // Real files in the music folder, listed in this order.
    void listFiles(const QList<std::pair<QString, Mp3Builder>> &files)
    {
        QStringList names;
        for (const auto &[name, builder] : files) {
            makeFile(name, builder);
            names << name;
        }
        w->addFiles(names, music());
    }
    void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// ---------------------------------------------------------------------------------------------
// Removing the selection

struct RemoveCase {
    // Becomes the end of the test's name, so it may hold only letters and digits.
    const char *name;
    int entries;
    QList<int> selected;
    QList<int> kept; // entries left, by their first place
};

class RemoveSelection : public ListCommandsTest, public ::testing::WithParamInterface<RemoveCase>
{
};

// Folder and name carry the same number, so a removal that shifted the names but not the folders
// would give a path such as "/d0/f2.mp3". In FirstTwoOfThree the only row left must read
// "/d2/f2.mp3".
TEST_P(RemoveSelection, LeavesTheOtherEntriesWithTheirFolders)
{
    const RemoveCase &c = GetParam();
    listEntries(c.entries);
    w->selectFile(c.entries - 1); // a current file, which the removal empties
    // selectFile also selects its row, which would then be removed along with the case's own rows.
    // Clearing the selection leaves the current entry in place, as the ASSERT below checks.
    ui->File1->selectionModel()->clearSelection();
    select(c.selected);
    ASSERT_FALSE(w->currentPath().isEmpty());

    click(ui->btnEfface);

    QStringList expected;
    for (int i : c.kept)
        expected << QStringLiteral("/d%1/f%1.mp3").arg(i);
    EXPECT_EQ(fullPaths(), expected);
    // This holds for NothingSelected too: the button then removes no row, but the caption still
    // becomes "3 MP3 trouvés" and the current path is emptied. When every row goes, the caption is
    // "0 MP3 trouvés".
    EXPECT_EQ(ui->Compteur2->title(), QString::number(c.kept.size()) + QStringLiteral(" MP3 trouvés"));
    EXPECT_TRUE(w->currentPath().isEmpty());
    EXPECT_TRUE(ui->lblTailleFichier->text().isEmpty() || ui->lblTailleFichier->text() == "0 Mo");
    EXPECT_EQ(w->folderCount(), 0) << "List1 is not touched";
}

// everyOther(1000, 0) gives 0, 2, ... 998 and everyOther(1000, 1) gives 1, 3, ... 999: 500 rows
// each, which together cover the list once.
QList<int> everyOther(int count, int first)
{
    QList<int> rows;
    for (int i = first; i < count; i += 2)
        rows << i;
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    ListCommands, RemoveSelection,
    ::testing::Values(RemoveCase{"FirstTwoOfThree", 3, {0, 1}, {2}},
                      RemoveCase{"NothingSelected", 3, {}, {0, 1, 2}},
                      RemoveCase{"FirstAndLast", 3, {0, 2}, {1}}, RemoveCase{"All", 3, {0, 1, 2}, {}},
                      // Many separate runs: removed in one pass over the list.
                      RemoveCase{"EveryOtherOfAThousand", 1000, everyOther(1000, 0), everyOther(1000, 1)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListCommandsTest, EveryRemoveTriggerRemovesTheSelection)
{
    for (QAction *action : {ui->mnuEfface, ui->mnucEffacer}) {
        // Starts each action from an empty list; rows left by the first one would otherwise be
        // counted with the second's.
        w->clearResults();
        listEntries(2);
        select({1});
        action->trigger();
        EXPECT_EQ(fullPaths(), QStringList{"/d0/f0.mp3"}) << action->objectName().toStdString();
    }
}

TEST_F(ListCommandsTest, RemovingFromAnEmptyListChangesNothing)
{
    click(ui->btnEfface);
    // On a list that was already empty the caption keeps its opening text and doesn't turn into "0
    // MP3 trouvés".
    EXPECT_EQ(ui->Compteur2->title(), QStringLiteral("Liste des fichiers"));
    // The same button on a list with a selection removes it (so it is the button that removes).
    listEntries(2);
    select({0});
    click(ui->btnEfface);
    EXPECT_EQ(fullPaths(), QStringList{"/d1/f1.mp3"});
    EXPECT_EQ(ui->Compteur2->title(), ListCommands::fileCountCaption(1));
}

TEST_F(ListCommandsTest, AfterARemovalAClickShowsTheEntryThatMovedUp)
{
    listFiles({{"un.mp3", titled("Un")}, {"deux.mp3", titled("Deux")}, {"trois.mp3", titled("Trois")}});
    w->selectFile(0);
    select({0});
    click(ui->btnEfface);
    // The same row number as before the removal, now holding another file. The path and panels
    // must be read again even though the index is the same.
    w->selectFile(0);
    EXPECT_EQ(w->currentPath(), music() + "deux.mp3");
    EXPECT_EQ(ui->txtTitre->text(), QStringLiteral("Deux"));
}

// ---------------------------------------------------------------------------------------------
// Clearing the lists, the context menu

TEST_F(ListCommandsTest, ClearingTheListsEmptiesThemAndGoesBackToTheFirstStep)
{
    // Everything that clearing must reset is first given another value, the two captions included,
    // so that each check below sees a change.
    w->addFolder("/d0");
    listEntries(2);
    w->setFolderCaption("1 dossiers");
    w->setFileCaption("2 MP3 trouvés");
    w->selectFile(0);
    // Any step but 1 would do; it lets the return to the first step be seen.
    context->setAssistantStep(3);

    ui->mnuefflist->trigger();

    EXPECT_EQ(w->folderCount(), 0);
    EXPECT_EQ(w->fileCount(), 0);
    // No row 0 is left, and asking for its folder must give an empty string.
    EXPECT_TRUE(w->folderOfFile(0).isEmpty());
    EXPECT_TRUE(w->currentPath().isEmpty());
    EXPECT_EQ(ui->Compteur->title(), QStringLiteral("Liste des dossiers"));
    EXPECT_EQ(ui->Compteur2->title(), QStringLiteral("Liste des fichiers"));
    // The assistant goes back to its first step without being shown: it exists, but stays hidden.
    ASSERT_NE(context->existingAssistant(), nullptr);
    EXPECT_EQ(context->existingAssistant()->step(), 1);
    EXPECT_FALSE(context->existingAssistant()->isVisible());
}

TEST_F(ListCommandsTest, ContextMenuOnlyOverAListWithEntries)
{
    w->show();
    // Sends the event to the viewport, where a scrolling list gets its mouse events, with the same
    // point in local and global coordinates.
    auto rightClick = [this] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                ui->File1->viewport()->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(ui->File1->viewport(), &event);
    };
    rightClick();
    EXPECT_FALSE(ui->mnucMenu->isVisible()) << "empty list";

    listEntries(1);
    rightClick();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->mnucMenu->isVisible(); }));
    EXPECT_TRUE(ui->mnucLire->isVisible());
    EXPECT_TRUE(ui->mnucEffacer->isVisible());
    EXPECT_TRUE(ui->mnucSupprFich->isVisible());
    EXPECT_TRUE(ui->mnucDoubles->isVisible());
    // Closes the popup before the action is triggered directly, so it isn't left open for the rest
    // of the test.
    ui->mnucMenu->close();

    // One file has no duplicate: the search says so and the list stays.
    ui->mnucDoubles->trigger();
    EXPECT_EQ(w->fileCount(), 1);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Rechercher les doublons"));
}

// ---------------------------------------------------------------------------------------------
// Deleting the current file

class DeleteFile : public ListCommandsTest
{
protected:
    // Makes "deux.mp3" the current file, with a neighbour on each side, so both the row that stays
    // put and the row that moves up can be checked after a deletion.
    void SetUp() override
    {
        ListCommandsTest::SetUp();
        // The trash of this test process, on the volume of the files, emptied for each test.
        trash.empty();
        listFiles(
            {{"un.mp3", Mp3Builder(1000)}, {"deux.mp3", Mp3Builder(2000)}, {"trois.mp3", Mp3Builder(3000)}});
        w->selectFile(1);
    }
    void TearDown() override
    {
        // Done while the base fixture is still set up; the trash belongs to the whole process, and
        // what is left in it would be seen by later tests.
        trash.empty();
        ListCommandsTest::TearDown();
    }
    const TestTrash &trash = TestTrash::instance();
};

struct DeleteCase {
    const char *name;
    Messages::Answer answer;
    // Whether the file, and with it the entry, is expected to have left.
    bool gone;
};

class DeleteAnswer : public DeleteFile, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteAnswer, TheEntryLeavesOnlyWithTheFile)
{
    const DeleteCase &c = GetParam();
    const QString path = music() + "deux.mp3";
    // The answer has to be queued before the trigger, since the question is asked while the action
    // runs.
    recorder.answerNext(c.answer);

    ui->mnuSupprFich->trigger();

    ASSERT_EQ(recorder.boxes.size(), 1);
    const Messages::Box &box = recorder.boxes[0];
    EXPECT_EQ(box.text,
              QStringLiteral("Voulez-vous vraiment mettre le fichier « deux.mp3 » à la corbeille ?"));
    EXPECT_EQ(box.buttons, Messages::Buttons::YesNo);
    EXPECT_EQ(box.icon, Messages::Icon::Question);
    EXPECT_EQ(QFile::exists(path), !c.gone);
    if (c.gone) {
        EXPECT_TRUE(QFile::exists(trash.filesFolder() + "/deux.mp3")) << "in the trash, not erased";
        EXPECT_EQ(fullPaths(), (QStringList{music() + "un.mp3", music() + "trois.mp3"}));
        EXPECT_TRUE(w->currentPath().isEmpty());
        EXPECT_EQ(ui->Compteur2->title(), QStringLiteral("2 MP3 trouvés"));
        // The next entry now shows its own file.
        w->selectFile(1);
        EXPECT_EQ(w->currentPath(), music() + "trois.mp3");
    } else {
        EXPECT_EQ(w->fileCount(), 3);
        EXPECT_EQ(w->currentPath(), path);
    }
}

INSTANTIATE_TEST_SUITE_P(ListCommands, DeleteAnswer,
                         ::testing::Values(DeleteCase{"Confirmed", Messages::Answer::Yes, true},
                                           DeleteCase{"Declined", Messages::Answer::No, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DeleteFile, ARefusedTrashKeepsTheFileAndTheEntryAndSaysSo)
{
    // No trash can be made: a plain file stands in its place.
    ASSERT_TRUE(trash.block());
    const QString path = music() + "deux.mp3";

    ui->mnucSupprFich->trigger();

    // The first box is the question, the second the report of the failure.
    ASSERT_EQ(recorder.boxes.size(), 2);
    const Messages::Box &box = recorder.boxes[1];
    EXPECT_EQ(box.icon, Messages::Icon::Critical);
    // Only the start is compared, so the text may go on with a reason after it.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Le fichier « ") + path +
                                    QStringLiteral(" » n'a pas pu être mis à la corbeille")))
        << box.text.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w->fileCount(), 3);
    EXPECT_EQ(w->currentPath(), path);
}

TEST_F(DeleteFile, AFileThatVanishedLeavesTheList)
{
    // The file goes behind the window's back, so its row is still listed and current when the
    // command runs. The entry must then go without an error box, unlike the refused trash above,
    // where the file is still there.
    ASSERT_TRUE(QFile::remove(music() + "deux.mp3"));
    ui->mnuSupprFich->trigger();
    EXPECT_EQ(recorder.boxes.size(), 1) << "the question only";
    EXPECT_EQ(fullPaths(), (QStringList{music() + "un.mp3", music() + "trois.mp3"}));
}

TEST_F(ListCommandsTest, DeleteWithNoCurrentFileAsksNothing)
{
    // Adding entries makes none of them current, so the command has nothing to ask about.
    listEntries(2);
    ui->mnuSupprFich->trigger();
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_EQ(w->fileCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Opening the folder

class OpenFolder : public ListCommandsTest
{
protected:
    void SetUp() override
    {
        ListCommandsTest::SetUp();
        // Records each address and reports success, so that no file manager is opened by the
        // tests.
        Desktop::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it must be taken out before the fixture
        // is destroyed.
        Desktop::setHandler({});
        ListCommandsTest::TearDown();
    }
    QList<QUrl> opened;
};

TEST_F(OpenFolder, OpensTheCurrentEntrysFolderOnly)
{
    listEntries(3);
    ui->mnuAtteindre->trigger();
    EXPECT_TRUE(opened.isEmpty()) << "no current entry";

    w->selectFile(2);
    ui->mnuAtteindre->trigger();
    // The address is that of the entry's folder, without the file's name.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile("/d2/")});
}

// ---------------------------------------------------------------------------------------------
// Saving the list of names

TEST_F(ListCommandsTest, SavingWritesTheBareNamesInListOrder)
{
    // An accented letter, a space and two folders in one list: the names must come out without a
    // folder, in the order added and not sorted.
    w->addFiles({QStringLiteral("zèbre.mp3"), QStringLiteral("a b.mp3")}, "/un/");
    w->addFiles({QStringLiteral("milieu.mp3")}, "/deux/");
    const QString target = dir.filePath("liste.txt");
    recorder.dialogAnswerNext(target);

    click(ui->btnSaveAs);

    ASSERT_EQ(recorder.dialogs.size(), 1);
    EXPECT_EQ(recorder.dialogs[0].kind, FileDialogs::Request::SaveFile);
    EXPECT_EQ(recorder.dialogs[0].title, QStringLiteral("Enregistrer la liste sous..."));
    EXPECT_EQ(recorder.dialogs[0].filter, QStringLiteral("Fichier Texte (*.TXT)"));
    // The file is UTF-8 without a byte order mark, and each name ends with CR LF, the last one
    // too. The literal is split after \xA8 because the "b" that follows would be read as part of
    // the hexadecimal escape.
    EXPECT_EQ(readAll(target), QByteArray("z\xC3\xA8"
                                          "bre.mp3\r\na b.mp3\r\nmilieu.mp3\r\n"));
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Fichier ") + target + QStringLiteral(" enregistré"));
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Trakola - Enregistrement OK"));
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Information);
}

TEST_F(ListCommandsTest, SavingReplacesAnExistingFileWhole)
{
    const QString target = dir.filePath("liste.txt");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far longer than the 8 bytes of the new list, so any part of the old content left after it
    // would show.
    old.write(QByteArray(5000, 'x'));
    old.close();
    listEntries(1);
    recorder.dialogAnswerNext(target);
    ui->mnusavelist->trigger();
    EXPECT_EQ(readAll(target), QByteArray("f0.mp3\r\n"));
}

TEST_F(ListCommandsTest, SavingDoesNothingForAnEmptyListOrACancel)
{
    click(ui->btnSaveAs);
    EXPECT_TRUE(recorder.dialogs.isEmpty()) << "empty list: no dialog";

    listEntries(1);
    // No dialog answer is queued this time, which is what makes it a cancel: nothing is saved and
    // no message appears.
    click(ui->btnSaveAs); // the recorder cancels the dialog
    EXPECT_EQ(recorder.dialogs.size(), 1);
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST_F(ListCommandsTest, ASaveThatCannotBeWrittenIsReported)
{
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // No file can be created below a plain file whatever the user's rights, so the save fails even
    // for root.
    const QString target = dir.filePath("plain/liste.txt"); // its folder is a file
    listEntries(1);
    recorder.dialogAnswerNext(target);

    click(ui->btnSaveAs);

    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
    EXPECT_TRUE(recorder.boxes[0].text.startsWith(
        QStringLiteral("Impossible d'enregistrer la liste dans le fichier « ") + target +
        QStringLiteral(" ».")))
        << recorder.boxes[0].text.toStdString();
    EXPECT_EQ(readAll(dir.filePath("plain")), QByteArray());
}

// The saved list goes through the guarded path every file written for the user takes: the
// catalogue, any name leading to it and what is not a regular file are refused and stay as they were.
TEST_F(ListCommandsTest, SavingNeverReplacesTheCatalogueALinkToItOrADevice)
{
    const QString catalogue = dir.filePath("Trakola.mdb");
    QFile db(catalogue);
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    // The 16-byte SQLite signature, final zero included, then filler up to 4096 bytes. The
    // explicit length keeps that zero in the array.
    db.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\1'));
    db.close();
    const QByteArray before = readAll(catalogue);
    const QString link = dir.filePath("lien.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(catalogue).constData(), QFile::encodeName(link).constData()), 0);
    const QString hard = dir.filePath("autre-nom.txt");
    // A hard link has its own path and isn't a symbolic link, so resolving links doesn't lead back
    // to the catalogue; only the identity of the file on disk gives it away.
    ASSERT_EQ(::link(QFile::encodeName(catalogue).constData(), QFile::encodeName(hard).constData()), 0);
    // A pipe and a device node of this test's own (a device of the system is never put at risk).
    const QString pipe = dir.filePath("tube.txt");
    // Opening a pipe for writing blocks while nobody reads it, so the refusal has to come before
    // any plain open of the target, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = dir.filePath("peripherique.txt");
    // Creating a device node usually needs root rights. Where it fails, the device case is left
    // out and the others still run.
    const bool haveDevice =
        ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    listEntries(2);

    struct Case {
        QString target;
        const char *reasonPart;
    };
    QList<Case> cases = {
        {catalogue, "est le catalogue lui-même"},
        {link, "est le catalogue lui-même"},
        {hard, "est le catalogue lui-même"},
        {pipe, "n'est pas un fichier ordinaire"},
    };
    if (haveDevice)
        cases.append({device, "n'est pas un fichier ordinaire"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // The recorder keeps its boxes from one save to the next; clearing them makes the count of
        // 1 hold for each target.
        recorder.boxes.clear();
        recorder.dialogAnswerNext(c.target);
        click(ui->btnSaveAs);
        ASSERT_EQ(recorder.boxes.size(), 1);
        EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
        EXPECT_TRUE(recorder.boxes[0].text.startsWith(QStringLiteral("Impossible d'enregistrer la liste")))
            << recorder.boxes[0].text.toStdString();
        EXPECT_TRUE(recorder.boxes[0].text.contains(QString::fromUtf8(c.reasonPart)))
            << recorder.boxes[0].text.toStdString();
        // Read again after each target, so a write through any of the links would be tied to the
        // case that did it.
        EXPECT_EQ(readAll(catalogue), before);
    }
    QFileInfo linkInfo(link);
    // Renaming a new file over the link would have replaced it with a regular file and left the
    // catalogue intact, which the content check alone wouldn't notice.
    EXPECT_TRUE(linkInfo.isSymLink()) << "the link stays a link";
    struct stat st {
    };
    // lstat looks at the name itself and doesn't follow a link, so something put in the pipe's
    // place would be seen.
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe stays a pipe";
    if (haveDevice) {
        ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device node stays";
    }
    // Matches names that begin with a dot and end in a six-character suffix, the form of a
    // temporary file written beside its target. QDir::Hidden is needed because such names are
    // otherwise not listed.
    EXPECT_TRUE(
        QDir(dir.path()).entryList({QStringLiteral(".*.??????")}, QDir::Hidden | QDir::Files).isEmpty())
        << "no hidden file left behind";
}

TEST_F(ListCommandsTest, AFolderWithoutWriteAccessLeavesTheOldListWhole)
{
    // The old file may be written, its folder may not: no temporary file, so no write at all
    // (writing the old file in place could leave it half written).
    const QString folder = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/liste.txt";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ancienne\r\n");
    old.close();
    // Anyone may write the old file itself, so only the folder's rights can stop the save.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    // The outcome comes back as a number: 0 when the write was refused with a reason, 1 when it
    // went through, 2 when no reason was given. A negative result means the user could not be
    // switched.
    const int result = runWithReadOnlyFolder(folder, [&]() -> int {
        QString error;
        if (SavedList::write(target, {QStringLiteral("nouvelle.mp3")}, QString(), &error))
            return 1;
        return error.isEmpty() ? 2 : 0;
    });
    // Folder rights don't hold root back, so without an ordinary user the test could prove nothing
    // and is skipped.
    if (result < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(result, 0) << "1: written; 2: no reason given";
    EXPECT_EQ(readAll(target), QByteArray("ancienne\r\n"));
}

// ---------------------------------------------------------------------------------------------
// Totals

struct TotalsCase {
    const char *name;
    QList<std::pair<const char *, qint64>> files; // name, size (a header at 0 when the name says .l3)
    const char *missing;                          // listed after the files, never written (or nullptr)
    // The whole text is compared, decimal comma and CR LF included. For Sizes, 1048576 + 524288
    // bytes are 1.5 times 1048576, hence "1,5 Mo". For Durations, 125 s and 3600 s make 3725 s,
    // which is 1 hour, 2 minutes and 5 seconds.
    const char *message;
};

class Totals : public ListCommandsTest, public ::testing::WithParamInterface<TotalsCase>
{
};

TEST_P(Totals, ShowsTheSumsAndLeavesTheLastEntryCurrent)
{
    const TotalsCase &c = GetParam();
    QList<std::pair<QString, Mp3Builder>> files;
    for (const auto &[name, size] : c.files) {
        Mp3Builder b(size);
        // Only these files get a frame header to compute a duration from; the others add their
        // size and no time.
        if (QByteArray(name).endsWith(".l3.mp3"))
            b.header(0, Mpeg1Layer3);
        files.append({QString::fromUtf8(name), b});
    }
    listFiles(files);
    // Added last, so in VanishedAndEmpty the walk ends on an entry without a file, which must
    // still become the current one.
    if (c.missing)
        w->addFiles({QString::fromUtf8(c.missing)}, music());

    ui->mnuCalTaille->trigger();

    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text.toStdString(), c.message);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Durée totale"));
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Information);
    // An empty list has no last entry to compare with.
    if (w->fileCount() > 0) {
        EXPECT_EQ(w->currentIndex(), w->fileCount() - 1);
        EXPECT_EQ(w->currentPath(), w->fullPathAt(w->fileCount() - 1));
    }
}

// 4812 frames of 417 bytes: 125 s; 138600 frames: 3600 s.
INSTANTIATE_TEST_SUITE_P(
    ListCommands, Totals,
    ::testing::Values(TotalsCase{"Sizes",
                                 {{"a.mp3", 1048576}, {"b.mp3", 524288}},
                                 nullptr,
                                 "Résultat pour cette liste ( 2 fichiers )\r\nTaille totale : 1,5 Mo\r\n"
                                 "Durée totale : 0 Heures, 0 Minutes et 0 Secondes"},
                      TotalsCase{"Durations",
                                 {{"a.l3.mp3", 4812 * 417}, {"b.l3.mp3", 138600 * 417}},
                                 nullptr,
                                 "Résultat pour cette liste ( 2 fichiers )\r\nTaille totale : 57,03 Mo\r\n"
                                 "Durée totale : 1 Heures, 2 Minutes et 5 Secondes"},
                      // A vanished file and an empty one count as zero, not as the file shown before them.
                      TotalsCase{"VanishedAndEmpty",
                                 {{"a.l3.mp3", 4812 * 417}, {"vide.mp3", 0}},
                                 "parti.mp3",
                                 "Résultat pour cette liste ( 3 fichiers )\r\nTaille totale : 1,91 Mo\r\n"
                                 "Durée totale : 0 Heures, 2 Minutes et 5 Secondes"},
                      TotalsCase{"EmptyList",
                                 {},
                                 nullptr,
                                 "Résultat pour cette liste ( 0 fichiers )\r\nTaille totale : 0 Mo\r\n"
                                 "Durée totale : 0 Heures, 0 Minutes et 0 Secondes"}),
    [](const auto &info) { return std::string(info.param.name); });

// A probe looks at the window each time the walk lets events through, and compares what is shown
// with what the current path should give.
TEST_F(ListCommandsTest, DuringTheTotalsTheWindowShowsTheEntryCurrentWhenItRepaints)
{
    // A list long enough for the window to repaint during the walk (it lets the event loop run
    // every 15 ms; a cached file takes a few microseconds): the files over and over.
    makeFile("a.mp3", titled("Titre a").header(0, Mpeg1Layer3));
    makeFile("b.mp3", Mp3Builder(2000));
    constexpr int entries = 40000;
    QStringList names;
    // Neighbouring rows differ in title and in audio header, so panels still showing the entry
    // before would not match the current path.
    for (int i = 0; i < entries; ++i)
        names << (i % 2 == 0 ? QStringLiteral("a.mp3") : QStringLiteral("b.mp3"));
    w->addFiles(names, music());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));

    int looks = 0, shown = 0;
    QStringList wrong;
    // Counts how often the panels are filled; the total must stay below the number of entries.
    QObject::connect(w.get(), &frmMain::currentEntryShown, w.get(), [&] { ++shown; });
    QTimer probe; // runs whenever the walk lets the event loop run
    // With an interval of 0 the timer fires each time the event loop gets to run, so it sees the
    // states that a repaint could show.
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, w.get(), [&] {
        ++looks;
        const int i = w->currentIndex();
        const QString path = w->currentPath();
        // Worked out afresh from the path, apart from the window, so the two can disagree.
        const PanelTexts expected = panelTextsFor(path, QLocale());
        if (path != w->fullPathAt(i) || w->currentPanelTexts().titre != expected.titre ||
            ui->lblTaille2->text() != expected.taille2)
            wrong << QStringLiteral("%1: %2").arg(i).arg(path);
    });
    probe.start();
    // Returns only after the walk and its message, so every look was taken before the probe is
    // stopped.
    ui->mnuCalTaille->trigger();
    probe.stop();

    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.boxes[0].text.startsWith("Résultat pour cette liste ( 40000 fichiers )"));
    EXPECT_GT(looks, 0) << "the window never repainted during the walk";
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(", ").toStdString();
    EXPECT_LT(shown, entries) << "the panels are filled when the window can show them, not for every entry";
    // The last index is 39999, which is odd, so the last entry is "b.mp3".
    EXPECT_EQ(w->currentIndex(), entries - 1);
    EXPECT_EQ(w->currentPath(), music() + "b.mp3");
    EXPECT_EQ(ui->lblTaille2->text(), panelTextsFor(music() + "b.mp3", QLocale()).taille2);
    EXPECT_TRUE(ui->File1->viewport()->rect().intersects(ui->File1->visualRect(ui->File1->currentIndex())))
        << "the list shows the last entry";
    // Automatic scrolling must be on once the walk is over, or the list would no longer follow the
    // current entry.
    EXPECT_TRUE(ui->File1->hasAutoScroll());
}
