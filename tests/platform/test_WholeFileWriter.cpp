// Replacing a file whole: done, or refused with a French reason and the old file kept.
#include "WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs replace on paths in a temporary folder, two that must succeed and two that must be refused,
// checking the result and the reason text; after a success the file is read back.
TEST(WholeFileWriter, ReplacesOrSaysWhyInFrench)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("a.txt"));
    {
        // The inner scope closes the file, so its buffered bytes are written out before the
        // replacement starts.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dossier")));
    struct Case {
        const char *what;
        QString path;
        bool ok;
        QString reason;
    };
    const Case cases[] = {
        {"an existing file", existing, true, QString()},
        {"a new file", dir.filePath(QStringLiteral("b.txt")), true, QString()},
        {"a folder of that name", dir.filePath(QStringLiteral("dossier")), false,
         QStringLiteral("un dossier porte ce nom")},
        {"a missing folder", dir.filePath(QStringLiteral("absent/c.txt")), false,
         QStringLiteral("le dossier « %1 » n'existe pas").arg(dir.filePath(QStringLiteral("absent")))},
    };
    for (const Case &c : cases) {
        // Fresh for each case: a success must leave it empty, and a refusal cannot pass on an
        // earlier reason.
        QString reason;
        EXPECT_EQ(WholeFileWriter::replace(c.path, "nouveau", &reason), c.ok) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
        QFile f(c.path);
        if (c.ok) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.what;
            EXPECT_EQ(f.readAll(), QByteArray("nouveau")) << c.what;
        }
    }
    // The refusal must also leave the folder in place, not swapped for a file.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("dossier"))).isDir());
}
