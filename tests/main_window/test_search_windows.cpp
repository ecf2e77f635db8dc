// The folder search windows as the main window opens them: a search from a recent folder runs
// hidden while the main window stays usable, and gives way to a search started after it.

#include "MainWindowFixture.h"

#include "frmAssist.h"
#include "frmChemin.h"

#include <QAbstractItemModel>
#include <QTest>

class SearchWindows : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Folder a: three levels of sub-folders; folder b: two files.
        for (const char *f :
             {"a/un.mp3", "a/x/deux.mp3", "a/x/y/trois.mp3", "a/z/quatre.mp3", "b/b1.mp3", "b/b2.mp3"}) {
            const QString path = dir.filePath(QString::fromLatin1(f));
            QDir().mkpath(QFileInfo(path).path());
            Mp3Builder(10).writeTo(path);
        }
        recent().pushFront(folder("b"), false);
        recent().pushFront(folder("a"), true);
        w->refreshRecentMenu(false);
    }
    QString folder(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    bool searchWindowsGone()
    {
        return QTest::qWaitFor([this] { return w->findChildren<frmChemin *>().isEmpty(); });
    }
};

TEST_F(SearchWindows, RecentFolderSearchFillsTheListsInTheBackground)
{
    EXPECT_FALSE(w->isSearching());
    bool searchingMeanwhile = false;
    QObject::connect(ui->List1->model(), &QAbstractItemModel::rowsInserted, w.get(),
                     [&] { searchingMeanwhile = searchingMeanwhile || w->isSearching(); });
    ui->mnuRecent1->trigger();
    ASSERT_TRUE(searchWindowsGone());
    EXPECT_TRUE(searchingMeanwhile);
    EXPECT_FALSE(w->isSearching());
    EXPECT_EQ(w->folderCount(), 4);
    EXPECT_EQ(w->fileCount(), 4);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.boxes[0].text.startsWith(QStringLiteral("4 MP3 trouvés dans 4 dossiers en ")))
        << recorder.boxes[0].text.toStdString();
    // The search ends at step 2 of the assistant, which is not shown for it.
    ASSERT_NE(context->existingAssistant(), nullptr);
    EXPECT_EQ(context->existingAssistant()->step(), 2);
    EXPECT_FALSE(context->existingAssistant()->isVisible());
}

TEST_F(SearchWindows, ARunningRecentSearchGivesWayToTheNextSearch)
{
    // As soon as the search of a lists its first folder, the user picks recent folder b: that
    // search runs (inside the first one's turn of the event loop) and the first one stops quietly.
    bool started = false;
    QObject::connect(ui->List1->model(), &QAbstractItemModel::rowsInserted, w.get(), [&] {
        if (started)
            return;
        started = true;
        EXPECT_TRUE(w->isSearching());
        ui->mnuRecent2->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.boxes.isEmpty(); })) << "the second search ends";
    });
    ui->mnuRecent1->trigger();
    ASSERT_TRUE(searchWindowsGone());
    ASSERT_TRUE(started);
    EXPECT_FALSE(w->isSearching());

    ASSERT_EQ(recorder.boxes.size(), 1) << "only the second search reports";
    EXPECT_TRUE(recorder.boxes[0].text.startsWith(QStringLiteral("2 MP3 trouvés dans 1 dossiers en ")))
        << recorder.boxes[0].text.toStdString();
    EXPECT_EQ(w->folderCount(), 1);
    EXPECT_EQ(w->folderAt(0), folder("b"));
    EXPECT_EQ(w->fileCount(), 2);
    EXPECT_EQ(w->fullPathAt(0), folder("b") + "/b1.mp3");
}
