/*
 * Checks the search engine and the folder reader beneath it, without a window, on real trees in
 * temporary directories. A run first collects folders level by level, then goes through them again
 * for files, and reports both to a recording target whose hooks let a test step in between. The
 * folder reader is also tested alone for name patterns, file types, sorting and unreadable
 * folders. One test replaces the reader's low-level read function, which is shared by the whole
 * process and has to be put back afterwards.
 */
#include "FolderLister.h"
#include "Mp3Search.h"
#include "RecordingTarget.h"
#include "SearchFixture.h"

#include <QLocale>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// The tree is rebuilt for each test, so a test may delete parts of it.
class Mp3SearchTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString root() const { return tmp.path() + QStringLiteral("/racine"); }
    void SetUp() override { makeTree(tmp.path(), basicTree()); }
};
} // namespace

TEST_F(Mp3SearchTest, WalksFoldersLevelByLevelThenFilesFolderByFolder)
{
    RecordingTarget t;
    Mp3Search s(t);
    ASSERT_TRUE(s.run(root(), true));
    const QString r = root();
    // A1 comes last because the whole level of A, B and vide is listed before anything deeper.
    EXPECT_EQ(t.folders(), QStringList({r, r + "/A", r + "/B", r + "/vide", r + "/A/A1"}));
    EXPECT_EQ(t.fullPaths(), QStringList({r + "/un.mp3", r + "/A/a1.mp3", r + "/A/a2.mp3", r + "/B/b.MP3",
                                          r + "/A/A1/fond.mp3"}));
    EXPECT_EQ(t.files().first(), QStringLiteral("un.mp3"));
    // The folder stored beside a file ends with a slash, unlike the entries of the folder list.
    EXPECT_EQ(t.fileFolders().first(), r + "/");
    EXPECT_EQ(t.folderCaption, QStringLiteral("5 Dossiers trouvés"));
    EXPECT_EQ(t.fileCaption, QStringLiteral("5 MP3 trouvés"));
    EXPECT_EQ(t.clears, 1);
    EXPECT_TRUE(t.lblNom.isEmpty());
    EXPECT_FALSE(s.bBoucle());
}

TEST_F(Mp3SearchTest, WithoutSubFoldersListsTheStartFolderOnly)
{
    RecordingTarget t;
    Mp3Search s(t);
    ASSERT_TRUE(s.run(root() + "/", false)); // the start text is kept as it is
    EXPECT_EQ(t.folders(), QStringList({root() + "/"}));
    EXPECT_EQ(t.fullPaths(), QStringList({root() + "/un.mp3"})); // no doubled separator
    // The caption keeps the plural for a single folder.
    EXPECT_EQ(t.folderCaption, QStringLiteral("1 Dossiers trouvés"));
}

TEST_F(Mp3SearchTest, FolderWithoutMp3LeavesTheFileCaption)
{
    RecordingTarget t;
    Mp3Search s(t);
    ASSERT_TRUE(s.run(root() + "/vide", true));
    EXPECT_TRUE(t.files().isEmpty());
    // With nothing found, the caption keeps its starting text instead of announcing zero files.
    EXPECT_EQ(t.fileCaption, QStringLiteral("Liste des fichiers"));
    EXPECT_EQ(t.folderCaption, QStringLiteral("1 Dossiers trouvés"));
}

TEST(FolderLister, JoinsWithoutDoublingTheSeparator)
{
    EXPECT_EQ(FolderLister::join("/", "x.mp3"), QStringLiteral("/x.mp3"));
    EXPECT_EQ(FolderLister::join("/musique", "x"), QStringLiteral("/musique/x"));
    EXPECT_EQ(FolderLister::join("/musique/", "x"), QStringLiteral("/musique/x"));
    // The root already ends with a slash and must not get a second one.
    EXPECT_EQ(FolderLister::withSlash("/"), QStringLiteral("/"));
    EXPECT_EQ(FolderLister::withSlash("/musique"), QStringLiteral("/musique/"));
}

TEST(FolderLister, MatchesMp3WhateverTheCaseAndKeepsOnlyRegularFiles)
{
    QTemporaryDir tmp;
    // A name ending in a slash makes a folder. cible.mp3 is also a folder, since it holds a file,
    // so two folders carry a name that matches the pattern.
    makeTree(tmp.path(), {"d/a.mp3", "d/B.Mp3", "d/.cache.mp3", "d/c.mp3.txt", "d/mp3", "d/x.mp4",
                          "d/dossier.mp3/", "d/cible.mp3/dedans.mp3", "d/.cachee/", "autre/lien_ok.mp3"});
    const QString d = tmp.path() + "/d";
    // A pipe named like an MP3 must be told apart by its type, because the name alone would match.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/tube.mp3").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(tmp.path() + "/autre/lien_ok.mp3", d + "/lien.mp3"));
    ASSERT_TRUE(QFile::link(tmp.path() + "/absent.mp3", d + "/casse.mp3"));
    ASSERT_TRUE(QFile::link(tmp.path() + "/autre", d + "/lien_dossier"));

    FolderLister lister;
    const FolderLister::Content c = lister.list(d, true, true);
    EXPECT_TRUE(c.readable);
    // Hidden files count; folders named *.mp3, pipes and dangling links do not; a link to a file does.
    EXPECT_EQ(c.files, QStringList({".cache.mp3", "a.mp3", "B.Mp3", "lien.mp3"}));
    // Links to folders are not followed; hidden folders are listed.
    EXPECT_EQ(c.folders, QStringList({d + "/.cachee", d + "/cible.mp3", d + "/dossier.mp3"}));
}

TEST(FolderLister, MatchesNamesByPatternOnBothWays)
{
    // "*.ext" with a plain extension is tested as a suffix; any other pattern as a wildcard.
    const struct {
        // The suffix rule ignores case, accented letters included, and accepts a name that is
        // nothing but the suffix: ".mp3" matches "*.mp3", while "amp3" lacks the dot. "?" stands
        // for exactly one character, so "x.mp" fails against "*.mp?".
        const char *pattern, *name;
        bool matches;
    } cases[] = {
        {"*.mp3", "a.MP3", true}, {"*.mp3", ".mp3", true},      {"*.mp3", "a.mp3x", false},
        {"*.mp3", "amp3", false}, {"*.m-p_3", "x.M-P_3", true}, {"*.MP3", "x.mp3", true},
        {"*.mp?", "x.mp4", true}, {"*.mp?", "x.mp", false},     {"*.", "x.", true},
        {"*.", "x", false},       {"a*.mp3", "ab.mp3", true},   {"a*.mp3", "b.mp3", false},
        {"*.é", "x.É", true},     {"*.[m]p3", "x.mp3", true},   {"*.mp3", "x.mp3.txt", false},
    };
    for (const auto &c : cases) {
        const FolderLister lister(QString::fromUtf8(c.pattern));
        EXPECT_EQ(lister.matches(QString::fromUtf8(c.name)), c.matches) << c.pattern << " " << c.name;
    }
}

TEST(FolderLister, OrdersNamesLikeAFileManager)
{
    // The expected order depends on the language, so the locale is fixed before the lister is
    // built. French places "Été" among the words in e, after "eau", and not behind "zèbre".
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    FolderLister lister;
    // Numbers inside names compare by value, so "piste 2" precedes "piste 10".
    struct Case {
        QStringList in, out;
    };
    const Case cases[] = {
        {{"b.mp3", "A.mp3", "a.mp3", "C.mp3"}, {"A.mp3", "a.mp3", "b.mp3", "C.mp3"}},
        {{"piste 10.mp3", "piste 2.mp3", "piste 1.mp3"}, {"piste 1.mp3", "piste 2.mp3", "piste 10.mp3"}},
        {{"zèbre.mp3", "Été.mp3", "eau.mp3", "fa.mp3"}, {"eau.mp3", "Été.mp3", "fa.mp3", "zèbre.mp3"}},
    };
    for (const Case &c : cases) {
        // sortNames() works in place, so a copy is sorted and the input remains available for the
        // failure message.
        QStringList names = c.in;
        lister.sortNames(names);
        EXPECT_EQ(names, c.out) << c.in.join(',').toStdString();
    }
    // Large folders take the sort-key path: same order.
    QStringList many, expected;
    // Added from 40 down to 1, so a sort that did nothing would fail.
    for (int i = 40; i >= 1; --i)
        many.append(QStringLiteral("Piste %1.mp3").arg(i));
    for (int i = 1; i <= 40; ++i)
        expected.append(QStringLiteral("Piste %1.mp3").arg(i));
    lister.sortNames(many);
    EXPECT_EQ(many, expected);
}

TEST(FolderLister, VirtualKernelFileSystemsAreNotEntered)
{
    FolderLister lister;
    const FolderLister::Content proc = lister.list("/proc", true, true);
    // A running system has entries in /proc, so an empty result means that they were left out on
    // purpose.
    EXPECT_TRUE(proc.folders.isEmpty());
    EXPECT_TRUE(proc.files.isEmpty());
    const FolderLister::Content rootFolder = lister.list("/", true, false);
    ASSERT_TRUE(rootFolder.readable);
    // Such folders are also missing from their parent's list, so a search started at "/" never
    // gets them as sub-folders.
    EXPECT_FALSE(rootFolder.folders.contains("/proc"));
    EXPECT_FALSE(rootFolder.folders.contains("/sys"));
}

TEST_F(Mp3SearchTest, AFolderThatCannotBeReadIsSkipped)
{
    RecordingTarget t;
    // A folder that vanishes once listed cannot be read any more when its turn comes.
    t.onFolder = [&](const QString &path) {
        // The hook runs when A is reported, before it is read. Deleting it then leaves A in the
        // folder list but hides A1 and the three files below, so two of the five files remain.
        if (path.endsWith("/A"))
            QDir(path).removeRecursively();
    };
    Mp3Search s(t);
    ASSERT_TRUE(s.run(root(), true));
    const QString r = root();
    EXPECT_EQ(t.folders(), QStringList({r, r + "/A", r + "/B", r + "/vide"}));
    EXPECT_EQ(t.fullPaths(), QStringList({r + "/un.mp3", r + "/B/b.MP3"}));
    EXPECT_EQ(t.fileCaption, QStringLiteral("2 MP3 trouvés"));
}

// The entries of folder A come in, then the next read of A fails (a disk error): A counts as a
// folder that cannot be read, as one that cannot be opened, and none of its entries is listed.
TEST_F(Mp3SearchTest, AFolderReadHalfwayIsReportedAsUnreadable)
{
    const QString r = root();
    struct Reads {
        int fd = -1;
        int calls = 0;
    };
    // Shared between the test and the reader, so that the test can reset the call count between
    // runs.
    auto reads = std::make_shared<Reads>();
    const QString failing = r + QStringLiteral("/A");
    // Takes the place of the system call for all listers in the process until it is reset below.
    FolderLister::setEntryReader([reads, failing](int fd, char *buffer, size_t size) -> long {
        char link[64];
        char target[4096];
        // The reader receives only a descriptor. The link under /proc/self/fd gives back the path
        // it was opened with, which is how A is recognised. readlink() adds no terminating zero,
        // so the length n is passed on.
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        const bool isA = n > 0 && QString::fromLocal8Bit(target, int(n)) == failing;
        // The first read of A succeeds and the second fails. Other folders are not counted and
        // read normally.
        if (isA && ++reads->calls > 1) {
            errno = EIO;
            return -1;
        }
        // One entry at a time from A (so the first read gives some entries, never all).
        return ::syscall(SYS_getdents64, fd, buffer, isA ? size_t(48) : size);
    });
    FolderLister lister;
    const FolderLister::Content a = lister.list(failing, true, true);
    EXPECT_FALSE(a.readable);
    EXPECT_EQ(a.error, EIO);
    // The entries from the successful first read are dropped too: a folder is listed whole or not
    // at all.
    EXPECT_TRUE(a.files.isEmpty());
    EXPECT_TRUE(a.folders.isEmpty());

    // The direct listing above used up the one successful read of A, so the count starts again for
    // the full search.
    reads->calls = 0;
    RecordingTarget t;
    Mp3Search s(t);
    QStringList skipped;
    s.setOnSkipped([&](const QString &folder, int error) {
        skipped << folder;
        EXPECT_EQ(error, EIO);
        reads->calls = 0; // the file phase reads A afresh: it fails again the same way
    });
    ASSERT_TRUE(s.run(r, true));
    // Emptied before the checks that follow, so the failing reader is gone whatever they find and
    // cannot reach later tests.
    FolderLister::setEntryReader({});
    // value(0) gives an empty string when nothing was skipped, so the test fails cleanly instead
    // of reading past the end.
    EXPECT_EQ(skipped.value(0), failing);
    // A itself was found in its parent; nothing found inside it is listed.
    EXPECT_EQ(t.folders(), QStringList({r, r + "/A", r + "/B", r + "/vide"}));
    EXPECT_EQ(t.fullPaths(), QStringList({r + "/un.mp3", r + "/B/b.MP3"}));
}

TEST_F(Mp3SearchTest, CancelFromTheEventLoopStopsWithoutTouchingTheListsAgain)
{
    struct Case {
        const char *name;
        bool inFilePhase;
    };
    for (const Case c : {Case{"folder phase", false}, Case{"file phase", true}}) {
        RecordingTarget t;
        Mp3Search s(t);
        bool cancelRequested = false;
        int yields = 0;
        // Starts at -1, a value no count can have, so the comparison fails if the cancellation
        // never took place.
        int filesAfterCancel = -1;
        int foldersAfterCancel = -1;
        s.setYield(
            [&] {
                ++yields;
                // Cancels only a search that is still running. The request is made in a hook but
                // carried out here, at the point where the event loop would get its turn.
                if (cancelRequested && s.bBoucle()) {
                    s.cancel(); // what "Annuler" does inside the event loop
                    filesAfterCancel = t.fileCount();
                    foldersAfterCancel = t.folderCount();
                }
            },
            0);
        // Each phase has its own hook. Once set, the request stays set until a yield sees it; in
        // the folder phase it is set when A is reported.
        if (c.inFilePhase)
            t.onFiles = [&](const QStringList &) { cancelRequested = true; };
        else
            t.onFolder = [&](const QString &p) { cancelRequested = cancelRequested || p.endsWith("/A"); };
        // run() returns false for a cancelled search, whichever phase it was in.
        EXPECT_FALSE(s.run(root(), true)) << c.name;
        EXPECT_GT(yields, 0);
        // The counts on return must equal those taken right after cancel(), which shows that the
        // search added nothing on its way out.
        EXPECT_EQ(t.fileCount(), filesAfterCancel) << c.name;
        EXPECT_EQ(t.folderCount(), foldersAfterCancel) << c.name;
        EXPECT_LT(t.fileCount(), 5) << c.name;
    }
}

TEST(Mp3SearchTexts, SecondsAndResultMessage)
{
    const QLocale fr(QLocale::French, QLocale::France);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    struct Case {
        qint64 hundredths;
        const char *fr, *en;
    };
    // Trailing zeros are dropped, so 310 gives "3,1" and 300 gives "3", but a leading zero is
    // kept, so 5 gives "0,05". Large values get no thousands separator: 4000000 hundredths are
    // "40000" in both languages.
    const Case cases[] = {{345, "3,45", "3.45"},         {300, "3", "3"}, {310, "3,1", "3.1"},
                          {5, "0,05", "0.05"},           {0, "0", "0"},   {4000000, "40000", "40000"},
                          {123456, "1234,56", "1234.56"}};
    for (const Case &c : cases) {
        EXPECT_EQ(Mp3Search::secondsText(c.hundredths, fr), QString::fromUtf8(c.fr));
        EXPECT_EQ(Mp3Search::secondsText(c.hundredths, en), QString::fromUtf8(c.en));
    }
    EXPECT_EQ(Mp3Search::resultMessage(5, 3, 345, fr),
              QStringLiteral("5 MP3 trouvés dans 3 dossiers en 3,45 secondes"));
    // The file count is not grouped either, and 1200 hundredths read as a plain "12".
    EXPECT_EQ(Mp3Search::resultMessage(100000, 1, 1200, fr),
              QStringLiteral("100000 MP3 trouvés dans 1 dossiers en 12 secondes"));
}

TEST(Mp3SearchLarge, HundredThousandFilesInOneFolder)
{
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/beaucoup";
    ASSERT_TRUE(QDir().mkpath(d));
    constexpr int N = 100000;
    for (int i = 0; i < N; ++i) {
        // The files are created empty, which is enough because the search goes by name and type
        // and does not look at the content.
        const QByteArray p = QFile::encodeName(d + QStringLiteral("/t%1.mp3").arg(i));
        FILE *f = std::fopen(p.constData(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    RecordingTarget t;
    Mp3Search s(t);
    int yields = 0;
    // With an interval of 0 the search yields at each of its checks, so the count shows how often
    // it checks and not how fast the machine is.
    s.setYield([&] { ++yields; }, 0);
    ASSERT_TRUE(s.run(d, true));
    ASSERT_EQ(t.fileCount(), N);
    EXPECT_EQ(t.files().first(), QStringLiteral("t0.mp3"));
    EXPECT_EQ(t.files()[1], QStringLiteral("t1.mp3"));
    EXPECT_EQ(t.files().last(), QStringLiteral("t99999.mp3"));
    EXPECT_EQ(t.fileCaption, QStringLiteral("100000 MP3 trouvés"));
    // More than 100 turns are required for the 100000 files. A reader that handled the folder in
    // one go would fail here.
    EXPECT_GT(yields, N / 1000); // a large folder still hands the event loop turns while it is read
}
