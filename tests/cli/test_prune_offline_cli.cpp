// trakola-cli prune over a catalogue of two archives whose media come and go: a disc out of its
// drive (its folder moved away, or an empty mount point), a folder that cannot be read. Nothing of
// an archive that is out goes without --offline --archive.
#include "CliRun.h"
#include "Mp3Builder.h"
#include "SqlProbe.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Checks what prune removes and keeps through its exit code, its printed lines and the rows left
// for each archive. The set-up creates real files and catalogues them with the add command: three
// for CD1, two for CD2. The parameterised test takes CD1 out in one of several ways, then runs
// prune several times on the same catalogue, each step counting on the rows the previous one left,
// so their order matters. The plain tests cover refused options and a single missing file.
class PruneOffline : public CliCatalogueTest
{
protected:
    void SetUp() override
    {
        CliCatalogueTest::SetUp();
        // The ordinary user of the unreadable case goes in and writes the catalogue.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
        ::chmod(QFile::encodeName(catalogue).constData(), 0666);
        // The archives have different parent folders, so nothing done to CD1's folder reaches
        // CD2's files.
        cd1 = makeFiles(QStringLiteral("media/CD1"), 3);
        cd2 = makeFiles(QStringLiteral("music/CD2"), 2);
        ASSERT_EQ(add(QStringLiteral("CD1"), cd1).exitCode, 0);
        ASSERT_EQ(add(QStringLiteral("CD2"), cd2).exitCode, 0);
    }

    // Files are numbered from 0, so a count of 3 gives 0.mp3, 1.mp3 and 2.mp3, names the tests use
    // to delete one. Returns the folder's full path.
    QString makeFiles(const QString &sub, int count)
    {
        const QString folder = dir.filePath(sub);
        QDir().mkpath(folder);
        // Opens the first level and the folder itself: "media" and "media/CD1". A deeper path
        // would have middle levels left with their default mode.
        for (const QString &d : {dir.filePath(sub.section(QLatin1Char('/'), 0, 0)), folder})
            ::chmod(QFile::encodeName(d).constData(), 0777);
        // EXPECT is used since ASSERT can only return from a void function.
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(Mp3Builder(4096)
                            .header(0, QByteArray("\xFF\xFB\x90\x64", 4))
                            .writeTo(folder + QStringLiteral("/%1.mp3").arg(i)));
        return folder;
    }

    // The name passed to --archive is the one rowsPerArchive() finds in Nom_Archive.
    CliRun add(const QString &archive, const QString &folder)
    {
        return runCli({QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue,
                       QStringLiteral("--archive"), archive, folder});
    }

    // Only builds the arguments and runs nothing, so the caller can choose which user runs them.
    QStringList prune(const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("prune"), QStringLiteral("--catalogue"), catalogue} + more;
    }

    // Rows per archive, "CD1:3,CD2:2".
    QString rowsPerArchive() const
    {
        // Reads the catalogue by SQL, independently of what prune prints. An archive without rows
        // is missing from the result: "CD2:1", not "CD1:0,CD2:1".
        return SqlProbe(catalogue)
            .column(QStringLiteral("SELECT Nom_Archive || ':' || COUNT(*) FROM ListeMP3 GROUP BY Nom_Archive "
                                   "ORDER BY Nom_Archive"))
            .join(QLatin1Char(','));
    }

    QString cd1, cd2;
};

struct OfflineCase {
    const char *name;
    std::function<void(const QString &cd1)> takeOut; // the disc out, as it shows
    // Its %1 is replaced by CD1's folder in the test.
    const char *reason;                              // the end of the line that keeps CD1
    // Also changes the last step: the rows then survive --offline.
    bool unreadable = false;                         // judged as the ordinary user
};

// Adds the parameter on top of the shared fixture, so TEST_F tests on the base run once and the
// TEST_P runs once per case.
class PruneOfflineCase : public PruneOffline, public ::testing::WithParamInterface<OfflineCase>
{
};

TEST_P(PruneOfflineCase, KeepsTheRowsOfADiscThatIsOutAndRemovesThemOnlyWithOffline)
{
    const OfflineCase &c = GetParam();
    QFile::remove(cd2 + QStringLiteral("/1.mp3")); // a file really gone, from a disc that is in
    c.takeOut(cd1);
    // Root can read a folder whatever its mode, so the unreadable case has to run as another user
    // to meet the refusal.
    const auto run = [&](const QStringList &args) {
        return c.unreadable ? runCliAsOrdinaryUser(args) : runCli(args);
    };
    // --help tries out the change of user without touching the catalogue. Only root needs this
    // check.
    if (c.unreadable && ::geteuid() == 0 && run(prune({QStringLiteral("--help")})).exitCode != 0)
        GTEST_SKIP() << "no ordinary user to meet an unreadable folder";
    // The folder goes into the reason first, then the reason into the line, giving for instance
    // "(dossier « …/media/CD1 » absent)".
    const QString keptLine = QString::fromUtf8("CD1 : 3 lignes hors ligne, conservées (%1)\n")
                                 .arg(QString::fromUtf8(c.reason).arg(cd1));

    // The dry run comes first because it must leave all five rows for the real one. It already
    // exits with 1, as rows are kept offline.
    CliRun r = run(prune({QStringLiteral("--dry-run")}));
    EXPECT_EQ(r.exitCode, 1) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out),
              cd2 + QStringLiteral("/1.mp3\n") + keptLine +
                  QString::fromUtf8(
                      "1 ligne serait supprimée (fichier disparu) ; 3 lignes hors ligne conservées\n"));
    EXPECT_EQ(rowsPerArchive(), QStringLiteral("CD1:3,CD2:2"));

    // Of 5 rows one goes, leaving 4: CD1's three and one of CD2. Unlike the dry run, the deleted
    // row's path is not listed.
    r = run(prune());
    EXPECT_EQ(r.exitCode, 1) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out),
              keptLine +
                  QString::fromUtf8("1 ligne supprimée (fichier disparu) ; 3 lignes hors ligne conservées ; "
                                    "4 MP3 dans la base de données\n"));
    EXPECT_EQ(rowsPerArchive(), QStringLiteral("CD1:3,CD2:1"));

    // Limited to the archive that is in, nothing is kept: success.
    r = run(prune({QStringLiteral("--archive"), QStringLiteral("CD2")}));
    // CD1 is outside this run, so its missing disc no longer affects the exit code, though the
    // total of 4 still includes its rows.
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QString::fromUtf8("0 ligne supprimée (fichier disparu) ; 4 MP3 dans la base de données\n"));

    r = run(prune({QStringLiteral("--archive"), QStringLiteral("CD1"), QStringLiteral("--offline")}));
    if (c.unreadable) {
        // Files that cannot be looked at may be there: even --offline keeps them.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(rowsPerArchive(), QStringLiteral("CD1:3,CD2:1"));
    } else {
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        // Offline rows are counted apart from vanished files: 0 vanished, 3 offline, and 4 - 3 = 1
        // row left.
        EXPECT_EQ(QString::fromUtf8(r.out),
                  QString::fromUtf8(
                      "CD1 : 3 lignes hors ligne, supprimées (%1)\n0 ligne supprimée (fichier disparu) ; "
                      "3 lignes hors ligne supprimées ; 1 MP3 dans la base de données\n")
                      .arg(QString::fromUtf8(c.reason).arg(cd1)));
        EXPECT_EQ(rowsPerArchive(), QStringLiteral("CD2:1"));
    }
    ::chmod(QFile::encodeName(cd1).constData(), 0777);
}

// The last argument names each test after its case, so these names must be made of letters and
// digits and differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Discs, PruneOfflineCase,
    ::testing::Values(OfflineCase{"MovedAway",
                                  [](const QString &cd1) {
                                      ASSERT_TRUE(QDir().rename(cd1, cd1 + QStringLiteral("-ailleurs")));
                                  },
                                  "dossier « %1 » absent"},
                      OfflineCase{"EmptyMountPoint",
                                  [](const QString &cd1) {
                                      // Deleting and recreating the folder leaves a path that
                                      // exists but is empty, like a mount point with no disc.
                                      ASSERT_TRUE(QDir(cd1).removeRecursively());
                                      ASSERT_TRUE(QDir().mkpath(cd1));
                                  },
                                  "aucun fichier de l'archive dans « %1 »"},
                      OfflineCase{"Unreadable",
                                  [](const QString &cd1) {
                                      // Mode 0 denies listing and entering. The test restores 0777
                                      // at its end so that the folder can be cleaned up.
                                      ASSERT_EQ(::chmod(QFile::encodeName(cd1).constData(), 0), 0);
                                  },
                                  "dossier « %1 » illisible", true}),
    [](const ::testing::TestParamInfo<OfflineCase> &info) { return std::string(info.param.name); });

TEST_F(PruneOffline, OfflineNeedsOneArchiveAndAnArchiveThatIsThere)
{
    // --offline without an archive is a usage error (2), while an unknown archive below is a
    // failure (1). Neither may remove a row.
    CliRun r = runCli(prune({QStringLiteral("--offline")}));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(QString::fromUtf8(
        "--offline supprime les lignes d'une seule archive : donnez-la avec --archive NOM.")))
        << r.err.constData();
    r = runCli(prune({QStringLiteral("--archive"), QStringLiteral("CD9"), QStringLiteral("--offline")}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err),
              QString::fromUtf8("Aucune ligne de l'archive « CD9 » dans le catalogue.\n"));
    EXPECT_EQ(rowsPerArchive(), QStringLiteral("CD1:3,CD2:2"));
    r = runCli(prune({QStringLiteral("--help")}));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("--offline"));
}

TEST_F(PruneOffline, OneFileGoneFromADiscThatIsInIsRemovedAlone)
{
    // CD1 still has 1.mp3 and 2.mp3, so the disc counts as present and only the missing file's row
    // goes: 5 - 1 = 4. With nothing kept offline, the exit code is 0.
    QFile::remove(cd1 + QStringLiteral("/0.mp3"));
    const CliRun r = runCli(prune());
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QString::fromUtf8("1 ligne supprimée (fichier disparu) ; 4 MP3 dans la base de données\n"));
    EXPECT_EQ(rowsPerArchive(), QStringLiteral("CD1:2,CD2:2"));
}

} // namespace
