/*
 * Checks how the program settles on its data folder and fills it at first use. A set of candidate
 * places goes in; the choice takes the environment's folder first, then the executable's if its
 * catalogue can be written, then the user's data folder. Seeding then makes that last folder and
 * copies an installed template into it, without replacing a catalogue already there, even when
 * several processes start together. Failures must come with a French sentence naming the real
 * cause. The tests work in temporary folders, but some change environment variables of the whole
 * process and must put them back.
 */
#include "FileBytes.h"
#include "OrdinaryUser.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tuple>

namespace
{

using ProgramFolder::Origin;

// Holds a zero byte in the middle. QByteArrayLiteral takes its length from the array, so the bytes
// after the zero are kept and a copy cut at the zero would be noticed.
const QByteArray EmptyCatalogue = QByteArrayLiteral("SQLite format 3\0 le catalogue vide installé");

// Names given to the helpers are relative to a temporary folder of the test's own, which is
// removed with the fixture.
class ProgramFolderChoice : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    // Creates the folder with its missing parents and returns its full path; calling it again for
    // an existing folder does no harm.
    QString folder(const QString &name) const
    {
        QDir().mkpath(path(name));
        return path(name);
    }
    // An empty name means the temporary folder itself. The ASSERT leaves this helper, not the test
    // that called it.
    void chmod(const QString &name, mode_t mode) const
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), mode), 0) << qPrintable(name);
    }
    // Builds the candidates by hand instead of asking ProgramFolder::current(), so the choice
    // depends on neither the real environment nor the place the test runs from.
    ProgramFolder::Places places(const QString &environment = QString()) const
    {
        return {environment,
                path(QStringLiteral("bin")),
                path(QStringLiteral("donnees/trakola")),
                {path(QStringLiteral("share/trakola/template/Trakola.mdb"))},
                QString()};
    }
};

TEST_F(ProgramFolderChoice, EnvironmentThenAWritableCatalogueBesideTheExecutableThenTheUserDataFolder)
{
    struct Case {
        const char *name;
        QString environment;
        bool catalogueBesideExecutable;
        Origin origin;
        QString folder;
    };
    // In the third case the folder is given with a final slash and expected back without it, and
    // it wins although a catalogue lies beside the executable. The folder "ailleurs" is not
    // created here: the choice does not require it to exist.
    const Case cases[] = {
        {"nothing beside the executable", QString(), false, Origin::UserData,
         path(QStringLiteral("donnees/trakola"))},
        {"a catalogue beside the executable", QString(), true, Origin::Executable,
         path(QStringLiteral("bin"))},
        {"TRAKOLA_DIR before all", path(QStringLiteral("ailleurs")) + QLatin1Char('/'), true,
         Origin::Environment, path(QStringLiteral("ailleurs"))},
        {"TRAKOLA_DIR with nothing beside", path(QStringLiteral("ailleurs")), false, Origin::Environment,
         path(QStringLiteral("ailleurs"))},
    };
    for (const Case &c : cases) {
        folder(QStringLiteral("bin"));
        // The cases share one bin folder, so the catalogue of the case before must go, or "nothing
        // beside" would not be true.
        QFile::remove(path(QStringLiteral("bin/Trakola.mdb")));
        if (c.catalogueBesideExecutable) {
            ASSERT_TRUE(writeBytes(path(QStringLiteral("bin/Trakola.mdb")), EmptyCatalogue));
        }
        const ProgramFolder::Choice choice = ProgramFolder::choose(places(c.environment));
        EXPECT_EQ(choice.origin, c.origin) << c.name;
        EXPECT_EQ(choice.folder, c.folder) << c.name;
    }
}

TEST_F(ProgramFolderChoice, ACatalogueTheUserMayNotWriteSendsThemToTheirDataFolder)
{
    // An installed copy of old (bin/Trakola.mdb owned by root), or a copy on a read-only medium: the
    // superuser may write there, so the check runs as an ordinary user.
    struct Case {
        const char *name;
        mode_t file, folder;
    };
    // Both permissions count. In the second case the file itself may be written (0666), but its
    // folder takes no new file (0555), and that is enough to send the user elsewhere.
    const Case cases[] = {
        {"read-only catalogue", 0444, 0755},
        {"read-only folder", 0666, 0555},
    };
    // QTemporaryDir makes its folder for its owner alone; without this the ordinary user could not
    // even reach bin, and the cases would pass for the wrong reason.
    chmod(QString(), 0755);
    for (const Case &c : cases) {
        folder(QStringLiteral("bin"));
        chmod(QStringLiteral("bin"), 0755);
        QFile::remove(path(QStringLiteral("bin/Trakola.mdb")));
        // The file is written while bin still accepts it, and the two modes are set afterwards,
        // the folder's last.
        ASSERT_TRUE(writeBytes(path(QStringLiteral("bin/Trakola.mdb")), EmptyCatalogue));
        chmod(QStringLiteral("bin/Trakola.mdb"), c.file);
        chmod(QStringLiteral("bin"), c.folder);
        const ProgramFolder::Places p = places();
        // The outcome is a plain number because the check may run through runAsOrdinaryUser, which
        // hands back a result: 0 for the user's data folder, 1 for another choice.
        auto check = [&p] { return ProgramFolder::choose(p).origin == Origin::UserData ? 0 : 1; };
        const int result = ::geteuid() == 0 ? runAsOrdinaryUser(check) : check();
        // Made writable again before any skip or failure, so that the next case can replace the
        // file and the temporary folder can be emptied.
        chmod(QStringLiteral("bin"), 0755);
        if (result < 0)
            GTEST_SKIP() << "cannot switch to an ordinary user";
        EXPECT_EQ(result, 0) << c.name;
    }
}

TEST_F(ProgramFolderChoice, TheInstalledTemplateIsFoundFromBothExecutableFolders)
{
    // bin/ holds trakola and trakola-cli; libexec/trakola/ the print helper: both reach the one
    // template of share/trakola/template/.
    qunsetenv("TRAKOLA_DIR");
    const ProgramFolder::Places current = ProgramFolder::current();
    const QDir exe(current.executableFolder);
    EXPECT_EQ(current.executableFolder, QCoreApplication::applicationDirPath());
    // cleanPath resolves the ".." as text. From /usr/bin one step up gives
    // /usr/share/trakola/template/Trakola.mdb; from /usr/libexec/trakola the two steps of the next
    // check give the same file.
    EXPECT_TRUE(current.templates.contains(
        QDir::cleanPath(exe.filePath(QStringLiteral("../share/trakola/template/Trakola.mdb")))))
        << qPrintable(current.templates.join(' '));
    EXPECT_TRUE(current.templates.contains(
        QDir::cleanPath(exe.filePath(QStringLiteral("../../share/trakola/template/Trakola.mdb")))))
        << qPrintable(current.templates.join(' '));
}

TEST_F(ProgramFolderChoice, TheUserDataFolderFollowsXdgDataHome)
{
    // The variable belongs to the whole process, so it is kept here and put back at the end. The
    // checks between are EXPECTs, which do not leave the test early.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("xdg"))));
    EXPECT_EQ(ProgramFolder::current().userDataFolder, path(QStringLiteral("xdg/trakola")));
    if (saved.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

// The environment variables of one test, put back as they were.
class EnvironmentScope
{
public:
    // Keeps each variable's state just before changing it. A null value unsets the variable, while
    // an empty one sets it to nothing; the cases below need both. List a name once: with a
    // repeated name the destructor would end on the value set in between.
    explicit EnvironmentScope(const QList<std::pair<const char *, QByteArray>> &values)
    {
        for (const auto &[name, value] : values) {
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    // Runs on any way out of the scope, a failed ASSERT included.
    ~EnvironmentScope()
    {
        for (const auto &[name, wasSet, value] : m_saved) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

private:
    // The flag tells a variable that was unset from one that was empty, as qgetenv alone gives
    // empty bytes for both. Names are kept as pointers, so they must outlive the object, as string
    // literals do.
    QList<std::tuple<const char *, bool, QByteArray>> m_saved;
};

TEST_F(ProgramFolderChoice, XdgDataHomeCountsOnlyAsAnAbsolutePathAndTheHomeIsNeverCreated)
{
    const QString home = path(QStringLiteral("maison"));
    struct Case {
        const char *name;
        QByteArray xdg; // null: unset
        QString folder;
        // The folder that must already exist before anything is made below it: the home when the
        // data folder is derived from HOME, empty when XDG_DATA_HOME gives the place itself.
        QString root;
    };
    const Case cases[] = {
        {"absolute", QFile::encodeName(path(QStringLiteral("xdg"))), path(QStringLiteral("xdg/trakola")),
         QString()},
        {"relative, ignored", QByteArrayLiteral("donnees/relatives"),
         home + QStringLiteral("/.local/share/trakola"), home},
        {"empty, ignored", QByteArrayLiteral(""), home + QStringLiteral("/.local/share/trakola"), home},
        {"unset", QByteArray(), home + QStringLiteral("/.local/share/trakola"), home},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that the environment is restored after each case and the
        // next one does not start from this one's values.
        EnvironmentScope env({{"HOME", QFile::encodeName(home)}, {"XDG_DATA_HOME", c.xdg}});
        const ProgramFolder::Places places = ProgramFolder::current();
        EXPECT_EQ(places.userDataFolder, c.folder) << c.name;
        EXPECT_EQ(places.userDataRoot, c.root) << c.name;
    }
}

TEST_F(ProgramFolderChoice, AFolderThatCannotBeMadeReadyNamesTheTrueCause)
{
    folder(QStringLiteral("share/trakola"));
    ASSERT_TRUE(writeBytes(path(QStringLiteral("share/trakola/Trakola.mdb")), EmptyCatalogue));
    const QStringList templates{path(QStringLiteral("share/trakola/Trakola.mdb"))};

    // A home folder that does not exist is not made, nor anything in it.
    const QString missingHome = path(QStringLiteral("absente"));
    QString error;
    // The last argument is the root that seed must not create. Without it, a mistaken HOME would
    // be made along with the folders below it.
    EXPECT_FALSE(ProgramFolder::seed(missingHome + QStringLiteral("/.local/share/trakola"), templates, &error,
                                     missingHome));
    EXPECT_FALSE(QFileInfo::exists(missingHome));
    EXPECT_EQ(error, QStringLiteral(
                         "Impossible de créer le dossier « %1/.local/share/trakola » : le dossier personnel "
                         "« %1 » (HOME) n'existe pas ; le programme ne le crée pas.")
                         .arg(missingHome));
    // The reason is also remembered by data folder, so a later caller can ask for it without
    // trying the seed again.
    EXPECT_EQ(ProgramFolder::preparationProblem(missingHome + QStringLiteral("/.local/share/trakola")),
              error);

    // XDG_DATA_HOME naming a file.
    ASSERT_TRUE(writeBytes(path(QStringLiteral("xdg-fichier")), "un fichier"));
    // No root is given here. The cause named is the parent that is in fact a file, not the folder
    // that was asked for.
    EXPECT_FALSE(ProgramFolder::seed(path(QStringLiteral("xdg-fichier/trakola")), templates, &error));
    EXPECT_EQ(error,
              QStringLiteral("Impossible de créer le dossier « %1/trakola » : « %1 » n'est pas un dossier.")
                  .arg(path(QStringLiteral("xdg-fichier"))));

    // Once it can be made ready, the problem is forgotten.
    ASSERT_TRUE(QDir().mkpath(missingHome));
    // With the home present, the same call makes .local/share/trakola below it, and its success
    // must clear the reason remembered from the first attempt.
    EXPECT_TRUE(ProgramFolder::seed(missingHome + QStringLiteral("/.local/share/trakola"), templates, &error,
                                    missingHome));
    EXPECT_TRUE(
        ProgramFolder::preparationProblem(missingHome + QStringLiteral("/.local/share/trakola")).isEmpty());
}

TEST_F(ProgramFolderChoice, AReadOnlyHomeIsNamedAsTheCause)
{
    // For an ordinary user (the superuser writes anyway).
    folder(QStringLiteral("share/trakola"));
    ASSERT_TRUE(writeBytes(path(QStringLiteral("share/trakola/Trakola.mdb")), EmptyCatalogue));
    const QStringList templates{path(QStringLiteral("share/trakola/Trakola.mdb"))};
    const QString home = folder(QStringLiteral("lecture-seule"));
    // The outcome comes back as a number: 0 for the expected reason, 1 if the seed succeeded, 2
    // for another reason. A negative result means that the change of user failed, and the test is
    // skipped.
    const int result = runWithReadOnlyFolder(home, [&]() -> int {
        QString why;
        if (ProgramFolder::seed(home + QStringLiteral("/.local/share/trakola"), templates, &why, home))
            return 1;
        return why == QStringLiteral(
                          "Impossible de créer le dossier « %1/.local/share/trakola » : accès refusé : "
                          "« %1 » est en lecture seule.")
                           .arg(home)
                   ? 0
                   : 2;
    });
    if (result < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(result, 0) << "1: seeded; 2: another reason";
    // A refused seed leaves no half-made path behind: not even the first folder on the way was
    // created.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local")));
}

TEST_F(ProgramFolderChoice, TwoFirstStartsAtOnceKeepTheRowsTheFirstOneWrote)
{
    // Several processes seed the same empty folder at the same moment, then each appends a row of
    // its own to the catalogue it then finds. A seed that replaced a catalogue another process had
    // installed and written to would lose that process's row.
    folder(QStringLiteral("share/trakola"));
    const QByteArray empty = EmptyCatalogue + QByteArray(200000, '\0'); // a copy that takes a moment
    ASSERT_TRUE(writeBytes(path(QStringLiteral("share/trakola/Trakola.mdb")), empty));
    const QStringList templates{path(QStringLiteral("share/trakola/Trakola.mdb"))};
    constexpr int Processes = 6;
    // A race may not show in one try, so it is run 15 times, each with a data folder that does not
    // exist yet.
    for (int round = 0; round < 15; ++round) {
        const QString data = path(QStringLiteral("course%1/trakola").arg(round));
        // The pipe serves as a starting gate: nothing is written to it, and a read returns 0 once
        // the last copy of the write end is closed. Each child therefore closes its inherited copy
        // first; one that kept it would hold back the others and itself.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        QList<pid_t> children;
        for (int i = 0; i < Processes; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            // The child leaves through _exit on every path, so it neither runs the fixture's
            // destructor, which would delete the shared folder, nor goes on with the parent's
            // loop. Codes 3, 4 and 5 tell a broken gate, a failed seed and a failed row apart.
            if (child == 0) {
                ::close(gate[1]);
                char go;
                if (::read(gate[0], &go, 1) != 0) // every child starts when the gate closes
                    ::_exit(3);
                if (!ProgramFolder::seed(data, templates))
                    ::_exit(4);
                const QByteArray row = "ligne " + QByteArray::number(i) + "\n";
                // O_APPEND places each write at the current end of the file, so rows written
                // together do not cover one another and a missing row points to the seeding.
                const int fd = ::open(QFile::encodeName(data + QStringLiteral("/Trakola.mdb")).constData(),
                                      O_WRONLY | O_APPEND);
                const bool written =
                    fd >= 0 && ::write(fd, row.constData(), size_t(row.size())) == row.size();
                ::_exit(written ? 0 : 5);
            }
            children.append(child);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        // All children are waited for before the catalogue is read, so no row can still be on its
        // way.
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
        }
        const QByteArray catalogue = readBytes(data + QStringLiteral("/Trakola.mdb"));
        // The whole template must come before the rows: a process that found the catalogue before
        // its copy was complete would have put its row among the template's bytes.
        ASSERT_TRUE(catalogue.startsWith(empty)) << "round " << round;
        for (int i = 0; i < Processes; ++i)
            EXPECT_TRUE(catalogue.contains("ligne " + QByteArray::number(i) + "\n"))
                << "round " << round << ": the row of process " << i << " is lost";
        // Hidden files are counted too, so a temporary copy left by a process that came second
        // would show.
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing left beside it";
    }
}

TEST_F(ProgramFolderChoice, SeedingCopiesTheFirstTemplateThatExistsAndNeverReplacesACatalogue)
{
    struct Case {
        const char *name;
        QStringList templates; // relative to the temporary folder
        QByteArray existing;   // the data folder's catalogue before, empty for none
        bool seeded;
        QByteArray after; // the data folder's catalogue after, empty for none
        const char *error;
    };
    const QByteArray userRows = QByteArrayLiteral("SQLite format 3\0 les lignes de l'utilisateur");
    const QByteArray other = QByteArrayLiteral("SQLite format 3\0 un autre modèle");
    // "Already seeded" counts as success although nothing is copied: seed answers whether the
    // folder has a catalogue, not whether it made one. In the second case the absent path is
    // passed over and the next template is used.
    const Case cases[] = {
        {"first use", {"share/trakola/template/Trakola.mdb"}, {}, true, EmptyCatalogue, ""},
        {"first template absent", {"absent/Trakola.mdb", "autre/Trakola.mdb"}, {}, true, other, ""},
        {"already seeded", {"share/trakola/template/Trakola.mdb"}, userRows, true, userRows, ""},
        {"no template installed",
         {"absent/Trakola.mdb"},
         {},
         false,
         {},
         "Aucun catalogue vide n'est installé"},
    };
    ASSERT_TRUE(folder(QStringLiteral("share/trakola/template")).size());
    ASSERT_TRUE(writeBytes(path(QStringLiteral("share/trakola/template/Trakola.mdb")), EmptyCatalogue));
    // Installed files are read-only: the user's copy must still be theirs to write.
    chmod(QStringLiteral("share/trakola/template/Trakola.mdb"), 0444);
    folder(QStringLiteral("autre"));
    ASSERT_TRUE(writeBytes(path(QStringLiteral("autre/Trakola.mdb")), other));
    int n = 0;
    for (const Case &c : cases) {
        // Gives each case its own data folder, u1 to u4. Its parents do not exist unless the case
        // needs a catalogue there beforehand, so seed has to make the whole path.
        const QString data = path(QStringLiteral("u%1/.local/share/trakola").arg(++n));
        if (!c.existing.isEmpty()) {
            folder(QStringLiteral("u%1/.local/share/trakola").arg(n));
            ASSERT_TRUE(writeBytes(data + QStringLiteral("/Trakola.mdb"), c.existing));
        }
        QStringList templates;
        for (const QString &t : c.templates)
            templates.append(path(t));
        QString error;
        EXPECT_EQ(ProgramFolder::seed(data, templates, &error), c.seeded) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.name << ": " << qPrintable(error);
        // Holds for the case without a template too: the folder is made even though there is
        // nothing to put into it.
        EXPECT_TRUE(QFileInfo(data).isDir()) << c.name;
        const QFileInfo catalogue(data + QStringLiteral("/Trakola.mdb"));
        EXPECT_EQ(readBytes(catalogue.filePath()), c.after) << c.name;
        if (catalogue.exists()) {
            // The first template has mode 0444; a copy that kept this mode would give the user a
            // catalogue they could not write.
            EXPECT_TRUE(catalogue.permissions().testFlag(QFileDevice::WriteOwner)) << c.name;
        }
        // Nothing half made is left beside it.
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden).size(), catalogue.exists() ? 1 : 0)
            << c.name;
    }
    // The template serves every user of the installation, so seeding must leave it as it was.
    EXPECT_EQ(readBytes(path(QStringLiteral("share/trakola/template/Trakola.mdb"))), EmptyCatalogue);
}

TEST_F(ProgramFolderChoice, AFolderThatCannotBeMadeIsReported)
{
    ASSERT_TRUE(writeBytes(path(QStringLiteral("fichier")), "pas un dossier"));
    QString error;
    // The template named here does not exist either, yet the error is about the folder: that
    // obstacle is reported before the missing template.
    EXPECT_FALSE(
        ProgramFolder::seed(path(QStringLiteral("fichier/trakola")), {path(QStringLiteral("x"))}, &error));
    EXPECT_EQ(error, QStringLiteral("Impossible de créer le dossier « %1 » : « %2 » n'est pas un dossier.")
                         .arg(path(QStringLiteral("fichier/trakola")), path(QStringLiteral("fichier"))));
}

TEST(ProgramFolderWords, DescriptionSaysTheFolderAndWhyItIsChosen)
{
    QTemporaryDir dir;
    // description() takes no argument and reads the process's real environment, so the variable is
    // set for the first check and removed for the second.
    qputenv("TRAKOLA_DIR", QFile::encodeName(dir.path()));
    EXPECT_EQ(ProgramFolder::description(),
              QStringLiteral("Dossier des données : %1 (TRAKOLA_DIR)").arg(dir.path()));
    qunsetenv("TRAKOLA_DIR");
    // The test runs from the build tree, beside its catalogue.
    EXPECT_EQ(ProgramFolder::description(), QStringLiteral("Dossier des données : %1 (dossier du programme)")
                                                .arg(QCoreApplication::applicationDirPath()));
}

} // namespace
