// A listed file whose name is not UTF-8: selected, it shows its details; "Mettre à jour" writes its
// tag, and the list commands (delete, save the list, open the folder) act, on the file that bears
// the name.
#include "MainWindowFixture.h"

#include "Desktop.h"
#include "FileBytes.h"
#include "Id3v1.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "TestTrash.h"

#include <QTest>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each test makes its file under a plain name, renames it through POSIX to bytes that are not
// UTF-8, and lists it under the name PathCodec decodes from those bytes. The window is then driven
// by its own buttons and menu actions. The outcome is read back as raw bytes from the disk, the
// trash or the URL handed to the desktop, so a name altered on the way fails the comparison.
class OddNames : public MainWindowFixture
{
};

TEST_F(OddNames, ANameThatIsNotUtf8ShowsItsDetailsAndTakesItsTag)
{
    const QString staging =
        makeFile("staging.mp3", Mp3Builder(8000).header(0, QByteArray::fromHex("FFFB9064")));
    // The byte 0xE9 followed by "t" is no valid UTF-8 sequence, so this path has to stay a
    // QByteArray and go straight to the system calls.
    const QByteArray latin1 = QFile::encodeName(music()) + "\xe9t\xe9.mp3";
    ASSERT_EQ(::rename(QFile::encodeName(staging).constData(), latin1.constData()), 0);
    const QString name = PathCodec::decode(QByteArray("\xe9t\xe9.mp3"));

    w->addFiles({name}, music());
    w->selectFile(0);
    EXPECT_EQ(ui->lblMpg->text(), QStringLiteral("MPEG 3.0 layer 1"));
    EXPECT_FALSE(ui->lblBitFrame->text().isEmpty());

    ui->txtTitre->setText(QStringLiteral("Été"));
    QTest::mouseClick(ui->cmdAppliq, Qt::LeftButton);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    const PosixFile::Fd fd = PosixFile::open(latin1, O_RDONLY);
    ASSERT_TRUE(fd.isOpen());
    const std::optional<struct stat> st = PosixFile::status(fd.get());
    ASSERT_TRUE(st.has_value());
    QByteArray tail(128, '\0');
    // An ID3v1 tag is the last 128 bytes of a file, hence the read at size minus 128.
    ASSERT_EQ(PosixFile::readAt(fd.get(), tail.data(), 128, st->st_size - 128), 128);
    EXPECT_TRUE(tail.startsWith("TAG\xc9t\xe9")) << tail.left(10).toHex().constData(); // Windows-1252
}

// The list commands on a file whose folder and name are not UTF-8: each reaches the file by its
// own bytes.
class OddNameListCommands : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The fixture goes first because the window used below comes from it. A failed assertion
        // here skips the test body, but TearDown still runs.
        MainWindowFixture::SetUp();
        trash.empty();
        // The space and "%" here, and the "#" in the file name, have a meaning or need escaping in
        // a URL, which the desktop test relies on.
        folderBytes = QFile::encodeName(music()) + "d\xe9j\xe0 100%";
        pathBytes = folderBytes + "/\xe9t\xe9 #1.mp3";
        const QString staging =
            makeFile("staging.mp3", Mp3Builder(8000).header(0, QByteArray::fromHex("FFFB9064")));
        ASSERT_EQ(::mkdir(folderBytes.constData(), 0755), 0);
        ASSERT_EQ(::rename(QFile::encodeName(staging).constData(), pathBytes.constData()), 0);
        w->addFiles({PathCodec::decode(QByteArray("\xe9t\xe9 #1.mp3"))},
                    PathCodec::decode(folderBytes + '/'));
        w->selectFile(0);
        // Decoding then encoding must give back the same bytes; otherwise the commands would be
        // tried on another path.
        ASSERT_EQ(PathCodec::encode(w->currentPath()), pathBytes);
    }
    void TearDown() override
    {
        trash.empty();
        // The handler set by the desktop test captures a local list by reference, so it must not
        // outlive that test.
        Desktop::setHandler({});
        MainWindowFixture::TearDown();
        // QTemporaryDir cannot remove names that are not UTF-8.
        ::unlink(pathBytes.constData());
        ::rmdir(folderBytes.constData());
    }
    static bool exists(const QByteArray &path)
    {
        struct stat st;
        // lstat looks at the name itself and does not follow a symbolic link.
        return ::lstat(path.constData(), &st) == 0;
    }

    const TestTrash &trash = TestTrash::instance();
    QByteArray folderBytes, pathBytes;
};

TEST_F(OddNameListCommands, DeletingMovesThatFileToTheTrashBeforeItLeavesTheList)
{
    // The answer is queued first, since the question is asked while the action is being triggered.
    recorder.answerNext(Messages::Answer::Yes);
    ui->mnuSupprFich->trigger();
    ASSERT_EQ(recorder.boxes.size(), 1) << "the question only";
    EXPECT_EQ(
        recorder.boxes[0].text,
        QStringLiteral("Voulez-vous vraiment mettre le fichier « \uFFFDt\uFFFD #1.mp3 » à la corbeille ?"));
    EXPECT_FALSE(exists(pathBytes)) << "the file left its folder";
    EXPECT_TRUE(exists(QFile::encodeName(trash.filesFolder()) + "/\xe9t\xe9 #1.mp3")) << "into the trash";
    EXPECT_EQ(w->fileCount(), 0);
}

TEST_F(OddNameListCommands, ARefusedTrashKeepsTheEntryWithItsFile)
{
    ASSERT_TRUE(trash.block());
    recorder.answerNext(Messages::Answer::Yes);
    ui->mnucSupprFich->trigger();
    // Box 0 is the question, box 1 the report of the failure.
    ASSERT_EQ(recorder.boxes.size(), 2);
    EXPECT_TRUE(recorder.boxes[1].text.contains(
        QStringLiteral("\uFFFDt\uFFFD #1.mp3 » n'a pas pu être mis à la corbeille")))
        << recorder.boxes[1].text.toStdString();
    EXPECT_TRUE(exists(pathBytes));
    EXPECT_EQ(w->fileCount(), 1);
}

TEST_F(OddNameListCommands, TheSavedListHoldsTheNamesOwnBytes)
{
    const QString target = dir.filePath("liste.txt");
    recorder.dialogAnswerNext(target);
    ui->btnSaveAs->click();
    EXPECT_EQ(readBytes(target), QByteArray("\xe9t\xe9 #1.mp3\r\n"));
}

TEST_F(OddNameListCommands, TheDesktopIsSentToThatFolder)
{
    QList<QUrl> opened;
    Desktop::setHandler([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    ui->mnuAtteindre->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("file"));
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing. Undoing the escapes then
    // yields the raw bytes: %E9 gives 0xE9 and %25 gives "%".
    EXPECT_EQ(QByteArray::fromPercentEncoding(opened[0].path(QUrl::FullyEncoded).toLatin1()),
              folderBytes + '/');
}
