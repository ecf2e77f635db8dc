// What a prune may remove, judged on a small tree of two archives whose media come and go: a
// folder moved away, made unreadable, an empty mount point, an album deleted from a disc that is in.
#include "OrdinaryUser.h"
#include "PrunePlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The tree, relative to the test folder, with the archive of each file.
const std::vector<std::pair<const char *, const char *>> treeFiles = {
    {"CD1", "media/CD1/a.mp3"},
    {"CD1", "media/CD1/b.mp3"},
    {"CD1", "media/CD1/Album/c.mp3"},
    {"CD1", "media/CD1/Album/d.mp3"},
    {"CD2", "music/CD2/x.mp3"},
    {"CD2", "music/CD2/y.mp3"},
    {"CD2", "music/CD2/Live/z.mp3"},
    {"CD2", "music/CD2/Solo/s.mp3"},
    // A second medium under the same archive name.
    {"CD2", "usb/Extra/e.mp3"},
};

// One scenario: change() alters the freshly built tree, then the plan's summary must equal gone, "
// / " and groups. The name ends up in the test's name, so it must be unique and hold nothing but
// letters and digits.
struct Case {
    const char *name;
    // Changes the tree (paths relative to the test folder).
    std::function<void(const QDir &)> change;
    const char *offlineArchive; // nullptr: none
    // Relative paths of the rows the plan says are gone, in row order, joined by ",".
    const char *gone;
    // Groups: "archive|folder|reason|rows|removed" joined by ";" (folder relative).
    const char *groups;
    // Set when change() takes away a folder's permissions. The plan is then judged through
    // runAsOrdinaryUser() if the test runs as root, since permissions would not stop root.
    bool needsBlockedFolder = false;
};

// A failed ASSERT_TRUE leaves this helper but not its caller: the failure is recorded and the case
// goes on. The macro needs a function returning void, which also holds for the change() lambdas.
void removeFile(const QDir &d, const char *rel)
{
    ASSERT_TRUE(QFile::remove(d.filePath(QLatin1String(rel))));
}

// Gives the short words used in the expected group strings. There is no default branch, so a
// compiler that warns about unhandled enumerators points here when a reason is added.
const char *reasonName(PrunePlan::Reason r)
{
    switch (r) {
    case PrunePlan::Reason::FolderAbsent:
        return "absent";
    case PrunePlan::Reason::FolderUnreadable:
        return "illisible";
    case PrunePlan::Reason::NothingPresent:
        return "vide";
    }
    return "?";
}

// Builds the whole tree anew for each case, so a change made by one case cannot reach another. The
// rows describe the tree as it was before change() ran.
class PrunePlanTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755); // the ordinary user's check goes in
        root = QDir(dir.path());
        for (const auto &[archive, rel] : treeFiles) {
            const QString path = root.filePath(QLatin1String(rel));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Numbers run from 1 in the order of treeFiles, which is also the order expected in
            // the gone list. The files are left empty, which agrees with the stored size "0 Mo"; a
            // file of another size no longer matches its row.
            rows.push_back({qint64(rows.size() + 1), QLatin1String(archive), path, QStringLiteral("0 Mo")});
        }
        // Stored without their extension, and a bare name: judged by the four-character rule, and
        // not judged at all.
        rows.push_back({qint64(rows.size() + 1), QStringLiteral("CD2"),
                        root.filePath(QStringLiteral("music/CD2/x")), QStringLiteral("0 Mo")});
        rows.push_back({qint64(rows.size() + 1), QStringLiteral("CD2"), QStringLiteral("y.mp3"),
                        QStringLiteral("0 Mo")});
        for (const QString &d : {QStringLiteral("media"), QStringLiteral("music"), QStringLiteral("usb")})
            ::chmod(QFile::encodeName(root.filePath(d)).constData(), 0755);
    }

    QString relative(const QString &path) const
    {
        return path == root.path() ? QStringLiteral(".") : root.relativeFilePath(path);
    }

    // Turns a plan into one comparable line, for example "music/CD2/y.mp3 /
    // CD1|media/CD1|absent|4|0" for one gone row and one kept group of four. The separator is
    // written even when both halves are empty, so a plan with nothing to report gives " / ".
    QString summary(const PrunePlan &plan) const
    {
        QStringList gone, groups;
        for (const PrunePlan::Row *row : plan.gone())
            gone << relative(row->stored);
        for (const PrunePlan::Group &g : plan.offline())
            groups << QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(g.archive, relative(g.folder), QLatin1String(reasonName(g.reason)))
                          .arg(g.rows.size())
                          .arg(g.removed ? 1 : 0);
        return gone.join(QLatin1Char(',')) + QStringLiteral(" / ") + groups.join(QLatin1Char(';'));
    }

    QTemporaryDir dir;
    QDir root;
    std::vector<PrunePlan::Row> rows;
};

TEST_P(PrunePlanTest, JudgesTheRowsOfMediaThatComeAndGo)
{
    const Case &c = GetParam();
    c.change(root);
    // A null text stands for no archive being named as offline.
    const QString offline = c.offlineArchive ? QLatin1String(c.offlineArchive) : QString();
    const QString expected = QLatin1String(c.gone) + QStringLiteral(" / ") + QLatin1String(c.groups);
    if (!c.needsBlockedFolder) {
        EXPECT_EQ(summary(PrunePlan(rows, offline)), expected);
        return;
    }
    // The superuser reads any folder: the plan is then judged by the ordinary user, as a user runs
    // the prune; the result comes back through a file.
    const QString result = dir.filePath(QStringLiteral("result"));
    // Returns 1 if the result file cannot be opened and 0 once it is written. QFile's destructor
    // closes and flushes the file as the lambda returns, before the test reads it back.
    const auto judge = [&]() -> int {
        QFile f(result);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(summary(PrunePlan(rows, offline)).toUtf8());
        return 0;
    };
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // A result file the ordinary user may write.
        QFile f(result);
        // Created by root beforehand, because the ordinary user could not create a file in the
        // test folder, which has mode 0755.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ::chmod(QFile::encodeName(result).constData(), 0666);
    }
    // The folder's permissions are restored straight after the judging, before a skip or a failed
    // assertion can end the test; otherwise an ordinary user could not empty the temporary folder.
    // The path is fixed, so a case that blocks another folder must have it restored here too.
    const int code = asRoot ? runAsOrdinaryUser(judge) : judge();
    ::chmod(QFile::encodeName(root.filePath(QStringLiteral("media/CD1"))).constData(), 0755);
    if (code == -1)
        GTEST_SKIP() << "no ordinary user to judge an unreadable folder";
    ASSERT_EQ(code, 0);
    QFile f(result);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);
}

// The cases turn on one question: does something still on disk show that the medium is in? If so,
// a missing file is gone; if not, its rows form an offline group that is kept unless its archive
// is named as offline. An absent folder is reported at its highest missing level: "media/CD1" when
// media remains, "media" when that has vanished as well.
INSTANTIATE_TEST_SUITE_P(
    Media, PrunePlanTest,
    ::testing::Values(
        Case{"NothingChanged", [](const QDir &) {}, nullptr, "", ""},
        Case{"FileDeletedFromAPresentFolder",
             [](const QDir &d) {
                 // Removed first but listed second: c.mp3 is row 3 and y.mp3 is row 6. The row
                 // holding the bare name "y.mp3" is not reported.
                 removeFile(d, "music/CD2/y.mp3");
                 removeFile(d, "media/CD1/Album/c.mp3");
             },
             nullptr, "media/CD1/Album/c.mp3,music/CD2/y.mp3", ""},
        Case{"StoredWithoutExtension", [](const QDir &d) { removeFile(d, "music/CD2/x.mp3"); }, nullptr,
             "music/CD2/x.mp3,music/CD2/x", ""},
        Case{"RootMovedAway",
             [](const QDir &d) {
                 // All four CD1 rows lose their folder and go offline together, while y.mp3 is
                 // gone because music/CD2 still holds other files.
                 ASSERT_TRUE(QDir(d).rename(QStringLiteral("media/CD1"), QStringLiteral("media/ailleurs")));
                 removeFile(d, "music/CD2/y.mp3");
             },
             nullptr, "music/CD2/y.mp3", "CD1|media/CD1|absent|4|0"},
        Case{"RootMovedAwayRemovedWithOffline",
             [](const QDir &d) {
                 // Naming CD1 as offline turns the last field to 1. The rows stay in their group
                 // and do not move to the gone list.
                 ASSERT_TRUE(QDir(d).rename(QStringLiteral("media/CD1"), QStringLiteral("media/ailleurs")));
             },
             "CD1", "", "CD1|media/CD1|absent|4|1"},
        Case{"OfflineOfAnotherArchiveRemovesNothing",
             [](const QDir &d) {
                 ASSERT_TRUE(QDir(d).rename(QStringLiteral("media/CD1"), QStringLiteral("media/ailleurs")));
             },
             "CD2", "", "CD1|media/CD1|absent|4|0"},
        Case{"EmptyMountPoint",
             [](const QDir &d) {
                 // The folder exists again but holds nothing, so the reason becomes "vide" instead
                 // of "absent".
                 QDir cd(d.filePath(QStringLiteral("media/CD1")));
                 ASSERT_TRUE(cd.removeRecursively());
                 ASSERT_TRUE(d.mkpath(QStringLiteral("media/CD1")));
             },
             nullptr, "", "CD1|media/CD1|vide|4|0"},
        Case{"AnotherDiscInTheSameDrive",
             [](const QDir &d) {
                 // The disc of CD1 is out; another one in the same drive holds a file of the same name,
                 // of another size (0,1 Mo where the row says 0 Mo), and others.
                 ASSERT_TRUE(QDir(d.filePath(QStringLiteral("media/CD1"))).removeRecursively());
                 ASSERT_TRUE(d.mkpath(QStringLiteral("media/CD1")));
                 QFile same(d.filePath(QStringLiteral("media/CD1/a.mp3")));
                 ASSERT_TRUE(same.open(QIODevice::WriteOnly));
                 // 100000 / 1048576 is about 0.095, shown as 0,1 Mo. This a.mp3 does not prove
                 // that the disc is in, or the other three would be gone; yet its own row is left
                 // out of the group, which therefore counts 3 and not 4.
                 same.write(QByteArray(100000, 'x'));
                 QFile other(d.filePath(QStringLiteral("media/CD1/autre.mp3")));
                 ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             },
             nullptr, "", "CD1|media/CD1|vide|3|0"},
        Case{
            "WholeTreeOfTheArchiveGone",
            [](const QDir &d) { ASSERT_TRUE(QDir(d.filePath(QStringLiteral("media"))).removeRecursively()); },
            nullptr, "", "CD1|media|absent|4|0"},
        Case{"AlbumDeletedFromADiscThatIsIn",
             [](const QDir &d) {
                 // x.mp3 and y.mp3 remain in the parent folder and show that the disc is in, so
                 // the missing album is a real deletion.
                 ASSERT_TRUE(QDir(d.filePath(QStringLiteral("music/CD2/Live"))).removeRecursively());
             },
             nullptr, "music/CD2/Live/z.mp3", ""},
        Case{"SecondMediumOfTheArchiveOut",
             [](const QDir &d) {
                 // The CD2 files under music are still present but do not vouch for this other
                 // tree, although the archive name is the same.
                 ASSERT_TRUE(QDir(d.filePath(QStringLiteral("usb"))).removeRecursively());
                 ASSERT_TRUE(d.mkpath(QStringLiteral("usb"))); // its mount point, empty
             },
             nullptr, "", "CD2|usb/Extra|absent|1|0"},
        Case{"LastFileOfAFolderLeavesItEmpty", [](const QDir &d) { removeFile(d, "music/CD2/Solo/s.mp3"); },
             nullptr, "", "CD2|music/CD2/Solo|vide|1|0"},
        Case{"RootUnreadable",
             [](const QDir &d) {
                 removeFile(d, "music/CD2/y.mp3");
                 // Mode 0 bars both listing and entering the folder. CD1 is named as offline here,
                 // yet the group ends in 0: rows behind an unreadable folder are kept even then.
                 ASSERT_EQ(::chmod(QFile::encodeName(d.filePath(QStringLiteral("media/CD1"))).constData(), 0),
                           0);
             },
             "CD1", "music/CD2/y.mp3", "CD1|media/CD1|illisible|4|0", true}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// The groups are filled in by hand, so this covers the wording alone: number, archive name,
// reason, and kept or removed.
TEST(PrunePlanText, SaysWhatWasKeptAndWhy)
{
    PrunePlan::Row row{1, QStringLiteral("CD1"), QStringLiteral("/media/cdrom/a.mp3"),
                       QStringLiteral("3,47 Mo")};
    // Reason and removed are left at their defaults, which the first expectation shows as "absent"
    // and "conservées".
    PrunePlan::Group g;
    g.archive = QStringLiteral("CD1");
    g.folder = QStringLiteral("/media/cdrom");
    // The same row 200 times over: the count in the text comes from the size of this list.
    g.rows = std::vector<const PrunePlan::Row *>(200, &row);
    EXPECT_EQ(PrunePlan::describe(g),
              QString::fromUtf8("CD1 : 200 lignes hors ligne, conservées (dossier « /media/cdrom » absent)"));
    g.reason = PrunePlan::Reason::NothingPresent;
    g.rows.resize(1);
    EXPECT_EQ(PrunePlan::describe(g),
              QString::fromUtf8(
                  "CD1 : 1 ligne hors ligne, conservée (aucun fichier de l'archive dans « /media/cdrom »)"));
    g.reason = PrunePlan::Reason::FolderUnreadable;
    g.removed = true;
    g.archive.clear();
    // The second argument switches to the conditional, "serait supprimée", for a removal that has
    // not been carried out.
    EXPECT_EQ(PrunePlan::describe(g, true),
              QString::fromUtf8("(archive sans nom) : 1 ligne hors ligne, serait supprimée (dossier « "
                                "/media/cdrom » illisible)"));
    // Adds two more pointers to the same row, which brings back the plural forms.
    g.rows.resize(3, &row);
    EXPECT_EQ(
        PrunePlan::describe(g),
        QString::fromUtf8(
            "(archive sans nom) : 3 lignes hors ligne, supprimées (dossier « /media/cdrom » illisible)"));
}

} // namespace
