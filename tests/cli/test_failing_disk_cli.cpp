// trakola-cli on a disk that fails where the system's answer is easy to ignore: the sync of the
// folder after the new file took its name, and the permissions of the hidden file written first.
// The disk is a library preloaded into the program (tests/cli/FailingDisk.c).

#include "CliRun.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

TEST(FailingDiskCli, ACopyWhoseFolderSyncOrPermissionsFailIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString catalogue = dir.filePath(QStringLiteral("Trakola.mdb"));
    ASSERT_TRUE(
        QFile::copy(QFileInfo(QStringLiteral(TRAKOLA_CLI_PATH)).dir().filePath(QStringLiteral("Trakola.mdb")),
                    catalogue));
    QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
    struct Case {
        const char *name;
        const char *variable;
        bool leavesTheCopy; // the copy has its name already when the failure comes
        const char *says;
    };
    const Case cases[] = {
        {"folder sync", "TRAKOLA_TEST_DIR_FSYNC_FAILS", true, "erreur de lecture ou d'écriture du disque"},
        {"permissions of the hidden file", "TRAKOLA_TEST_FCHMOD_FAILS", false,
         "le système refuse de donner au nouveau fichier de « %1 » les droits habituels"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QStringLiteral("copie%1.mdb").arg(++n));
        CliSetup setup;
        setup.shellScript = QStringLiteral("%1=1 LD_PRELOAD=\"%2\" exec \"$0\" \"$@\"")
                                .arg(QString::fromLatin1(c.variable), QStringLiteral(TRAKOLA_FAILING_DISK));
        const CliRun r = runCli({QStringLiteral("export"), QStringLiteral("--catalogue"), catalogue,
                                 QStringLiteral("--copy"), target},
                                setup);
        const QString err = QString::fromUtf8(r.err);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(err);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says).arg(target))) << qPrintable(err);
        EXPECT_EQ(QFileInfo::exists(target), c.leavesTheCopy);
        EXPECT_TRUE(
            QDir(dir.path()).entryList({QStringLiteral(".copie*")}, QDir::Hidden | QDir::Files).isEmpty())
            << "a hidden file is left";
    }
}

} // namespace
