#include "FileBytes.h"
#include "OrdinaryUser.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ProgramFolder::Origin;

const QByteArray EmptyCatalogue = QByteArrayLiteral("SQLite format 3\0 le catalogue vide installé");

class ProgramFolderChoice : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    QString folder(const QString &name) const
    {
        QDir().mkpath(path(name));
        return path(name);
    }
    void chmod(const QString &name, mode_t mode) const
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), mode), 0) << qPrintable(name);
    }
    ProgramFolder::Places places(const QString &environment = QString()) const
    {
        return {environment, path(QStringLiteral("bin")), path(QStringLiteral("donnees/trakola")),
                {path(QStringLiteral("share/trakola/template/Trakola.mdb"))}};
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
    const Case cases[] = {
        {"nothing beside the executable", QString(), false, Origin::UserData, path(QStringLiteral("donnees/trakola"))},
        {"a catalogue beside the executable", QString(), true, Origin::Executable, path(QStringLiteral("bin"))},
        {"TRAKOLA_DIR before all", path(QStringLiteral("ailleurs")) + QLatin1Char('/'), true, Origin::Environment,
         path(QStringLiteral("ailleurs"))},
        {"TRAKOLA_DIR with nothing beside", path(QStringLiteral("ailleurs")), false, Origin::Environment,
         path(QStringLiteral("ailleurs"))},
    };
    for (const Case &c : cases) {
        folder(QStringLiteral("bin"));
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
    struct Case { const char *name; mode_t file, folder; };
    const Case cases[] = {
        {"read-only catalogue", 0444, 0755},
        {"read-only folder", 0666, 0555},
    };
    chmod(QString(), 0755);
    for (const Case &c : cases) {
        folder(QStringLiteral("bin"));
        chmod(QStringLiteral("bin"), 0755);
        QFile::remove(path(QStringLiteral("bin/Trakola.mdb")));
        ASSERT_TRUE(writeBytes(path(QStringLiteral("bin/Trakola.mdb")), EmptyCatalogue));
        chmod(QStringLiteral("bin/Trakola.mdb"), c.file);
        chmod(QStringLiteral("bin"), c.folder);
        const ProgramFolder::Places p = places();
        auto check = [&p] { return ProgramFolder::choose(p).origin == Origin::UserData ? 0 : 1; };
        const int result = ::geteuid() == 0 ? runAsOrdinaryUser(check) : check();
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
    EXPECT_TRUE(current.templates.contains(QDir::cleanPath(exe.filePath(QStringLiteral("../share/trakola/template/Trakola.mdb")))))
        << qPrintable(current.templates.join(' '));
    EXPECT_TRUE(current.templates.contains(QDir::cleanPath(exe.filePath(QStringLiteral("../../share/trakola/template/Trakola.mdb")))))
        << qPrintable(current.templates.join(' '));
}

TEST_F(ProgramFolderChoice, TheUserDataFolderFollowsXdgDataHome)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("xdg"))));
    EXPECT_EQ(ProgramFolder::current().userDataFolder, path(QStringLiteral("xdg/trakola")));
    if (saved.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

TEST_F(ProgramFolderChoice, SeedingCopiesTheFirstTemplateThatExistsAndNeverReplacesACatalogue)
{
    struct Case {
        const char *name;
        QStringList templates;         // relative to the temporary folder
        QByteArray existing;           // the data folder's catalogue before, empty for none
        bool seeded;
        QByteArray after;              // the data folder's catalogue after, empty for none
        const char *error;
    };
    const QByteArray userRows = QByteArrayLiteral("SQLite format 3\0 les lignes de l'utilisateur");
    const QByteArray other = QByteArrayLiteral("SQLite format 3\0 un autre modèle");
    const Case cases[] = {
        {"first use", {"share/trakola/template/Trakola.mdb"}, {}, true, EmptyCatalogue, ""},
        {"first template absent", {"absent/Trakola.mdb", "autre/Trakola.mdb"}, {}, true, other, ""},
        {"already seeded", {"share/trakola/template/Trakola.mdb"}, userRows, true, userRows, ""},
        {"no template installed", {"absent/Trakola.mdb"}, {}, false, {}, "Aucun catalogue vide n'est installé"},
    };
    ASSERT_TRUE(folder(QStringLiteral("share/trakola/template")).size());
    ASSERT_TRUE(writeBytes(path(QStringLiteral("share/trakola/template/Trakola.mdb")), EmptyCatalogue));
    // Installed files are read-only: the user's copy must still be theirs to write.
    chmod(QStringLiteral("share/trakola/template/Trakola.mdb"), 0444);
    folder(QStringLiteral("autre"));
    ASSERT_TRUE(writeBytes(path(QStringLiteral("autre/Trakola.mdb")), other));
    int n = 0;
    for (const Case &c : cases) {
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
        EXPECT_TRUE(QFileInfo(data).isDir()) << c.name;
        const QFileInfo catalogue(data + QStringLiteral("/Trakola.mdb"));
        EXPECT_EQ(readBytes(catalogue.filePath()), c.after) << c.name;
        if (catalogue.exists()) {
            EXPECT_TRUE(catalogue.permissions().testFlag(QFileDevice::WriteOwner)) << c.name;
        }
        // Nothing half made is left beside it.
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden).size(), catalogue.exists() ? 1 : 0) << c.name;
    }
    EXPECT_EQ(readBytes(path(QStringLiteral("share/trakola/template/Trakola.mdb"))), EmptyCatalogue);
}

TEST_F(ProgramFolderChoice, AFolderThatCannotBeMadeIsReported)
{
    ASSERT_TRUE(writeBytes(path(QStringLiteral("fichier")), "pas un dossier"));
    QString error;
    EXPECT_FALSE(ProgramFolder::seed(path(QStringLiteral("fichier/trakola")), {path(QStringLiteral("x"))}, &error));
    EXPECT_EQ(error, QStringLiteral("Impossible de créer le dossier « %1 ».").arg(path(QStringLiteral("fichier/trakola"))));
}

TEST(ProgramFolderWords, DescriptionSaysTheFolderAndWhyItIsChosen)
{
    QTemporaryDir dir;
    qputenv("TRAKOLA_DIR", QFile::encodeName(dir.path()));
    EXPECT_EQ(ProgramFolder::description(), QStringLiteral("Dossier des données : %1 (TRAKOLA_DIR)").arg(dir.path()));
    qunsetenv("TRAKOLA_DIR");
    // The test runs from the build tree, beside its catalogue.
    EXPECT_EQ(ProgramFolder::description(), QStringLiteral("Dossier des données : %1 (dossier du programme)")
                                                .arg(QCoreApplication::applicationDirPath()));
}

} // namespace
