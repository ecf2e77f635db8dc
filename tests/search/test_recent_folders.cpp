#include "ChildProcess.h"
#include "OrdinaryUser.h"
#include "RecentFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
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

class RecentFoldersTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString file() const { return tmp.filePath("RecPath.opt"); }
};
} // namespace

TEST_F(RecentFoldersTest, FirstSearchEverWritesOneQuotedPathAndEightCommas)
{
    RecentFolders r(file());
    r.pushFront("/home/u/Musique", true);
    ASSERT_TRUE(r.save());
    EXPECT_EQ(readAll(file()), QByteArray("\"/home/u/Musique\",1,,,,,,,,\r\n"));
}

TEST_F(RecentFoldersTest, FiveEntriesMostRecentFirstTheSixthDropsTheOldest)
{
    RecentFolders r(file());
    for (int i = 1; i <= 6; ++i)
        r.pushFront(QStringLiteral("/m/%1").arg(i), i % 2 == 0);
    ASSERT_TRUE(r.save());
    EXPECT_EQ(readAll(file()), QByteArray("\"/m/6\",1,\"/m/5\",0,\"/m/4\",1,\"/m/3\",0,\"/m/2\",1\r\n"));
    EXPECT_FALSE(r.contains("/m/1"));
    EXPECT_TRUE(r.contains("/m/2"));
    EXPECT_FALSE(r.contains("/M/2")); // exact, case-sensitive
}

TEST_F(RecentFoldersTest, ReadsBackWhatItWrites)
{
    // Paths holding quotes and commas are written without escaping and still read back whole.
    const QStringList paths = {"/musique", "/a, b/c", "/disque \"live\"", "/x\",y",
                               "/a\",\"b", "/fin\"",  "/é à ç",           "/"};
    for (const QString &p : paths) {
        RecentFolders w(file());
        w.pushFront("/autre", false);
        w.pushFront(p, true);
        ASSERT_TRUE(w.save());
        RecentFolders r(file());
        ASSERT_TRUE(r.load()) << p.toStdString();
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
    RecentFolders r(file());
    r.pushFront("/garde", true);

    EXPECT_FALSE(r.load()); // missing: entries kept
    EXPECT_EQ(r.entries()[0].path, QStringLiteral("/garde"));

    struct Case {
        const char *bytes;
        bool ok;
    };
    const Case damaged[] = {{"\"/a\",1,,,,,,,\r\n", false},   // nine values
                            {"\"/a\",1,,,,,,,,,\r\n", false}, // eleven values
                            {"\"/a,1,,,,,,,,\r\n", false},    // unterminated quote
                            {"\"/a\",7,,,,,,,,\r\n", false},  // not a flag
                            {"garbage", false}};
    for (const Case &c : damaged) {
        writeBytes(file(), c.bytes);
        EXPECT_EQ(r.load(), c.ok) << c.bytes;
        EXPECT_EQ(r.entries()[0].path, QStringLiteral("/garde")) << c.bytes;
    }

    // Without the final line end, or with LF only, the line still reads; bare paths are accepted.
    writeBytes(file(), "\"/b\",0,/sans guillemets,1,,,,,,");
    ASSERT_TRUE(r.load());
    EXPECT_EQ(r.entries()[0].path, QStringLiteral("/b"));
    EXPECT_EQ(r.entries()[0].flag, 0);
    EXPECT_EQ(r.entries()[1].path, QStringLiteral("/sans guillemets"));

    writeBytes(file(), ""); // the clear command's empty file: an empty list
    ASSERT_TRUE(r.load());
    for (const RecentEntry &e : r.entries()) {
        EXPECT_TRUE(e.path.isEmpty());
        EXPECT_EQ(e.flag, -1);
    }
}

TEST_F(RecentFoldersTest, ClearedListWritesTenEmptyValues)
{
    RecentFolders r(file());
    r.pushFront("/a", false);
    r.clear();
    ASSERT_TRUE(r.save());
    EXPECT_EQ(readAll(file()), QByteArray(",,,,,,,,,\r\n"));
}

TEST_F(RecentFoldersTest, ClearAndSaveLeavesAnEmptyFileThatReadsAsAnEmptyList)
{
    writeBytes(file(), "\"/vieux\",1,,,,,,,,\r\n");
    RecentFolders r(file());
    ASSERT_TRUE(r.load());
    QString error = QStringLiteral("untouched");
    ASSERT_TRUE(r.clearAndSave(&error));
    EXPECT_EQ(error, QStringLiteral("untouched")) << "no message after a success";
    EXPECT_TRUE(r.entries()[0].path.isEmpty());
    EXPECT_EQ(readAll(file()), QByteArray());
    RecentFolders again(file());
    again.pushFront("/x", true);
    ASSERT_TRUE(again.load());
    EXPECT_TRUE(again.entries()[0].path.isEmpty());
}

TEST_F(RecentFoldersTest, AFileThatCannotBeWrittenIsReportedAndKeepsItsContent)
{
    struct Case {
        const char *name;
        QString file;
        std::function<void()> prepare;
    };
    const QString inFolder = tmp.filePath("dossier/RecPath.opt");
    const Case cases[] = {
        {"no such folder", tmp.filePath("pas/de/dossier/RecPath.opt"), [] {}},
        {"the name is a folder", inFolder, [&] { ASSERT_TRUE(QDir().mkpath(inFolder)); }},
    };
    writeBytes(file(), "\"/vieux\",1,,,,,,,,\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        for (bool clearing : {false, true}) {
            RecentFolders r(c.file);
            r.pushFront("/nouveau", true);
            QString error;
            EXPECT_FALSE(clearing ? r.clearAndSave(&error) : r.save(&error));
            EXPECT_TRUE(
                error.startsWith(QStringLiteral("Impossible d'enregistrer la liste des dossiers récents « ") +
                                 c.file + QStringLiteral(" » : ")))
                << error.toStdString();
            EXPECT_FALSE(error.endsWith(QStringLiteral(" : "))) << "the reason follows";
            EXPECT_EQ(r.entries()[0].path, clearing ? QString() : QStringLiteral("/nouveau"));
        }
    }
    EXPECT_EQ(readAll(file()), QByteArray("\"/vieux\",1,,,,,,,,\r\n"));
    EXPECT_TRUE(QDir(inFolder).exists());
}

TEST_F(RecentFoldersTest, AReadOnlyProgramFolderKeepsTheOldFileWhole)
{
    // The file itself is writable, but no temporary file can be made beside it: the file is never
    // rewritten in place, so it is never left half written.
    const QString folder = tmp.filePath("programme");
    const QString path = folder + "/RecPath.opt";
    ASSERT_TRUE(QDir().mkpath(folder));
    writeBytes(path, "\"/vieux\",1,,,,,,,,\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    const int result = runWithReadOnlyFolder(folder, [&]() -> int {
        RecentFolders r(path);
        r.pushFront("/nouveau", true);
        QString error;
        if (r.save(&error))
            return 1;
        return error.isEmpty() ? 2 : 0;
    });
    if (result < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(result, 0) << "1: written; 2: no reason given";
    EXPECT_EQ(readAll(path), QByteArray("\"/vieux\",1,,,,,,,,\r\n"));
}

// Lines whose quotes and commas leave many ways to split them: the reading stays fast (the first
// case took minutes when every closing quote was tried at every entry in turn), what cannot be read
// leaves the list as it was, and what can is read with the first closing quote that works.
TEST_F(RecentFoldersTest, AmbiguousAndHugeLinesReadInOnePass)
{
    QByteArray hostile = "\"";
    for (int i = 0; i < 200; ++i)
        hostile += "x\",0,\"";
    hostile += "Z";
    QByteArray huge(10 * 1024 * 1024, '\0');
    quint32 seed = 12345;
    for (char &c : huge) {
        seed = seed * 1103515245u + 12345u;
        const char alphabet[] = "\",01x\r";
        c = alphabet[(seed >> 16) % 6];
    }
    huge[0] = '"';
    QByteArray quotesAndCommas = "\"";
    for (int i = 0; i < 100000; ++i)
        quotesAndCommas += "\",";
    for (const QByteArray &bytes : {hostile, huge, quotesAndCommas}) {
        writeBytes(file(), bytes);
        RecentFolders r(file());
        r.pushFront("/garde", true);
        EXPECT_FALSE(r.load());
        EXPECT_EQ(r.entries()[0].path, QStringLiteral("/garde"));
    }

    // Quotes and commas inside paths: the first closing quote after which the rest still reads.
    writeBytes(file(), "\"/a\",\"b\",1,\"/c\",0,,,,,,\r\n");
    RecentFolders r(file());
    ASSERT_TRUE(r.load());
    EXPECT_EQ(r.entries()[0].path, QStringLiteral("/a\",\"b"));
    EXPECT_EQ(r.entries()[0].flag, 1);
    EXPECT_EQ(r.entries()[1].path, QStringLiteral("/c"));
    EXPECT_EQ(r.entries()[1].flag, 0);
}

TEST_F(RecentFoldersTest, OnlyTheStartOfARegularFileIsRead)
{
    // A FIFO in the file's place (no writer ever comes) and a damaged file of a gigabyte (sparse)
    // after a sound line. The reads run in a child process: one that waits on the FIFO ends there
    // by its alarm, one that reads the whole gigabyte fails its allocation there.
    const QString fifo = tmp.filePath("fifo.opt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = tmp.filePath("enorme.opt");
    writeBytes(huge, "\"/musique\",1,,,,,,,,\r\n");
    ASSERT_TRUE(QFile(huge).resize(qint64(1) << 30));

    struct Case {
        const char *what;
        QString file;
        bool loads;
        QString first;
    };
    const Case cases[] = {
        {"a FIFO", fifo, false, QStringLiteral("/avant")},
        {"a huge file", huge, true, QStringLiteral("/musique")},
    };
    for (const Case &c : cases) {
        const int result = runInChild(
            [&] {
                RecentFolders recent(c.file);
                recent.pushFront(QStringLiteral("/avant"), false);
                return recent.load() == c.loads && recent.entries()[0].path == c.first ? 0 : 1;
            },
            60, 256 * 1024 * 1024);
        EXPECT_EQ(result, 0) << c.what << " (-1: blocked or out of memory)";
    }
}
