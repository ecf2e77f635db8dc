// The recent-folder commands of the "Fichier" menu: searching a recent folder again with its stored
// flag, and clearing the list before a new search.

#include "MainWindowFixture.h"

#include "frmChemin.h"

#include <QTest>

// Derived classes supply the contents of RecPath.opt through line(), and SetUp creates the MP3
// files on disk before the base fixture starts. The tests then trigger the menu actions, wait for
// the search to end, and check the window's list or the stored file. The temporary folder must
// already exist when SetUp begins, since paths are built from it before the base SetUp.
class RecentCommands : public MainWindowFixture
{
protected:
    // RecPath.opt names folder "a" (one file, one in a sub-folder) with the flag given by line().
    virtual QByteArray line() const = 0;
    const char *recentFile() const override
    {
        // The returned pointer must stay valid after the call, so the bytes are kept in a member,
        // mutable because this method is const.
        m_line = line();
        return m_line.constData();
    }
    void SetUp() override
    {
        for (const char *f : {"a/un.mp3", "a/sous/deux.mp3", "b/b1.mp3"}) {
            const QString path = dir.filePath(QString::fromLatin1(f));
            QDir().mkpath(QFileInfo(path).path());
            Mp3Builder(10).writeTo(path);
        }
        MainWindowFixture::SetUp();
    }
    QString folder(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A search counts as over once the main window has no frmChemin child left; the wait lasts 20
    // seconds at most.
    bool searchWindowsGone()
    {
        return QTest::qWaitFor([this] { return w->findChildren<frmChemin *>().isEmpty(); }, 20000);
    }
    mutable QByteArray m_line;
};

struct FlagCase {
    const char *name;
    const char *flag; // as stored after the folder
    int files;        // files the search lists
};

class RecentFlag : public RecentCommands, public ::testing::WithParamInterface<FlagCase>
{
protected:
    QByteArray line() const override
    {
        // The line holds ten fields, five pairs of a quoted folder and its flag. With flag 1 the
        // first pair is "…/a",1 and the other four are empty.
        return "\"" + folder("a").toUtf8() + "\"," + GetParam().flag + ",,,,,,,,\r\n";
    }
};

TEST_P(RecentFlag, TheSearchFollowsTheStoredFlag)
{
    ASSERT_TRUE(ui->mnuRecent1->isVisible());
    ui->mnuRecent1->trigger();
    const auto searches = w->findChildren<frmChemin *>();
    ASSERT_EQ(searches.size(), 1);
    EXPECT_FALSE(searches[0]->isVisible()) << "the search runs without showing its window";
    ASSERT_TRUE(searchWindowsGone());
    EXPECT_EQ(w->fileCount(), GetParam().files);
    // The folder's own file comes first, whether or not the file in "sous" is listed after it.
    EXPECT_EQ(w->fullPathAt(0), folder("a") + "/un.mp3");
}

INSTANTIATE_TEST_SUITE_P(RecentCommands, RecentFlag,
                         ::testing::Values(FlagCase{"WithSubFolders", "1", 2},
                                           FlagCase{"WithoutSubFolders", "0", 1},
                                           // A flag never stored counts as 0.
                                           FlagCase{"NeverStored", "", 1}),
                         [](const auto &info) { return std::string(info.param.name); });

class ClearThenSearch : public RecentCommands
{
protected:
    QByteArray line() const override
    {
        // A second folder is stored so that clearing has more than one entry to remove.
        return "\"" + folder("a").toUtf8() + "\",1,\"/ailleurs\",0,,,,,,\r\n";
    }
};

TEST_F(ClearThenSearch, TheNextSearchIsTheOnlyOneInTheFile)
{
    ui->mnuEffaceRecents->trigger();
    ASSERT_EQ(QFileInfo(dir.filePath("RecPath.opt")).size(), 0);

    auto *search = new frmChemin(*w, recent(), w.get());
    search->startDeferred(folder("b"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.boxes.isEmpty(); }, 20000));

    // A new object reads the file again, so the check is on what was written to disk and not on
    // the list in memory.
    RecentFolders stored(dir.filePath("RecPath.opt"));
    ASSERT_TRUE(stored.load());
    EXPECT_EQ(stored.entries()[0].path, folder("b"));
    EXPECT_EQ(stored.entries()[0].flag, 0);
    // An old entry such as "/ailleurs" coming back behind the new one would show here.
    for (int k = 1; k < RecentFolders::Count; ++k)
        EXPECT_TRUE(stored.entries()[k].path.isEmpty()) << k;
}
