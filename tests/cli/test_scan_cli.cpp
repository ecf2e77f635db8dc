// trakola-cli scan: the same lists as the search window, printed one full path per line.
#include "CliRun.h"
#include "Mp3Search.h"
#include "SearchResultLists.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
// Puts "scan" ahead of the arguments, so a case lists only what follows the subcommand.
CliRun runScan(const QStringList &args, const QString &workingDirectory = QString())
{
    CliSetup setup;
    setup.workingDirectory = workingDirectory;
    return runCli(QStringList{QStringLiteral("scan")} + args, setup);
}

void touch(const QString &path)
{
    // QFile::open creates no folders, so the parent is made first: the path is cut at its last
    // slash, "…/Rock/Live/été.mp3" giving "…/Rock/Live".
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Ends every path with a line feed, the last one too, and encodes it as a file name, so the result
// can be compared with the raw output.
QByteArray lines(const QStringList &l)
{
    QByteArray out;
    for (const QString &s : l)
        out += QFile::encodeName(s) + '\n';
    return out;
}

class ScanCli : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString root;
    void SetUp() override
    {
        root = tmp.path() + QStringLiteral("/Musique");
        // The names mix upper and lower case, numbers that sort differently as text (10 and 2), a
        // hidden MP3, and two files that are not MP3s, one of them alone in its folder.
        for (const char *f : {"/z.mp3", "/A.MP3", "/note.txt", "/Rock/piste 10.mp3", "/Rock/piste 2.mp3",
                              "/Rock/Live/été.mp3", "/jazz/.cache.mp3", "/vide/lisez-moi"})
            touch(root + QString::fromUtf8(f));
    }
};
} // namespace

TEST_F(ScanCli, PrintsTheFileListInTheSearchWindowOrder)
{
    const CliRun r = runScan({root});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    SearchResultLists window;
    // The default locale belongs to the whole test process, so it has to be set before the
    // in-process search runs.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    Mp3Search(window).run(root, true);
    EXPECT_EQ(r.out, lines(window.fullPaths()));
    // Pins the order itself, in case both sides change alike: a folder's files come before its
    // subfolders, case is ignored (jazz before Rock) and numbers compare by value (2 before 10).
    EXPECT_EQ(r.out,
              lines({root + "/A.MP3", root + "/z.mp3", root + "/jazz/.cache.mp3", root + "/Rock/piste 2.mp3",
                     root + "/Rock/piste 10.mp3", root + QString::fromUtf8("/Rock/Live/été.mp3")}));
}

TEST_F(ScanCli, FoldersAndNonRecursiveOptions)
{
    struct Case {
        QStringList args;
        QStringList expected;
    };
    // Folders come level by level, so Rock/Live follows vide, which is listed although it holds no
    // MP3. The slash ending "/Rock/" is not doubled in the paths.
    const Case cases[] = {
        {{"--folders", root}, {root, root + "/jazz", root + "/Rock", root + "/vide", root + "/Rock/Live"}},
        {{"--no-recursive", root}, {root + "/A.MP3", root + "/z.mp3"}},
        {{"--folders", "--no-recursive", root}, {root}},
        {{"--no-recursive", root + "/Rock/"}, {root + "/Rock/piste 2.mp3", root + "/Rock/piste 10.mp3"}},
    };
    for (const Case &c : cases) {
        const CliRun r = runScan(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.out, lines(c.expected)) << c.args.join(' ').toStdString();
    }
}

TEST_F(ScanCli, RelativeFolderGivesFullPaths)
{
    const CliRun r = runScan({"--no-recursive", "Musique"}, tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, lines({root + "/A.MP3", root + "/z.mp3"}));
}

TEST_F(ScanCli, BadArgumentsAreRefusedWithAMessage)
{
    struct Case {
        QStringList args;
        int code;
        const char *message;
    };
    // Code 2 goes with a wrong command line (no folder, two folders, unknown option), code 1 with
    // a folder that cannot be used, including an existing path that is a plain file.
    const Case cases[] = {
        {{}, 2, "Utilisation : trakola-cli scan"},
        {{"--recursif", root}, 2, "Option inconnue : --recursif"},
        {{root, root}, 2, "Utilisation : trakola-cli scan"},
        {{tmp.path() + "/absent"}, 1, "Dossier introuvable : "},
        {{root + "/note.txt"}, 1, "Dossier introuvable : "},
    };
    for (const Case &c : cases) {
        const CliRun r = runScan(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}
