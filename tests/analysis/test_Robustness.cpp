// Inputs that are not ordinary MP3 files: none may hang, crash or be taken for another file.
#include "Id3v1.h"
#include "Mp3Builder.h"
#include "PanelTexts.h"
#include "TestFiles.h"
#include "clsMP3.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class Robustness : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(Robustness, FifoNeverBlocks)
{
    const QString fifo = path("pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    auto all = std::async(std::launch::async, [fifo] {
        clsMP3 mp3;
        mp3.setFilename(fifo);
        const bool analysed = mp3.refresh();
        const PanelTexts t = panelTextsFor(fifo, QLocale::c());
        const bool tag = readId3v1(fifo).has_value();
        const TagWriteResult w = writeId3v1(fifo, Id3v1Tag{});
        return !analysed && t.tailleFichier == "0 Mo" && t.taille2.isEmpty() && !tag &&
               w == TagWriteResult::Failed;
    });
    const bool done = all.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!done) {
        // Release a reader stuck in open() so that the test ends.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    ASSERT_TRUE(done) << "reading a FIFO blocked";
    EXPECT_TRUE(all.get());
}

TEST_F(Robustness, OddPathsAreNotFiles)
{
    ASSERT_TRUE(Mp3Builder(4000000).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).writeTo(path("song.mp3")));
    ASSERT_EQ(::symlink("loop", QFile::encodeName(path("loop")).constData()), 0);
    const QString cases[] = {
        path("song.mp3") + QChar(0) + QStringLiteral(".txt"),            // a NUL must not cut the name
        path("loop"),                                                    // a symbolic link to itself
        dir.path() + QLatin1Char('/') + QString(5000, QLatin1Char('a')), // a name longer than allowed
        QStringLiteral("/dev/zero"),                                     // endless device
        QStringLiteral("/dev/null"),
    };
    for (const QString &p : cases) {
        const PanelTexts t = panelTextsFor(p, QLocale::c());
        EXPECT_EQ(t.tailleFichier, "0 Mo") << qPrintable(p.left(80));
        EXPECT_TRUE(t.taille2.isEmpty());
        EXPECT_FALSE(t.problem.isEmpty());
        clsMP3 mp3;
        mp3.setFilename(p);
        EXPECT_FALSE(mp3.refresh());
        EXPECT_FALSE(readId3v1(p).has_value());
        EXPECT_EQ(writeId3v1(p, Id3v1Tag{}), TagWriteResult::Failed);
    }
    // The real file was not touched through the NUL path.
    EXPECT_EQ(QFileInfo(path("song.mp3")).size(), 4000000);
}

TEST_F(Robustness, SymbolicLinkToAFileIsFollowed)
{
    ASSERT_TRUE(Mp3Builder(4000000).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).writeTo(path("song.mp3")));
    ASSERT_EQ(::symlink("song.mp3", QFile::encodeName(path("link.mp3")).constData()), 0);
    EXPECT_EQ(panelTextsFor(path("link.mp3"), QLocale::c()).duree2, "4:09");
}

TEST_F(Robustness, SparseFiveGiBFileGetsATagAppended)
{
    const qint64 size = 5LL << 30;
    ASSERT_TRUE(Mp3Builder(size).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).writeTo(path("big.mp3")));
    Id3v1Tag tag;
    tag.title = QStringLiteral("Énorme");
    ASSERT_EQ(writeId3v1(path("big.mp3"), tag), TagWriteResult::Written);
    EXPECT_EQ(QFileInfo(path("big.mp3")).size(), size + 128);
    const auto back = readId3v1(path("big.mp3"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->title, tag.title);
}

TEST_F(Robustness, ProcFileWithoutLength)
{
    // Files of the proc file system report length 0 whatever they hold: shown as empty.
    const PanelTexts t = panelTextsFor(QStringLiteral("/proc/self/status"), QLocale::c());
    EXPECT_EQ(t.tailleFichier, "0 Mo");
    EXPECT_TRUE(t.taille2.isEmpty());
}

} // namespace
