// Reading the start of a small settings file: regular files only, never more than asked, and no
// wait on a FIFO that has no writer.
#include "ChildProcess.h"
#include "FileBytes.h"
#include "SmallFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr qint64 Limit = 64 * 1024;
constexpr qint64 Huge = qint64(1) << 30; // sparse: no disk space taken
} // namespace

TEST(SmallFile, ReadsTheStartOfRegularFilesOnly)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("petit.opt"));
    ASSERT_TRUE(writeBytes(small, "\"1500\",\"800\"\r\n"));
    const QString huge = dir.filePath(QStringLiteral("enorme.opt"));
    ASSERT_TRUE(writeBytes(huge, QByteArray(Limit + 10, 'x')));
    ASSERT_TRUE(QFile(huge).resize(Huge));
    const QString fifo = dir.filePath(QStringLiteral("fifo.opt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("lien.opt"));
    ASSERT_TRUE(QFile::link(small, link));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dossier.opt")));

    struct Case {
        const char *what;
        QString path;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"a small file", small, QByteArray("\"1500\",\"800\"\r\n")},
        {"a link to it", link, QByteArray("\"1500\",\"800\"\r\n")},
        {"a file far beyond the limit", huge, QByteArray(Limit, 'x')},
        {"a FIFO without writer", fifo, std::nullopt},
        {"a folder", dir.filePath(QStringLiteral("dossier.opt")), std::nullopt},
        {"a character device", QStringLiteral("/dev/zero"), std::nullopt},
        {"a missing file", dir.filePath(QStringLiteral("absent.opt")), std::nullopt},
    };
    for (const Case &c : cases) {
        // In a child: a read that waits for a FIFO's writer ends there (alarm), not the test; an
        // attempt to read the whole gigabyte fails its allocation there.
        const int result = runInChild(
            [&] {
                const std::optional<QByteArray> read = SmallFile::readStart(c.path, Limit);
                return read == c.expected ? 0 : 1;
            },
            60, 256 * 1024 * 1024);
        EXPECT_EQ(result, 0) << c.what << " (-1: blocked or out of memory)";
    }
    const QString empty = dir.filePath(QStringLiteral("vide.opt"));
    ASSERT_TRUE(writeBytes(empty, QByteArray()));
    EXPECT_EQ(SmallFile::readStart(empty, Limit), QByteArray());
}
