#include "RecentFolders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class RecentFoldersTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString file() const { return tmp.filePath("RecPath.opt"); }
};
} // namespace

TEST_F(RecentFoldersTest, FirstSearchEverWritesOneQuotedPathAndEightCommas)
{
    RecentFolders r;
    r.pushFront("/home/u/Musique", true);
    ASSERT_TRUE(r.save(file()));
    EXPECT_EQ(readAll(file()), QByteArray("\"/home/u/Musique\",1,,,,,,,,\r\n"));
}

TEST_F(RecentFoldersTest, FiveEntriesMostRecentFirstTheSixthDropsTheOldest)
{
    RecentFolders r;
    for (int i = 1; i <= 6; ++i)
        r.pushFront(QStringLiteral("/m/%1").arg(i), i % 2 == 0);
    ASSERT_TRUE(r.save(file()));
    EXPECT_EQ(readAll(file()), QByteArray("\"/m/6\",1,\"/m/5\",0,\"/m/4\",1,\"/m/3\",0,\"/m/2\",1\r\n"));
    EXPECT_FALSE(r.contains("/m/1"));
    EXPECT_TRUE(r.contains("/m/2"));
    EXPECT_FALSE(r.contains("/M/2")); // exact, case-sensitive
}

TEST_F(RecentFoldersTest, ReadsBackWhatItWrites)
{
    // Paths holding quotes and commas are written without escaping and still read back whole.
    const QStringList paths = {"/musique", "/a, b/c", "/disque \"live\"", "/x\",y", "/a\",\"b", "/fin\"",
                               "/é à ç", "/"};
    for (const QString &p : paths) {
        RecentFolders w;
        w.pushFront("/autre", false);
        w.pushFront(p, true);
        ASSERT_TRUE(w.save(file()));
        RecentFolders r;
        ASSERT_TRUE(r.load(file())) << p.toStdString();
        EXPECT_EQ(r.entries()[0].path, p);
        EXPECT_EQ(r.entries()[0].flag, 1);
        EXPECT_EQ(r.entries()[1].path, QStringLiteral("/autre"));
        EXPECT_EQ(r.entries()[1].flag, 0);
        EXPECT_TRUE(r.entries()[2].path.isEmpty());
        EXPECT_EQ(r.entries()[2].flag, -1);
    }
}

TEST_F(RecentFoldersTest, EmptyMissingAndDamagedFiles)
{
    RecentFolders r;
    r.pushFront("/garde", true);

    EXPECT_FALSE(r.load(tmp.filePath("absent.opt"))); // missing: entries kept
    EXPECT_EQ(r.entries()[0].path, QStringLiteral("/garde"));

    struct Case {
        const char *bytes;
        bool ok;
    };
    const Case damaged[] = {{"\"/a\",1,,,,,,,\r\n", false}, // nine values
                            {"\"/a\",1,,,,,,,,,\r\n", false}, // eleven values
                            {"\"/a,1,,,,,,,,\r\n", false},  // unterminated quote
                            {"\"/a\",7,,,,,,,,\r\n", false}, // not a flag
                            {"garbage", false}};
    for (const Case &c : damaged) {
        writeBytes(file(), c.bytes);
        EXPECT_EQ(r.load(file()), c.ok) << c.bytes;
        EXPECT_EQ(r.entries()[0].path, QStringLiteral("/garde")) << c.bytes;
    }

    // Without the final line end, or with LF only, the line still reads; bare paths are accepted.
    writeBytes(file(), "\"/b\",0,/sans guillemets,1,,,,,,");
    ASSERT_TRUE(r.load(file()));
    EXPECT_EQ(r.entries()[0].path, QStringLiteral("/b"));
    EXPECT_EQ(r.entries()[0].flag, 0);
    EXPECT_EQ(r.entries()[1].path, QStringLiteral("/sans guillemets"));

    writeBytes(file(), ""); // the clear command's empty file: an empty list
    ASSERT_TRUE(r.load(file()));
    for (const RecentEntry &e : r.entries()) {
        EXPECT_TRUE(e.path.isEmpty());
        EXPECT_EQ(e.flag, -1);
    }
}

TEST_F(RecentFoldersTest, ClearedListWritesTenEmptyValues)
{
    RecentFolders r;
    r.pushFront("/a", false);
    r.clear();
    ASSERT_TRUE(r.save(file()));
    EXPECT_EQ(readAll(file()), QByteArray(",,,,,,,,,\r\n"));
}

TEST_F(RecentFoldersTest, UnwritableFileReportsFailureAndKeepsTheOldContent)
{
    writeBytes(file(), "\"/vieux\",1,,,,,,,,\r\n");
    RecentFolders r;
    r.pushFront("/nouveau", true);
    EXPECT_FALSE(r.save(tmp.filePath("pas/de/dossier/RecPath.opt")));
    EXPECT_EQ(readAll(file()), QByteArray("\"/vieux\",1,,,,,,,,\r\n"));
}
