/*
 * Drives the search window as a user would, with clicks, keys and posted events, and checks what
 * comes out: result lists, message boxes, signals and the recent-folders file on disk. SetUp
 * builds a temporary home with a small MP3 tree and a program folder, and points environment
 * variables at them before a window exists. The window reloads the shared in-memory recent list
 * from the file when constructed, so tests write that file first. Hooks on the recording target
 * run inside the search, letting a test look at it, cancel it or abandon it halfway. A finished
 * search records a folder that is new to the list; a cancelled or abandoned one leaves the file
 * alone.
 */
#include "FolderTree.h"
#include "MessageRecorder.h"
#include "RecentFolders.h"
#include "RecordingTarget.h"
#include "SearchFixture.h"
#include "frmChemin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>

namespace
{
class FrmCheminTest : public ::testing::Test
{
protected:
    // Must stay declared before recentFolders: members are built in declaration order, and that
    // one's initialiser calls tmp.path().
    QTemporaryDir tmp;
    // HOME as it was on entry, put back by TearDown for the tests that run later in the same
    // process.
    QByteArray oldHome;
    // Answers folder dialogs and keeps message boxes in place of a person, so a click that would
    // open a modal box does not block the test. Its lists grow during a whole test, so box counts
    // add up over several windows.
    MessageRecorder recorder;
    // The program's in-memory recent list, over RecPath.opt in the program folder.
    RecentFolders recentFolders{tmp.path() + "/programme/RecPath.opt"};

    QString home() const { return tmp.path() + "/home"; }
    QString program() const { return tmp.path() + "/programme"; }
    QString recPath() const { return program() + "/RecPath.opt"; }
    QString root() const { return home() + "/racine"; }

    // The program folder is made here because writeRecPath() opens its file without creating the
    // parent. The tree goes under the temporary HOME, so root() lies below the folder the window
    // falls back to.
    void SetUp() override
    {
        oldHome = qgetenv("HOME");
        QDir().mkpath(program());
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("TRAKOLA_DIR", QFile::encodeName(program()));
        makeTree(home(), basicTree());
    }
    void TearDown() override
    {
        qputenv("HOME", oldHome);
        qunsetenv("TRAKOLA_DIR");
    }

    // Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper, and the
    // calling test goes on. WriteOnly truncates, so nothing of the earlier content survives.
    void writeRecPath(const QByteArray &bytes)
    {
        QFile f(recPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives "<absent>", which keeps a missing file distinct from an
    // empty one in comparisons.
    QByteArray recPathBytes() const
    {
        QFile f(recPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }

    // Finds a control by its object name, so those names are part of what the tests rely on. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    template <typename T> static T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Picks a folder through "Explorer" (the recorder answers the folder dialog).
    void chooseThroughExplorer(frmChemin &w, const QString &folder)
    {
        // The answer has to be queued before the click, since the dialog is asked for while the
        // click is being handled.
        recorder.dialogAnswerNext(folder);
        QTest::mouseClick(child<QPushButton>(w, "btnExplorer"), Qt::LeftButton);
    }

    // Runs one search of folder from a freshly loaded window, as the main window does.
    void searchOnce(RecordingTarget &t, const QString &folder, bool subFolders)
    {
        // A new window each time, so its constructor reads again the file that the previous search
        // left.
        frmChemin w(t, recentFolders);
        QSignalSpy spy(&w, &frmChemin::recentFoldersChanged);
        chooseThroughExplorer(w, folder);
        child<QCheckBox>(w, "CheckSD")->setChecked(subFolders);
        w.show();
        QTest::mouseClick(child<QToolButton>(w, "btnRech"), Qt::LeftButton);
        // The click returns only when the search is over, because the window is shown rather than
        // run with exec(). The count is therefore final here, and it is copied before the spy goes
        // out of scope.
        lastRecentSignals = spy.count();
    }
    int lastRecentSignals = 0;
};

// Captures the file count and the folder count. The decimals may not end in zero: "3,45", "3,1"
// and "0,05" fit, "3,10" does not, and a whole number has no comma at all.
const QRegularExpression
    resultText(QStringLiteral("^(\\d+) MP3 trouvés dans (\\d+) dossiers en \\d+(,\\d?[1-9])? secondes$"));
} // namespace

TEST_F(FrmCheminTest, ControlsAndLayout)
{
    RecordingTarget t;
    frmChemin w(t, recentFolders);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Choix du dossier de recherche"));
    EXPECT_EQ(w.size(), QSize(425, 311));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which the fixed
    // geometries below depend on.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    // A null text skips the caption check, for controls whose content depends on the folder. An
    // empty text is different: it demands an empty caption.
    struct Case {
        const char *name;
        QRect geometry;
        const char *text;
        const char *toolTip;
    };
    // Geometries are relative to each control's parent, not to the screen. The group box ends at 8
    // + 409 = 417, which leaves the same 8 pixels on the right of the 425-wide window as on the
    // left.
    const Case cases[] = {
        {"Frame1", {8, 8, 409, 297}, "", ""},
        {"Drive1", {8, 16, 385, 21}, nullptr, ""},
        {"Dir1", {8, 48, 385, 141}, nullptr, ""},
        {"TxtShearch", {8, 200, 281, 21}, nullptr, "Chemin complet de recherche"},
        {"btnExplorer",
         {296, 198, 97, 25},
         "Explorer",
         "Permet de choisir un emplacement dans un réseau local"},
        {"CheckSD",
         {8, 232, 145, 17},
         "Inclure les sous-dossiers",
         "Etendre la recherche dans les sous dossiers"},
        {"btnRech", {192, 232, 97, 57}, "Rechercher", "Recherche tous les MP3 dans ce dossier"},
        {"btnAnnul", {296, 232, 97, 57}, "&Annuler", "Ferme cette fenêtre"},
        {"lblInfo", {24, 256, 121, 25}, "", ""},
    };
    for (const Case &c : cases) {
        QWidget *wd = child<QWidget>(w, c.name);
        ASSERT_NE(wd, nullptr);
        if (qstrcmp(c.name, "CheckSD") == 0) {
            // Drawn 145 wide, it may take the free space up to the search button for its caption.
            EXPECT_EQ(wd->geometry().topLeft(), c.geometry.topLeft());
            EXPECT_EQ(wd->height(), c.geometry.height());
            EXPECT_GE(wd->width(), c.geometry.width());
            // QRect::right() is left + width - 1. With the left edge at 8, a limit of 188 lets the
            // box grow from 145 to 181 pixels, and it stays clear of the button that starts at
            // 192.
            EXPECT_LE(wd->geometry().right(), 192 - 4);
        } else {
            EXPECT_EQ(wd->geometry(), c.geometry) << c.name;
        }
        EXPECT_EQ(wd->toolTip(), QString::fromUtf8(c.toolTip)) << c.name;
        if (!c.text)
            continue;
        // Buttons, labels and group boxes each keep their caption under a different property. A
        // control of another type would leave this empty.
        QString text;
        if (auto *b = qobject_cast<QAbstractButton *>(wd))
            text = b->text();
        else if (auto *l = qobject_cast<QLabel *>(wd))
            text = l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(wd))
            text = g->title();
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
    }
    // Every caption fits its control at the drawn geometry.
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->objectName().toStdString();
    // ...and the sub-folder box keeps the window's own font, as every other caption.
    EXPECT_EQ(QFontInfo(child<QCheckBox>(w, "CheckSD")->font()).pixelSize(), QFontInfo(w.font()).pixelSize());
    // Stretch is compared as well as size, so a caption squeezed horizontally to fit would fail
    // even at the right pixel size.
    EXPECT_EQ(child<QCheckBox>(w, "CheckSD")->font().stretch(), w.font().stretch());
    // With no recent file to say otherwise, sub-folders are included.
    EXPECT_TRUE(child<QCheckBox>(w, "CheckSD")->isChecked());
    EXPECT_TRUE(child<QLineEdit>(w, "TxtShearch")->isReadOnly());
    EXPECT_EQ(child<QLabel>(w, "lblInfo")->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(w.bBoucle());
    EXPECT_EQ(w.TempsRecherche(), 0);
}

TEST_F(FrmCheminTest, OpensOnTheMostRecentFolderOrElseOnTheHomeFolder)
{
    // Here checked is the expected state of the sub-folder box, which comes from the flag stored
    // next to the path, or is true when the window falls back to the home folder.
    struct Case {
        const char *name;
        QByteArray file; // empty: no file
        QString expected;
        bool checked;
    };
    const QString a = root() + "/A";
    // The file is one line of five path and flag pairs, so ten fields and nine commas, with unused
    // pairs left blank. Only the first pair decides how the window opens. The last four cases have
    // no usable first folder and must give the same result: home, with sub-folders on.
    const Case cases[] = {
        {"recent folder", "\"" + a.toUtf8() + "\",0,\"/ailleurs\",1,,,,,,\r\n", a, false},
        {"recent folder with sub-folders", "\"" + a.toUtf8() + "\",1,,,,,,,,\r\n", a, true},
        {"no file", QByteArray(), home(), true},
        {"empty file (after clear)", QByteArray(""), home(), true},
        {"folder gone", "\"" + home().toUtf8() + "/parti\",0,,,,,,,,\r\n", home(), true},
        {"damaged file", "n'importe quoi", home(), true},
    };
    for (const Case &c : cases) {
        // Clears what the previous case wrote, so that "no file" really runs without one.
        QFile::remove(recPath());
        // isNull() separates QByteArray(), which writes no file, from QByteArray(""), which writes
        // an empty one. isEmpty() would treat both alike and lose the case of a cleared list.
        if (!c.file.isNull())
            writeRecPath(c.file);
        RecordingTarget t;
        frmChemin w(t, recentFolders);
        EXPECT_EQ(child<QLineEdit>(w, "TxtShearch")->text(), c.expected) << c.name;
        EXPECT_EQ(child<QCheckBox>(w, "CheckSD")->isChecked(), c.checked) << c.name;
        // The drive stays on home even when the path is root()/A, since that folder lies inside
        // home.
        EXPECT_EQ(child<QComboBox>(w, "Drive1")->currentData().toString(), home()) << c.name;
        EXPECT_EQ(child<FolderTree>(w, "Dir1")->path(), c.expected) << c.name;
        // Home is the first entry of the drive list whatever the recent folder is. The drive test
        // below relies on this when it takes index 0 for home.
        EXPECT_EQ(child<QComboBox>(w, "Drive1")->itemData(0).toString(), home()) << c.name;
    }
    // The in-memory list is the file's content after a successful read.
    writeRecPath("\"/x\",1,\"/y\",0,,,,,,\r\n");
    RecordingTarget t;
    frmChemin w(t, recentFolders);
    // Looks at the second entry, to show that constructing the window loaded the whole list and
    // not just the folder it opens on.
    EXPECT_EQ(recentFolders.entries()[1].path, QStringLiteral("/y"));
}

TEST_F(FrmCheminTest, FolderTreeAndDriveListSetThePathBox)
{
    RecordingTarget t;
    frmChemin w(t, recentFolders);
    auto *txt = child<QLineEdit>(w, "TxtShearch");
    auto *dir = child<FolderTree>(w, "Dir1");
    // The tree tells the path box about the change itself; nothing else here writes to the box.
    ASSERT_TRUE(dir->setPath(root() + "/B"));
    EXPECT_EQ(txt->text(), root() + "/B");
    // A refused path returns false and must leave the box on the last good folder.
    EXPECT_FALSE(dir->setPath(root() + "/absent"));
    EXPECT_EQ(txt->text(), root() + "/B");

    // A click on another folder of the tree makes it the search folder (the tree fills as it reads).
    w.show();
    // The model changes while it reads: only persistent indexes outlive a turn of the event loop.
    const QPersistentModelIndex parent = dir->currentIndex().parent();
    // Persistent for the same reason as parent: it is set inside the wait and used after further
    // turns of the event loop.
    QPersistentModelIndex a;
    // Rows arrive while the event loop runs, so the search for "A" is repeated until its row
    // exists or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int r = 0; r < dir->model()->rowCount(parent); ++r)
            if (dir->model()->index(r, 0, parent).data().toString() == QLatin1String("A"))
                a = dir->model()->index(r, 0, parent);
        return a.isValid();
    }));
    // visualRect() gives viewport coordinates, so the row must be scrolled into view for the click
    // to land on it.
    dir->scrollTo(a);
    QTest::mouseClick(dir->viewport(), Qt::LeftButton, {}, dir->visualRect(a).center());
    EXPECT_EQ(txt->text(), root() + "/A");
    EXPECT_EQ(dir->path(), root() + "/A");

    auto *drives = child<QComboBox>(w, "Drive1");
    const int rootDrive = drives->findData(QStringLiteral("/"));
    // findData() gives -1 when the machine's list has no "/" entry, and 0 is the home entry. Only
    // a separate root entry is tried, so the rest is skipped elsewhere.
    if (rootDrive > 0) {
        drives->setCurrentIndex(rootDrive);
        EXPECT_EQ(txt->text(), QStringLiteral("/"));
        EXPECT_EQ(dir->path(), QStringLiteral("/"));
    }
}

TEST_F(FrmCheminTest, ExplorerPutsTheChosenFolderIntoThePathBoxOnly)
{
    RecordingTarget t;
    frmChemin w(t, recentFolders);
    auto *txt = child<QLineEdit>(w, "TxtShearch");
    const QString before = txt->text();
    const QString treeBefore = child<FolderTree>(w, "Dir1")->path();

    // No answer was queued, and the recorder treats that as the user closing the dialog.
    QTest::mouseClick(child<QPushButton>(w, "btnExplorer"), Qt::LeftButton); // cancelled
    EXPECT_EQ(txt->text(), before);
    ASSERT_EQ(recorder.dialogs.size(), 1);
    EXPECT_EQ(recorder.dialogs[0].title, QStringLiteral("Séléctionnez un dossier de recherche"));
    EXPECT_EQ(recorder.dialogs[0].kind, FileDialogs::Request::ExistingDirectory);

    // The trailing slash is dropped from the text. The folder need not exist on this machine, and
    // neither the tree nor the drive list follows it.
    chooseThroughExplorer(w, "/mnt/reseau/partage/");
    EXPECT_EQ(txt->text(), QStringLiteral("/mnt/reseau/partage"));
    EXPECT_EQ(child<FolderTree>(w, "Dir1")->path(), treeBefore);
    EXPECT_EQ(child<QComboBox>(w, "Drive1")->currentData().toString(), home());
}

TEST_F(FrmCheminTest, SearchFillsTheListsReportsAndClosesTheWindow)
{
    RecordingTarget t;
    frmChemin w(t, recentFolders);
    QSignalSpy finished(&w, &frmChemin::searchFinished);
    QSignalSpy cancelled(&w, &frmChemin::searchCancelled);
    QSignalSpy recentSignals(&w, &frmChemin::recentFoldersChanged);
    chooseThroughExplorer(w, root());

    QString infoDuringSearch;
    bool rechEnabledDuringSearch = true;
    // Runs in the middle of the search, the only moment when the waiting text and the disabled
    // button can be seen. The values are copied out because the window has closed by the time they
    // are checked.
    t.onFiles = [&](const QStringList &) {
        infoDuringSearch = child<QLabel>(w, "lblInfo")->text();
        rechEnabledDuringSearch = child<QToolButton>(w, "btnRech")->isEnabled();
        EXPECT_TRUE(w.bBoucle());
    };
    // exec() blocks until the window closes, so the click is queued first and fires once the modal
    // loop is running.
    QTimer::singleShot(0, &w, [&] { QTest::mouseClick(child<QToolButton>(w, "btnRech"), Qt::LeftButton); });
    w.exec(); // the modal window ends by itself once the search is over

    const QString r = root();
    // Folders come level by level: A1 follows B and vide although it sits inside A. The start
    // folder counts too, which makes five.
    EXPECT_EQ(t.folders(), QStringList({r, r + "/A", r + "/B", r + "/vide", r + "/A/A1"}));
    EXPECT_EQ(t.fullPaths(), QStringList({r + "/un.mp3", r + "/A/a1.mp3", r + "/A/a2.mp3", r + "/B/b.MP3",
                                          r + "/A/A1/fond.mp3"}));
    EXPECT_EQ(t.folderCaption, QStringLiteral("5 Dossiers trouvés"));
    EXPECT_EQ(t.fileCaption, QStringLiteral("5 MP3 trouvés"));
    EXPECT_EQ(infoDuringSearch, QStringLiteral("Recherche en cours, veuillez patienter..."));
    EXPECT_FALSE(rechEnabledDuringSearch);

    ASSERT_EQ(recorder.boxes.size(), 1);
    const Messages::Box &box = recorder.boxes[0];
    EXPECT_EQ(box.title, QStringLiteral("Recherche términée"));
    EXPECT_EQ(box.icon, Messages::Icon::Information);
    EXPECT_EQ(box.buttons, Messages::Buttons::Ok);
    // The elapsed time differs from run to run, so the text is matched by pattern and only the two
    // counts are compared exactly.
    const QRegularExpressionMatch m = resultText.match(box.text);
    ASSERT_TRUE(m.hasMatch()) << box.text.toStdString();
    EXPECT_EQ(m.captured(1), QStringLiteral("5"));
    EXPECT_EQ(m.captured(2), QStringLiteral("5"));

    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_EQ(recentSignals.count(), 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.bBoucle());
    // The flag is 1 because the box was left checked. The other four pairs stay blank.
    EXPECT_EQ(recPathBytes(), "\"" + r.toUtf8() + "\",1,,,,,,,,\r\n");
    EXPECT_EQ(recentFolders.entries()[0].path, r);
}

TEST_F(FrmCheminTest, ARecentListThatCannotBeWrittenIsReportedAfterTheResult)
{
    // Opening a directory for writing fails whatever rights the user has, so this also works when
    // the tests run as root.
    ASSERT_TRUE(QDir().mkpath(recPath())); // a folder where the file should be
    RecordingTarget t;
    frmChemin w(t, recentFolders);
    QSignalSpy recentSignals(&w, &frmChemin::recentFoldersChanged);
    chooseThroughExplorer(w, root());
    w.show();
    QTest::mouseClick(child<QToolButton>(w, "btnRech"), Qt::LeftButton);

    EXPECT_EQ(t.fileCount(), 5) << "the search itself is complete";
    // Order matters: the result of the search comes first, the write error second.
    ASSERT_EQ(recorder.boxes.size(), 2);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Recherche términée"));
    const Messages::Box &box = recorder.boxes[1];
    EXPECT_EQ(box.title, QStringLiteral("Trakola"));
    EXPECT_EQ(box.icon, Messages::Icon::Critical);
    EXPECT_EQ(box.buttons, Messages::Buttons::Ok);
    // Only the beginning is compared, because the reason that follows the colon comes from the
    // system and varies.
    EXPECT_TRUE(
        box.text.startsWith(QStringLiteral("Impossible d'enregistrer la liste des dossiers récents « ") +
                            recPath() + QStringLiteral(" » : ")))
        << box.text.toStdString();
    // The menu still shows the new folder first, as the in-memory list does.
    EXPECT_EQ(recentSignals.count(), 1);
    // The failed write does not undo the change in memory.
    EXPECT_EQ(recentFolders.entries()[0].path, root());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FrmCheminTest, EnterStartsTheSearchEscapeClosesAnIdleWindow)
{
    // Shared by both windows, so the zero clears checked in the first block show that closing an
    // idle window leaves the lists alone.
    RecordingTarget t;
    {
        frmChemin w(t, recentFolders);
        QSignalSpy cancelled(&w, &frmChemin::searchCancelled);
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        // Escape without a running search is a plain close, not a cancellation, so no signal is
        // sent.
        EXPECT_EQ(cancelled.count(), 0);
        EXPECT_EQ(t.clears, 0);
        EXPECT_EQ(recPathBytes(), QByteArray("<absent>"));
    }
    frmChemin w(t, recentFolders);
    chooseThroughExplorer(w, root() + "/A");
    w.show();
    QTest::keyClick(&w, Qt::Key_Return);
    // Sub-folders are on by default, so A gives a1.mp3, a2.mp3 and A1/fond.mp3.
    EXPECT_EQ(t.fileCount(), 3);
    EXPECT_EQ(recorder.boxes.size(), 1);
}

TEST_F(FrmCheminTest, CancelDuringTheFilePhaseClearsEverythingAndShowsNothing)
{
    enum How { AnnulerButton, EscapeKey, TitleBarClose };
    // The three ways of stopping must have the same outcome. The file, the target and the window
    // are made afresh for each pass, and how is printed on failure to tell which one broke.
    for (How how : {AnnulerButton, EscapeKey, TitleBarClose}) {
        writeRecPath("\"/ailleurs\",1,,,,,,,,\r\n");
        RecordingTarget t;
        frmChemin w(t, recentFolders);
        QSignalSpy finished(&w, &frmChemin::searchFinished);
        QSignalSpy cancelled(&w, &frmChemin::searchCancelled);
        QSignalSpy recentSignals(&w, &frmChemin::recentFoldersChanged);
        chooseThroughExplorer(w, root());
        bool posted = false;
        t.onFiles = [&](const QStringList &) {
            // The hook can be called again before the action is handled; one action per search is
            // enough.
            if (posted)
                return;
            posted = true;
            // The user's action arrives while the search runs; the search hands it a turn.
            if (how == AnnulerButton)
                QMetaObject::invokeMethod(child<QToolButton>(w, "btnAnnul"), "click", Qt::QueuedConnection);
            else if (how == EscapeKey)
                QCoreApplication::postEvent(&w,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                QCoreApplication::postEvent(&w, new QCloseEvent);
        };
        // Must be set before the click, because the search runs to its end inside that click.
        w.setYieldIntervalMs(0); // the action is handled at the search's next check
        w.show();
        QTest::mouseClick(child<QToolButton>(w, "btnRech"), Qt::LeftButton);

        EXPECT_TRUE(posted);
        EXPECT_TRUE(t.folders().isEmpty()) << how;
        EXPECT_TRUE(t.files().isEmpty()) << how;
        EXPECT_TRUE(t.fileFolders().isEmpty()) << how;
        EXPECT_TRUE(t.lblNom.isEmpty()) << how;
        // Both captions return to their starting texts, as if no search had been made.
        EXPECT_EQ(t.folderCaption, QStringLiteral("Liste des dossiers")) << how;
        EXPECT_EQ(t.fileCaption, QStringLiteral("Liste des fichiers")) << how;
        EXPECT_EQ(cancelled.count(), 1) << how;
        EXPECT_EQ(finished.count(), 0) << how;
        EXPECT_EQ(recentSignals.count(), 0) << how;
        // The recorder is not renewed between passes, so this also covers the passes before.
        EXPECT_TRUE(recorder.boxes.isEmpty()) << how;
        EXPECT_FALSE(w.isVisible()) << how;
        EXPECT_FALSE(w.bBoucle()) << how;
        // The folder enters the recent list only after a finished search, so the old entry stays
        // byte for byte.
        EXPECT_EQ(recPathBytes(), QByteArray("\"/ailleurs\",1,,,,,,,,\r\n")) << how;
    }
}

TEST_F(FrmCheminTest, RecentListOverSixSearchesARepeatAndAClear)
{
    QStringList folders;
    for (int i = 1; i <= 6; ++i) {
        folders.append(home() + QStringLiteral("/dossier %1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folders.last()));
    }
    RecordingTarget t;
    for (int i = 0; i < 6; ++i) {
        // Even indexes search with sub-folders, so the stored flags alternate: 1 for folders[0], 0
        // for folders[1], and so on up to 0 for folders[5].
        searchOnce(t, folders[i], i % 2 == 0);
        EXPECT_EQ(lastRecentSignals, 1) << i;
    }
    // Newest first and limited to five pairs: the sixth search pushes folders[0] out.
    const QByteArray expected = "\"" + folders[5].toUtf8() + "\",0,\"" + folders[4].toUtf8() + "\",1,\"" +
                                folders[3].toUtf8() + "\",0,\"" + folders[2].toUtf8() + "\",1,\"" +
                                folders[1].toUtf8() + "\",0\r\n";
    EXPECT_EQ(recPathBytes(), expected);
    EXPECT_FALSE(recentFolders.contains(folders[0]));
    EXPECT_EQ(recentFolders.entries()[0].path, folders[5]);

    // A folder already listed: no reordering, no new flag, no rewrite, even with the other option.
    searchOnce(t, folders[3], true);
    EXPECT_EQ(lastRecentSignals, 0);
    EXPECT_EQ(recPathBytes(), expected);
    // Six searches and the repeat make seven result boxes. The repeat does run; only the recent
    // list ignores it.
    EXPECT_EQ(recorder.boxes.size(), 7);

    // After "Effacer cette liste" (an empty file) the window opens on the home folder and the next
    // search writes a file holding only itself.
    writeRecPath("");
    // The file and the list in memory are emptied together, so no old entry can return from either
    // one.
    recentFolders.clear();
    {
        frmChemin w(t, recentFolders);
        EXPECT_EQ(child<QLineEdit>(w, "TxtShearch")->text(), home());
    }
    searchOnce(t, folders[0], false);
    EXPECT_EQ(recPathBytes(), "\"" + folders[0].toUtf8() + "\",0,,,,,,,,\r\n");
}

TEST_F(FrmCheminTest, RecentFolderSearchRunsHiddenAfterTheTimerAndEndsTheWindow)
{
    writeRecPath("\"/ailleurs\",1,,,,,,,,\r\n");
    RecordingTarget t;
    // On the heap because the window deletes itself when the search ends. QPointer then becomes
    // null, which is what the wait below looks for.
    QPointer<frmChemin> w = new frmChemin(t, recentFolders);
    QSignalSpy finished(w.data(), &frmChemin::searchFinished);
    bool everVisible = false;
    // Visibility is sampled at each folder found and remembered, since one check at the end would
    // miss a brief appearance.
    t.onFolder = [&](const QString &) { everVisible = everVisible || (w && w->isVisible()); };
    w->startDeferred(root(), false);
    EXPECT_TRUE(t.folders().isEmpty()); // nothing before the timer fires
    // The wait also runs the event loop, without which the timer could not fire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));

    EXPECT_FALSE(everVisible);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(t.folders(), QStringList({root()}));
    EXPECT_EQ(t.fullPaths(), QStringList({root() + "/un.mp3"}));
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(resultText.match(recorder.boxes[0].text).hasMatch()) << recorder.boxes[0].text.toStdString();
    // The new folder goes in front with its flag 0, and the older entry moves to the second pair.
    EXPECT_EQ(recPathBytes(), "\"" + root().toUtf8() + "\",0,\"/ailleurs\",1,,,,,,\r\n");
}

TEST_F(FrmCheminTest, ElapsedTimeCountsEvenWhenTheEventLoopIsBusy)
{
    // A timer-tick count would miss the time spent between two turns of the event loop.
    RecordingTarget t;
    frmChemin w(t, recentFolders);
    chooseThroughExplorer(w, root());
    qint64 during = -1;
    t.onFiles = [&](const QStringList &) {
        if (during < 0) {
            // Blocks the thread on purpose, with no turn for the event loop. The 150 ms are 15
            // hundredths of a second, the unit TempsRecherche() counts in. Only the first call
            // sleeps.
            QThread::msleep(150);
            during = w.TempsRecherche();
        }
    };
    w.show();
    QTest::mouseClick(child<QToolButton>(w, "btnRech"), Qt::LeftButton);
    EXPECT_GE(during, 15);
    ASSERT_EQ(recorder.boxes.size(), 1);
    const QString text = recorder.boxes[0].text;
    // From "... dossiers en 0,17 secondes", the first section() keeps "0,17 secondes" and the
    // second keeps "0,17".
    const QString seconds = text.section(QStringLiteral(" en "), 1).section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    // The comma is a decimal sign only in a locale such as French, hence the explicit QLocale.
    // Here the figure is in seconds, so 0.15 matches the 15 hundredths above.
    EXPECT_GE(QLocale(QLocale::French).toDouble(seconds, &ok), 0.15) << text.toStdString();
    EXPECT_TRUE(ok) << text.toStdString();
}

TEST_F(FrmCheminTest, AnAbandonedSearchEndsQuietly)
{
    // What happens to a search from a recent folder when the program ends or a new search starts.
    writeRecPath("\"/ailleurs\",1,,,,,,,,\r\n");
    RecordingTarget t;
    QPointer<frmChemin> w = new frmChemin(t, recentFolders);
    QSignalSpy finished(w.data(), &frmChemin::searchFinished);
    QSignalSpy cancelled(w.data(), &frmChemin::searchCancelled);
    bool wasSearching = false;
    // Called from inside the running search, so the search is still on the call stack when it is
    // told to stop.
    t.onFiles = [&](const QStringList &) {
        wasSearching = w->bBoucle();
        w->abandonSearch();
    };
    w->startDeferred(root(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
    EXPECT_TRUE(wasSearching);
    EXPECT_EQ(finished.count(), 0);
    // Abandoning is neither a finish nor a cancellation: neither signal is sent, no box appears
    // and the lists are not emptied.
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    // The folder phase was complete before the first files came, so all five folders are there.
    // The search stops after the first folder's files, which leaves un.mp3 alone.
    EXPECT_EQ(t.folders().size(), 5); // what was found stays
    EXPECT_EQ(t.files(), QStringList({"un.mp3"}));
    EXPECT_EQ(recPathBytes(), QByteArray("\"/ailleurs\",1,,,,,,,,\r\n"));
}
