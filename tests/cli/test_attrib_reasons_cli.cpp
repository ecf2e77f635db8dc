// trakola-cli attrib: a change the system refuses names the true reason.
#include "CliRun.h"
#include "FileBytes.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

// Runs attrib +h on files whose attributes cannot be changed, and checks that each refusal exits
// with 1 and gives its own reason. A table pairs each path with the user who runs the command and
// the expected text, and one loop puts each case through the same checks.
TEST(AttribReasons, ARefusedChangeSaysWhy)
{
    // QTemporaryDir creates its folder for the owner alone. Mode 0777 lets the ordinary user reach
    // the file inside, so the refusal comes from the file's ownership and not from the path.
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    const QString fifo = dir.filePath(QStringLiteral("tube.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString owned = dir.filePath(QStringLiteral("autre.mp3"));
    ASSERT_TRUE(writeBytes(owned, QByteArray(200, 'x')));
    ::chmod(QFile::encodeName(owned).constData(), 0644);

    struct Case {
        const char *what;
        QString path;
        bool asOrdinaryUser; // the file belongs to the superuser, who runs the tests
        QString reason;
    };
    const Case cases[] = {
        {"a FIFO", fifo, false,
         QStringLiteral(
             "ce n'est pas un fichier ordinaire : il ne peut pas garder les attributs caché, système et "
             "archive")},
        {"another user's file", owned, true, QStringLiteral("le fichier appartient à un autre utilisateur")},
    };
    for (const Case &c : cases) {
        CliRun r;
        if (c.asOrdinaryUser) {
            if (::geteuid() != 0)
                continue; // only the superuser makes a file of another user here
            // A negative exit code means the user switch failed. GTEST_SKIP then leaves the whole
            // test, not just this case; the FIFO, first in the table, has been checked by then.
            r = runCliAsOrdinaryUser({QStringLiteral("attrib"), QStringLiteral("+h"), c.path});
            if (r.exitCode < 0)
                GTEST_SKIP() << "cannot switch to an ordinary user";
        } else {
            r = runCli({QStringLiteral("attrib"), QStringLiteral("+h"), c.path});
        }
        const QString err = QString::fromUtf8(r.err);
        EXPECT_EQ(r.exitCode, 1) << c.what << ": " << qPrintable(err);
        EXPECT_TRUE(err.contains(c.path + QStringLiteral(" : les attributs n'ont pas pu être changés (") +
                                 c.reason + QStringLiteral(") ; le fichier n'a pas été modifié")))
            << c.what << ": " << qPrintable(err);
        // Reading the attributes back, as the user running the tests, checks the message's claim
        // that the file was not modified.
        const CliRun shown = runCli({QStringLiteral("attrib"), c.path});
        EXPECT_TRUE(shown.out.contains("Caché : Faux")) << c.what << ": " << shown.out.constData();
    }
}
