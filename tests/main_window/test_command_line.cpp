// Folders and files named on trakola's command line (a file manager's "Ouvrir avec Trakola"): the
// window searches the folder with its sub-folders and selects the files named; and the command line
// itself, read by the real program: a bad option, a path that names nothing, Qt's own options.

#include "MainWindowFixture.h"
#include "StartOptions.h"

#include "frmChemin.h"

#include <QProcess>
#include <QTest>

#include <vector>

namespace
{

class CommandLineOpening : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        for (const char *f : {"a/un.mp3", "a/sous/deux.mp3", "a/sous/trois.mp3", "b/b1.mp3"}) {
            const QString path = file(f);
            QDir().mkpath(QFileInfo(path).path());
            Mp3Builder(10).writeTo(path);
        }
        QFile notes(file("a/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        MainWindowFixture::SetUp();
    }
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Reads the arguments as main() does, opens what they name once the window shows, and waits
    // for the search to end.
    void open(const QStringList &args)
    {
        std::vector<QByteArray> bytes{"trakola"};
        for (const QString &a : args)
            bytes.push_back(QFile::encodeName(a));
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        const StartOptions::Request request = StartOptions::parse(int(argv.size()), argv.data());
        ASSERT_FALSE(request.exitCode.has_value());
        const StartOptions::Opening opening = StartOptions::opening(request.paths);
        w->show();
        w->searchAndSelect(opening.folder, opening.files);
        ASSERT_TRUE(QTest::qWaitFor([this] { return w->findChildren<frmChemin *>().isEmpty(); }, 20000));
    }
    QStringList listed() const
    {
        QStringList paths;
        for (int i = 0; i < w->fileCount(); ++i)
            paths.append(w->fullPathAt(i));
        return paths;
    }
    QStringList selected() const
    {
        QStringList paths;
        for (int i : w->selectedIndexes())
            paths.append(w->fullPathAt(i));
        return paths;
    }
};

TEST_F(CommandLineOpening, AFolderIsSearchedWithItsSubFoldersAndBecomesARecentFolder)
{
    // Named with a trailing slash and a dot, as a shell may complete it.
    open({file("a") + "/./"});
    EXPECT_EQ(listed(), (QStringList{file("a/un.mp3"), file("a/sous/deux.mp3"), file("a/sous/trois.mp3")}));
    EXPECT_EQ(ui->List1->model()->rowCount(), 2);
    EXPECT_EQ(w->currentPath(), QString()) << "a folder selects nothing";
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Recherche términée"));
    // As a recent folder is searched again: the folder heads the recent list, with its sub-folders.
    EXPECT_EQ(recent().entries()[0].path, file("a"));
    EXPECT_EQ(recent().entries()[0].flag, 1);
    EXPECT_TRUE(ui->mnuRecent1->isVisible());
    EXPECT_EQ(ui->mnuRecent1->text().contains(file("a")), true) << qPrintable(ui->mnuRecent1->text());
}

TEST_F(CommandLineOpening, AFileSearchesItsFolderAndIsSelectedAndShown)
{
    open({file("a/sous/trois.mp3")});
    EXPECT_EQ(listed(), (QStringList{file("a/sous/deux.mp3"), file("a/sous/trois.mp3")}));
    EXPECT_EQ(w->currentPath(), file("a/sous/trois.mp3"));
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_EQ(selected(), QStringList{file("a/sous/trois.mp3")});
    EXPECT_FALSE(ui->lblTailleFichier->text().isEmpty()) << "the detail panel shows the file";
}

TEST_F(CommandLineOpening, SeveralFilesAreAllSelectedTheFirstNamedCurrent)
{
    // A relative name too: it is taken from the current folder.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(file("a")));
    open({"sous/trois.mp3", file("a/sous/deux.mp3")});
    QDir::setCurrent(saved);
    EXPECT_EQ(w->currentPath(), file("a/sous/trois.mp3"));
    EXPECT_EQ(selected(), (QStringList{file("a/sous/deux.mp3"), file("a/sous/trois.mp3")}));
}

TEST_F(CommandLineOpening, AFileTheSearchDoesNotListSelectsNothing)
{
    open({file("a/notes.txt")});
    EXPECT_EQ(w->fileCount(), 3) << "its folder is searched all the same";
    EXPECT_EQ(w->currentIndex(), -1);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(w->currentPath(), QString());
}

TEST(StartOptionsOpening, TheFirstPathGivesTheFolderEveryFileIsSelected)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("d/e");
    QFile(tmp.filePath("d/f.mp3")).open(QIODevice::WriteOnly);
    const QString d = tmp.filePath("d"), e = tmp.filePath("d/e"), f = tmp.filePath("d/f.mp3");
    struct Case {
        QStringList paths;
        QString folder;
        QStringList files;
    };
    const Case cases[] = {
        {{}, {}, {}}, {{d}, d, {}}, {{f}, d, {f}}, {{e, f}, e, {f}}, {{f, e}, d, {f}},
    };
    for (const Case &c : cases) {
        const StartOptions::Opening o = StartOptions::opening(c.paths);
        EXPECT_EQ(o.folder, c.folder) << qPrintable(c.paths.join(' '));
        EXPECT_EQ(o.files, c.files) << qPrintable(c.paths.join(' '));
    }
}

#ifdef TRAKOLA_EXE
// The real program, without any display: what it says and the code it ends with.
struct ProgramCase {
    const char *name;
    QStringList args;
    int exitCode;
    std::string out; // the start of the standard output
    std::string err; // the standard error, whole
};

class ProgramCommandLine : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(ProgramCommandLine, AnswersBeforeAnyWindow)
{
    const ProgramCase &c = GetParam();
    QTemporaryDir tmp;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("TRAKOLA_DIR", tmp.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TRAKOLA_EXE), c.args);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.exitCode);
    const std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_EQ(out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(p.readAllStandardError().toStdString(), c.err);
}

const std::string Usage = "Utilisation : trakola [--help] [--version] [DOSSIER | FICHIER.mp3...]\n";
INSTANTIATE_TEST_SUITE_P(
    StartOptions, ProgramCommandLine,
    ::testing::Values(
        ProgramCase{"UnknownLongOption", {"--bogus"}, 2, "", "Option inconnue : --bogus\n" + Usage},
        ProgramCase{"UnknownShortOption", {"-x", "/"}, 2, "", "Option inconnue : -x\n" + Usage},
        ProgramCase{"UnknownOptionWithValue", {"--tri=Titre"}, 2, "", "Option inconnue : --tri\n" + Usage},
        ProgramCase{"QtFlagTakesNoValue", {"-reverse=1"}, 2, "", "Option inconnue : -reverse\n" + Usage},
        ProgramCase{"MissingPath",
                    {"/pas/de/dossier/ici"},
                    1,
                    "",
                    "Dossier ou fichier introuvable : /pas/de/dossier/ici\n"},
        // After "--" a name that looks like an option is a path.
        ProgramCase{
            "DashNamesAfterTheEnd", {"--", "--help"}, 1, "", "Dossier ou fichier introuvable : --help\n"},
        // Qt's own options and their values are passed over: the help still answers.
        ProgramCase{"QtOptionsPassedOver",
                    {"-platform", "offscreen", "--style=Fusion", "-reverse", "--help"},
                    0,
                    Usage,
                    ""},
        ProgramCase{"ShortVersion", {"-v"}, 0, "trakola ", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProgramOpening, AFolderNamedOnTheCommandLineIsSearchedAtStart)
{
    // The whole path through main(): the program, on the offscreen platform, searches the folder and
    // shows the result (written on the standard error by TRAKOLA_AUTO_ANSWER).
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("programme");
    QDir(tmp.path()).mkpath("musique/sous");
    ASSERT_TRUE(Mp3Builder(10).writeTo(tmp.filePath("musique/sous/un.mp3")));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", tmp.path()); // a lock of its own
    env.insert("TRAKOLA_DIR", tmp.filePath("programme"));
    env.insert("TRAKOLA_AUTO_ANSWER", "1");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TRAKOLA_EXE), {tmp.filePath("musique")});
    ASSERT_TRUE(p.waitForStarted(10000));
    QString err;
    const bool shown = QTest::qWaitFor(
        [&] {
            err += QString::fromUtf8(p.readAllStandardError());
            return err.contains(QStringLiteral("Recherche términée")) || p.state() == QProcess::NotRunning;
        },
        20000);
    // The recent list on disk: the folder, with its sub-folders (written once the search has ended,
    // so waited for before the program is ended).
    const QByteArray recent = "\"" + tmp.filePath("musique").toUtf8() + "\",1,";
    QFile recentFile(tmp.filePath("programme/RecPath.opt"));
    const bool written = QTest::qWaitFor(
        [&] {
            if (!recentFile.open(QIODevice::ReadOnly))
                return false;
            const bool complete = recentFile.readAll().startsWith(recent);
            recentFile.close();
            return complete;
        },
        10000);
    p.kill();
    p.waitForFinished(5000);
    ASSERT_TRUE(shown) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("[information] Recherche términée\n"))) << err.toStdString();
    EXPECT_TRUE(written);
}
#endif

} // namespace
