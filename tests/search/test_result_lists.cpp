// The search result lists: one type for the lists the folder search fills, whether a window shows
// them (as list models) or a program reads them (as texts): File1 and File2 stay paired through
// every change, and a view is told of each change.
#include "ResultListModel.h"
#include "SearchResultLists.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace
{

QStringList shown(const ResultListModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, 0).data().toString());
    return texts;
}

// Two folders of files: /a/ holds x.mp3 and y.mp3, /b/ holds z.mp3.
void fill(SearchResultLists &lists)
{
    lists.addFolder(QStringLiteral("/a"));
    lists.addFiles({QStringLiteral("x.mp3"), QStringLiteral("y.mp3")}, QStringLiteral("/a/"));
    lists.addFolder(QStringLiteral("/b"));
    lists.addFiles({}, QStringLiteral("/vide/"));
    lists.addFiles({QStringLiteral("z.mp3")}, QStringLiteral("/b/"));
}

} // namespace

TEST(SearchResultLists, TheModelsShowWhatTheListsHold)
{
    SearchResultLists lists;
    QSignalSpy inserted(lists.fileList(), &QAbstractItemModel::rowsInserted);
    fill(lists);

    EXPECT_EQ(lists.folders(), QStringList({"/a", "/b"}));
    EXPECT_EQ(shown(*lists.folderList()), lists.folders());
    EXPECT_EQ(lists.files(), QStringList({"x.mp3", "y.mp3", "z.mp3"}));
    EXPECT_EQ(shown(*lists.fileList()), lists.files());
    EXPECT_EQ(lists.fileFolders(), QStringList({"/a/", "/a/", "/b/"}));
    EXPECT_EQ(lists.fullPaths(), QStringList({"/a/x.mp3", "/a/y.mp3", "/b/z.mp3"}));
    EXPECT_EQ(lists.folderCount(), 2);
    EXPECT_EQ(lists.fileCount(), 3);
    EXPECT_EQ(lists.fileNameAt(1), QStringLiteral("y.mp3"));
    EXPECT_EQ(lists.fileFolderAt(2), QStringLiteral("/b/"));
    // One insertion per folder of files (an empty one tells nothing), rows first..last.
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 2);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 2);

    // Out of range: empty texts, never a fault.
    for (int index : {-1, 3}) {
        EXPECT_TRUE(lists.fullPath(index).isEmpty()) << index;
        EXPECT_TRUE(lists.fileNameAt(index).isEmpty()) << index;
        EXPECT_TRUE(lists.fileFolderAt(index).isEmpty()) << index;
        EXPECT_TRUE(lists.folderAt(index).isEmpty()) << index;
    }
}

TEST(SearchResultLists, RemovalsKeepEachFileWithItsFolder)
{
    struct Case {
        const char *what;
        std::function<void(SearchResultLists &)> remove;
        QStringList paths; // what is left
    };
    const Case cases[] = {
        {"one entry", [](SearchResultLists &l) { l.removeFileAt(1); }, {"/a/x.mp3", "/b/z.mp3"}},
        {"an entry out of range",
         [](SearchResultLists &l) { l.removeFileAt(3); },
         {"/a/x.mp3", "/a/y.mp3", "/b/z.mp3"}},
        {"a run", [](SearchResultLists &l) { l.fileList()->removeRange(0, 1); }, {"/b/z.mp3"}},
        {"a run past the end",
         [](SearchResultLists &l) { l.fileList()->removeRange(2, 9); },
         {"/a/x.mp3", "/a/y.mp3"}},
        {"scattered rows",
         [](SearchResultLists &l) {
             l.fileList()->removeSorted({0, 2});
         },
         {"/a/y.mp3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SearchResultLists lists;
        fill(lists);
        c.remove(lists);
        EXPECT_EQ(lists.fullPaths(), c.paths);
        EXPECT_EQ(shown(*lists.fileList()), lists.files());
        EXPECT_EQ(lists.fileFolders().size(), lists.files().size());
        EXPECT_EQ(lists.folders(), QStringList({"/a", "/b"})) << "the folder list stays";
    }
}

TEST(SearchResultLists, ClearingEmptiesBothListsAndResetsTheirViews)
{
    SearchResultLists lists;
    fill(lists);
    QSignalSpy folderReset(lists.folderList(), &QAbstractItemModel::modelReset);
    QSignalSpy fileReset(lists.fileList(), &QAbstractItemModel::modelReset);
    lists.clearResults();
    EXPECT_EQ(folderReset.count(), 1);
    EXPECT_EQ(fileReset.count(), 1);
    EXPECT_EQ(lists.folderCount(), 0);
    EXPECT_EQ(lists.fileCount(), 0);
    EXPECT_TRUE(lists.fileFolders().isEmpty());
    EXPECT_EQ(lists.folderList()->rowCount(), 0);
    EXPECT_EQ(lists.fileList()->rowCount(), 0);
    lists.clearResults();
    EXPECT_EQ(fileReset.count(), 1) << "empty lists are not reset again";
}
